/*
 * Checks the arithmetic that turns two clock readings into the quarter hours passed between them,
 * and those into the alarms that are due. A caller keeps a mark, asks for what passed between mark
 * and now, and then takes its next mark from NextCheckMark; DueAlarms adds a lookup that supplies
 * the calendar slot of a quarter. Rows run from 1 to 24, and the hour after midnight is row 24 of
 * the day before, so a quarter's row date can differ from the date on which it falls due. The
 * remaining tests cover the 12-hour captions and the state field that holds both the on switch and
 * the wave path.
 */
#include "core/calendar/alarmcheck.h"
#include "testenv.h"

#include <QMap>
#include <QtTest>

using namespace tellaro;

namespace {

// Turns text into a UTC time, so the differences between test times do not depend on the time zone
// or summer time of the machine.
QDateTime wall(const QString &text)
{
    // "yyyy-MM-dd HH:mm:ss" with an optional fraction of a second.
    const QStringList parts = text.split(QLatin1Char('.'));
    const QDateTime t = QDateTime::fromString(parts[0], QStringLiteral("yyyy-MM-dd HH:mm:ss"));
    Q_ASSERT(t.isValid());
    // The fraction is padded on the right, because ".8" means 800 ms: "8" becomes "800". Converted
    // as it stands it would give 8 ms.
    const int ms = parts.size() > 1 ? parts[1].leftJustified(3, QLatin1Char('0')).toInt() : 0;
    return QDateTime(t.date(), t.time(), Qt::UTC).addMSecs(ms);
}

// Writes a quarter as date/row/slot, where the slot is the minute divided by 15: 14:45 on 15 March
// 2004 is "2004-03-15/14/3".
QString key(const AlarmQuarter &q)
{
    return q.rowDate.toString(Qt::ISODate) + QLatin1Char('/') + QString::number(q.hour) +
           QLatin1Char('/') + QString::number(q.slot);
}

// Keeps the order of the list, so comparing the keys also checks that quarters come oldest first.
QStringList keys(const QList<AlarmQuarter> &qs)
{
    QStringList out;
    for (const AlarmQuarter &q : qs)
        out << key(q);
    return out;
}

} // namespace

class TestAlarmCheck : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void quartersPassed_data();
    void quartersPassed();
    void ticksCheckEachQuarterOnce();
    void dueAlarmsOnlyWhenOn();
    void clockSetBack_data();
    void clockSetBack();
    void captions_data();
    void captions();
    void hourListAndLabels_data();
    void hourListAndLabels();
    void waveField();
};

// The interval leaves out its start and includes its end. A tick from 10:14:59.800 to exactly
// 10:15:00.000 reports 10:15, and a tick that starts at 10:15:00 does not report it again.
void TestAlarmCheck::quartersPassed_data()
{
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("now");
    QTest::addColumn<QStringList>("expected");

    QTest::newRow("inside one quarter") << "2004-03-15 10:01:00"
                                        << "2004-03-15 10:14:59.999" << QStringList{};
    QTest::newRow("tick onto the boundary")
        << "2004-03-15 10:14:59.800"
        << "2004-03-15 10:15:00.000" << QStringList{"2004-03-15/10/1"};
    QTest::newRow("boundary already checked") << "2004-03-15 10:15:00"
                                              << "2004-03-15 10:15:01.6" << QStringList{};
    QTest::newRow("asleep over 10:15 and 10:30")
        << "2004-03-15 10:14:00"
        << "2004-03-15 10:40:00" << QStringList{"2004-03-15/10/1", "2004-03-15/10/2"};
    QTest::newRow("midnight is row 24 of the day before")
        << "2004-03-15 23:59:59.9"
        << "2004-03-16 00:00:00.3" << QStringList{"2004-03-15/24/0"};
    // Hour 0 becomes row 24 of the previous day, here across a month end in a leap year: 1 March
    // 2004 00:45 gives 29 February, row 24, slot 45 / 15 = 3.
    QTest::newRow("00:45 on the first is the last month's last day")
        << "2004-03-01 00:44:59"
        << "2004-03-01 00:45:00" << QStringList{"2004-02-29/24/3"};
    QTest::newRow("1 am is row 1") << "2004-03-16 00:59:59"
                                   << "2004-03-16 01:00:01" << QStringList{"2004-03-16/1/0"};
    QTest::newRow("noon is row 12") << "2004-03-16 11:59:59"
                                    << "2004-03-16 12:00:00" << QStringList{"2004-03-16/12/0"};
    // A clock that went back yields an empty list, not the quarters in reverse.
    QTest::newRow("time went back") << "2004-03-16 12:00:00"
                                    << "2004-03-16 11:00:00" << QStringList{};
}

