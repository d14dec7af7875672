// The calendar window's day clipboard, offscreen, through the wiring the
// program uses: copy, paste and delete by key and menu, drops of files and of
// days onto the grid, and a pasted alarm that fires.
#include "app/application.h"
#include "core/calendar/monthgeometry.h"
#include "core/platform/clock.h"
#include "core/platform/textpaths.h"
#include "core/settings/sessionstate.h"
#include "core/settings/settings.h"
#include "core/store/notesyear.h"
#include "core/platform/startuptexts.h"
#include "calendartest.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "ui/calendar/calendarwindow.h"
#include "ui/calendar/dayclipboard.h"
#include "ui/calendar/monthgridview.h"
#include "ui/editors/alarmalertwindow.h"
#include "ui/editors/alarmalerts.h"
#include "ui/editors/alarmtimer.h"

#include <QAction>
#include <QDropEvent>
#include <QMimeData>
#include <QPointer>
#include <QPushButton>
#include <QTemporaryDir>
#include <QtTest>

using namespace tellaro;


// Sends synthesized clicks, keys and drag events straight to the calendar's grid and then checks
// the store, the audio files and the questions that result. Each test opens its own calendar,
// seeds days through the store or with files in the data directory, and acts on them with
// clickDay, drop or a direct call. A ScriptedPrompter on the test's stack holds the queued
// answers, given by button index, and records what was asked, so a test can also show that no
// question came. Day audio is named by month, day and year, as in 03102004.wav for 10 March.
class TestDayClipboard : public QObject, public test::CalendarTest
{
    Q_OBJECT

private:
    // Clock is given this object's address for the whole run, so it is a member and not a local of
    // one test.
    FixedClock m_clock{QDateTime(QDate(2004, 3, 15), QTime(10, 0))};

    // A failed comparison returns from this helper only: the test is marked as failed, but its
    // next line still runs.
    void clickDay(int day)
    {
        QTest::mouseClick(m_cal->grid(), Qt::LeftButton, {}, cellCentre(day));
        QCOMPARE(m_cal->selectedDate().day, day);
    }

    // The month is fixed to March, the month the clock stands in, and the text comes from the
    // store in memory, not from disk.
    QString notes(int day) const { return m_cal->store().notesYear().entry(3, day); }

