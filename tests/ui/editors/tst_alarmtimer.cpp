// The ticker Timer1 and the alarm windows it leads to: what a window shows,
// its answers as the files and an open schedule window see them, snoozing,
// and a window left waiting that holds neither the clock nor the next alarm.
#include "core/settings/settings.h"
#include "testenv.h"
#include "tst_alarmfixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTimer>
#include <QtTest>

using namespace tellaro;
using namespace tellaro::test;

namespace {

// Builds a slot for both uses in these tests: as input for writeMonth and as the expected value of
// a comparison. The text is empty unless given, so alarm("T", "Nine") also claims that the slot
// holds no text.
ScheduleSlot alarm(const QString &state, const QString &message, const QString &text = {})
{
    ScheduleSlot s;
    s.text = text;
    s.alarm = state;
    s.message = message;
    return s;
}

// The entries in display order, so tests can check both the count and the place of a row.
QStringList items(QComboBox *box)
{
    QStringList out;
    for (int i = 0; i < box->count(); ++i)
        out << box->itemText(i);
    return out;
}

} // namespace

// The alarm tests share one pattern: set the fixture's clock just before the alarm, build the rig,
// move the clock to or just past the alarm and call tick() by hand. Nothing waits for real minutes
// to pass. What an answer did is then read in two places, the month file through fileSlot and the
// loaded month through the store, because the two may rightly differ while text is unsaved.
class TestAlarmTimer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void windowShowsTheAlarm();
    void noonAndHourList();
    void midnightAlarmMovesInItsOwnMonth();
    void waitingWindowHoldsNothing();
    void removeKeepsUnsavedText();
    void rescheduleOntoExistingAsks();
    void rescheduleMoves();
    void failedWriteIsReported();
    void snoozeShowsItAgain();
    void snoozeChoiceIsRemembered_data();
    void snoozeChoiceIsRemembered();
    void clockAndMidnight();
};

void TestAlarmTimer::init()
{
    AppSettings() = Settings{};
}

void TestAlarmTimer::windowShowsTheAlarm()
{
    SchedFixture f;
    // A slot is addressed by day, hour row and quarter: {15, 14, 3} is 14:45 on the 15th.
    f.writeMonth(3, 2004, {{15, 14, 3, alarm("T", "Dentist\r\nbring the card")}});
    f.setClock(2004, 3, 15, 14, 44, 59, 800);
    AlarmRig rig(&f.store);
    rig.timer.tick();
    // 200 ms before the alarm the tick must not open anything yet.
    QVERIFY(rig.alerts.openWindows().isEmpty());
    f.setClock(2004, 3, 15, 14, 45, 0, 200);
    rig.timer.tick();
    f.clock.advanceSeconds(1);
    rig.timer.tick(); // a second tick in the same window does not offer it again
    QCOMPARE(rig.alerts.openWindows().size(), 1);
    AlarmAlertWindow *w = rig.window();
    QVERIFY(w->isVisible());
    QCOMPARE(w->windowModality(), Qt::ApplicationModal);
    // The title gives the alarm's time on a 12-hour clock, so 14:45 becomes 02:45 P.M.
    QCOMPARE(w->windowTitle(), QStringLiteral("02:45:00  P.M."));
    // The file's CR LF line break reaches the label as a plain newline.
    QCOMPARE(w->findChild<QLabel *>("lblMsg")->text(), QStringLiteral("Dentist\nbring the card"));
    QCOMPARE(w->targetDay(), 15);
    QCOMPARE(w->targetHour(), 14);
    QVERIFY(rig.timer.timer()->isActive()); // the clock runs on while it waits
    QCOMPARE(rig.timer.timer()->objectName(), QStringLiteral("Timer1"));
    // Esc and the close box do not answer it.
    QTest::keyClick(w, Qt::Key_Escape);
    w->close();
    QVERIFY(w->isVisible());
    button(w, "Command1_0")->click(); // Ignore
    QVERIFY(rig.alerts.openWindows().isEmpty());
    QCOMPARE(f.fileSlot(3, 2004, 15, 14, 3).alarm, QStringLiteral("T")); // Ignore keeps it on
}

