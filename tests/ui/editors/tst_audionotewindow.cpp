/*
 * Drives the audio note window through its real buttons: recording, playing, seeking, erasing,
 * reverting and following the selected day, with the results checked in the window, in the day's
 * WAV file and in the store. Each test gets a fresh data directory and store from init, opens the
 * window on a day, clicks, and usually closes it, since closing is one of the moments at which a
 * recording reaches its file. Questions go to a scripted prompter, answered by index with 0 for
 * Yes and 1 for No. Tests that need sound skip themselves when PULSE_SERVER is unset.
 */
#include "scriptedprompter.h"
#include "testenv.h"

#include "core/settings/sessionstate.h"
#include "ui/widgets/statustext.h"
#include "ui/editors/audionotewindow.h"
#include "ui/widgets/sounds.h"
#include "core/platform/audioconvert.h"
#include "core/platform/prompter.h"
#include "core/platform/wavfile.h"
#include "core/settings/settings.h"
#include "core/store/calendarstore.h"
#include "core/store/changejournal.h"
#include "core/store/daydatakinds.h"
#include "core/calendar/daytransfer.h"

#include <QApplication>
#include <QDialog>
#include <QLabel>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>
#include <cmath>

using namespace tellaro;
using Mode = AudioNoteDevice::Mode;

namespace {

// The recording may take this long to end after "stop": the sound server
// hands over late.
constexpr int StopTimeoutMs = AudioNoteDevice::DrainTimeoutMs + 3000;

// A macro and not a function, because QSKIP returns from the function it stands in; inside a
// helper it would leave only the helper and the test would run on.
#define REQUIRE_SOUND_SERVER()                                                                     \
    do {                                                                                           \
        if (qEnvironmentVariableIsEmpty("PULSE_SERVER"))                                           \
            QSKIP("PULSE_SERVER is not set: the audio window tests need the PulseAudio daemon "    \
                  "that scripts/services.sh starts");                                              \
    } while (false)

// A sine in one of the two recording formats, 0 for 11,025 Hz with 8 bits and 1 for 22,050 Hz with
// 16 bits. The frame count is cut to a whole number: 800 ms in format 0 are exactly 8820 frames,
// so the window can be expected to show 800 ms.
WavFile tone(int audFmt, qint64 ms)
{
    const WavFormat format = WavFormat::forAudFmt(audFmt);
    const PcmLayout layout = PcmLayout::fromWav(format);
    const qint64 frames = ms * format.sampleRate / 1000;
    // The buffer starts uninitialized, which is fine only because the loop below writes every
    // frame.
    QByteArray data(frames * layout.bytesPerFrame(), Qt::Uninitialized);
    for (qint64 i = 0; i < frames; ++i)
        EncodeSample(layout.sample,
                     float(0.5 * std::sin(2 * M_PI * 440 * double(i) / format.sampleRate)),
                     data.data() + i * layout.bytesPerFrame());
    return WavFile(format, data);
}

// Asks SoX's soxi about one header value, so saved files are judged by a reader other than the
// program's own. A missing tool, a timeout or an error gives an empty string, which fails the
// comparisons made with it.
QString soxi(const QString &option, const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("soxi"), {option, path});
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

bool within20Percent(qint64 value, qint64 expected)
{
    // The margin is a whole-number fifth of the expected value and includes its ends: for 1000 ms
    // it accepts 800 to 1200.
    return qAbs(value - expected) <= expected / 5;
}

// The buttons are found by object name, Image2_ and a number. As used here, 1 saves, 2 rewinds, 3
// goes forward, 4 plays, 5 stops, 6 records, 7 erases, 8 reverts and 9 switches the record mode.
QWidget *button(AudioNoteWindow *w, int index)
{
    return w->findChild<QWidget *>(QStringLiteral("Image2_%1").arg(index));
}

QString labelText(AudioNoteWindow *w, const char *name)
{
    return w->findChild<QLabel *>(QLatin1String(name))->text();
}

// The window system may take its time, so this waits until the window is really active and returns
// false on a timeout.
bool activate(QWidget *w)
{
    w->activateWindow();
    return QTest::qWaitForWindowActive(w);
}

void click(AudioNoteWindow *w, int index)
{
    QTest::mouseClick(button(w, index), Qt::LeftButton, {}, QPoint(10, 10));
}

} // namespace

class TestAudioNoteWindow : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void cleanup();

    void timeText_data();
    void timeText();
    void captions();
    void statusTexts();
    void recordSaveOnClose_data();
    void recordSaveOnClose();
    void playRunsPlayingToStopped();
    void seekButtons();
    void insertAndOverwrite_data();
    void insertAndOverwrite();
    void eraseAndRevert();
    void corruptFileCanBeErased();
    void emptyRecordingLeavesNoFile();
    void unsavedRecordingSurvivesReactivation();
    void releasedAndReopenedAroundADayChange();
    void barAndPosition();
    void playDayAudioNote();
    void noAudioServer();
    void noAudioServerChild();

