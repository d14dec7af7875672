/*
 * Drives the sound preferences dialog through its named child controls and compares the global
 * settings after each step. The dialog reads those settings when it is built and writes them back
 * as controls change, so a test sets values first, builds the dialog second and then works the
 * controls. Esc and the Cancel button undo those writes, except for a wave file picked meanwhile.
 * Before each test the settings are reset and a new temporary directory becomes the data
 * directory. File choosing is answered by a hook, so no real chooser is needed.
 */
#include "testenv.h"

#include "core/settings/sessionstate.h"
#include "ui/widgets/choosers.h"
#include "ui/widgets/statustext.h"
#include "ui/dialogs/soundpreferencesdialog.h"
#include "ui/widgets/sounds.h"
#include "core/settings/settings.h"

#include <QCheckBox>
#include <QLabel>
#include <QRadioButton>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

using namespace tellaro;

namespace {

// Looks a control up by type and object name. A missing one ends the whole run through qFatal, so
// callers can use the result without a null check. QVERIFY would not compile here, as it returns
// without a value.
template <typename T> T *child(QWidget *w, const char *name)
{
    T *c = w->findChild<T *>(QLatin1String(name));
    if (!c)
        qFatal("no control %s", name);
    return c;
}

QString boxText(QWidget *w)
{
    return child<QLabel>(w, "txtAlarm")->text();
}

} // namespace

class TestSndOpt : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void showsTheSettings_data();
    void showsTheSettings();
    void controlsWriteAtOnce();
    void cancelRestoresTheValues();
    void okKeepsTheChanges();
    void openWave();
    void scrollPlaysTheChosenSound();

private:
    QTemporaryDir *m_dir = nullptr;
};

void TestSndOpt::init()
{
    // The settings are global, so whatever the previous test wrote would otherwise leak into this
    // one.
    AppSettings() = Settings{};
    m_dir = new QTemporaryDir;
    // Directory settings end in a slash because file names are appended directly, as in
    // alarmWaveDir + alrmFile.
    sessionState().dataDir = m_dir->path() + QLatin1Char('/');
    AppSettings().sound.alarmWaveDir = sessionState().dataDir;
}

void TestSndOpt::cleanup()
{
    // The hook in openWave holds references to that test's locals. Cleanup also runs after a
    // failed check, so no later chooser can call it with dead references.
    SetFileChooserHook({});
    delete m_dir;
}

void TestSndOpt::showsTheSettings_data()
{
    QTest::addColumn<int>("alarmSnd");
    QTest::addColumn<QString>("alrmFile");
    QTest::addColumn<bool>("fileExists");
    QTest::addColumn<int>("step");
    QTest::addColumn<QString>("shown");
    // The scroll bar has four positions, 0 to 3, for the stored sound numbers 1, 3, 6 and 99. The
    // "cukoo" row, for example, stores 6 and expects position 2.
    QTest::newRow("beep") << 1 << "" << false << 0 << "BEEP";
    QTest::newRow("chime") << 3 << "" << false << 1 << "CHIME";
    QTest::newRow("cukoo") << 6 << "" << false << 2 << "CUKOO";
    QTest::newRow("own wave") << 99 << "ring.wav" << true << 3 << "ring.wav";
    // The name is stored but no such file is written, so the box falls back to the general caption
    // instead of showing a name that cannot be played.
    QTest::newRow("own wave missing") << 99 << "ring.wav" << false << 3 << "My wave";
    QTest::newRow("own wave not set") << 99 << "" << false << 3 << "My wave";
}