void TestAlarmTimer::noonAndHourList()
{
    SchedFixture f;
    f.writeMonth(3, 2004, {{15, 12, 0, alarm("T", "Lunch")}});
    f.setClock(2004, 3, 15, 11, 59, 59);
    AlarmRig rig(&f.store);
    f.setClock(2004, 3, 15, 12, 0, 1);
    rig.timer.tick();
    AlarmAlertWindow *w = rig.window();
    QVERIFY(w);
    // Noon is 12 P.M., not 00 P.M. or 12 A.M.
    QCOMPARE(w->windowTitle(), QStringLiteral("12:00:00  P.M."));
    const QStringList hours = items(w->findChild<QComboBox *>("Combo2"));
    // The list follows the schedule's hour rows 1 to 24, so row h stands at index h - 1: row 12 is
    // hours[11], "12 PM", and row 24 is hours[23], "12 AM".
    QCOMPARE(hours.size(), 24);
    QCOMPARE(hours[0], QStringLiteral("01 AM"));
    QCOMPARE(hours[11], QStringLiteral("12 PM"));
    QCOMPARE(hours[12], QStringLiteral("01 PM"));
    QCOMPARE(hours[23], QStringLiteral("12 AM"));
    // The day list has as many entries as the alarm's month has days, 31 for March.
    QCOMPARE(items(w->findChild<QComboBox *>("Combo1")).size(), 31);
}

void TestAlarmTimer::midnightAlarmMovesInItsOwnMonth()
{
    SchedFixture f;
    // Row 24 of 31 March rings at 00:30 on 1 April; its window offers March.
    f.writeMonth(3, 2004, {{31, 24, 2, alarm("T", "Late call")}});
    f.setClock(2004, 4, 1, 0, 29, 59);
    AlarmRig rig(&f.store);
    f.setClock(2004, 4, 1, 0, 30, 0, 500);
    rig.timer.tick();
    AlarmAlertWindow *w = rig.window();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("12:30:00  A.M."));
    // The target is given in the alarm's own terms, day 31 and row 24, although the clock already
    // says 1 April.
    QCOMPARE(w->targetDay(), 31);
    QCOMPARE(w->targetHour(), 24);
    QCOMPARE(w->findChild<QLabel *>("Label1")->text(), QStringLiteral("03"));
    QCOMPARE(w->findChild<QComboBox *>("Combo1")->currentText(), QStringLiteral("31"));
    // Only day and hour can be chosen; the quarter stays, so slot 2 of row 24 moves to slot 2 of
    // row 23, which is 23:30 on 30 March.
    moveTo(w, 30, 23);
    QCOMPARE(f.fileSlot(3, 2004, 30, 23, 2), alarm("T", "Late call"));
    QCOMPARE(f.fileSlot(3, 2004, 31, 24, 2), ScheduleSlot{});
    // A move that took its month from the clock instead of from the alarm would have landed here.
    QCOMPARE(f.fileSlot(4, 2004, 30, 23, 2), ScheduleSlot{});
}