private:
    AudioNoteWindow *openWindow(const SelectedDate &date);
    QString dayFile(int month, int day, int year) const
    {
        return m_dataDir + AudioNoteFileName(month, day, year);
    }
    // Records for about ms; the wall time between the record and stop clicks.
    qint64 recordFor(AudioNoteWindow *w, int ms);

    // Created in init and deleted in cleanup; deleting it removes the directory with all files of
    // the test.
    QTemporaryDir *m_dir = nullptr;
    QString m_dataDir;
    CalendarStore *m_store = nullptr;
    // Lives as long as the test object, so its questions and answers carry over between tests
    // unless init clears them.
    test::ScriptedPrompter m_prompter;
};

void TestAudioNoteWindow::init()
{
    AppSettings() = Settings{};
    m_dir = new QTemporaryDir;
    m_dataDir = m_dir->path() + QLatin1Char('/');
    // The session and the store below each keep a data directory; both must name the same one.
    sessionState().dataDir = m_dataDir;
    m_store = new CalendarStore;
    m_store->setDataDir(m_dataDir);
    // Notes are loaded by year and schedules by month. Every date the tests use lies in March
    // 2004, so these two calls cover them all.
    m_store->SwitchNotesYear(2004);
    m_store->SwitchScheduleMonth(3, 2004);
    m_prompter.asked.clear();
    m_prompter.answers.clear();
    // Unscripted questions are declined, so no settings program starts.
    m_prompter.declineUnscripted = true;
    Prompter::setInstance(&m_prompter);
}

void TestAudioNoteWindow::cleanup()
{
    // Windows hold a pointer to the store, so they go first. This also removes those that a failed
    // check left open, since a failing QVERIFY returns from the test at once.
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<AudioNoteWindow *>(w))
            delete w;
    // Taken out of use again here, and init puts it back before the next test.
    Prompter::setInstance(nullptr);
    delete m_store;
    delete m_dir;
}

// Returns null when the window does not appear or does not open its day in time, so callers check
// the result before using it.
AudioNoteWindow *TestAudioNoteWindow::openWindow(const SelectedDate &date)
{
    auto *w = new AudioNoteWindow(m_store, date);
    w->show();
    // The first show counts as the first activation.
    if (!QTest::qWaitForWindowExposed(w))
        return nullptr;
    // The bar becoming visible is the sign that the first activation has run; before that the
    // recording is not yet ready for clicks.
    if (!QTest::qWaitFor([w] { return w->findChild<QWidget *>("Picture1")->isVisible(); }, 5000))
        return nullptr;
    return w;
}

// Returns -1 when recording does not start or does not end in time, so callers test for a value
// above 0.
qint64 TestAudioNoteWindow::recordFor(AudioNoteWindow *w, int ms)
{
    QElapsedTimer wall;
    wall.start();
    click(w, 6);
    // Checked straight after the click: the status changes within the click, without waiting for
    // sound to arrive.
    if (w->statusWord() != QLatin1String("Recording"))
        return -1;
    QTest::qWait(ms);
    click(w, 5);
    // Read before the wait for "Stopped", so the time the sound system takes to hand over the rest
    // is not counted as recorded time.
    const qint64 elapsed = wall.elapsed();
    if (!QTest::qWaitFor([w] { return w->statusWord() == QLatin1String("Stopped"); },
                         StopTimeoutMs))
        return -1;
    return elapsed;
}

void TestAudioNoteWindow::timeText_data()
{
    QTest::addColumn<qint64>("ms");
    QTest::addColumn<QString>("text");
    QTest::newRow("zero") << qint64(0) << "0:00.000";
    QTest::newRow("12.5 s") << qint64(12500) << "0:12.500";
    // One millisecond below the carry: 59999 must not be rounded up to 1:00.000.
    QTest::newRow("just under a minute") << qint64(59999) << "0:59.999";
    QTest::newRow("a minute") << qint64(60000) << "1:00.000";
    // 100000 ms are 1 minute and 40 seconds. Minutes are not padded, seconds have two digits and
    // milliseconds three.
    QTest::newRow("100 s") << qint64(100000) << "1:40.000";
    QTest::newRow("ten minutes") << qint64(600001) << "10:00.001";
}

void TestAudioNoteWindow::timeText()
{
    QFETCH(qint64, ms);
    QFETCH(QString, text);
    QCOMPARE(AudioNoteWindow::timeText(ms), text);
}

void TestAudioNoteWindow::captions()
{
    QCOMPARE(AudioNoteWindow::captionFor({2004, 3, 15}), QStringLiteral("Audio for 3/15/04"));
    // Day 32 stands for the note of the whole month, so the caption names the month instead of a
    // date.
    QCOMPARE(AudioNoteWindow::captionFor({2004, 3, 32}), QStringLiteral("Audio for March 2004"));
    // The second argument is the current record mode, 1 for overwrite and 0 for insert. It matters
    // for button 9, whose text offers the other mode.
    QCOMPARE(AudioNoteWindow::buttonStatusText(2, 1),
             QStringLiteral(
                 "Click to rewind.  Use left button for fast rewind, right button for slow."));
    QCOMPARE(AudioNoteWindow::buttonStatusText(9, 1),
             QStringLiteral("Click to change record mode to insert.  "));
    QCOMPARE(AudioNoteWindow::buttonStatusText(9, 0),
             QStringLiteral("Click to change record mode to overwrite.  "));
}