void TestSndOpt::showsTheSettings()
{
    QFETCH(int, alarmSnd);
    QFETCH(QString, alrmFile);
    QFETCH(bool, fileExists);
    QFETCH(int, step);
    QFETCH(QString, shown);
    Settings &s = AppSettings();
    s.sound.alarmSoundNumber = qint16(alarmSnd);
    s.sound.alarmWaveFile = alrmFile;
    // Four bytes are no playable sound, but they are enough here: the caption depends on the file
    // being there, not on its contents.
    if (fileExists)
        QVERIFY(test::writeFile(s.sound.alarmWaveDir + alrmFile, "RIFF"));
    s.sound.interfaceSounds = true;
    s.sound.alarmsPlaySound = QStringLiteral("F");
    s.sound.recordingQuality = 1;
    s.sound.autoplayAudioNotes = QStringLiteral("T");
    s.sound.loopAlarm = true;

    SoundPreferencesDialog dialog;
    QCOMPARE(dialog.windowTitle(), QStringLiteral("Sound Preferences"));
    QCOMPARE(child<QScrollBar>(&dialog, "VScroll1")->value(), step);
    QCOMPARE(boxText(&dialog), shown);
    QVERIFY(child<QRadioButton>(&dialog, "optISounds_0")->isChecked());
    QVERIFY(child<QRadioButton>(&dialog, "optAlrmSnd_1")->isChecked());
    QVERIFY(child<QRadioButton>(&dialog, "optAudFmt_1")->isChecked());
    QVERIFY(child<QCheckBox>(&dialog, "chkAudPlay")->isChecked());
    QVERIFY(child<QCheckBox>(&dialog, "chkLoop")->isChecked());
    // Alarm playback off: no sound choice, no looping.
    QVERIFY(!child<QLabel>(&dialog, "txtAlarm")->isEnabled());
    QVERIFY(!child<QScrollBar>(&dialog, "VScroll1")->isEnabled());
    QVERIFY(!child<QCheckBox>(&dialog, "chkLoop")->isEnabled());
    // Showing changes nothing.
    QCOMPARE(AppSettings().sound.alarmSoundNumber, alarmSnd);
}

void TestSndOpt::controlsWriteAtOnce()
{
    SoundPreferencesDialog dialog;
    // A reference to the live settings, so each comparison sees what a click has just written,
    // with no OK in between.
    const Settings &s = AppSettings();
    child<QRadioButton>(&dialog, "optISounds_0")->click();
    QCOMPARE(s.sound.interfaceSounds, true);
    // Has to come before the click on chkLoop: with alarm playback off that box is disabled, and
    // click() on a disabled button does nothing.
    child<QRadioButton>(&dialog, "optAlrmSnd_0")->click();
    QCOMPARE(s.sound.alarmsPlaySound, QStringLiteral("T"));
    QVERIFY(child<QScrollBar>(&dialog, "VScroll1")->isEnabled());
    QVERIFY(child<QCheckBox>(&dialog, "chkLoop")->isEnabled());
    // A click toggles, so the expected values rest on the defaults from init: looping and autoplay
    // start unticked and become true and "T", while notification starts ticked and becomes false.
    child<QCheckBox>(&dialog, "chkLoop")->click();
    QCOMPARE(s.sound.loopAlarm, true);
    child<QRadioButton>(&dialog, "optAudFmt_1")->click();
    QCOMPARE(s.sound.recordingQuality, 1);
    child<QCheckBox>(&dialog, "chkAudPlay")->click();
    QCOMPARE(s.sound.autoplayAudioNotes, QStringLiteral("T"));
    QVERIFY(child<QCheckBox>(&dialog, "chkNotify")->isChecked());
    child<QCheckBox>(&dialog, "chkNotify")->click();
    QCOMPARE(s.sound.desktopNotification, false);

    // The quality options explain themselves in the status bar.
    QLabel pane;
    RegisterStatusTextLabel(&pane);
    dialog.show();
    // The hover texts need real mouse events, which reach the dialog only once its window is on
    // screen.
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    QTest::mouseMove(child<QWidget>(&dialog, "optAudFmt_1"), QPoint(5, 5));
    QCOMPARE(pane.text(), QStringLiteral("Record 16-bit, 22,050 Hz audio (uses 44K per second)"));
    QTest::mouseMove(child<QWidget>(&dialog, "optAudFmt_0"), QPoint(5, 5));
    QCOMPARE(pane.text(), QStringLiteral("Record 8-bit, 11,025 Hz audio (uses 11K per second)"));
    // pane is destroyed at the end of this function, before dialog, so the registered pointer is
    // withdrawn first.
    RegisterStatusTextLabel(nullptr);

    auto *scroll = child<QScrollBar>(&dialog, "VScroll1");
    const int values[4] = {1, 3, 6, 99};
    const char *names[4] = {"BEEP", "CHIME", "CUKOO", "My wave"};
    // A slider signals only real changes, so no position follows itself in this list. Position 3,
    // for example, must store values[3], which is 99, and show "My wave", as the fresh directory
    // holds no wave file.
    for (int step : {0, 3, 1, 2}) {
        scroll->setValue(step);
        QCOMPARE(s.sound.alarmSoundNumber, values[step]);
        QCOMPARE(boxText(&dialog), QString::fromLatin1(names[step]));
    }
    child<QRadioButton>(&dialog, "optAlrmSnd_1")->click();
    QCOMPARE(s.sound.alarmsPlaySound, QStringLiteral("F"));
    QVERIFY(!scroll->isEnabled());
}

