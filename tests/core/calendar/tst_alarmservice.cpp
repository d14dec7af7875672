// The alarm service over a real store and real month files: which alarms it
// announces and when, snoozes, and the alarm window's answers written
// through the store.
#include "core/calendar/alarmservice.h"
#include "core/platform/clock.h"
#include "core/store/calendarstore.h"
#include "testenv.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace tellaro;

namespace {

// Takes state and message first and the text last, while ScheduleSlot itself is filled in the
// order text, state, message. Swapping them would still compile, as they are all strings.
ScheduleSlot alarm(const QString &state, const QString &message, const QString &text = {})
{
    return {text, state, message};
}

// A data directory with its store and a clock the test sets.
struct Calendar
{
    // Installs the fixed clock for the whole process, so build a Calendar before the AlarmService
    // that is to run on it, and keep just one alive at a time.
    Calendar()
    {
        store.setDataDir(dir.path());
        Clock::setInstance(&clock);
    }
    // The clock is a member, so the global pointer has to be cleared here, before the members are
    // destroyed, or it would point to a dead object.
    ~Calendar() { Clock::setInstance(nullptr); }

    struct Cell
    {
        // hour is the calendar row, 1 to 24 with 24 for the hour after midnight, and slot is the
        // quarter within it, 0 to 3.
        int day, hour, slot;
        ScheduleSlot value;
    };
    // Writes the cells into the month's file, as another window would.
    QString write(int month, int year, const QList<Cell> &cells)
    {
        // Loads the month before changing it, so cells written earlier stay in the file. The store
        // is not told about the write, which is what lets a test play a second window. The first
        // write of a test starts in an empty directory, so loading a month without a file has to
        // succeed.
        ScheduleMonth m;
        if (!LoadScheduleMonth(store.dataDir(), month, year, &m))
            qFatal("month not readable");
        for (const Cell &c : cells)
            m.setSlot(c.day, c.hour, c.slot, c.value);
        FileError e;
        if (!SaveScheduleMonth(m, &e))
            qFatal("%s", qPrintable(e.text()));
        return m.path();
    }
    // Reads the file afresh instead of asking the store, so a test can tell what was saved from
    // what is merely loaded.
    ScheduleSlot fileSlot(int month, int year, int day, int hour, int slot) const
    {
        ScheduleMonth m;
        LoadScheduleMonth(store.dataDir(), month, year, &m);
        return m.slot(day, hour, slot);
    }
    // Local time in 2004. The month comes last and defaults to March: at(1, 0, 29, 59, 0, 4) is 1
    // April, 00:29:59.
    QDateTime at(int d, int h, int mi, int s = 0, int ms = 0, int mo = 3) const
    {
        return QDateTime(QDate(2004, mo, d), QTime(h, mi, s, ms));
    }

    // Declared before the store, so the directory is removed only after the store has been
    // destroyed.
    QTemporaryDir dir;
    CalendarStore store;
    FixedClock clock{QDateTime(QDate(2004, 3, 15), QTime(8, 0))};
};

// Takes the message out of each recorded signal in the order of arrival, so comparing the list
// checks order and number as well as content.
QStringList messages(const QSignalSpy &spy)
{
    QStringList out;
    for (const QList<QVariant> &args : spy)
        out << args.at(0).value<DueAlarm>().fields.message;
    return out;
}

} // namespace

class TestAlarmService : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void firesOnlyWhenOn_data();
    void firesOnlyWhenOn();
    void unansweredAlarmDoesNotHoldTheNext();
    void midnightAndOtherMonths();
    void snoozeComesBackAfterItsMinutes_data();
    void snoozeComesBackAfterItsMinutes();
    void snoozeFollowsTheSlot();
    void removeAndMoveKeepOtherWrites();
    void moveOntoAnotherAlarm();
    void readOnlyCalendarWritesNothing();
};

// The wave row names a file that the test does not create. The alarm has to be announced all the
// same, as only the leading T decides.
void TestAlarmService::firesOnlyWhenOn_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("fires");
    QTest::newRow("on") << "T" << true;
    QTest::newRow("on with a wave") << "T/nowhere/ring.wav" << true;
    QTest::newRow("off") << "F" << false;
    QTest::newRow("empty") << "" << false;
}