void TestAudioNoteWindow::statusTexts()
{
    QLabel pane;
    RegisterStatusTextLabel(&pane);
    auto *w = new AudioNoteWindow(m_store, {2004, 3, 15});
    w->show();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    QTRY_VERIFY(w->findChild<QWidget *>("Picture1")->isVisible());
    // The dash is put in first so that an unchanged pane can be told from one that was cleared.
    // The check on the window itself depends on this: it expects an empty text, not the dash.
    auto hover = [&](QWidget *target) {
        pane.setText("-");
        QTest::mouseMove(target, QPoint(5, 5));
        QCoreApplication::processEvents();
        return pane.text();
    };
    QCOMPARE(hover(button(w, 2)), AudioNoteWindow::buttonStatusText(2, 1));
    QCOMPARE(hover(button(w, 9)), QStringLiteral("Click to change record mode to insert.  "));
    QCOMPARE(
        hover(w->findChild<QWidget *>("Picture1")),
        QStringLiteral("Audio playback, record position.  Click to set record insertion point."));
    QCOMPARE(hover(w->findChild<QWidget *>("Label3_1")),
             QStringLiteral("Total length of audio file in seconds"));
    QCOMPARE(hover(w->findChild<QWidget *>("Label2")),
             QStringLiteral("Displays audio status message"));
    QCOMPARE(hover(w), QString());
    // The mode button names the mode it switches to.
    click(w, 9);
    QCOMPARE(w->recordMode(), 0);
    // The text changes with the click itself; the mouse did not leave the button and come back.
    QCOMPARE(pane.text(), QStringLiteral("Click to change record mode to overwrite.  "));
    // The pane is a local variable while the registration is global, so it is withdrawn before the
    // label goes away.
    RegisterStatusTextLabel(nullptr);
}

void TestAudioNoteWindow::recordSaveOnClose_data()
{
    QTest::addColumn<int>("audFmt");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("bits");
    QTest::newRow("low") << 0 << "11025"
                         << "8";
    QTest::newRow("high") << 1 << "22050"
                          << "16";
}

void TestAudioNoteWindow::recordSaveOnClose()
{
    REQUIRE_SOUND_SERVER();
    QFETCH(int, audFmt);
    QFETCH(QString, rate);
    QFETCH(QString, bits);
    // Set before the window opens, because a day without a file gets its format from this setting
    // at that point.
    AppSettings().sound.recordingQuality = qint16(audFmt);

    AudioNoteWindow *w = openWindow({2004, 3, 15});
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Audio for 3/15/04"));
    // No file yet: a new recording in the chosen format.
    QCOMPARE(w->device()->mode(), Mode::Stopped);
    QCOMPARE(w->device()->format(), WavFormat::forAudFmt(audFmt));
    QCOMPARE(labelText(w, "Label3_1"), QStringLiteral("Length  0:00.000 "));
    QCOMPARE(labelText(w, "Label3_0"), QStringLiteral(" Position  0:00.000"));
    QCOMPARE(labelText(w, "Label2"), QStringLiteral("Stopped"));
    QSignalSpy changed(w, &AudioNoteWindow::audioFileChanged);

    // Does the steps of recordFor by hand, because the button, the line colour and the status are
    // checked while recording and after the stop.
    QElapsedTimer wall;
    wall.start();
    click(w, 6);
    QCOMPARE(w->statusWord(), QStringLiteral("Recording"));
    QVERIFY(w->buttonSunken(6));
    QCOMPARE(w->lineColour(), QColor(255, 0, 0));
    QTest::qWait(1000);
    click(w, 5);
    const qint64 elapsed = wall.elapsed();
    QTRY_COMPARE_WITH_TIMEOUT(w->statusWord(), QStringLiteral("Stopped"), StopTimeoutMs);
    QVERIFY(!w->buttonSunken(6));
    QCOMPARE(w->lineColour(), QColor(0, 255, 255));
    // Compared with the measured wall time and not with the 1000 ms asked for, since the wait may
    // run longer on a busy machine.
    QVERIFY2(within20Percent(w->lengthMs(), elapsed),
             qPrintable(QStringLiteral("%1 of %2").arg(w->lengthMs()).arg(elapsed)));
    QCOMPARE(labelText(w, "Label3_1"), "Length  " + AudioNoteWindow::timeText(w->lengthMs()) + " ");
    const QString path = dayFile(3, 15, 2004);
    QVERIFY(!QFile::exists(path)); // saved only when the window closes

    w->close();
    QVERIFY(QFile::exists(path));
    QCOMPARE(changed.size(), 1);
    // The signal carries year, month, day, whereas DayDataKinds below takes day, month, year.
    QCOMPARE(changed.at(0), (QList<QVariant>{2004, 3, 15}));
    QVERIFY(m_store->DayDataKinds(15, 3, 2004) & KindAudio);
    QCOMPARE(soxi("-t", path), QStringLiteral("wav"));
    QCOMPARE(soxi("-r", path), rate);
    QCOMPARE(soxi("-b", path), bits);
    QCOMPARE(soxi("-c", path), QStringLiteral("1"));
    // soxi -D prints seconds with decimals; 1.05 becomes 1050 ms.
    const qint64 soxiMs = qRound64(soxi("-D", path).toDouble() * 1000);
    // Both limits must hold: near the second that was asked for and near the time that really
    // passed.
    QVERIFY2(within20Percent(soxiMs, 1000) && within20Percent(soxiMs, elapsed),
             qPrintable(QString::number(soxiMs)));
}

