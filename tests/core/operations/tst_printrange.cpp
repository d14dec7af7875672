/*
 * Pins down the rules behind printing a range of months: which year and month pairs are accepted,
 * how many months they cover, and when the user is asked about paper and in what words. It also
 * covers font size, page title, the options that apply to ranges, and reading a number from the
 * start of a text. Table-driven tests pair a _data slot, which fills named columns, with a slot
 * that fetches them by the same names and runs once for each row.
 */
#include "testenv.h"

#include "core/operations/printoptions.h"
#include "core/platform/leadingnumber.h"
#include "core/operations/printrange.h"
#include "core/settings/settings.h"

#include <QtTest>

using namespace tellaro;

class TestPrintRange : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void ranges_data();
    void ranges();
    void paperQuestionAmounts_data();
    void paperQuestionAmounts();
    void printedSizesAndTexts();
    void rangeOptionsOnlyForRanges();
    void leadingNumber_data();
    void leadingNumber();
};

void TestPrintRange::ranges_data()
{
    QTest::addColumn<int>("fromYear");
    QTest::addColumn<int>("fromMonth");
    QTest::addColumn<int>("toYear");
    QTest::addColumn<int>("toMonth");
    QTest::addColumn<int>("verdict");
    QTest::addColumn<int>("months");
    QTest::addColumn<QString>("title");

    // Both ends count, so a month to itself is 1 month, and November 2026 to February 2027 is 12 +
    // (2 - 11) + 1 = 4.
    QTest::newRow("one month") << 2004 << 3 << 2004 << 3 << int(PrintRangeCheck::Ok) << 1 << "";
    QTest::newRow("negative") << 2004 << 3 << 2004 << 2 << int(PrintRangeCheck::Negative) << 0
                              << "Negative date range";
    QTest::newRow("across a year end") << 2026 << 11 << 2027 << 2 << int(PrintRangeCheck::Ok) << 4
                                       << "";
    // The question depends on how many year boundaries are crossed. January 2001 to December 2010
    // crosses 9 and passes with 9 * 12 + 11 + 1 = 120 months; one month more crosses the tenth and
    // asks.
    QTest::newRow("nine boundaries, no question")
        << 2001 << 1 << 2010 << 12 << int(PrintRangeCheck::Ok) << 120 << "";
    QTest::newRow("ten boundaries ask") << 2001 << 1 << 2011 << 1
                                        << int(PrintRangeCheck::AskForPaper) << 121
                                        << "Have enough paper?";
    QTest::newRow("from before year 1000") << 999 << 12 << 2004 << 1
                                           << int(PrintRangeCheck::BadFrom) << 0 << "Invalid date";
    QTest::newRow("to after year 9999") << 9999 << 1 << 10000 << 1 << int(PrintRangeCheck::BadTo)
                                        << 0 << "Invalid date";
    QTest::newRow("month 13") << 2004 << 13 << 2005 << 1 << int(PrintRangeCheck::BadFrom) << 0
                              << "Invalid date";
    QTest::newRow("last years") << 9999 << 1 << 9999 << 12 << int(PrintRangeCheck::Ok) << 12 << "";
}

void TestPrintRange::ranges()
{
    QFETCH(int, fromYear);
    QFETCH(int, fromMonth);
    QFETCH(int, toYear);
    QFETCH(int, toMonth);
    QFETCH(int, verdict);
    QFETCH(int, months);
    QFETCH(QString, title);
    const PrintRangeCheck c = CheckPrintRange({fromYear, fromMonth}, {toYear, toMonth});
    QCOMPARE(int(c.verdict), verdict);
    // The count is compared for accepted ranges only; the 0 in the other rows is filler.
    if (c.verdict == PrintRangeCheck::Ok || c.verdict == PrintRangeCheck::AskForPaper)
        QCOMPARE(c.months, months);
    QCOMPARE(c.title, title);
    if (c.verdict == PrintRangeCheck::BadFrom)
        QCOMPARE(c.text, QStringLiteral("Sorry, your FROM date is not valid"));
    if (c.verdict == PrintRangeCheck::BadTo)
        QCOMPARE(c.text, QStringLiteral("Sorry, your TO date is not valid"));
}