void TestAlarmTimer::waitingWindowHoldsNothing()
{
    SchedFixture f;
    f.writeMonth(3, 2004, {{15, 9, 0, alarm("T", "Nine")}, {15, 9, 1, alarm("T", "Quarter past")}});
    f.setClock(2004, 3, 15, 8, 59, 59);
    AlarmRig rig(&f.store);
    // The spy is attached before the first tick, so it counts the clock text of every tick below.
    QSignalSpy clock(&rig.timer, &AlarmTimer::clockTextChanged);
    f.setClock(2004, 3, 15, 9, 0, 1);
    rig.timer.tick();
    AlarmAlertWindow *first = rig.window();
    QVERIFY(first);
    // Nobody answers. The ticks go on, the clock text follows the time.
    for (int s = 2; s < 6; ++s) {
        f.setClock(2004, 3, 15, 9, 0, s);
        rig.timer.tick();
    }
    // One tick for each of the seconds 9:00:01 to 9:00:05, each with a new text.
    QCOMPARE(clock.size(), 5);
    QCOMPARE(clock.last().at(0).toString(), QStringLiteral("9:00:05 AM"));
    // The four later ticks did not offer the waiting alarm a second time.
    QCOMPARE(rig.alerts.openWindows().size(), 1);
    f.setClock(2004, 3, 15, 9, 15, 0, 300);
    rig.timer.tick();
    // The windows are listed in the order they opened, so open[0] is the 9:00 alarm and open[1]
    // the 9:15 one.
    const QList<AlarmAlertWindow *> open = rig.alerts.openWindows();
    QCOMPARE(open.size(), 2);
    QCOMPARE(open[0], first);
    QCOMPARE(open[1]->windowTitle(), QStringLiteral("09:15:00  A.M."));
    QCOMPARE(open[1]->findChild<QLabel *>("lblMsg")->text(), QStringLiteral("Quarter past"));
    QVERIFY(open[1]->pos() != first->pos()); // not hidden exactly behind each other
    // Answering the later one leaves the first waiting.
    button(open[1], "Command1_0")->click();
    QCOMPARE(rig.alerts.openWindows(), QList<AlarmAlertWindow *>{first});
    QVERIFY(first->isVisible());
    button(first, "Command1_0")->click();
    QVERIFY(rig.alerts.openWindows().isEmpty());
}

void TestAlarmTimer::removeKeepsUnsavedText()
{
    SchedFixture f;
    const QString path = f.writeMonth(3, 2004, {{15, 10, 1, alarm("T", "Call Bob")}});
    // The month is loaded so that the editor and the alarm window work on the same copy in the
    // store, which is what the checks at the end compare with the file.
    QVERIFY(f.store.SwitchScheduleMonth(3, 2004));

    // An open schedule window with text typed into slot 0 of hour 10, not yet saved.
    AppSettings().display.scheduleInterval = 15;
    auto *sched = new ScheduleEditor(&f.store, SelectedDate{2004, 3, 15});
    QVERIFY(showSchedule(sched));
    clickSlot(sched, 10, 0, ScheduleCursor::TextColumn);
    auto *edit = sched->findChild<QPlainTextEdit *>("Text1");
    QTRY_VERIFY(edit->isVisible());
    QTest::keyClicks(edit, "Agenda");
    // Typing reaches the loaded month at once, while the file still lacks it; a reload of the
    // month from here on would lose the word.
    QCOMPARE(f.store.scheduleMonth().field(15, 10, 0, 1), QStringLiteral("Agenda"));

    f.setClock(2004, 3, 15, 10, 14, 59);
    AlarmRig rig(&f.store);
    f.setClock(2004, 3, 15, 10, 15, 1);
    rig.timer.tick();
    AlarmAlertWindow *w = rig.window();
    QVERIFY(w);
    f.prompter.answers = {1}; // No: nothing happens, the buttons come back
    button(w, "Command1_1")->click();
    QVERIFY(button(w, "Command1_1")->isEnabled());
    QCOMPARE(f.fileSlot(3, 2004, 15, 10, 1), alarm("T", "Call Bob"));
    f.prompter.answers = {0}; // Yes
    button(w, "Command1_1")->click();

    QVERIFY(rig.alerts.openWindows().isEmpty());
    // One question for each press of the button, so the No did not silence the second one.
    QCOMPARE(f.prompter.asked.size(), 2);
    QCOMPARE(f.prompter.asked[1].text, QStringLiteral("Are you sure?"));
    QCOMPARE(f.prompter.asked[1].title, QStringLiteral("Delete 10:15:00  A.M. alarm of 15 Mar 2004."));
    QCOMPARE(f.fileSlot(3, 2004, 15, 10, 1), ScheduleSlot{});
    QVERIFY(!QFile::exists(path)); // the month held nothing else
    QCOMPARE(f.store.scheduleMonth().slot(15, 10, 1), ScheduleSlot{});
    // The remove cleared its one slot in the loaded month and did not read the month again, so the
    // typed text in the neighbouring slot is still there, as it is in the editor.
    QCOMPARE(f.store.scheduleMonth().field(15, 10, 0, 1), QStringLiteral("Agenda"));
    QCOMPARE(edit->toPlainText(), QStringLiteral("Agenda"));
    sched->close();
}