void TestAudioNoteWindow::playRunsPlayingToStopped()
{
    REQUIRE_SOUND_SERVER();
    QVERIFY(tone(0, 800).save(dayFile(3, 15, 2004)));
    AudioNoteWindow *w = openWindow({2004, 3, 15});
    QVERIFY(w);
    QCOMPARE(w->lengthMs(), 800);
    QCOMPARE(labelText(w, "Label3_1"), QStringLiteral("Length  0:00.800 "));

    for (int round = 0; round < 2; ++round) {
        // The second round starts at the end, so it plays from the start.
        QElapsedTimer wall;
        wall.start();
        click(w, 4);
        QCOMPARE(w->statusWord(), QStringLiteral("Playing"));
        QCOMPARE(labelText(w, "Label2"), QStringLiteral("Playing"));
        QVERIFY(w->buttonSunken(4));
        QTRY_COMPARE_WITH_TIMEOUT(w->statusWord(), QStringLiteral("Stopped"), 10000);
        // The tone lasts 800 ms; at least 600 must pass, so a jump straight to the end does not
        // count as playing.
        QVERIFY2(wall.elapsed() >= 600, qPrintable(QString::number(wall.elapsed())));
        QVERIFY(!w->buttonSunken(4));
        QCOMPARE(w->positionMs(), 800);
        QCOMPARE(labelText(w, "Label3_0"), QStringLiteral(" Position  0:00.800"));
        // The line stands at the end of the bar.
        QVERIFY2(w->lineX() >= w->barWidthTwips() * 99 / 100,
                 qPrintable(QString::number(w->lineX())));
    }
    // Playing must not mark the recording as changed, or the close would write the file again.
    QVERIFY(!w->device()->isModified());
    w->close();
    QVERIFY(WavFile().load(dayFile(3, 15, 2004)));
}

void TestAudioNoteWindow::seekButtons()
{
    REQUIRE_SOUND_SERVER();
    // 22,050 frames a second hold every step of 100 ms exactly.
    QVERIFY(tone(1, 10000).save(dayFile(3, 15, 2004)));
    AudioNoteWindow *w = openWindow({2004, 3, 15});
    QVERIFY(w);
    QCOMPARE(w->lengthMs(), 10000);

    // A click moves by a tenth of the length.
    click(w, 3);
    // A tenth of 10000 ms, as the divisor of 10 says.
    QCOMPARE(w->positionMs(), 1000);
    QCOMPARE(w->stepDivisor(), 10);
    click(w, 2);
    click(w, 2);
    // The first rewind goes from 1000 to 0, and the second has nowhere left to go and stays there.
    QCOMPARE(w->positionMs(), 0); // not below the start

    // Double-clicks go to the ends.
    QTest::mouseDClick(button(w, 3), Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(w->positionMs(), 10000);
    QCOMPARE(labelText(w, "Label3_0"), QStringLiteral(" Position  0:10.000"));

    // Held with the right button, rewind steps by a hundredth; the button
    // shows pressed while held.
    QTest::mousePress(button(w, 2), Qt::RightButton, {}, QPoint(10, 10));
    QVERIFY(w->buttonSunken(2));
    QCOMPARE(w->stepDivisor(), 100);
    QTest::qWait(150);
    QCOMPARE(w->positionMs(), 10000); // nothing before a quarter second
    QTest::qWait(450);
    QTest::mouseRelease(button(w, 2), Qt::RightButton, {}, QPoint(10, 10));
    QVERIFY(!w->buttonSunken(2));
    qint64 moved = 10000 - w->positionMs();
    // A hundredth of the length is 100 ms, so the distance must be a multiple of 100. Between 1
    // and 20 steps are accepted, because the number of repeats in the hold depends on the
    // machine's timing.
    QVERIFY2(moved >= 100 && moved <= 2000 && moved % 100 == 0, qPrintable(QString::number(moved)));
    const qint64 afterRight = w->positionMs();
    QTest::qWait(200);
    QCOMPARE(w->positionMs(), afterRight); // stops with the release

    // With the left button by a tenth, and the release clicks once more.
    QTest::mousePress(button(w, 2), Qt::LeftButton, {}, QPoint(10, 10));
    QTest::qWait(400);
    QTest::mouseRelease(button(w, 2), Qt::LeftButton, {}, QPoint(10, 10));
    moved = afterRight - w->positionMs();
    // A step is now 1000 ms, and at least one while held plus the one of the release make 2000. If
    // the start is reached the last step is cut short: from 9700, nine steps leave 700 and the
    // tenth stops at 0, so moved is 9700 and no multiple of 1000.
    QVERIFY2((moved >= 2000 || w->positionMs() == 0) && (moved % 1000 == 0 || w->positionMs() == 0),
             qPrintable(QString::number(moved)));

    QTest::mouseDClick(button(w, 2), Qt::LeftButton, {}, QPoint(10, 10));
    QCOMPARE(w->positionMs(), 0);
    // A click after a double-click is a click again.
    click(w, 3);
    QCOMPARE(w->positionMs(), 1000);
}

void TestAudioNoteWindow::insertAndOverwrite_data()
{
    QTest::addColumn<int>("recordMode");
    QTest::newRow("overwrite") << 1;
    QTest::newRow("insert") << 0;
}

void TestAudioNoteWindow::insertAndOverwrite()
{
    REQUIRE_SOUND_SERVER();
    QFETCH(int, recordMode);
    const QString path = dayFile(3, 15, 2004);
    QVERIFY(tone(1, 3000).save(path));
    AudioNoteWindow *w = openWindow({2004, 3, 15});
    QVERIFY(w);
    // Overwrite is the mode a new window starts in; only the insert row has to switch.
    QCOMPARE(w->recordMode(), 1);
    if (recordMode == 0) {
        click(w, 9);
        QCOMPARE(w->recordMode(), 0);
    }

    // Insertion point a third of the way in.
    auto *bar = w->findChild<QFrame *>("Picture1");
    const QRect c = bar->contentsRect();
    // The bar is measured without its frame, so a third of the inner width stands for a third of
    // the length, 1000 of 3000 ms.
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(c.left() + c.width() / 3, c.center().y()));
    const qint64 at = w->insertionMs();
    // The click can hit only whole pixels. With a bar more than 4000 twips wide at 15 twips a
    // pixel, one pixel is about 11 ms of this file, so 20 ms is a fair margin.
    QVERIFY2(qAbs(at - 1000) <= 20, qPrintable(QString::number(at)));
    QCOMPARE(labelText(w, "Label3_2"), " Insertion  " + AudioNoteWindow::timeText(at) + "  ");

    const qint64 wall = recordFor(w, 1000);
    QVERIFY(wall > 0);
    // After the stop the position stands at the end of the new material, so the distance from the
    // insertion point is the recorded length.
    const qint64 recorded = w->device()->positionMs() - at;
    QVERIFY2(within20Percent(recorded, wall), qPrintable(QString::number(recorded)));
    // Inserting pushes the rest back, so the new material adds to the 3000 ms. Overwriting
    // replaces about one second from 1000 on, ends well before 3000 and leaves the length alone.
    const qint64 expected = recordMode == 0 ? 3000 + recorded : 3000;
    QVERIFY2(qAbs(w->lengthMs() - expected) <= 1,
             qPrintable(QStringLiteral("%1 / %2").arg(w->lengthMs()).arg(expected)));

    w->close();
    const qint64 soxiMs = qRound64(soxi("-D", path).toDouble() * 1000);
    QVERIFY2(qAbs(soxiMs - expected) <= 2, qPrintable(QString::number(soxiMs)));
}