    // The enter has to come first and be accepted, because QApplication hands a drop on to the
    // widget that took the enter. The caller keeps ownership of the mime data and must keep it
    // alive during the call.
    void drop(QMimeData *mime, int day)
    {
        const QPointF at = cellCentre(day);
        QDragEnterEvent enter(at.toPoint(), Qt::CopyAction, mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(m_cal->grid(), &enter);
        QVERIFY(enter.isAccepted());
        QDropEvent dropEvent(at, Qt::CopyAction, mime, Qt::LeftButton, {});
        QCoreApplication::sendEvent(m_cal->grid(), &dropEvent);
        QVERIFY(dropEvent.isAccepted());
    }

private Q_SLOTS:
    void initTestCase()
    {
        Clock::setInstance(&m_clock);
    }

    // The clock is set back to 10:00 here because pastedAlarmFires leaves it at 10:15.
    void init()
    {
        resetSession();
        sessionState().paintSuppressed = false;
        m_clock.set(QDateTime(QDate(2004, 3, 15), QTime(10, 0)));
    }

    // The calendar is closed before its files go. The removal takes the directory itself as well,
    // so it is made again for the next test.
    void cleanup()
    {
        closeCalendar();
        QDir(m_data.path()).removeRecursively();
        QDir().mkpath(m_data.path());
    }

    // Day 10 gets one item of each kind, a note, a schedule slot and an audio file, so that paste
    // and delete can be checked for each of them. Day 12 has a note of its own, which forces the
    // question.
    void copyPasteAndDeleteByKey()
    {
        test::ScriptedPrompter prompter;
        openCalendar();
        CalendarStore &store = m_cal->store();
        store.setNoteEntry(3, 10, "<C1>copied");
        store.setScheduleSlot(10, 9, 2, {"call", "T", "now"});
        store.setNoteEntry(3, 12, "own");
        QVERIFY(test::writeFile(dataDir() + "03102004.wav", "RIFF-ten"));
        QAction *paste = m_cal->action("mnuEPaste");
        QVERIFY(!paste->isEnabled());

        clickDay(10);
        QTest::keyClick(m_cal->grid(), Qt::Key_C, Qt::ControlModifier);
        QVERIFY(paste->isEnabled());
        QVERIFY(m_cal->action("mnuPPaste")->isEnabled());

        // Onto an empty day: no question.
        clickDay(11);
        QTest::keyClick(m_cal->grid(), Qt::Key_V, Qt::ControlModifier);
        QVERIFY(prompter.asked.isEmpty());
        QCOMPARE(notes(11), QStringLiteral("<C1>copied"));
        QCOMPARE(test::readFile(dataDir() + "03112004.wav"), QByteArray("RIFF-ten"));

        // Onto a day with notes: confP asks; merge adds the copied note as a
        // note of its own, and a second merge adds nothing already there.
        clickDay(12);
        // The answer is queued before the key is sent, since the question is asked while the key
        // press is being handled.
        prompter.answer(0);
        QTest::keyClick(m_cal->grid(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(prompter.asked.size(), 1);
        QCOMPARE(prompter.asked.first().title, QStringLiteral("Pasting into 3/12/04"));
        QCOMPARE(notes(12), "own" + test::NotesSep + "<C1>copied");
        // The slot is kept after the first merge so that the second can be shown to leave it
        // unchanged.
        const ScheduleSlot merged = m_cal->store().scheduleMonth().slot(12, 9, 2);
        prompter.answer(0);
        QTest::keyClick(m_cal->grid(), Qt::Key_V, Qt::ControlModifier);
        QCOMPARE(prompter.asked.size(), 2);
        QCOMPARE(notes(12), "own" + test::NotesSep + "<C1>copied");
        QCOMPARE(m_cal->store().scheduleMonth().slot(12, 9, 2), merged);
        // The alarm reached the month file at once.
        ScheduleMonth onDisk;
        // Read afresh from the file: an alarm that was only in the store's memory would fail here.
        QVERIFY(LoadScheduleMonth(dataDir(), 3, 2004, &onDisk));
        QCOMPARE(onDisk.slot(12, 9, 2).alarm, QStringLiteral("T"));

        // The Delete key asks (confD) and clears notes, schedule and audio;
        // Paste goes off.
        clickDay(11);
        prompter.answer(1); // No: nothing happens
        QTest::keyClick(m_cal->grid(), Qt::Key_Delete);
        QCOMPARE(notes(11), QStringLiteral("<C1>copied"));
        prompter.answer(0);
        QTest::keyClick(m_cal->grid(), Qt::Key_Delete);
        QCOMPARE(prompter.asked.last().text, QStringLiteral("Remove all data from 11 Mar 2004?"));
        QCOMPARE(notes(11), QString());
        QVERIFY(m_cal->store().scheduleMonth().slot(11, 9, 2).isEmpty());
        QVERIFY(!QFile::exists(dataDir() + "03112004.wav"));
        QVERIFY(!paste->isEnabled());
        QVERIFY(!m_cal->action("mnuPPaste")->isEnabled());
    }

    // Three items are dropped together: a shortcut file, a text file and a web address. The text
    // file becomes notes, and the other two are each answered with a message, hence two equal
    // texts.
    void droppedTextFilesBecomeNotes()
    {
        test::ScriptedPrompter prompter;
        AppSettings().actions.acceptDrops = true;
        AppSettings().actions.dropNotePerParagraph = true;
        openCalendar();
        QVERIFY(test::writeFile(dataDir() + "site.url", "[InternetShortcut]"));
        QVERIFY(test::writeFile(dataDir() + "plan.txt", "first\n\nsecond\n"));
        auto *mime = new QMimeData;
        mime->setUrls({QUrl::fromLocalFile(dataDir() + "site.url"),
                       QUrl::fromLocalFile(dataDir() + "plan.txt"),
                       QUrl(QStringLiteral("https://example.org/page"))});
        drop(mime, 20);
        // The blank line splits the text into two notes, and the line end after "second" is stored
        // as CR LF. The wait allows for work done after the drop event returns.
        QTRY_COMPARE(notes(20), "first" + test::NotesSep + "second\r\n");
        QCOMPARE(prompter.texts(),
                 QStringList({"Sorry, not supported yet", "Sorry, not supported yet"}));
        delete mime;

        // With doDragDrop off the grid takes no files.
        AppSettings().actions.acceptDrops = false;
        // The setting changes while the calendar is open and must take effect without reopening
        // it. Only the enter is sent, because drop() requires it to be accepted.
        QMimeData off;
        off.setUrls({QUrl::fromLocalFile(dataDir() + "plan.txt")});
        QDragEnterEvent enter(cellCentre(21), Qt::CopyAction, &off, Qt::LeftButton, {});
        QCoreApplication::sendEvent(m_cal->grid(), &enter);
        QVERIFY(!enter.isAccepted());
    }

    void droppedDayIsCopiedOntoTheTarget()
    {
        test::ScriptedPrompter prompter;
        openCalendar();
        m_cal->store().setNoteEntry(3, 10, "dragged");
        m_cal->store().setNoteEntry(3, 12, "own");
        auto *clipboard = m_cal->findChild<DayClipboard *>();
        QVERIFY(clipboard);
        // Our own MIME type from this process and calendar only.
        QMimeData foreign;
        // The type is the right one and 10 March does have notes, so a refusal has to come from
        // the payload's other fields.
        foreign.setData(DayClipboard::mimeType(), "1\n2004\n3\n10\n/elsewhere/");
        QDragEnterEvent enter(cellCentre(12), Qt::CopyAction, &foreign, Qt::LeftButton, {});
        QCoreApplication::sendEvent(m_cal->grid(), &enter);
        QVERIFY(!enter.isAccepted());

        AppSettings().actions.existingDataChoice = 1;
        // dropDay is called directly, which avoids a real drag with its own event loop. With this
        // existingDataChoice it merges without asking, and it returns true when the target
        // changed.
        QVERIFY(clipboard->dropDay({2004, 3, 10}, {2004, 3, 12}));
        QCOMPARE(notes(12), "own" + test::NotesSep + "dragged");
        // Dropped again: nothing is added twice.
        QVERIFY(!clipboard->dropDay({2004, 3, 10}, {2004, 3, 12}));
        QCOMPARE(notes(12), "own" + test::NotesSep + "dragged");
        QVERIFY(clipboard->dropDay({2004, 3, 10}, {2004, 3, 32}));
        QCOMPARE(notes(32), QStringLiteral("dragged"));
        // A day dropped onto itself is refused, so its note is not doubled.
        QVERIFY(!clipboard->dropDay({2004, 3, 10}, {2004, 3, 10}));
        QCOMPARE(notes(10), QStringLiteral("dragged"));
        QVERIFY(prompter.asked.isEmpty());
    }

    void pastedAlarmFires()
    {
        test::ScriptedPrompter prompter;
        openCalendar();
        auto *timer = m_cal->findChild<AlarmTimer *>();
        QVERIFY(timer);
        QStringList shown;
        auto *alerts = m_cal->findChild<AlarmAlerts *>();
        QVERIFY(alerts);
        connect(alerts, &AlarmAlerts::alertShown, this, [&shown](AlarmAlertWindow *d) {
            // The click is put off until the signal's handlers have returned. With the alert as
            // context, the call is dropped if that window is gone first.
            QTimer::singleShot(0, d, [d, &shown] {
                shown << d->windowTitle();
                d->findChild<QPushButton *>("Command1_0")->click(); // Ignore
            });
        });
        // Hour 10 with quarter 1 means 10:15. Day 3 is already past on 15 March, so the alarm can
        // fire only once it is pasted onto today.
        m_cal->store().setScheduleSlot(3, 10, 1, {"", "T", "Stand-up"});
        clickDay(3);
        QTest::keyClick(m_cal->grid(), Qt::Key_C, Qt::ControlModifier);
        m_clock.set(QDateTime(QDate(2004, 3, 15), QTime(10, 13)));
        // This tick comes before the paste, so the timer has to pick up an alarm that was not
        // there when it last looked.
        timer->tick();
        clickDay(15);
        QTest::keyClick(m_cal->grid(), Qt::Key_V, Qt::ControlModifier);
        // The tick comes 300 ms after the quarter, yet the alert's title must give the due time,
        // 10:15:00.
        m_clock.set(QDateTime(QDate(2004, 3, 15), QTime(10, 15, 0, 300)));
        timer->tick();
        QTRY_COMPARE(shown, QStringList{"10:15:00  A.M."});
    }
};

TELLARO_GUI_TEST_MAIN(TestDayClipboard)
#include "tst_dayclipboard.moc"
