// What a screen reader hears for a day, the month note and a schedule slot.
#include "core/calendar/daydescription.h"
#include "core/store/daydatakinds.h"
#include "testenv.h"

#include <QtTest>

using namespace tellaro;

// Two of the three describe functions are driven by data tables and compared as whole sentences,
// so the order of the parts, the commas and the singular or plural of "note" are all fixed here.
class TestDayDescription : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void days_data()
    {
        // Several notes of one day are stored as a single string with this separator between them;
        // the rows build their input the same way.
        const QString sep = test::NotesSep;
        QTest::addColumn<QDate>("date");
        QTest::addColumn<QString>("notes");
        QTest::addColumn<int>("kinds");
        QTest::addColumn<QString>("holiday");
        QTest::addColumn<bool>("today");
        QTest::addColumn<QString>("said");
        QTest::newRow("nothing") << QDate(2004, 3, 17) << "" << 0 << "" << false
                                 << "Wednesday 17 March 2004";
        QTest::newRow("two notes and a schedule")
            << QDate(2004, 3, 16) << "Dentist" + sep + "Pay rent" << int(KindNotes | KindSchedule)
            << "" << false << "Tuesday 16 March 2004, 2 notes: Dentist; Pay rent, schedule";
        QTest::newRow("one note, marker dropped, lines joined")
            << QDate(2004, 3, 1) << "<C3>Call\r\nthe bank" << int(KindNotes) << "" << false
            << "Monday 1 March 2004, 1 note: Call the bank";
        // The string splits into three pieces, of which the first and last are empty. Counting
        // separators instead of pieces with text would announce more than one note.
        QTest::newRow("empty notes between separators are not counted")
            << QDate(2004, 3, 2) << sep + "Gym" + sep << int(KindNotes) << "" << false
            << "Tuesday 2 March 2004, 1 note: Gym";
        // With no notes the count is left out entirely. The parts that say what the day is, today
        // and holiday, come before what it contains.
        QTest::newRow("today, holiday, audio")
            << QDate(2004, 3, 17) << "" << int(KindAudio) << "St. Patrick's Day" << true
            << "Wednesday 17 March 2004, today, holiday: St. Patrick's Day, audio note";
        // The kinds are a bit mask, and 7 is expected to bring out notes, schedule and audio note
        // together.
        QTest::newRow("everything")
            << QDate(2004, 2, 29) << "Leap" << 7 << "" << false
            << "Sunday 29 February 2004, 1 note: Leap, schedule, audio note";
    }
    void days()
    {
        QFETCH(QDate, date);
        QFETCH(QString, notes);
        QFETCH(int, kinds);
        QFETCH(QString, holiday);
        QFETCH(bool, today);
        QFETCH(QString, said);
        QCOMPARE(DescribeDay(date, notes, kinds, holiday, today), said);
    }

    void monthNote()
    {
        // No text and no kinds leave just the heading, without a word such as "empty", unlike a
        // schedule slot.
        QCOMPARE(DescribeMonthNote(2004, 3, QString(), 0),
                 QStringLiteral("Month note, March 2004"));
        QCOMPARE(DescribeMonthNote(2004, 12, QStringLiteral("Rent"), KindNotes | KindAudio),
                 QStringLiteral("Month note, December 2004, 1 note: Rent, audio note"));
    }

    void scheduleSlots_data()
    {
        QTest::addColumn<int>("hour");
        QTest::addColumn<int>("quarter");
        QTest::addColumn<QString>("text");
        QTest::addColumn<bool>("alarm");
        QTest::addColumn<QString>("message");
        QTest::addColumn<QString>("said");
        // The quarter is a count of 15 minutes, so hour 9 with quarter 1 is 9:15. A slot without
        // text or alarm is spoken as "empty".
        QTest::newRow("empty morning slot") << 9 << 1 << "" << false << ""
                                            << "9:15 AM, empty";
        QTest::newRow("text with alarm message") << 14 << 3 << "Dentist" << true << "Leave now"
                                                 << "2:45 PM, Dentist, alarm on: Leave now";
        // Noon stays 12 and turns to PM, where hour 14 above becomes 2. Without a message the
        // colon after "alarm on" goes as well.
        QTest::newRow("alarm without message") << 12 << 0 << "Lunch" << true << ""
                                               << "12:00 PM, Lunch, alarm on";
        // Hour 24 is the hour after 11 pm.
        QTest::newRow("midnight row") << 24 << 2 << "Sleep\r\nwell" << false << ""
                                      << "12:30 AM, Sleep well";
    }
    void scheduleSlots()
    {
        QFETCH(int, hour);
        QFETCH(int, quarter);
        QFETCH(QString, text);
        QFETCH(bool, alarm);
        QFETCH(QString, message);
        QFETCH(QString, said);
        // Hour and quarter go in as the store counts them, 24 included; turning them into a spoken
        // time is the function's work.
        QCOMPARE(DescribeScheduleSlot(hour, quarter, text, alarm, message), said);
    }
};

TELLARO_CORE_TEST_MAIN(TestDayDescription)
#include "tst_daydescription.moc"