void TestAudioNoteWindow::eraseAndRevert()
{
    REQUIRE_SOUND_SERVER();
    const QString path = dayFile(3, 15, 2004);
    QVERIFY(tone(0, 800).save(path));
    AudioNoteWindow *w = openWindow({2004, 3, 15});
    QVERIFY(w);
    QSignalSpy changed(w, &AudioNoteWindow::audioFileChanged);

    // Revert to the saved copy after recording over it.
    QVERIFY(recordFor(w, 1200) > 0);
    QVERIFY(w->device()->isModified());
    QVERIFY(w->lengthMs() > 1000);
    m_prompter.answers = {0};
    click(w, 8);
    QCOMPARE(m_prompter.asked.last().title, QStringLiteral("Revert"));
    QCOMPARE(
        m_prompter.asked.last().text,
        QStringLiteral("Are you sure you want to revert to the last saved copy of this file?"));
    QCOMPARE(m_prompter.asked.last().kind, PromptKind::OwnYesNo);
    // The saved file's length is back, the position is at the start and nothing is left to save.
    QCOMPARE(w->lengthMs(), 800);
    QCOMPARE(w->positionMs(), 0);
    QVERIFY(!w->device()->isModified());

    // Erase answered No keeps the file.
    m_prompter.answers = {1};
    click(w, 7);
    QCOMPARE(m_prompter.asked.last().title, QStringLiteral("Erase Audio File"));
    QCOMPARE(m_prompter.asked.last().text,
             QStringLiteral("Are you sure you want to erase the Audio File of 15 Mar 2004?"));
    QVERIFY(QFile::exists(path));
    QCOMPARE(w->lengthMs(), 800);

    QFile saved(path);
    QVERIFY(saved.open(QIODevice::ReadOnly));
    // Kept for the byte-for-byte comparison after the undo at the end.
    const QByteArray before = saved.readAll();
    saved.close();
    m_prompter.answers = {0};
    click(w, 7);
    QVERIFY(!QFile::exists(path));
    // The erase is recorded in the change journal of the data directory under this name.
    QCOMPARE(NextUndoName(m_store->dataDir()), QStringLiteral("Erase audio note 15 Mar 2004"));
    // Only the erase that went through sends the signal; neither the revert nor the declined erase
    // changed the file.
    QCOMPARE(changed.size(), 1);
    QVERIFY(!(m_store->DayDataKinds(15, 3, 2004) & KindAudio));
    // The day can be recorded again at once, and without a saved copy revert
    // gives an empty recording.
    QCOMPARE(w->device()->mode(), Mode::Stopped);
    QCOMPARE(w->lengthMs(), 0);
    QVERIFY(recordFor(w, 500) > 0);
    QVERIFY(w->lengthMs() > 0);
    m_prompter.answers = {0};
    click(w, 8);
    QCOMPARE(w->lengthMs(), 0);
    w->close();
    // The recording made after the erase was reverted to nothing, so closing has nothing to write
    // and the day stays without a file.
    QVERIFY(!QFile::exists(path));
    // The erase is a step of its own: undo brings the recording back whole.
    QVERIFY(UndoLastStep(m_store->dataDir()));
    QVERIFY(saved.open(QIODevice::ReadOnly));
    QCOMPARE(saved.readAll(), before);
}

