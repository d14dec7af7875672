#include "testenv.h"

#include "core/operations/typeddaterange.h"

#include <QtTest>

using namespace tellaro;

// The one rule the export, range delete and iCalendar import windows check
// their From and To boxes by.
class TestTypedDateRange : public QObject
{
    Q_OBJECT
private slots:
    void check_data();
    void check();
};

using Box = TypedDateRange::Box;
using Problem = TypedDateRange::Problem;
using End = TypedDateRange::End;

void TestTypedDateRange::check_data()
{
    QTest::addColumn<QString>("start");
    QTest::addColumn<QString>("end");
    QTest::addColumn<bool>("inclusive");
    QTest::addColumn<int>("box");
    QTest::addColumn<int>("problem");
    QTest::addColumn<QDate>("startDate");
    QTest::addColumn<QDate>("endDate");
    const auto row = [](const char *name, const char *start, const char *end, bool inclusive,
                        Box box, Problem problem, QDate s = {}, QDate e = {}) {
        QTest::newRow(name) << QString::fromUtf8(start) << QString::fromUtf8(end) << inclusive
                            << int(box) << int(problem) << s << e;
    };
    const QDate march1(2004, 3, 1);
    const QDate april1(2004, 4, 1);
    row("a month", "3/1/2004", "4/1/2004", false, Box::None, Problem::None, march1, april1);
    row("iso and blanks", " 2004-03-01 ", "2004-04-01", false, Box::None, Problem::None, march1,
        april1);
    row("first and last years", "1/1/1000", "12/31/9999", false, Box::None, Problem::None,
        QDate(1000, 1, 1), QDate(9999, 12, 31));
    // The start box is read first: its problem wins over the end's.
    row("start empty", "  ", "", false, Box::Start, Problem::Empty);
    row("start no date", "soon", "4/1/2004", false, Box::Start, Problem::NotADate);
    row("start in 999", "3/1/999", "4/1/2004", false, Box::Start, Problem::OutOfRange);
    row("start in 0999", "3/1/0999", "4/1/2004", false, Box::Start, Problem::OutOfRange);
    row("start 2/30", "2/30/2004", "4/1/2004", false, Box::Start, Problem::NotADate);
    row("end empty", "3/1/2004", "", false, Box::End, Problem::Empty);
    row("end no date", "3/1/2004", "4/31/2004", false, Box::End, Problem::NotADate);
    // A two-digit year is the locale's century guess, not a year before 1000.
    row("end in 99", "3/1/1999", "4/1/99", false, Box::None, Problem::None, QDate(1999, 3, 1),
        QDate(1999, 4, 1));
    row("end in 45", "3/1/2004", "4/1/045", false, Box::End, Problem::OutOfRange);
    // The range that ends before its end date needs one day at least.
    row("same day", "3/1/2004", "3/1/2004", false, Box::End, Problem::EndTooEarly);
    row("end first", "4/1/2004", "3/1/2004", false, Box::End, Problem::EndTooEarly);
    // The range that runs through its end date may be one day.
    row("same day inclusive", "3/1/2004", "3/1/2004", true, Box::None, Problem::None, march1,
        march1);
    row("end first inclusive", "4/1/2004", "3/31/2004", true, Box::End, Problem::EndTooEarly);
}

void TestTypedDateRange::check()
{
    QFETCH(QString, start);
    QFETCH(QString, end);
    QFETCH(bool, inclusive);
    QFETCH(int, box);
    QFETCH(int, problem);
    const TypedDateRange r =
        CheckTypedDateRange(start, end, inclusive ? End::NotBeforeStart : End::AfterStart);
    QCOMPARE(int(r.problem), problem);
    QCOMPARE(int(r.box), box);
    QCOMPARE(r.ok(), problem == int(Problem::None));
    if (r.ok()) {
        QFETCH(QDate, startDate);
        QFETCH(QDate, endDate);
        QCOMPARE(r.start, startDate);
        QCOMPARE(r.end, endDate);
    }
}

TELLARO_CORE_TEST_MAIN(TestTypedDateRange)
#include "tst_typeddaterange.moc"