void TestAlarmTimer::rescheduleOntoExistingAsks()
{
    SchedFixture f;
    // The target slot has no alarm state, only a message. That is enough to count as existing and
    // to bring up the question.
    f.writeMonth(3, 2004,
                 {{15, 9, 0, alarm("T", "Stand-up")}, {20, 11, 0, alarm("", "Note only")}});
    QVERIFY(f.store.SwitchScheduleMonth(3, 2004));
    f.setClock(2004, 3, 15, 8, 59, 59);
    AlarmRig rig(&f.store);
    f.setClock(2004, 3, 15, 9, 0, 0, 100);
    rig.timer.tick();
    AlarmAlertWindow *w = rig.window();
    QVERIFY(w);
    f.prompter.answers = {1}; // No
    moveTo(w, 20, 11);

    QCOMPARE(f.prompter.texts(), QStringList{"Delete the existing alarm of 20 Mar 2004?"});
    QCOMPARE(f.prompter.asked[0].title,
             QStringLiteral("There is already an alarm at the selected day and hour."));
    QVERIFY(w->isVisible()); // still waiting, its buttons back
    QVERIFY(button(w, "Command1_0")->isEnabled());
    QVERIFY(w->findChild<QLabel *>("lblMsg")->isVisible());
    // After a No both slots are unchanged in the file, and the loaded month still holds the source
    // alarm.
    QCOMPARE(f.fileSlot(3, 2004, 15, 9, 0), alarm("T", "Stand-up"));
    QCOMPARE(f.fileSlot(3, 2004, 20, 11, 0), alarm("", "Note only"));
    QCOMPARE(f.store.scheduleMonth().slot(15, 9, 0), alarm("T", "Stand-up"));
    button(w, "Command1_0")->click();
}

void TestAlarmTimer::rescheduleMoves()
{
    SchedFixture f;
    // The slot has a schedule text besides its alarm, to show which parts travel with a move.
    f.writeMonth(3, 2004, {{15, 9, 2, alarm("T/waves/gong.wav", "Stand-up", "Room 4")}});
    QVERIFY(f.store.SwitchScheduleMonth(3, 2004));
    // Unsaved text elsewhere in the loaded month stays.
    ScheduleSlot typed;
    typed.text = "unsaved";
    // Changes the loaded month only; the file does not get this text, as the last check confirms.
    f.store.setScheduleSlot(2, 8, 0, typed);
    f.setClock(2004, 3, 15, 9, 29, 59);
    AlarmRig rig(&f.store);
    f.setClock(2004, 3, 15, 9, 30, 1);
    rig.timer.tick();
    AlarmAlertWindow *w = rig.window();
    QVERIFY(w);
    moveTo(w, 16, 13);

    QVERIFY(rig.alerts.openWindows().isEmpty());
    // An empty target slot is taken without a question.
    QVERIFY(f.prompter.asked.isEmpty());
    // The alarm state, with its wave path, and the message move; the text "Room 4" belongs to the
    // schedule entry and stays behind.
    QCOMPARE(f.fileSlot(3, 2004, 15, 9, 2), alarm("", "", "Room 4"));
    QCOMPARE(f.fileSlot(3, 2004, 16, 13, 2), alarm("T/waves/gong.wav", "Stand-up"));
    // The loaded month must follow the file, or a later save of it would undo the move.
    QCOMPARE(f.store.scheduleMonth().slot(16, 13, 2), alarm("T/waves/gong.wav", "Stand-up"));
    QCOMPARE(f.store.scheduleMonth().slot(15, 9, 2), alarm("", "", "Room 4"));
    QCOMPARE(f.store.scheduleMonth().field(2, 8, 0, 1), QStringLiteral("unsaved"));
    QCOMPARE(f.fileSlot(3, 2004, 2, 8, 0).text, QString()); // not written by the alarm window
}