void TestAudioNoteWindow::corruptFileCanBeErased()
{
    REQUIRE_SOUND_SERVER();
    const QString path = dayFile(3, 15, 2004);
    QVERIFY(test::writeFile(path, "RIFF\x10\0\0\0WAVEjunk this is not audio"));
    AudioNoteWindow *w = openWindow({2004, 3, 15});
    QVERIFY(w);
    QCOMPARE(m_prompter.asked.size(), 1);
    QCOMPARE(m_prompter.asked[0].title, QStringLiteral("Unable to open audio"));
    QCOMPARE(
        m_prompter.asked[0].text,
        QStringLiteral("Cannot open sound file.  It may be corrupt, or in an incorrectformat.\n"
                       "Please delete this audio file and record your note again."));
    // The window stays open without a recording; only erase is of use in this state.
    QCOMPARE(w->device()->mode(), Mode::NotOpen);
    // The buttons that need a recording do nothing.
    for (int b : {1, 2, 3, 4, 5, 6})
        click(w, b);
    // Still the one message from opening: the dead buttons do not bring up further ones.
    QCOMPARE(m_prompter.asked.size(), 1);
    QVERIFY(QFile::exists(path));

    // The message's advice works: erase removes the file, and the day can be
    // recorded again.
    m_prompter.answers = {0};
    click(w, 7);
    QVERIFY(!QFile::exists(path));
    // The erase opens a new, empty recording for the day without the window being closed.
    QCOMPARE(w->device()->mode(), Mode::Stopped);
}

void TestAudioNoteWindow::emptyRecordingLeavesNoFile()
{
    REQUIRE_SOUND_SERVER();
    AudioNoteWindow *w = openWindow({2004, 3, 32});
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("Audio for March 2004"));
    QSignalSpy changed(w, &AudioNoteWindow::audioFileChanged);
    click(w, 1); // saving an empty recording writes nothing either
    w->close();
    // Checks the whole directory and not just the expected name, so a file under some other name
    // would show up too.
    QVERIFY(QDir(m_dataDir).entryList(QDir::Files).isEmpty());
    QCOMPARE(changed.size(), 0);
}

void TestAudioNoteWindow::unsavedRecordingSurvivesReactivation()
{
    REQUIRE_SOUND_SERVER();
    SelectedDate selected{2004, 3, 15};
    auto *w = new AudioNoteWindow(m_store, selected);
    // The window asks this function which day is selected when it is activated anew. Changing the
    // variable alone has no effect until the next activation.
    w->setDateSource([&selected] { return selected; });
    w->show();
    QVERIFY(activate(w));
    QTRY_VERIFY(w->findChild<QWidget *>("Picture1")->isVisible());

    QVERIFY(recordFor(w, 1000) > 0);
    const qint64 length = w->lengthMs();
    QVERIFY(length > 500);
    QVERIFY(w->device()->isModified());

    // A box the window shows hands the focus back without a new activation.
    {
        QDialog box(w);
        box.resize(100, 50);
        box.show();
        QVERIFY(QTest::qWaitForWindowExposed(&box));
        QVERIFY(activate(&box));
        QCOMPARE(QGuiApplication::focusWindow(), box.windowHandle());
        w->activateWindow();
        QTRY_COMPARE(QGuiApplication::focusWindow(), w->windowHandle());
    }
    // Gives any delayed activation work the chance to run; without the pause the next checks could
    // pass merely because a save had not happened yet.
    QTest::qWait(50);
    // Still changed and still without a file: the return from the box did not save.
    QVERIFY(w->device()->isModified());
    QVERIFY(!QFile::exists(dayFile(3, 15, 2004)));

    // The calendar becomes active, then the audio window again, on the same day.
    QWidget calendar;
    calendar.setObjectName("frmCal");
    calendar.resize(200, 100);
    calendar.show();
    QVERIFY(activate(&calendar));
    QVERIFY(activate(w));
    const QString first = dayFile(3, 15, 2004);
    // Coming back from another main window does count: the recording is saved to its day and stays
    // open with the same length.
    QTRY_VERIFY(QFile::exists(first));
    QCOMPARE(w->device()->fileName(), first);
    QVERIFY(!w->device()->isModified());
    QCOMPARE(w->lengthMs(), length);

    // Another day selected meanwhile: the recording goes on to that day's file
    // and the window opens the new day.
    click(w, 9); // insert
    QVERIFY(recordFor(w, 500) > 0);
    const qint64 longer = w->lengthMs();
    QVERIFY(longer > length);
    selected = {2004, 3, 16};
    QVERIFY(activate(&calendar));
    QVERIFY(activate(w));
    QTRY_COMPARE(w->windowTitle(), QStringLiteral("Audio for 3/16/04"));
    QCOMPARE(w->lengthMs(), 0);
    WavFile saved;
    QVERIFY(saved.load(first));
    // The old day's file holds both recordings, so the save came before the switch to the new day.
    QCOMPARE(saved.durationMs(), longer);
    // Opening a day writes nothing for it.
    QVERIFY(!QFile::exists(dayFile(3, 16, 2004)));
}

