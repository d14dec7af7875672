// Grid arithmetic and date moves of the calendar window, without a window.
#include "core/calendar/monthgeometry.h"
#include "core/calendar/selecteddate.h"
#include "core/platform/textpaths.h"
#include "core/platform/clock.h"
#include "testenv.h"

#include <QtTest>

using namespace tellaro;

// Checks the month grid's cell arithmetic, its mouse hit tests and the moves from one selected
// date to another, then the header texts and the parsing of typed dates, by calling plain
// functions with fixed numbers. Qt Test runs a slot ending in _data before the slot of the same
// name, which then runs once per row and fetches its columns by name. SelectedDate is registered
// as a metatype so that it can be such a column. Throughout, day 32 means the month note, a
// selectable place after the last day whatever the month's length.
Q_DECLARE_METATYPE(tellaro::SelectedDate)

namespace {
// Does no range check, so rows can hold day 32 and the all-zero date, which a QDate would reject.
SelectedDate sd(int y, int m, int d)
{
    return {y, m, d};
}
} // namespace

namespace QTest {
// QCOMPARE calls this to print both values when they differ, so a failure reads 2004-1-32. It
// frees the result with delete[], hence the qstrdup copy, which also outlives the temporary byte
// array.
template <> char *toString(const tellaro::SelectedDate &d)
{
    return qstrdup(
        QStringLiteral("%1-%2-%3").arg(d.year).arg(d.month).arg(d.day).toUtf8().constData());
}
} // namespace QTest

class TestCalendarLogic : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void dayOfCell_data();
    void dayOfCell();
    void everyDayRoundTrips();
    void hitTest();
    void indicatorZones();
    void notePositions();
    void arrowKeys_data();
    void arrowKeys();
    void monthButtons_data();
    void monthButtons();
    void yearSpinner();
    void headerTexts();
    void typedDates_data();
    void typedDates();
};

void TestCalendarLogic::dayOfCell_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("weekStart");
    QTest::addColumn<int>("row");
    QTest::addColumn<int>("column");
    QTest::addColumn<int>("day");
    // August 2004 begins on a Sunday.
    QTest::newRow("1st on the week start") << 2004 << 8 << 0 << 0 << 0 << 1;
    // With L blank cells before the 1st, a cell holds row * 7 + column - L + 1. A Sunday 1st under
    // a Monday start has L = 6, so column 6 gives 1 and column 0 gives -5: blanks before the 1st
    // come out as zero or negative.
    QTest::newRow("Monday start, Sunday 1st in column 6") << 2004 << 8 << 1 << 0 << 6 << 1;
    QTest::newRow("Monday start, column 0 is blank") << 2004 << 8 << 1 << 0 << 0 << -5;
    // July 2004 begins on a Thursday: the day before a Friday week start.
    QTest::newRow("1st the day before the week start") << 2004 << 7 << 5 << 0 << 6 << 1;
    // The plain arithmetic would give 38 - 4 + 1 = 35 for this cell and 38 for the last column;
    // both must report 32 instead.
    QTest::newRow("month-note area") << 2004 << 7 << 0 << 5 << 3 << 32;
    QTest::newRow("month-note area, last column") << 2004 << 7 << 0 << 5 << 6 << 32;
    // January 2005 begins on a Saturday: 31 days from column 6 end in row 5, column 1.
    QTest::newRow("31 days from column 6: last day") << 2005 << 1 << 0 << 5 << 1 << 31;
    // Cell 37 would compute to 37 - 6 + 1 = 32, the month note's number, so a blank there is
    // reported as 33 to keep the two apart.
    QTest::newRow("31 days from column 6: cell 37 blank") << 2005 << 1 << 0 << 5 << 2 << 33;
    QTest::newRow("blank before the 1st") << 2004 << 9 << 0 << 0 << 0 << -2;
}

void TestCalendarLogic::dayOfCell()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, weekStart);
    QFETCH(int, row);
    QFETCH(int, column);
    QFETCH(int, day);
    const MonthShapeInfo shape = MonthShape(year, month);
    QCOMPARE(DayOfCell(row, column, weekStart, shape.firstWeekday), day);
}