void TestAlarmService::firesOnlyWhenOn()
{
    QFETCH(QString, state);
    QFETCH(bool, fires);
    Calendar c;
    c.write(3, 2004, {{15, 14, 3, alarm(state, "Dentist\r\nbring the card", "Room 4")}});
    // Set before the service is built, because this test gives it no other starting point. From
    // 14:44:59.800 the next tick crosses 14:45.
    c.clock.set(c.at(15, 14, 44, 59, 800));
    AlarmService alarms(&c.store);
    QSignalSpy due(&alarms, &AlarmService::alarmDue);
    // No time has passed since the service was built, so nothing may be announced yet.
    alarms.checkUpTo(c.clock.now());
    QCOMPARE(due.size(), 0);
    // Every tick of the two seconds after the quarter: offered once.
    for (int ms : {200, 600, 1000, 1800})
        alarms.checkUpTo(c.at(15, 14, 45, 0, ms));
    QCOMPARE(due.size(), fires ? 1 : 0);
    if (fires) {
        const DueAlarm d = due[0][0].value<DueAlarm>();
        QCOMPARE(d.quarter.rowDate, QDate(2004, 3, 15));
        QCOMPARE(d.quarter.hour, 14);
        QCOMPARE(d.quarter.slot, 3);
        QCOMPARE(d.fields.state, state);
        QCOMPARE(d.fields.message, QStringLiteral("Dentist\r\nbring the card"));
        QCOMPARE(d.text, QStringLiteral("Room 4"));
        QCOMPARE(AlarmNotificationSummary(d), QStringLiteral("Alarm 2:45 P.M., 3/15/04"));
        // The line break stored as CR LF comes out as a plain LF, and the slot's text follows as
        // the last line.
        QCOMPARE(AlarmNotificationBody(d), QStringLiteral("Dentist\nbring the card\nRoom 4"));
    }
    QCOMPARE(c.fileSlot(3, 2004, 15, 14, 3).alarm, state); // announcing changes nothing
}

// Announcing an alarm does not wait for an answer. The service moves on with the time of each
// check, and an alarm left open neither delays the next one nor is repeated.
void TestAlarmService::unansweredAlarmDoesNotHoldTheNext()
{
    Calendar c;
    c.write(3, 2004, {{15, 9, 0, alarm("T", "Nine")}, {15, 9, 1, alarm("T", "Quarter past")}});
    c.clock.set(c.at(15, 8, 59, 59));
    AlarmService alarms(&c.store);
    QSignalSpy due(&alarms, &AlarmService::alarmDue);
    alarms.checkUpTo(c.at(15, 9, 0, 1));
    QCOMPARE(messages(due), QStringList{"Nine"});
    // Nobody answers; the next quarter comes on time, and the first is not offered again.
    alarms.checkUpTo(c.at(15, 9, 14, 59, 900));
    QCOMPARE(due.size(), 1);
    alarms.checkUpTo(c.at(15, 9, 15, 0, 300));
    QCOMPARE(messages(due), (QStringList{"Nine", "Quarter past"}));
    // Asleep over both: each comes once, oldest first, with its own quarter.
    AlarmService late(&c.store);
    QSignalSpy lateDue(&late, &AlarmService::alarmDue);
    // This second service has its own mark, so what the first one announced does not matter to it.
    // setLastCheck is given the WallClock form of a time, the form in which quarter.due is
    // compared as well, while checkUpTo gets the plain local time.
    late.setLastCheck(WallClock(c.at(15, 8, 50)));
    // From 08:50 to 09:40:17 the quarters 09:00, 09:15 and 09:30 pass, and the first two have
    // alarms.
    late.checkUpTo(c.at(15, 9, 40, 17));
    QCOMPARE(messages(lateDue), (QStringList{"Nine", "Quarter past"}));
    QCOMPARE(lateDue[1][0].value<DueAlarm>().quarter.due, WallClock(c.at(15, 9, 15)));
}

