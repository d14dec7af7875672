/*
 * Checks FindDate, which moves a typed start date by a typed interval in a chosen unit, and the
 * texts that go with its outcomes. Each row of findDate_data becomes one run of findDate, which
 * compares the reported problem first and the resulting date and time only when there is no
 * problem. The rows cover month ends, leap years, weekdays, rounding and the limits at years 1000
 * and 9999. messages() then pins the exact wording for four problems and the order of the unit
 * names.
 */
#include "core/calendar/dateinterval.h"
#include "testenv.h"

#include <QtTest>

using namespace tellaro;

using Problem = DateFinderOutcome::Problem;

class TestDateInterval : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void findDate_data()
    {
        QTest::addColumn<QString>("start");
        QTest::addColumn<QString>("interval");
        QTest::addColumn<int>("unit");
        QTest::addColumn<int>("problem");
        QTest::addColumn<QString>("result"); // "yyyy-MM-dd HH:mm"

        auto row = [](const char *name, const char *start, const char *interval, DateUnit unit,
                      Problem problem, const char *result) {
            // Both enums travel as int, so neither has to be registered as a Qt metatype; findDate
            // casts the unit back and compares the problem as a number.
            QTest::newRow(name) << QString::fromUtf8(start) << QString::fromUtf8(interval)
                                << int(unit) << int(problem) << QString::fromUtf8(result);
        };
        const Problem ok = Problem::None;
        row("31 Jan + 1 month, leap year", "1/31/2004", "1", DateUnit::Months, ok,
            "2004-02-29 00:00");
        row("31 Jan + 1 month", "1/31/2003", "1", DateUnit::Months, ok, "2003-02-28 00:00");
        // A day the target month lacks is pulled back to that month's last day: 31 March less one
        // month would be 31 February, which becomes the 29th in leap year 2004.
        row("31 Mar - 1 month", "3/31/2004", "-1", DateUnit::Months, ok, "2004-02-29 00:00");
        // A quarter counts as three months, with the same pull back at the month end: November
        // plus three is February 2005, so the 30th becomes the 28th.
        row("quarter from 30 Nov", "11/30/2004", "1", DateUnit::Quarters, ok, "2005-02-28 00:00");
        row("quarters back", "5/31/2004", "-4", DateUnit::Quarters, ok, "2003-05-31 00:00");
        row("29 Feb + 1 year", "2/29/2004", "1", DateUnit::Years, ok, "2005-02-28 00:00");
        row("29 Feb + 4 years", "2/29/2004", "4", DateUnit::Years, ok, "2008-02-29 00:00");
        row("hours back over midnight", "3/1/2004", "-1", DateUnit::Hours, ok, "2004-02-29 23:00");
        row("hours on", "3/1/2004", "49", DateUnit::Hours, ok, "2004-03-03 01:00");
        row("weeks", "12/25/2004", "2", DateUnit::Weeks, ok, "2005-01-08 00:00");
        row("days back", "1/1/2004", "-1", DateUnit::Days, ok, "2003-12-31 00:00");
        // Weekdays skip Saturdays and Sundays (Friday 12 March 2004).
        row("weekday after Friday", "3/12/2004", "1", DateUnit::Weekdays, ok, "2004-03-15 00:00");
        row("weekday after Saturday", "3/13/2004", "1", DateUnit::Weekdays, ok, "2004-03-15 00:00");
        row("weekday before Monday", "3/15/2004", "-1", DateUnit::Weekdays, ok, "2004-03-12 00:00");
        // Ten weekdays from Wednesday the 10th cross two weekends, so the calendar moves 14 days,
        // to the 24th.
        row("ten weekdays", "3/10/2004", "10", DateUnit::Weekdays, ok, "2004-03-24 00:00");
        row("zero weekdays on a Sunday", "3/14/2004", "0", DateUnit::Weekdays, ok,
            "2004-03-14 00:00");
        // Halves go to the even neighbour.
        row("2.5 rounds to 2", "3/1/2004", "2.5", DateUnit::Days, ok, "2004-03-03 00:00");
        row("3.5 rounds to 4", "3/1/2004", "3.5", DateUnit::Days, ok, "2004-03-05 00:00");
        row("-0.5 rounds to 0", "3/1/2004", "-0.5", DateUnit::Days, ok, "2004-03-01 00:00");
        row("1.6 rounds to 2", "3/1/2004", " 1.6 ", DateUnit::Days, ok, "2004-03-03 00:00");
        // The limit of 9999 applies to the rounded number: 9999.4 becomes 9999 and passes,
        // although the typed value is larger.
        row("9999.4 is allowed", "1/1/2000", "9999.4", DateUnit::Days, ok, "2027-05-18 00:00");
        row("ISO start date", "2004-01-31", "1", DateUnit::Months, ok, "2004-02-29 00:00");
        row("no date", "soon", "1", DateUnit::Days, Problem::NotADate, "");
        row("31 February", "2/31/2004", "1", DateUnit::Days, Problem::NotADate, "");
        // A readable date before year 1000 has a problem value of its own, apart from text that is
        // no date, because the two lead to different messages.
        row("year 999", "1/1/0999", "1", DateUnit::Days, Problem::YearTooEarly, "");
        row("interval 10000", "1/1/2004", "10000", DateUnit::Days, Problem::BadInterval, "");
        row("interval -10000", "1/1/2004", "-10000", DateUnit::Days, Problem::BadInterval, "");
        row("interval no number", "1/1/2004", "two", DateUnit::Days, Problem::BadInterval, "");
        row("empty interval", "1/1/2004", "", DateUnit::Days, Problem::BadInterval, "");
        row("before year 1000", "1/1/1001", "-2", DateUnit::Years, Problem::OutOfRange, "");
        row("after year 9999", "12/31/9999", "1", DateUnit::Days, Problem::OutOfRange, "");
        row("just inside", "12/31/9999", "-1", DateUnit::Hours, ok, "9999-12-30 23:00");
        row("weekdays beyond 9999", "12/30/9999", "5", DateUnit::Weekdays, Problem::OutOfRange, "");
    }

    void findDate()
    {
        QFETCH(QString, start);
        QFETCH(QString, interval);
        QFETCH(int, unit);
        QFETCH(int, problem);
        QFETCH(QString, result);
        const DateFinderOutcome outcome = FindDate(start, interval, DateUnit(unit));
        QCOMPARE(int(outcome.problem), problem);
        // Rows that expect a problem carry an empty result, which is not compared; what the
        // outcome's date holds after a failure is left open.
        if (outcome.problem == Problem::None)
            QCOMPARE(outcome.result.toString(QStringLiteral("yyyy-MM-dd HH:mm")), result);
    }

    void messages()
    {
        QCOMPARE(DateFinderMessage(Problem::NotADate),
                 QStringLiteral("Please enter a valid date between January 1, 1000 A.D. and "
                                "December 31, 9999 A.D."));
        QCOMPARE(DateFinderMessage(Problem::YearTooEarly),
                 QStringLiteral("Please enter a date between Jan 1, 1000 and Dec 31, 9999."));
        QCOMPARE(DateFinderMessage(Problem::BadInterval),
                 QStringLiteral("Please enter a number between -9999 and 9999"));
        QCOMPARE(DateFinderMessage(Problem::OutOfRange),
                 QStringLiteral("Sorry, the resulting date is out of range.  I can only calculate "
                                "dates between January 1, 1000 A.D. and December 31, 9999 A.D."));
        QCOMPARE(DateUnitNames(), (QStringList{"Hours", "Days", "Weeks", "Weekdays", "Months",
                                               "Quarters", "Years"}));
    }
};

// The class sits in a .cpp file and uses Q_OBJECT, so the moc output has to be included below it
// for the program to link.
TELLARO_CORE_TEST_MAIN(TestDateInterval)
#include "tst_dateinterval.moc"