void TestCalendarLogic::everyDayRoundTrips()
{
    // Placing a day and reading its cell back agree for every month shape and
    // week start; no day of the month lands in the month-note area or cell 37.
    for (int month = 1; month <= 12; ++month) {
        const MonthShapeInfo shape = MonthShape(2004, month);
        // Seven week starts give each month from 0 to 6 leading blanks, and 2004 adds a 29-day
        // February to the 30- and 31-day months.
        for (int ws = 0; ws < 7; ++ws) {
            for (int d = 1; d <= shape.days; ++d) {
                const int cell = CellOfDay(d, shape.firstWeekday, ws);
                // The worst case is 6 leading blanks and 31 days: 6 + 31 - 1 = 36.
                QVERIFY(cell <= 36);
                QCOMPARE(DayOfCell(cell / 7, cell % 7, ws, shape.firstWeekday), d);
            }
        }
    }
}

void TestCalendarLogic::hitTest()
{
    // 7 * 100 + 5 wide: the last column is 5 pixels wider; 30 bar + 6 * 80 + 4.
    const GridGeometry g = GridGeometry::compute(705, 514, 30);
    QCOMPARE(g.cellW, 100);
    QCOMPARE(g.extraW, 5);
    QCOMPARE(g.cellH, 80);
    // The bar's height is counted in: 514 - 30 = 484 leaves 4 pixels after six rows of 80, and 30
    // + 4 = 34.
    QCOMPARE(g.extraH, 34);
    const MonthShapeInfo jan2005 = MonthShape(2005, 1); // Saturday 1st
    QVERIFY(HitTest(g, 30, 50, 10, 0, jan2005.firstWeekday).inBar);
    // Column 6 starts at x 600 and row 0 below the bar at y 30, so the position inside the cell is
    // 50, 5.
    GridHit h = HitTest(g, 30, 650, 35, 0, jan2005.firstWeekday);
    QCOMPARE(h.day, 1);
    QCOMPARE(h.insideX, 50);
    QCOMPARE(h.insideY, 5);
    // The wider last column and the strip below row 5 stay in their cells.
    h = HitTest(g, 30, 703, 40, 0, jan2005.firstWeekday);
    QCOMPARE(h.column, 6);
    QCOMPARE(h.day, 1);
    h = HitTest(g, 30, 150, 512, 0, jan2005.firstWeekday);
    QCOMPARE(h.row, 5);
    QCOMPARE(h.day, 31);
    QCOMPARE(HitTest(g, 30, 450, 460, 0, jan2005.firstWeekday).day, 32);
    // Mini mode: no bar, offset 0.
    const GridGeometry m = GridGeometry::compute(700, 480, 0);
    QCOMPARE(HitTest(m, 0, 650, 2, 0, jan2005.firstWeekday).day, 1);
}

void TestCalendarLogic::indicatorZones()
{
    const int cellW = 130, w = 20, boxH = 18;
    // Boxes are 22 pixels apart, counted back from the right edge: 130 - 22 = 108, then 86 and 64.
    // The result is 1 for notes, 2 for schedule, 3 for audio and 0 for none.
    const int all = KindNotes | KindSchedule | KindAudio;
    // In a 130-pixel cell with 20-pixel boxes: notes from x 64, schedule from 86, audio from 108.
    QCOMPARE(IndicatorAt(65, 5, cellW, w, boxH, all, false), 1);
    // With the last argument true the notes box no longer answers, while schedule and audio still
    // do.
    QCOMPARE(IndicatorAt(65, 5, cellW, w, boxH, all, true), 0);
    QCOMPARE(IndicatorAt(96, 5, cellW, w, boxH, all, true), 2);
    QCOMPARE(IndicatorAt(118, 5, cellW, w, boxH, all, true), 3);
    QCOMPARE(IndicatorAt(108, 5, cellW, w, boxH, all, true), 0); // bound exclusive
    QCOMPARE(IndicatorAt(118, boxH, cellW, w, boxH, all, true), 0); // below the band
    // The point lies in the schedule box, but the day has notes only, so a box of an absent kind
    // gives no hit.
    QCOMPARE(IndicatorAt(96, 5, cellW, w, boxH, KindNotes, true), 0);
}