// The file to read follows from the quarter's row date, not from the date of the check: just after
// midnight on 1 April the alarm still comes from March's file.
void TestAlarmService::midnightAndOtherMonths()
{
    Calendar c;
    // Row 24 of 31 March is the hour after midnight on 1 April; row 24 of 1 April is not due.
    c.write(3, 2004, {{31, 24, 2, alarm("T", "Late call")}});
    c.write(4, 2004, {{1, 24, 2, alarm("T", "Next night")}, {15, 10, 0, alarm("T", "April")}});
    c.clock.set(c.at(15, 9, 59, 59));
    AlarmService alarms(&c.store);
    QSignalSpy due(&alarms, &AlarmService::alarmDue);
    alarms.checkUpTo(c.at(15, 10, 0, 0, 300)); // 15 March: April's alarm waits
    QCOMPARE(due.size(), 0);
    // Jumps to one second before 00:30 on 1 April, so that a single quarter passes: row 24, slot 2
    // of 31 March. The alarm in the same row of 1 April belongs to 00:30 on 2 April and must stay
    // silent.
    alarms.setLastCheck(WallClock(c.at(1, 0, 29, 59, 0, 4)));
    alarms.checkUpTo(c.at(1, 0, 30, 0, 500, 4));
    QCOMPARE(messages(due), QStringList{"Late call"});
    const DueAlarm d = due[0][0].value<DueAlarm>();
    QCOMPARE(d.quarter.rowDate, QDate(2004, 3, 31));
    QCOMPARE(AlarmDialogCaption(d.quarter), QStringLiteral("12:30:00  A.M."));
    // Jumps over 2 April as well, which is why "Next night" is missing from the list at the end.
    alarms.setLastCheck(WallClock(c.at(15, 9, 59, 59, 0, 4)));
    alarms.checkUpTo(c.at(15, 10, 0, 0, 400, 4));
    QCOMPARE(messages(due), (QStringList{"Late call", "April"}));
}

void TestAlarmService::snoozeComesBackAfterItsMinutes_data()
{
    QTest::addColumn<int>("minutes");
    QTest::newRow("5") << 5;
    QTest::newRow("10") << 10;
    QTest::newRow("15") << 15;
}

void TestAlarmService::snoozeComesBackAfterItsMinutes()
{
    QFETCH(int, minutes);
    Calendar c;
    const QString path = c.write(3, 2004, {{15, 9, 2, alarm("T", "Stand-up", "Room 4")}});
    // The bytes are kept to show at the end that a snooze lives in the service alone and does not
    // touch the month's file.
    const QByteArray before = test::readFile(path);
    c.clock.set(c.at(15, 9, 29, 59));
    AlarmService alarms(&c.store);
    QSignalSpy due(&alarms, &AlarmService::alarmDue);
    c.clock.set(c.at(15, 9, 30, 1));
    alarms.checkUpTo(c.clock.now());
    QCOMPARE(due.size(), 1);
    // The clock has to move before the snooze, because the minutes count from the answer and not
    // from the quarter: 5 minutes from 09:30:40 end at 09:35:40, not at 09:35:00.
    c.clock.set(c.at(15, 9, 30, 40)); // answered 39 seconds later
    alarms.snooze(due[0][0].value<DueAlarm>(), minutes);
    QCOMPARE(alarms.snoozedCount(), 1);

    const QDateTime back = c.at(15, 9, 30, 40).addSecs(minutes * 60);
    // One timer tick of 400 ms too early must not bring it back, while the exact moment on the
    // next check does.
    alarms.checkUpTo(back.addMSecs(-400));
    QCOMPARE(due.size(), 1);
    alarms.checkUpTo(back);
    QCOMPARE(due.size(), 2);
    const DueAlarm again = due[1][0].value<DueAlarm>();
    QCOMPARE(again.quarter.hour, 9);
    QCOMPARE(again.quarter.slot, 2); // still the alarm of its own quarter
    QCOMPARE(again.fields.message, QStringLiteral("Stand-up"));
    QCOMPARE(alarms.snoozedCount(), 0);
    alarms.checkUpTo(back.addSecs(600)); // once back, it is not snoozed any more
    QCOMPARE(due.size(), 2);
    QCOMPARE(test::readFile(path), before);
}