void TestAlarmTimer::failedWriteIsReported()
{
    SchedFixture f;
    const QString path = f.writeMonth(3, 2004, {{15, 9, 0, alarm("T", "Stand-up")}});
    f.setClock(2004, 3, 15, 8, 59, 59);
    AlarmRig rig(&f.store);
    f.setClock(2004, 3, 15, 9, 0, 1);
    rig.timer.tick();
    AlarmAlertWindow *w = rig.window();
    QVERIFY(w);
    // While the window waits the month file turns into a directory: no one can write it.
    QVERIFY(QFile::remove(path));
    // A directory under the file's name makes the write fail whatever rights the user running the
    // test has.
    QVERIFY(QDir().mkdir(path));
    f.prompter.answers = {0};
    button(w, "Command1_1")->click();
    // The first entry is the confirmation, the second the error report, which names the path.
    QCOMPARE(f.prompter.asked.size(), 2);
    QVERIFY2(f.prompter.asked[1].text.startsWith(QStringLiteral("Error in Run Alarm.  ")),
             qPrintable(f.prompter.asked[1].text));
    QVERIFY2(f.prompter.asked[1].text.contains(path), qPrintable(f.prompter.asked[1].text));
    QVERIFY(rig.alerts.openWindows().isEmpty()); // closed as after a successful write
    QVERIFY(rig.timer.timer()->isActive());
}

void TestAlarmTimer::snoozeShowsItAgain()
{
    SchedFixture f;
    const QString path = f.writeMonth(3, 2004, {{15, 9, 0, alarm("T", "Stand-up")}});
    // Taken before the alarm rings, to show that a snooze does not touch the month file.
    const QByteArray before = readFile(path);
    f.setClock(2004, 3, 15, 8, 59, 59);
    AlarmRig rig(&f.store);
    f.setClock(2004, 3, 15, 9, 0, 1);
    rig.timer.tick();
    AlarmAlertWindow *w = rig.window();
    QVERIFY(w);
    // No stored choice after init's reset, so the default of five minutes shows.
    QCOMPARE(w->snoozeMinutes(), 5);
    // The snooze counts from the moment of the answer, not from the alarm: pressed at 9:00:20 it
    // is due at 9:05:20, so the tick at 9:05:19 must stay quiet.
    f.setClock(2004, 3, 15, 9, 0, 20);
    QApplication::setActiveWindow(w);
    // The key press is handled as a shortcut, which works only in the active window.
    QVERIFY(QTest::qWaitForWindowActive(w));
    QTest::keyClick(w, Qt::Key_S, Qt::AltModifier); // its access key
    QTRY_VERIFY(rig.alerts.openWindows().isEmpty());
    QCOMPARE(readFile(path), before);

    f.setClock(2004, 3, 15, 9, 5, 19);
    rig.timer.tick();
    QVERIFY(rig.alerts.openWindows().isEmpty());
    f.setClock(2004, 3, 15, 9, 5, 20, 300);
    rig.timer.tick();
    w = rig.window();
    QVERIFY(w);
    QCOMPARE(w->windowTitle(), QStringLiteral("09:00:00  A.M.")); // the alarm's own time
    QCOMPARE(w->findChild<QLabel *>("lblMsg")->text(), QStringLiteral("Stand-up"));
    // Snoozed again, then removed when it is back: the remove goes to its own slot.
    button(w, "cmdSnooze")->click();
    // The second snooze was pressed at 9:05:20.300, so it is due at 9:10:20.300 and this tick is
    // just past it.
    f.setClock(2004, 3, 15, 9, 10, 21);
    rig.timer.tick();
    w = rig.window();
    QVERIFY(w);
    f.prompter.answers = {0};
    button(w, "Command1_1")->click();
    // The window came back twice and still knows the slot it was opened for.
    QCOMPARE(f.fileSlot(3, 2004, 15, 9, 0), ScheduleSlot{});
}