void TestCalendarLogic::notePositions()
{
    NotePositionTable t;
    // Indexed by day, then by note counted from 1; each pair is top and height. The three notes
    // touch, covering 100 to 120, 120 to 160 and 160 to 180.
    t.entries[5][1] = {100, 20};
    t.entries[5][2] = {120, 40};
    t.entries[5][3] = {160, 20};
    QCOMPARE(t.noteAt(5, 110), 1);
    QCOMPARE(t.noteAt(5, 102), 0); // within 2 pixels of the top
    QCOMPARE(t.noteAt(5, 125), 2);
    QCOMPARE(t.noteAt(5, 157), 0); // within 3 pixels of the bottom
    QCOMPARE(t.noteAt(5, 170), 3);
    QCOMPARE(t.noteAt(6, 110), 0);
    // Note 3 keeps its own entry, yet is no longer found: a top of 0 ends the day's list, so
    // entries must be filled without gaps.
    t.entries[5][2].y = 0; // the search stops at the first empty entry
    QCOMPARE(t.noteAt(5, 170), 0);
    t.clearDay(5);
    QCOMPARE(t.noteAt(5, 110), 0);
}

void TestCalendarLogic::arrowKeys_data()
{
    QTest::addColumn<SelectedDate>("from");
    QTest::addColumn<int>("key");
    QTest::addColumn<SelectedDate>("to");
    // Going right passes through the month note before the next month, whereas going left from the
    // 1st lands on the last real day and skips the note.
    QTest::newRow("Right on the last day")
        << sd(2004, 1, 31) << int(Qt::Key_Right) << sd(2004, 1, 32);
    QTest::newRow("Right on 32") << sd(2004, 1, 32) << int(Qt::Key_Right) << sd(2004, 2, 1);
    QTest::newRow("Right on 32 in December")
        << sd(2004, 12, 32) << int(Qt::Key_Right) << sd(2005, 1, 1);
    QTest::newRow("Left on 32") << sd(2004, 2, 32) << int(Qt::Key_Left) << sd(2004, 2, 29);
    QTest::newRow("Left on 1 January 2005")
        << sd(2005, 1, 1) << int(Qt::Key_Left) << sd(2004, 12, 31);
    QTest::newRow("Left inside") << sd(2005, 1, 9) << int(Qt::Key_Left) << sd(2005, 1, 8);
    // Up and Down move by seven with 32 counted as a number: 32 - 7 = 25, and Down from 32 in
    // January gives 39 - 31 = 8 February.
    QTest::newRow("Up on 32") << sd(2004, 1, 32) << int(Qt::Key_Up) << sd(2004, 1, 25);
    QTest::newRow("Up from the first week") << sd(2004, 3, 3) << int(Qt::Key_Up) << sd(2004, 2, 25);
    QTest::newRow("Up on 8") << sd(2004, 3, 8) << int(Qt::Key_Up) << sd(2004, 3, 1);
    QTest::newRow("Down from 32 in January")
        << sd(2004, 1, 32) << int(Qt::Key_Down) << sd(2004, 2, 8);
    QTest::newRow("Down inside") << sd(2004, 2, 22) << int(Qt::Key_Down) << sd(2004, 2, 29);
    QTest::newRow("Down into the next month")
        << sd(2004, 2, 23) << int(Qt::Key_Down) << sd(2004, 3, 1);
    // Moves that would leave the years 100 to 9999 return the starting date unchanged.
    QTest::newRow("Left on 1 January 100 stays")
        << sd(100, 1, 1) << int(Qt::Key_Left) << sd(100, 1, 1);
    QTest::newRow("Right on 32 of December 9999 stays")
        << sd(9999, 12, 32) << int(Qt::Key_Right) << sd(9999, 12, 32);
    QTest::newRow("other keys") << sd(2004, 5, 5) << int(Qt::Key_A) << sd(2004, 5, 5);
}

void TestCalendarLogic::arrowKeys()
{
    QFETCH(SelectedDate, from);
    QFETCH(int, key);
    QFETCH(SelectedDate, to);
    QCOMPARE(ArrowKeyMove(from, key), to);
}

void TestCalendarLogic::monthButtons_data()
{
    QTest::addColumn<SelectedDate>("from");
    QTest::addColumn<int>("delta");
    QTest::addColumn<bool>("moved");
    QTest::addColumn<SelectedDate>("to");
    // A day the target month lacks becomes its last day. The month note is treated alike, so 32 in
    // March turns into 30 April and not into April's note.
    QTest::newRow("> on 31 January 2004") << sd(2004, 1, 31) << 1 << true << sd(2004, 2, 29);
    QTest::newRow("> on 31 January 2005") << sd(2005, 1, 31) << 1 << true << sd(2005, 2, 28);
    QTest::newRow("< on 31 March") << sd(2004, 3, 31) << -1 << true << sd(2004, 2, 29);
    QTest::newRow("< in January") << sd(2004, 1, 15) << -1 << true << sd(2003, 12, 15);
    QTest::newRow("> on month note") << sd(2004, 3, 32) << 1 << true << sd(2004, 4, 30);
    QTest::newRow("< in January 100") << sd(100, 1, 5) << -1 << false << sd(0, 0, 0);
    QTest::newRow("> in December 9999") << sd(9999, 12, 5) << 1 << false << sd(0, 0, 0);
    QTest::newRow("> in November 9999") << sd(9999, 11, 5) << 1 << true << sd(9999, 12, 5);
}