// A snooze remembers which slot it belongs to, and the slot is read again when the time is up. A
// changed message therefore shows in its new form, and an alarm switched off in the meantime does
// not return.
void TestAlarmService::snoozeFollowsTheSlot()
{
    Calendar c;
    c.write(3, 2004, {{15, 9, 0, alarm("T", "Call Ann")}, {15, 9, 1, alarm("T", "Call Bob")}});
    c.clock.set(c.at(15, 8, 59, 59));
    AlarmService alarms(&c.store);
    QSignalSpy due(&alarms, &AlarmService::alarmDue);
    c.clock.set(c.at(15, 9, 0, 1));
    alarms.checkUpTo(c.clock.now());
    alarms.snooze(due[0][0].value<DueAlarm>(), 5);
    c.clock.set(c.at(15, 9, 1));
    // Meanwhile the alarm editor rewords one alarm and switches the other off.
    c.write(3, 2004, {{15, 9, 0, alarm("T", "Call Ann at home")}});
    // Snoozed at 09:00:01 for 5 minutes, the alarm is due again at 09:05:01, one second before
    // this check.
    c.clock.set(c.at(15, 9, 5, 2));
    alarms.checkUpTo(c.clock.now());
    QCOMPARE(messages(due), (QStringList{"Call Ann", "Call Ann at home"}));

    c.clock.set(c.at(15, 9, 15, 1));
    alarms.checkUpTo(c.clock.now());
    QCOMPARE(due.size(), 3);
    // The third signal is the other alarm in its own quarter, 09:15. Ten minutes from 09:15:01 end
    // at 09:25:01, after it has been switched off.
    alarms.snooze(due[2][0].value<DueAlarm>(), 10);
    c.write(3, 2004, {{15, 9, 1, alarm("F", "Call Bob")}});
    c.clock.set(c.at(15, 9, 25, 2));
    alarms.checkUpTo(c.clock.now());
    QCOMPARE(due.size(), 3); // off now: it does not come back
    // The snooze is dropped when its slot turns out to be off, rather than kept waiting for it to
    // be switched on again.
    QCOMPARE(alarms.snoozedCount(), 0);
}

void TestAlarmService::removeAndMoveKeepOtherWrites()
{
    Calendar c;
    c.write(3, 2004, {{15, 10, 1, alarm("T/waves/gong.wav", "Call Bob", "Agenda")}});
    // With the month loaded in the store, a move has to change two copies, the file and the loaded
    // month, without carrying the other differences between them across.
    QVERIFY(c.store.SwitchScheduleMonth(3, 2004));
    // Typed into the loaded month, not yet saved.
    c.store.setScheduleSlot(2, 8, 0, {"unsaved", "", ""});
    c.clock.set(c.at(15, 10, 14, 59));
    AlarmService alarms(&c.store);
    QSignalSpy due(&alarms, &AlarmService::alarmDue);
    alarms.checkUpTo(c.at(15, 10, 15, 1));
    QCOMPARE(due.size(), 1);
    const DueAlarm d = due[0][0].value<DueAlarm>();
    // While the alarm waits the alarm editor saves another alarm of the month.
    c.write(3, 2004, {{20, 7, 0, alarm("T", "Written meanwhile")}});

    // Attached after the unsaved edit, so it counts only what the alarm service causes. The move
    // changes two slots but is reported once.
    QSignalSpy changed(&c.store, &CalendarStore::changed);
    // The caller chooses day and hour, and the quarter within the hour stays: slot 1 at 10:15
    // becomes slot 1 at 13:15.
    QVERIFY(!alarms.slotTaken(d, 16, 13));
    QVERIFY(alarms.moveAlarm(d, 16, 13));
    QCOMPARE(changed.size(), 1);
    // State and message move together, wave path included, while the slot's text stays behind as
    // it belongs to the calendar entry.
    QCOMPARE(c.fileSlot(3, 2004, 15, 10, 1), alarm("", "", "Agenda"));
    QCOMPARE(c.fileSlot(3, 2004, 16, 13, 1), alarm("T/waves/gong.wav", "Call Bob"));
    // The alarm saved in the meantime survives, so the move must work on the file as it is now.
    // Saving the loaded month would wipe this alarm out.
    QCOMPARE(c.fileSlot(3, 2004, 20, 7, 0), alarm("T", "Written meanwhile"));
    QCOMPARE(c.fileSlot(3, 2004, 2, 8, 0), ScheduleSlot{}); // the unsaved edit is not written...
    QCOMPARE(c.store.scheduleMonth().slot(2, 8, 0).text, QStringLiteral("unsaved")); // ...nor lost
    QCOMPARE(c.store.scheduleMonth().slot(16, 13, 1), alarm("T/waves/gong.wav", "Call Bob"));
    QCOMPARE(c.store.scheduleMonth().slot(15, 10, 1), alarm("", "", "Agenda"));

    // Moving onto itself changes nothing; removing the moved alarm empties its fields.
    DueAlarm moved = d;
    // The copy still names the old place, so its row date and hour are set to where the alarm is
    // now; the service finds an alarm by its quarter.
    moved.quarter.rowDate = QDate(2004, 3, 16);
    moved.quarter.hour = 13;
    // Source and target are the same slot here. Writing the target and then emptying the source
    // would delete the alarm.
    QVERIFY(alarms.moveAlarm(moved, 16, 13));
    QCOMPARE(c.fileSlot(3, 2004, 16, 13, 1), alarm("T/waves/gong.wav", "Call Bob"));
    QVERIFY(alarms.removeAlarm(moved));
    QCOMPARE(c.fileSlot(3, 2004, 16, 13, 1), ScheduleSlot{});
    QCOMPARE(c.store.scheduleMonth().slot(16, 13, 1), ScheduleSlot{});
}

