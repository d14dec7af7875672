// The date rules the core offers every caller (windows, operations and
// tellaro-cli): typed dates, four-digit years and month steps.
#include "core/calendar/selecteddate.h"
#include "core/platform/clock.h"
#include "testenv.h"

#include <QtTest>

using namespace tellaro;

// Lets the type travel in a QVariant, which the test table's columns and QFETCH need. The macro
// has to stand outside any namespace and before the first use.
Q_DECLARE_METATYPE(tellaro::SelectedDate)

class TestDateHelpers : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void typedDates_data();
    void typedDates();
    void monthSteps_data();
    void monthSteps();
    void monthLengths();
};

// An invalid QDate is the expected answer for text that is refused. Two-digit years turn at 30: 29
// is read as 2029 and 30 as 1930. A month without a day gives its first day.
void TestDateHelpers::typedDates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::newRow("iso") << "2004-03-15" << QDate(2004, 3, 15);
    QTest::newRow("short, four digits") << "3/15/2004" << QDate(2004, 3, 15);
    QTest::newRow("two digits 29 is 2029") << "3/15/29" << QDate(2029, 3, 15);
    QTest::newRow("two digits 30 is 1930") << "3/15/30" << QDate(1930, 3, 15);
    QTest::newRow("month and year") << "March 2004" << QDate(2004, 3, 1);
    QTest::newRow("long") << "Monday, March 15, 2004" << QDate(2004, 3, 15);
    QTest::newRow("no 30 February") << "2/30/2004" << QDate();
    QTest::newRow("year 99 out of range") << "0099-01-01" << QDate();
    QTest::newRow("year 10000 out of range") << "1/1/10000" << QDate();
    QTest::newRow("empty") << "  " << QDate();
    QTest::newRow("words") << "next tuesday" << QDate();
}

void TestDateHelpers::typedDates()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    // Fixes today, so a result cannot depend on the day the tests run.
    FixedClock clock(QDateTime(QDate(2010, 6, 1), QTime(12, 0)));
    Clock::setInstance(&clock);
    const QDate parsed = ParseTypedDate(text, QLocale(QLocale::English, QLocale::UnitedStates));
    // Reset before the comparison: a failing QCOMPARE leaves the function at once, and the global
    // pointer would then name a clock that no longer exists.
    Clock::setInstance(nullptr);
    QCOMPARE(parsed, date);
}

void TestDateHelpers::monthSteps_data()
{
    QTest::addColumn<SelectedDate>("from");
    QTest::addColumn<int>("delta");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<SelectedDate>("to");
    QTest::newRow("31 Jan to 29 Feb of a leap year")
        << SelectedDate{2004, 1, 31} << 1 << true << SelectedDate{2004, 2, 29};
    QTest::newRow("31 Mar back to 28 Feb")
        << SelectedDate{2003, 3, 31} << -1 << true << SelectedDate{2003, 2, 28};
    QTest::newRow("December to January of the next year")
        << SelectedDate{2004, 12, 5} << 1 << true << SelectedDate{2005, 1, 5};
    // Day 32 stands for the month's note. It is first cut to the last day of April, 30, and then
    // carried to May, so the result is 30 May and not the 31st.
    QTest::newRow("month note becomes the last day")
        << SelectedDate{2004, 4, 32} << 1 << true << SelectedDate{2004, 5, 30};
    QTest::newRow("not before January 100")
        << SelectedDate{100, 1, 1} << -1 << false << SelectedDate{1, 1, 1};
    QTest::newRow("not after December 9999")
        << SelectedDate{9999, 12, 31} << 1 << false << SelectedDate{1, 1, 1};
}

void TestDateHelpers::monthSteps()
{
    QFETCH(SelectedDate, from);
    QFETCH(int, delta);
    QFETCH(bool, moved);
    QFETCH(SelectedDate, to);
    // A recognisable start value: when the move is refused, the output must still hold it, which
    // shows that nothing was written.
    SelectedDate out{1, 1, 1};
    QCOMPARE(MonthButtonMove(from, delta, &out), moved);
    QCOMPARE(out, to);
}

void TestDateHelpers::monthLengths()
{
    QCOMPARE(MonthLength(2004, 2), 29);
    // Century years are leap years only when 400 divides them, so 1900 has 28 days in February and
    // 2000 has 29. A month that does not exist has length 0.
    QCOMPARE(MonthLength(1900, 2), 28);
    QCOMPARE(MonthLength(2000, 2), 29);
    QCOMPARE(MonthLength(2003, 4), 30);
    QCOMPARE(MonthLength(2003, 13), 0);
    // The header's short format always shows four year digits.
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    // The usual short date of this locale has a two-digit year, so the helper cannot simply pass
    // it through.
    QCOMPARE(HeaderText(ShortDateFormat, QDate(2004, 3, 15), us), QStringLiteral("3/15/2004"));
}

TELLARO_CORE_TEST_MAIN(TestDateHelpers)
#include "tst_datehelpers.moc"