void TestCalendarLogic::monthButtons()
{
    QFETCH(SelectedDate, from);
    QFETCH(int, delta);
    QFETCH(bool, moved);
    QFETCH(SelectedDate, to);
    // Starts at zeros so that the refused moves, whose expected date is 0-0-0, also show that no
    // date was written.
    SelectedDate out{0, 0, 0};
    QCOMPARE(MonthButtonMove(from, delta, &out), moved);
    QCOMPARE(out, to);
}

void TestCalendarLogic::yearSpinner()
{
    QCOMPARE(YearSpinnerMove(sd(2004, 2, 29), 2005), sd(2005, 2, 28));
    QCOMPARE(YearSpinnerMove(sd(2004, 2, 32), 2003), sd(2003, 2, 28));
    // A year below 100 is raised to 100 while month and day stay.
    QCOMPARE(YearSpinnerMove(sd(2004, 5, 12), 99), sd(100, 5, 12));
}

void TestCalendarLogic::headerTexts()
{
    const QLocale us(QLocale::English, QLocale::UnitedStates);
    const QDate d(2004, 3, 5);
    QCOMPARE(HeaderText(MonthYearFormat, d, us), QStringLiteral("March 2004"));
    QCOMPARE(HeaderText(MiniMonthYearFormat, d, us), QStringLiteral("March 2004"));
    QCOMPARE(HeaderText(ShortDateFormat, d, us), QStringLiteral("3/5/2004"));
    QCOMPARE(HeaderText(LongDateFormat, d, us), QStringLiteral("Friday, March 5, 2004"));
    // Every header text reads back as its date (the month format as the 1st).
    for (int f : {0, 1}) {
        QCOMPARE(ParseTypedDate(HeaderText(f, d, us), us), d);
        QCOMPARE(ParseTypedDate(HeaderText(f, QDate(150, 7, 4), us), us), QDate(150, 7, 4));
    }
    // This format carries no day, so 5 March comes back as 1 March.
    QCOMPARE(ParseTypedDate(HeaderText(3, d, us), us), QDate(2004, 3, 1));
}

void TestCalendarLogic::typedDates_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QDate>("date");
    QTest::newRow("31 February") << "31 February" << QDate();
    QTest::newRow("February 31, 2004") << "February 31, 2004" << QDate();
    QTest::newRow("2/30/2004") << "2/30/2004" << QDate();
    QTest::newRow("long") << "Sunday, February 29, 2004" << QDate(2004, 2, 29);
    QTest::newRow("month day year") << "march 5, 2004" << QDate(2004, 3, 5);
    QTest::newRow("day month year") << "5 March 2004" << QDate(2004, 3, 5);
    QTest::newRow("short, four digits") << "12/25/1999" << QDate(1999, 12, 25);
    QTest::newRow("short, two digits") << "1/5/04" << QDate(2004, 1, 5);
    QTest::newRow("short, two digits, last century") << "1/5/54" << QDate(1954, 1, 5);
    QTest::newRow("iso") << "2004-03-05" << QDate(2004, 3, 5);
    QTest::newRow("month and day") << "March 5" << QDate(2010, 3, 5);
    QTest::newRow("year below 100") << "3/5/0099" << QDate();
    QTest::newRow("nonsense") << "next tuesday" << QDate();
    QTest::newRow("empty") << "  " << QDate();
}

void TestCalendarLogic::typedDates()
{
    QFETCH(QString, text);
    QFETCH(QDate, date);
    // A date typed without a year takes it from the clock; fixing that at 2010 makes "March 5"
    // give 5 March 2010 whenever the test runs.
    FixedClock clock(QDateTime(QDate(2010, 6, 1), QTime(12, 0)));
    Clock::setInstance(&clock);
    QCOMPARE(ParseTypedDate(text, QLocale(QLocale::English, QLocale::UnitedStates)), date);
    Clock::setInstance(nullptr);
}

TELLARO_GUI_TEST_MAIN(TestCalendarLogic)
#include "tst_calendarlogic.moc"