// slotTaken is a question for the caller to ask first. moveAlarm does not refuse a taken slot: it
// replaces state and message there and keeps the target's text.
void TestAlarmService::moveOntoAnotherAlarm()
{
    Calendar c;
    c.write(3, 2004,
            {{15, 9, 0, alarm("T", "Stand-up")},
             {20, 11, 0, alarm("", "Note only", "Lunch")},
             {20, 12, 0, alarm("F", "")},
             {20, 13, 0, alarm("", "", "Text only")}});
    c.clock.set(c.at(15, 8, 59, 59));
    AlarmService alarms(&c.store);
    QSignalSpy due(&alarms, &AlarmService::alarmDue);
    alarms.checkUpTo(c.at(15, 9, 0, 1));
    const DueAlarm d = due[0][0].value<DueAlarm>();
    QVERIFY(alarms.slotTaken(d, 20, 11));  // a message alone counts
    QVERIFY(!alarms.slotTaken(d, 20, 12)); // an alarm that is off without a message does not
    QVERIFY(!alarms.slotTaken(d, 20, 13)); // nor does a slot's text
    QVERIFY(alarms.moveAlarm(d, 20, 11));
    // "Note only" is overwritten by the moved alarm, while "Lunch" stays.
    QCOMPARE(c.fileSlot(3, 2004, 20, 11, 0), alarm("T", "Stand-up", "Lunch"));
    QCOMPARE(c.fileSlot(3, 2004, 15, 9, 0), ScheduleSlot{});
}

// In a read-only calendar alarms still ring and can be snoozed, but removing and moving must fail
// with a reason and leave the file, the loaded month and the changed signal untouched.
void TestAlarmService::readOnlyCalendarWritesNothing()
{
    Calendar c;
    const QString path = c.write(3, 2004, {{15, 9, 0, alarm("T", "Stand-up")}});
    const QByteArray before = test::readFile(path);
    // The text given here is the reason that comes back in FileError when a write is refused.
    c.store.setReadOnly(QStringLiteral("Not saved: held by another calendar"));
    QVERIFY(c.store.SwitchScheduleMonth(3, 2004));
    c.clock.set(c.at(15, 8, 59, 59));
    AlarmService alarms(&c.store);
    QSignalSpy due(&alarms, &AlarmService::alarmDue);
    QSignalSpy changed(&c.store, &CalendarStore::changed);
    alarms.checkUpTo(c.at(15, 9, 0, 1));
    QCOMPARE(due.size(), 1); // a read-only calendar still rings
    const DueAlarm d = due[0][0].value<DueAlarm>();

    FileError error;
    QVERIFY(!alarms.removeAlarm(d, &error));
    QCOMPARE(error.reason, QStringLiteral("Not saved: held by another calendar"));
    QCOMPARE(error.path, path);
    // Emptied so that the next check cannot pass on the reason left by the failed removal.
    error = {};
    QVERIFY(!alarms.moveAlarm(d, 16, 10, &error));
    QCOMPARE(error.reason, QStringLiteral("Not saved: held by another calendar"));
    QCOMPARE(test::readFile(path), before);
    QCOMPARE(c.store.scheduleMonth().slot(15, 9, 0), alarm("T", "Stand-up"));
    QCOMPARE(changed.size(), 0);
    // Snoozing writes nothing and works read-only too.
    alarms.snooze(d, 5);
    // The fixed clock still stands at 08:59:59, so the five minutes end at 09:04:59, before this
    // check.
    alarms.checkUpTo(c.at(15, 9, 5, 2));
    QCOMPARE(due.size(), 2);
    QCOMPARE(test::readFile(path), before);
}

TELLARO_CORE_TEST_MAIN(TestAlarmService)
#include "tst_alarmservice.moc"