void TestAlarmCheck::quartersPassed()
{
    QFETCH(QString, previous);
    QFETCH(QString, now);
    QFETCH(QStringList, expected);
    QCOMPARE(keys(QuartersPassed(wall(previous), wall(now))), expected);
}

// The timer ticks every 400 ms with jitter; however the ticks fall, every
// quarter of a day is checked exactly once.
void TestAlarmCheck::ticksCheckEachQuarterOnce()
{
    QMap<QString, int> seen;
    // Starting 100 ms after midnight leaves that midnight out, and the end lies 500 ms after the
    // next one, which is therefore included.
    QDateTime mark = wall("2004-03-15 00:00:00.100");
    QDateTime now = mark;
    const QDateTime end = wall("2004-03-16 00:00:00.500");
    int step = 0;
    while (now < end) {
        // The steps run 370, 407, 444, 391 ms and so on. As 37 and 90 share no factor, the
        // remainder goes through all values from 0 to 89, which varies how the ticks fall around
        // the boundaries.
        now = now.addMSecs(370 + (step++ * 37) % 90); // 370..459 ms
        for (const AlarmQuarter &q : QuartersPassed(mark, now))
            ++seen[key(q)];
        // The new mark must come after the check. Moved before it, the interval would be empty and
        // no quarter would be found; left where it was, earlier quarters would be counted again.
        mark = NextCheckMark(mark, now);
    }
    // 24 hours of 4 quarters: the 95 from 00:15 to 23:45, and 00:00 of the next day.
    QCOMPARE(seen.size(), 96);
    for (auto it = seen.cbegin(); it != seen.cend(); ++it)
        QVERIFY2(it.value() == 1, qPrintable(it.key()));
    QVERIFY(seen.contains(QStringLiteral("2004-03-15/24/0"))); // 00:00 of the 16th
    QVERIFY(
        !seen.contains(QStringLiteral("2004-03-14/24/0"))); // 00:00 of the 15th: before the start
}

void TestAlarmCheck::dueAlarmsOnlyWhenOn()
{
    // Slots by key: text, state and message.
    const QMap<QString, ScheduleSlot> month{
        {"2004-03-15/14/3", {"Room 4", "T", "Meeting"}},
        {"2004-03-15/15/0", {"", "F", "off with a message"}},
        {"2004-03-15/15/1", {"", "", "empty state with a message"}},
        {"2004-03-15/15/2", {"", "Tc:/waves/ring.wav", "own wave"}},
        {"2004-03-15/24/0", {"", "T", "midnight"}},
    };
    QStringList asked;
    // Stands in for the calendar and notes each quarter it is asked about. A key that is not in
    // the map gives a default slot, whose empty state means no alarm.
    auto lookup = [&](const QDate &d, int h, int s) {
        const QString k =
            d.toString(Qt::ISODate) + '/' + QString::number(h) + '/' + QString::number(s);
        asked << k;
        return month.value(k);
    };
    const QList<DueAlarm> due =
        DueAlarms(wall("2004-03-15 14:40:00"), wall("2004-03-16 00:00:01"), lookup);
    // Three of the five slots are on. A message alone does not make an alarm due: neither the "F"
    // slot nor the one with the empty state is returned.
    QCOMPARE(due.size(), 3);
    QCOMPARE(key(due[0].quarter), QStringLiteral("2004-03-15/14/3"));
    QCOMPARE(due[0].fields.message, QStringLiteral("Meeting"));
    QCOMPARE(due[0].fields.state, QStringLiteral("T"));
    QCOMPARE(due[0].text, QStringLiteral("Room 4"));
    QCOMPARE(due[1].fields.state, QStringLiteral("Tc:/waves/ring.wav"));
    QCOMPARE(due[0].quarter.due, wall("2004-03-15 14:45:00"));
    QCOMPARE(key(due[1].quarter), QStringLiteral("2004-03-15/15/2"));
    QCOMPARE(key(due[2].quarter), QStringLiteral("2004-03-15/24/0"));
    // The row date is still the 15th, while the due time is the real moment on the 16th.
    QCOMPARE(due[2].quarter.due, wall("2004-03-16 00:00:00"));
    // One quarter at 14:45, 36 from 15:00 to 23:45 and one at 00:00 make 38.
    QCOMPARE(asked.size(), 38); // 14:45 .. 00:00, each once
    // A set drops duplicates, so equal sizes mean that no slot was looked up twice.
    QCOMPARE(asked.size(), QSet<QString>(asked.begin(), asked.end()).size());
}

