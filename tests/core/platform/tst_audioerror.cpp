/*
 * Checks what the user is asked when sound cannot be opened, and what a Yes then starts. A
 * scripted prompter takes the place of the real one: a test queues an answer, calls
 * ReportAudioError and compares the request left in the asked list. That a missing device was
 * already reported is remembered beyond a single call, so it is reset before each test together
 * with the prompter.
 */
#include "scriptedprompter.h"
#include "testenv.h"

#include "core/platform/audioerror.h"
#include "core/platform/prompter.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>

using namespace tellaro;

class AudioErrorTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();
    void noDeviceIsShownOncePerRun();
    void yesOpensTheDesktopSoundSettings();
    void badFileAndOtherErrors();

private:
    test::ScriptedPrompter m_prompter;
};

void AudioErrorTest::init()
{
    m_prompter.clear();
    Prompter::setInstance(&m_prompter);
    ResetAudioErrorShown();
}

// The global prompter pointer refers to a member of this object, so it is taken back before that
// member can go away.
void AudioErrorTest::cleanup()
{
    Prompter::setInstance(nullptr);
}

void AudioErrorTest::noDeviceIsShownOncePerRun()
{
    const FileError e = FileError::make(FileError::NoDevice, {}, {}, "no server");
    // The number is the position of the button to press: 0 is Yes, 1 is No.
    m_prompter.answer(1); // No
    QVERIFY(ReportAudioError(e));
    // False means that nothing was shown; one queued answer is therefore enough for both calls.
    QVERIFY(!ReportAudioError(e));
    QCOMPARE(m_prompter.asked.size(), 1);
    const PromptRequest &r = m_prompter.asked.first();
    QCOMPARE(r.title, QStringLiteral("Unable to open audio"));
    QCOMPARE(r.text,
             QStringLiteral("Make sure your sound card's wave driver is correctly installed and "
                            "enabled, \nand that an \"MCI WAVE\" device is enabled in Control "
                            "Panel.\n\nSet Windows Multimedia Properties now?"));
    QCOMPARE(r.icon, PromptIcon::Critical);
    QCOMPARE(r.buttons.size(), 2);
    // Other errors still show after it.
    QVERIFY(ReportAudioError(FileError::make(FileError::BadFormat, {}, {}, "x")));
    QCOMPARE(m_prompter.asked.size(), 2);
    // An empty FileError is no error, so nobody is asked.
    QVERIFY(!ReportAudioError(FileError()));
    QCOMPARE(m_prompter.asked.size(), 2);
}

void AudioErrorTest::yesOpensTheDesktopSoundSettings()
{
    // A stand-in for the desktop's mixer, found on PATH like the real one.
    QTemporaryDir bin;
    const QString marker = bin.filePath("started");
    const QString script = bin.filePath("pavucontrol");
    // The script leaves a marker file when it runs, with its path written into the script itself.
    QVERIFY(test::writeFile(script, "#!/bin/sh\necho \"$@\" > \"" + marker.toLocal8Bit() + "\"\n"));
    QFile::setPermissions(script, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    const QByteArray oldPath = qgetenv("PATH");
    qputenv("PATH", bin.path().toLocal8Bit() + ":/usr/bin:/bin");
    qputenv("XDG_CURRENT_DESKTOP", "XFCE");

    m_prompter.answer(0); // Yes
    QVERIFY(ReportAudioError(FileError::make(FileError::NoDevice, {}, {}, "no server")));
    // The program runs on its own, so the marker may appear some time after the call returns.
    QTRY_VERIFY_WITH_TIMEOUT(QFile::exists(marker), 10000);

    // Without any such program, Yes does nothing and nothing breaks.
    QFile::remove(script);
    QFile::remove(marker);
    // With only the now empty folder on PATH, no mixer can be found.
    qputenv("PATH", bin.path().toLocal8Bit());
    QVERIFY(!OpenSoundSettings());
    qputenv("PATH", oldPath);
}

void AudioErrorTest::badFileAndOtherErrors()
{
    // Unlike a missing device, a bad file is reported every time.
    for (int i = 0; i < 2; ++i)
        QVERIFY(ReportAudioError(FileError::make(FileError::BadFormat, {}, {}, "not a wave")));
    QCOMPARE(m_prompter.asked.size(), 2);
    const PromptRequest &bad = m_prompter.asked.last();
    QCOMPARE(bad.title, QStringLiteral("Unable to open audio"));
    QCOMPARE(bad.text, QStringLiteral("Cannot open sound file.  It may be corrupt, or in an "
                                      "incorrectformat.\nPlease delete this audio file and "
                                      "record your note again."));
    QCOMPARE(bad.buttons.size(), 1);
    QCOMPARE(bad.icon, PromptIcon::Critical);

    // An error of another kind is shown in its own words, with a single button.
    const QString why = QStringLiteral("Cannot write /x/03052004.wav: No space left on device");
    QVERIFY(ReportAudioError(FileError::make(FileError::Failed, {}, {}, why)));
    QCOMPARE(m_prompter.asked.last().text, why);
    QCOMPARE(m_prompter.asked.last().buttons.size(), 1);
}

TELLARO_CORE_TEST_MAIN(AudioErrorTest)
#include "tst_audioerror.moc"