void TestAlarmTimer::snoozeChoiceIsRemembered_data()
{
    QTest::addColumn<int>("stored");
    QTest::addColumn<int>("shown");
    QTest::newRow("10") << 10 << 10;
    QTest::newRow("15") << 15 << 15;
    // 7 is not among the offered 5, 10 and 15, so the window falls back to 5.
    QTest::newRow("not a choice") << 7 << 5;
}

void TestAlarmTimer::snoozeChoiceIsRemembered()
{
    QFETCH(int, stored);
    QFETCH(int, shown);
    SchedFixture f;
    f.writeMonth(3, 2004, {{15, 9, 0, alarm("T", "Stand-up")}});
    // Set before the alarm rings, because the window takes its choice from here when it opens.
    AppSettings().sound.snoozeMinutes = qint16(stored);
    f.setClock(2004, 3, 15, 8, 59, 59);
    AlarmRig rig(&f.store);
    f.setClock(2004, 3, 15, 9, 0, 1);
    rig.timer.tick();
    AlarmAlertWindow *w = rig.window();
    QVERIFY(w);
    auto *minutes = w->findChild<QComboBox *>("cboSnooze");
    QCOMPARE(items(minutes), (QStringList{"5 minutes", "10 minutes", "15 minutes"}));
    QCOMPARE(w->snoozeMinutes(), shown);
    // A new choice is remembered at once, for the next alarm.
    minutes->setCurrentIndex(shown == 10 ? 2 : 1);
    const int chosen = shown == 10 ? 15 : 10;
    QCOMPARE(int(AppSettings().sound.snoozeMinutes), chosen);
    button(w, "cmdSnooze")->click();
    // With 10 chosen at 9:00:01 the alarm is due again 600 seconds later, at 9:10:01; the tick one
    // second earlier must not show it.
    const QDateTime back = f.clock.now().addSecs(chosen * 60);
    f.clock.set(back.addSecs(-1));
    rig.timer.tick();
    QVERIFY(rig.alerts.openWindows().isEmpty());
    f.clock.set(back);
    rig.timer.tick();
    QVERIFY(rig.window());
    QCOMPARE(rig.window()->snoozeMinutes(), chosen);
}

void TestAlarmTimer::clockAndMidnight()
{
    SchedFixture f;
    f.setClock(2004, 3, 15, 23, 59, 58);
    AlarmRig rig(&f.store);
    QSignalSpy text(&rig.timer, &AlarmTimer::clockTextChanged);
    QSignalSpy midnight(&rig.timer, &AlarmTimer::midnightPassed);
    rig.timer.tick();
    rig.timer.tick();
    // The second tick falls in the same second, so it sends no new text.
    QCOMPARE(text.size(), 1);
    QCOMPARE(text[0][0].toString(), QStringLiteral("11:59:58 PM"));
    QCOMPARE(midnight.size(), 0);
    // The clock jumps from 23:59:58 to 0:00:01, so midnight has to be noticed from the change of
    // date and not from a tick at exactly 0:00:00.
    f.setClock(2004, 3, 16, 0, 0, 1);
    rig.timer.tick();
    QCOMPARE(midnight.size(), 1);
    // The signal carries the day that begins, not the one that ended.
    QCOMPARE(midnight[0][0].toDate(), QDate(2004, 3, 16));
    QCOMPARE(text.size(), 2);

    // With the status bar hidden the clock text is not sent, even though the second has changed.
    AppSettings().interface.showStatusBar = false;
    f.clock.advanceSeconds(1);
    rig.timer.tick();
    QCOMPARE(text.size(), 2);
}

TELLARO_GUI_TEST_MAIN(TestAlarmTimer)
#include "tst_alarmtimer.moc"