// A step back of up to about an hour keeps the old mark, so the hour repeated when summer time
// ends does not ring twice. A step back of more than a day takes the new time; with the old mark,
// alarms would stay silent until the clock had caught up.
void TestAlarmCheck::clockSetBack_data()
{
    QTest::addColumn<QString>("previous");
    QTest::addColumn<QString>("now");
    QTest::addColumn<QString>("mark");
    QTest::newRow("forward") << "2004-10-31 01:10:00"
                             << "2004-10-31 01:10:01"
                             << "2004-10-31 01:10:01";
    QTest::newRow("summer time ends") << "2004-10-31 02:59:59"
                                      << "2004-10-31 02:00:00"
                                      << "2004-10-31 02:59:59";
    QTest::newRow("clock reset by a day") << "2004-10-31 02:59:59"
                                          << "2004-10-30 02:00:00"
                                          << "2004-10-30 02:00:00";
}

void TestAlarmCheck::clockSetBack()
{
    QFETCH(QString, previous);
    QFETCH(QString, now);
    QFETCH(QString, mark);
    QCOMPARE(NextCheckMark(wall(previous), wall(now)), wall(mark));
}

// The hour has two digits, the seconds show 00, and two spaces stand before A.M. or P.M. Hour 0 is
// shown as 12 A.M. and hour 12 as 12 P.M.
void TestAlarmCheck::captions_data()
{
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("minute");
    QTest::addColumn<QString>("caption");
    QTest::newRow("14:45") << 14 << 45 << "02:45:00  P.M.";
    QTest::newRow("noon") << 12 << 0 << "12:00:00  P.M.";
    QTest::newRow("midnight") << 0 << 15 << "12:15:00  A.M.";
    QTest::newRow("15:30") << 15 << 30 << "03:30:00  P.M.";
    QTest::newRow("9:00") << 9 << 0 << "09:00:00  A.M.";
}

void TestAlarmCheck::captions()
{
    QFETCH(int, hour);
    QFETCH(int, minute);
    QFETCH(QString, caption);
    // The time has one second in it, and the caption must still show 00.
    QCOMPARE(AlarmDialogCaption(QTime(hour, minute, 1)), caption);
    // The same caption must come out by way of a quarter. For 00:15 that is row 24, slot 1 of the
    // day before, which has to turn back into 12:15 A.M.
    const AlarmQuarter q = QuarterAt(QDateTime(QDate(2004, 3, 15), QTime(hour, minute), Qt::UTC));
    QCOMPARE(AlarmDialogCaption(q), caption);
}

// Covers both turning points of the 12-hour clock: row 12 is 12 P.M. and row 24 is 12 A.M. The
// list entry pads the hour and ignores the slot; the label does not pad and adds slot times 15
// minutes, so row 13, slot 1 is 1:15 P.M.
void TestAlarmCheck::hourListAndLabels_data()
{
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("slot");
    QTest::addColumn<QString>("entry");
    QTest::addColumn<QString>("label");
    QTest::newRow("1") << 1 << 0 << "01 AM"
                       << "1:00 A.M.";
    QTest::newRow("11") << 11 << 3 << "11 AM"
                        << "11:45 A.M.";
    QTest::newRow("12") << 12 << 0 << "12 PM"
                        << "12:00 P.M.";
    QTest::newRow("13") << 13 << 1 << "01 PM"
                        << "1:15 P.M.";
    QTest::newRow("23") << 23 << 2 << "11 PM"
                        << "11:30 P.M.";
    QTest::newRow("24") << 24 << 0 << "12 AM"
                        << "12:00 A.M.";
}

void TestAlarmCheck::hourListAndLabels()
{
    QFETCH(int, hour);
    QFETCH(int, slot);
    QFETCH(QString, entry);
    QFETCH(QString, label);
    QCOMPARE(AlarmHourListEntry(hour), entry);
    QCOMPARE(AlarmEditorTimeLabel(hour, slot), label);
}

// One field holds two things: a leading capital T switches the alarm on, and what follows it is
// the path of its wave. A lower case t does not count, and a bare T gives an empty path.
void TestAlarmCheck::waveField()
{
    QVERIFY(AlarmIsOn("T"));
    QVERIFY(AlarmIsOn("T/home/u/ring.wav"));
    QVERIFY(!AlarmIsOn("F"));
    QVERIFY(!AlarmIsOn(""));
    QVERIFY(!AlarmIsOn("t"));
    QCOMPARE(AlarmWavePath("T/home/u/ring.wav"), QStringLiteral("/home/u/ring.wav"));
    QCOMPARE(AlarmWavePath("T"), QString());
}

TELLARO_CORE_TEST_MAIN(TestAlarmCheck)
#include "tst_alarmcheck.moc"