void TestSndOpt::cancelRestoresTheValues()
{
    Settings &s = AppSettings();
    s.sound.recordingQuality = 0;
    s.sound.alarmSoundNumber = 3;
    // A copy, not a reference: s goes on changing with every click below.
    const Settings before = s;
    const QString wave = m_dir->filePath("mine.wav");
    QVERIFY(test::writeFile(wave, "RIFF"));
    SetFileChooserHook([wave](const FileChooserRequest &) { return wave; });

    auto *dialog = new SoundPreferencesDialog;
    dialog->show();
    QVERIFY(QTest::qWaitForWindowExposed(dialog));
    child<QRadioButton>(dialog, "optAudFmt_1")->click();
    QCOMPARE(s.sound.recordingQuality, 1);
    child<QRadioButton>(dialog, "optISounds_0")->click();
    child<QRadioButton>(dialog, "optAlrmSnd_0")->click();
    // Sound number 3 opened the dialog at position 1; position 3 stores 99, and Esc has to bring
    // back 3.
    child<QScrollBar>(dialog, "VScroll1")->setValue(3);
    child<QCheckBox>(dialog, "chkLoop")->click();
    child<QCheckBox>(dialog, "chkAudPlay")->click();
    child<QCheckBox>(dialog, "chkNotify")->click();
    // Called directly instead of by a double click; the hook supplies mine.wav, and true means a
    // file was taken.
    QVERIFY(dialog->chooseAlarmWave());
    // Esc cancels like the button does.
    QTest::keyClick(dialog, Qt::Key_Escape);
    QVERIFY(!dialog->isVisible());
    QCOMPARE(dialog->result(), int(QDialog::Rejected));
    QCOMPARE(s.sound.recordingQuality, before.sound.recordingQuality);
    QCOMPARE(s.sound.interfaceSounds, before.sound.interfaceSounds);
    QCOMPARE(s.sound.alarmsPlaySound, before.sound.alarmsPlaySound);
    QCOMPARE(s.sound.alarmSoundNumber, before.sound.alarmSoundNumber);
    QCOMPARE(s.sound.loopAlarm, before.sound.loopAlarm);
    QCOMPARE(s.sound.autoplayAudioNotes, before.sound.autoplayAudioNotes);
    QCOMPARE(s.sound.desktopNotification, before.sound.desktopNotification);
    // The wave chosen meanwhile stays chosen.
    QCOMPARE(s.sound.alarmWaveFile, QStringLiteral("mine.wav"));
    // The chosen path is split in two: the directory with its closing slash here, the bare name in
    // alarmWaveFile.
    QCOMPARE(s.sound.alarmWaveDir, m_dir->path() + QLatin1Char('/'));
    delete dialog;
}

void TestSndOpt::okKeepsTheChanges()
{
    auto *dialog = new SoundPreferencesDialog;
    dialog->show();
    child<QRadioButton>(dialog, "optAudFmt_1")->click();
    child<QCheckBox>(dialog, "chkAudPlay")->click();
    QTest::mouseClick(child<QWidget>(dialog, "Command1_0"), Qt::LeftButton);
    QCOMPARE(dialog->result(), int(QDialog::Accepted));
    QCOMPARE(AppSettings().sound.recordingQuality, 1);
    QCOMPARE(AppSettings().sound.autoplayAudioNotes, QStringLiteral("T"));
    delete dialog;

    // The Cancel button puts back what this dialog found.
    dialog = new SoundPreferencesDialog;
    dialog->show();
    // The first dialog left quality 1 behind. This click stores 0, and Cancel must return to 1,
    // the value found at opening, not to the default.
    child<QRadioButton>(dialog, "optAudFmt_0")->click();
    QTest::mouseClick(child<QWidget>(dialog, "Command1_1"), Qt::LeftButton);
    QCOMPARE(AppSettings().sound.recordingQuality, 1);
    delete dialog;
}