void TestPrintRange::paperQuestionAmounts_data()
{
    QTest::addColumn<int>("years");
    QTest::addColumn<QString>("amount");
    QTest::newRow("10") << 10 << "a lot";
    QTest::newRow("50") << 50 << "a lot";
    QTest::newRow("51") << 51 << "quite a lot";
    QTest::newRow("101") << 101 << "a rather larger number";
    QTest::newRow("201") << 201 << "a massive number";
}

void TestPrintRange::paperQuestionAmounts()
{
    QFETCH(int, years);
    QFETCH(QString, amount);
    // January to January crosses exactly the given number of year boundaries, at least 10 in these
    // rows, so each row lands on the question. Both ends count: 10 years give 10 * 12 + 1 = 121
    // pages.
    const PrintRangeCheck c = CheckPrintRange({2000, 1}, {2000 + years, 1});
    QCOMPARE(c.verdict, PrintRangeCheck::AskForPaper);
    QCOMPARE(c.text, QStringLiteral("That's %1 of pages (%2) printing %3 years of calendars. \n\n"
                                    "Are you sure you want to print all that?")
                         .arg(amount)
                         .arg(years * 12 + 1)
                         .arg(years));
}

void TestPrintRange::printedSizesAndTexts()
{
    QCOMPARE(PrintedFontSize(12, 100), 8.0);
    QCOMPARE(PrintedFontSize(12, 150), 12.0);
    // Two spaces stand between month and year. A blank caption, even one made of spaces, drops the
    // separator as well.
    QCOMPARE(PrintTitle(QStringLiteral("Tellaro"), 2004, 3), QStringLiteral("Tellaro : March  2004"));
    QCOMPARE(PrintTitle(QString(), 2027, 1), QStringLiteral("January  2027"));
    QCOMPARE(PrintTitle(QStringLiteral("   "), 2027, 1), QStringLiteral("January  2027"));
}

void TestPrintRange::rangeOptionsOnlyForRanges()
{
    Settings s;
    s.printer.rangeExcludedLabel = 3;
    s.printer.rangeSchedules = false;
    s.printer.rangeAudio = true;
    s.printer.orientation = 1;
    const PrintOptions single = PrintOptions::fromSettings(s, false);
    // A single month ignores the stored range settings: no label is excluded (-1) and both marks
    // stay on, although schedules are switched off above. For a range the stored 3 becomes 2, one
    // lower.
    QCOMPARE(single.excludedLabel, -1);
    QVERIFY(single.scheduleMarks && single.audioMarks);
    QVERIFY(!single.landscape);
    const PrintOptions range = PrintOptions::fromSettings(s, true);
    QCOMPARE(range.excludedLabel, 2);
    QVERIFY(!range.scheduleMarks);
    QVERIFY(range.audioMarks);
}

void TestPrintRange::leadingNumber_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<double>("value");
    QTest::newRow("plain") << "2" << 2.0;
    QTest::newRow("decimal") << ".25" << 0.25;
    // Text after the number is ignored, and text without a leading number gives 0.
    QTest::newRow("with unit") << "1.5in" << 1.5;
    QTest::newRow("blank first") << "  3" << 3.0;
    QTest::newRow("letters") << "abc" << 0.0;
    QTest::newRow("empty") << "" << 0.0;
}

void TestPrintRange::leadingNumber()
{
    QFETCH(QString, text);
    QFETCH(double, value);
    QCOMPARE(LeadingNumber(text), value);
}

TELLARO_CORE_TEST_MAIN(TestPrintRange)
#include "tst_printrange.moc"