void TestAudioNoteWindow::releasedAndReopenedAroundADayChange()
{
    REQUIRE_SOUND_SERVER();
    QVERIFY(tone(0, 800).save(dayFile(3, 15, 2004)));
    QVERIFY(tone(0, 1600).save(dayFile(3, 10, 2004)));
    AudioNoteWindow *w = openWindow({2004, 3, 15});
    QVERIFY(w);
    QCOMPARE(w->lengthMs(), 800);
    click(w, 4);
    QCOMPARE(w->statusWord(), QStringLiteral("Playing"));

    // Another day's change leaves the window alone.
    w->releaseDay({2004, 3, 16});
    QCOMPARE(w->device()->mode(), Mode::Playing);

    // A paste onto the open day: playing stops before the file is replaced,
    // and the window shows the new file afterwards, with nothing to save.
    w->releaseDay({2004, 3, 15});
    // The recording is let go completely, so the file can be replaced underneath the window.
    QCOMPARE(w->device()->mode(), Mode::NotOpen);
    // The 10th gets a note besides its recording, so the copied day holds more than audio.
    m_store->setNoteEntry(3, 10, QStringLiteral("n"));
    QVERIFY(TransferDay(*m_store, CopyDay(*m_store, 10, 3, 2004), 15, 3, 2004,
                        TransferMode::Replace));
    w->reopenDay({2004, 3, 15});
    // The length of the 10th's tone shows that the window read the pasted file and not its old 800
    // ms.
    QCOMPARE(w->lengthMs(), 1600);
    QVERIFY(!w->device()->isModified());

    // An unsaved recording reaches its file before a delete takes the day.
    click(w, 9); // insert
    QVERIFY(recordFor(w, 500) > 0);
    QVERIFY(w->device()->isModified());
    w->releaseDay({2004, 3, 15});
    WavFile saved;
    QVERIFY(saved.load(dayFile(3, 15, 2004)));
    QVERIFY(saved.durationMs() > 1600);
    QVERIFY(DeleteDayData(*m_store, 15, 3, 2004));
    w->reopenDay({2004, 3, 15});
    QCOMPARE(w->lengthMs(), 0);
    w->close();
    // After the delete the window holds an empty recording, so its close must not bring the day's
    // file back.
    QVERIFY(!QFile::exists(dayFile(3, 15, 2004)));
}

void TestAudioNoteWindow::barAndPosition()
{
    REQUIRE_SOUND_SERVER();
    AppSettings().interface.audioPosition.x = 1500;
    AppSettings().interface.audioPosition.y = 3000;
    QVERIFY(tone(1, 5200).save(dayFile(3, 15, 2004)));
    AudioNoteWindow *w = openWindow({2004, 3, 15});
    QVERIFY(w);
    // Positions are stored in twips, 15 to a pixel: 1500 and 3000 become 100 and 200.
    QCOMPARE(w->pos(), QPoint(100, 200));
    const int width = w->barWidthTwips();
    QVERIFY(width > 4000);
    // The insertion point starts 20 twips in.
    QCOMPARE(w->insertionX(), 20);
    QCOMPARE(w->lengthMs(), 5200);
    // The product is rounded to whole milliseconds. For a bar 6000 twips wide, 6000 / 20.01 is
    // about 299.85, and 5200 / 299.85 is about 17.3, so 17 is expected.
    QCOMPARE(w->insertionMs(), qint64(std::nearbyint(5200.0 / (double(width) / 20.01))));

    auto *bar = w->findChild<QFrame *>("Picture1");
    const QRect c = bar->contentsRect();
    QTest::mouseClick(bar, Qt::LeftButton, {}, QPoint(c.left() + 100, c.center().y()));
    // 100 pixels from the inner left edge are 1500 twips.
    QCOMPARE(w->insertionX(), 1500);
    bar->setFocus();
    QTest::keyClick(bar, Qt::Key_Right);
    // An arrow key moves by a hundredth of the width in whole twips. With 6000 that is 60: right
    // gives 1560, and two steps left give 1440.
    QCOMPARE(w->insertionX(), 1500 + width / 100);
    QTest::keyClick(bar, Qt::Key_Left);
    QTest::keyClick(bar, Qt::Key_Left);
    QCOMPARE(w->insertionX(), 1500 - width / 100);
    // 120 steps of a hundredth reach the right end from wherever they start, so the point must
    // stop at the width and the time at the full length.
    for (int i = 0; i < 120; ++i)
        QTest::keyClick(bar, Qt::Key_Right);
    QCOMPARE(w->insertionX(), width);
    QCOMPARE(w->insertionMs(), 5200);

    // The painted bar: black rims, the band, the marker above and below it.
    w->setInsertionX(1500);
    const QImage image = bar->grab().toImage();
    // Takes twips from the inner corner of the bar and turns them into pixels, so the checks below
    // use the same unit as insertionX.
    auto at = [&](int xTwips, int yTwips) {
        return image.pixelColor(c.left() + xTwips / 15, c.top() + yTwips / 15);
    };
    QCOMPARE(at(700, 300), QColor(0, 192, 192));
    QCOMPARE(at(700, 50), QColor(Qt::black));
    QCOMPARE(at(700, 550), QColor(Qt::black));
    QCOMPARE(at(1500, 150), QColor(0, 192, 255));
    // The marker is tested off its centre as well: 4 pixels to the right it is still painted on
    // row 6, while the later check finds black 6 pixels to the right on row 10.
    QCOMPARE(at(1500 + 60, 90), QColor(0, 192, 255));
    QCOMPARE(at(1500, 450), QColor(0, 192, 255));
    QCOMPARE(at(1500 + 90, 150), QColor(Qt::black));
    QCOMPARE(at(width / 10, 300), QColor(0, 0, 255));

    w->move(120, 140);
    w->close();
    // Closing stores the window's place in twips: 120 and 140 pixels become 1800 and 2100.
    QCOMPARE(AppSettings().interface.audioPosition.x, 120 * 15);
    QCOMPARE(AppSettings().interface.audioPosition.y, 140 * 15);
}