void TestSndOpt::openWave()
{
    Settings &s = AppSettings();
    s.sound.alarmSoundNumber = 1;
    s.sound.alarmsPlaySound = QStringLiteral("T");
    QList<FileChooserRequest> asked;
    QString answer;
    // Captured by reference, so the test can change the answer between calls and read every
    // request afterwards. Until answer is set, the hook acts like a cancelled chooser.
    SetFileChooserHook([&](const FileChooserRequest &r) {
        asked.append(r);
        return answer;
    });
    SoundPreferencesDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));

    // Cancelled: nothing changes.
    QTest::mouseDClick(child<QLabel>(&dialog, "txtAlarm"), Qt::LeftButton);
    QCOMPARE(asked.size(), 1);
    QCOMPARE(asked[0].title, QStringLiteral("Select Alarm wave file"));
    QCOMPARE(asked[0].mode, FileChooserRequest::Open);
    QVERIFY(asked[0].filter.startsWith("Wave Files"));
    QVERIFY(asked[0].filter.contains("*.wav"));
    QCOMPARE(asked[0].initialDirectory, s.sound.alarmWaveDir);
    QCOMPARE(boxText(&dialog), QStringLiteral("BEEP"));

    // Chosen: path and name are kept and shown, the alarm sound stays.
    QDir(m_dir->path()).mkdir("sounds");
    answer = m_dir->filePath("sounds/bell.wav");
    QVERIFY(test::writeFile(answer, "RIFF"));
    s.sound.alarmWaveDir.clear();
    QVERIFY(dialog.chooseAlarmWave());
    QCOMPARE(asked[1].initialDirectory, sessionState().dataDir); // no AlarmPath: the data directory
    QCOMPARE(s.sound.alarmWaveDir, m_dir->filePath("sounds/"));
    QCOMPARE(s.sound.alarmWaveFile, QStringLiteral("bell.wav"));
    // The box shows the new name although the sound number is still 1, whose own caption is BEEP.
    QCOMPARE(boxText(&dialog), QStringLiteral("bell.wav"));
    QCOMPARE(s.sound.alarmSoundNumber, 1);
    // Only the move to position 3 makes the chosen wave the alarm sound; the caption stays the
    // same while the number goes from 1 to 99.
    child<QScrollBar>(&dialog, "VScroll1")->setValue(3);
    QCOMPARE(boxText(&dialog), QStringLiteral("bell.wav"));
    QCOMPARE(s.sound.alarmSoundNumber, 99);
}

void TestSndOpt::scrollPlaysTheChosenSound()
{
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER"))
        QSKIP("PULSE_SERVER is not set: playing needs the PulseAudio daemon");
    // Without "T" the scroll bar would be disabled and would ignore the mouse click below.
    AppSettings().sound.alarmsPlaySound = QStringLiteral("T");
    AppSettings().sound.alarmSoundNumber = 1;
    SoundPlayer *player = SoundPlayer::instance();
    SoundPreferencesDialog dialog;
    dialog.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dialog));
    // Opening plays the window sound only with interface sounds on.
    QTest::qWait(50);
    QVERIFY(!player->isPlaying());

    auto *scroll = child<QScrollBar>(&dialog, "VScroll1");
    // Dragging the thumb only changes the value.
    scroll->setSliderDown(true);
    scroll->setValue(2);
    QCOMPARE(AppSettings().sound.alarmSoundNumber, 6);
    // Gives a sound started by mistake time to show up before the check.
    QTest::qWait(50);
    QVERIFY(!player->isPlaying());
    scroll->setSliderDown(false);

    // Three pixels below the top edge, so the bar goes one position up, from 2 to 1, which stores
    // sound number 3. Unlike the drag, this must play.
    QTest::mouseClick(scroll, Qt::LeftButton, {}, QPoint(scroll->width() / 2, 3));
    QCOMPARE(scroll->value(), 1);
    QCOMPARE(AppSettings().sound.alarmSoundNumber, 3);
    QTRY_VERIFY(player->isPlaying());
    QCOMPARE(player->currentSource(), QUrl("qrc:/sounds/13.wav"));
    // The player is a shared instance, so the sound would otherwise run on after the test.
    PlaySound(Sound::Stop);
}

// The Q_OBJECT class is defined in a .cpp file, so the moc output has to be included after it.
TELLARO_GUI_TEST_MAIN(TestSndOpt)
#include "tst_sndopt.moc"