void TestAudioNoteWindow::playDayAudioNote()
{
    REQUIRE_SOUND_SERVER();
    const QString path = dayFile(3, 15, 2004);
    QVERIFY(tone(0, 1500).save(path));
    SoundPlayer *player = SoundPlayer::instance();
    // The player is shared by the whole process, so anything still sounding is ended before its
    // state is used as evidence.
    PlaySound(Sound::Stop);
    QTRY_VERIFY(!player->isPlaying());

    AppSettings().sound.autoplayAudioNotes = QStringLiteral("F");
    // With the setting off the call reports false and starts nothing, although the day has a
    // recording.
    QVERIFY(!PlayDayAudioNote(m_dataDir, {2004, 3, 15}));
    QVERIFY(!player->isPlaying());

    AppSettings().sound.autoplayAudioNotes = QStringLiteral("T");
    // The setting is on, but the 16th has no file.
    QVERIFY(!PlayDayAudioNote(m_dataDir, {2004, 3, 16}));
    QVERIFY(PlayDayAudioNote(m_dataDir, {2004, 3, 15}));
    QTRY_VERIFY(player->isPlaying());
    QCOMPARE(player->currentSource().toLocalFile(), path);
    // Leaves the shared player quiet for the tests that follow.
    PlaySound(Sound::Stop);
}

void TestAudioNoteWindow::noAudioServer()
{
    // The child runs with a sound server address where nothing listens.
    QProcess child;
    // The changed variables go to the child only; this process keeps its own sound server for the
    // other tests.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PULSE_SERVER", "unix:" + m_dir->filePath("no-such-server/native"));
    env.insert("TELLARO_AUDIO_CHILD", "1");
    child.setProcessEnvironment(env);
    // Runs this same program again with a single test function named on the command line.
    child.start(QCoreApplication::applicationFilePath(), {"noAudioServerChild"});
    QVERIFY(child.waitForFinished(120000));
    const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             qPrintable(output));
    // The exit code is not enough, because a skipped test also ends with 0. The PASS line proves
    // that the child really ran.
    QVERIFY2(output.contains("PASS   : TestAudioNoteWindow::noAudioServerChild()"), qPrintable(output));
}

void TestAudioNoteWindow::noAudioServerChild()
{
    // In an ordinary run of the whole class a sound server may be present, and the checks below
    // would not hold.
    if (qEnvironmentVariableIsEmpty("TELLARO_AUDIO_CHILD"))
        QSKIP("runs only as the child of noAudioServer");
    const QString path = dayFile(3, 15, 2004);
    QVERIFY(tone(0, 500).save(path));
    // One day with a recording and one without, because the device must stay closed in both cases.
    for (const SelectedDate &date : {SelectedDate{2004, 3, 15}, SelectedDate{2004, 3, 16}}) {
        AudioNoteWindow *w = openWindow(date);
        QVERIFY(w);
        // Repeated activations try to open the day again; the count below shows that they do not
        // repeat the message.
        for (int i = 0; i < 3; ++i)
            w->activateNow();
        // Every button does nothing harmful; erase and revert are answered No.
        for (int b = 1; b <= 9; ++b)
            click(w, b);
        QCOMPARE(w->device()->mode(), Mode::NotOpen);
        w->close();
    }
    // Once for both windows together, so the second window does not report the same trouble again.
    QCOMPARE(m_prompter.titles().count("Unable to open audio"), 1);
    QCOMPARE(m_prompter.asked.first().title, QStringLiteral("Unable to open audio"));
    QVERIFY(m_prompter.asked.first().text.startsWith("Make sure your sound card's wave driver"));
    // The existing recording survives the presses on save, erase and revert, and the empty day
    // gets no file.
    QVERIFY(QFile::exists(path));
    QVERIFY(!QFile::exists(dayFile(3, 16, 2004)));
}

TELLARO_GUI_TEST_MAIN(TestAudioNoteWindow)
#include "tst_audionotewindow.moc"
