// The schedule grid's rules: cursor steps, presses to slots, slot texts.
#include "core/calendar/schedulegrid.h"

#include "testenv.h"

#include <QtTest>

using namespace tellaro;

// Qt Test runs the slot ending in _data first, then calls the slot of the same name once per row.
// QFETCH finds a column by its name and type, so a renamed or retyped column has to change in both
// slots.
class TestScheduleGrid : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void steps_data();
    void steps();
    void pressToSlot_data();
    void pressToSlot();
    void gridText_data();
    void gridText();
};

// Slots count quarter hours in whichever view: the 30-minute rows use 0 and 2, the 15-minute rows
// 0 to 3. Hours run from 1 to 24, and a step past either end must leave the cursor in place and
// return false.
void TestScheduleGrid::steps_data()
{
    QTest::addColumn<int>("view");
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("slot");
    QTest::addColumn<bool>("down");
    QTest::addColumn<int>("toHour");
    QTest::addColumn<int>("toSlot");
    QTest::addColumn<bool>("moved");
    QTest::newRow("1h down") << 60 << 5 << 0 << true << 6 << 0 << true;
    QTest::newRow("1h up at 1 am stays") << 60 << 1 << 0 << false << 1 << 0 << false;
    QTest::newRow("1h down at 24 stays") << 60 << 24 << 0 << true << 24 << 0 << false;
    QTest::newRow("30m 0 -> 2") << 30 << 5 << 0 << true << 5 << 2 << true;
    QTest::newRow("30m 2 -> next hour") << 30 << 5 << 2 << true << 6 << 0 << true;
    // Going up from slot 0 lands on the last slot of the hour before: 2 in this view, 3 in the
    // 15-minute view.
    QTest::newRow("30m up to previous :30") << 30 << 5 << 0 << false << 4 << 2 << true;
    QTest::newRow("30m down at 24:30 stays") << 30 << 24 << 2 << true << 24 << 2 << false;
    QTest::newRow("30m down at 24:00 moves") << 30 << 24 << 0 << true << 24 << 2 << true;
    QTest::newRow("15m 3 -> next hour") << 15 << 7 << 3 << true << 8 << 0 << true;
    QTest::newRow("15m 0 -> previous :45") << 15 << 7 << 0 << false << 6 << 3 << true;
    QTest::newRow("15m up at 1 am stays") << 15 << 1 << 0 << false << 1 << 0 << false;
    QTest::newRow("15m down at 24:45 stays") << 15 << 24 << 3 << true << 24 << 3 << false;
}

void TestScheduleGrid::steps()
{
    QFETCH(int, view);
    QFETCH(int, hour);
    QFETCH(int, slot);
    QFETCH(bool, down);
    QFETCH(int, toHour);
    QFETCH(int, toSlot);
    QFETCH(bool, moved);
    ScheduleCursor c{hour, slot, ScheduleCursor::TextColumn};
    QCOMPARE(StepScheduleCursor(&c, SlotsPerHour(view), down), moved);
    QCOMPARE(c.hour, toHour);
    QCOMPARE(c.slot, toSlot);
}

void TestScheduleGrid::pressToSlot_data()
{
    QTest::addColumn<int>("view");
    QTest::addColumn<int>("first");
    QTest::addColumn<int>("y");
    QTest::addColumn<bool>("hit");
    QTest::addColumn<int>("hour");
    QTest::addColumn<int>("slot");
    // Rows 20 pixels high; row 0 is the header.
    QTest::newRow("header") << 60 << 0 << 10 << false << 0 << 0;
    QTest::newRow("1h first row") << 60 << 0 << 25 << true << 1 << 0;
    // y 45 lies in row 2 (pixels 40 to 59), and with 8 as the first value the hour is 8 + 2 = 10.
    QTest::newRow("1h scrolled") << 60 << 8 << 45 << true << 10 << 0;
    QTest::newRow("30m hour's second row") << 30 << 0 << 50 << true << 1 << 2;
    QTest::newRow("30m hour's first row") << 30 << 0 << 25 << true << 1 << 0;
    QTest::newRow("15m third row") << 15 << 0 << 65 << true << 1 << 2;
    QTest::newRow("15m last pixel of the third row") << 15 << 0 << 79 << true << 1 << 2;
    QTest::newRow("15m fourth row") << 15 << 0 << 85 << true << 1 << 3;
    // y is 345, which is row 17, and 8 + 17 = 25 lies past hour 24, so the press misses.
    QTest::newRow("below 24") << 60 << 8 << 20 * 17 + 5 << false << 0 << 0;
}

void TestScheduleGrid::pressToSlot()
{
    QFETCH(int, view);
    QFETCH(int, first);
    QFETCH(int, y);
    QFETCH(bool, hit);
    QFETCH(int, hour);
    QFETCH(int, slot);
    int h = 0;
    int s = 0;
    QCOMPARE(ScheduleSlotAt(y, 20, SlotsPerHour(view), first, &h, &s), hit);
    // Checked for misses too: the rows expect 0 and 0 there, so a failed lookup must not leave
    // another hour or slot behind.
    QCOMPARE(h, hour);
    QCOMPARE(s, slot);
    // Adding half a row gives the middle of the box. For y 79 in the 15-minute view the row starts
    // at 60, so the middle is 70 and the distance 9.
    if (hit) // the edit box covers the row that was pressed
        QVERIFY(qAbs(ScheduleEditOffset(h, s, SlotsPerHour(view), first, 20) + 10 - y) <= 10);
}

void TestScheduleGrid::gridText_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("shown");
    // The mark, a blank and a right-pointing double angle quote, stands for the lines that the
    // grid cell leaves out.
    const QString mark = QStringLiteral(" ") + QChar(0xBB);
    QTest::newRow("one line") << "Lunch"
                              << "Lunch";
    QTest::newRow("two lines") << "First line\r\nsecond line"
                               << "First line" + mark;
    QTest::newRow("bare LF") << "a\nb"
                             << "a" + mark;
    QTest::newRow("bare CR") << "a\rb"
                             << "a" + mark;
}

void TestScheduleGrid::gridText()
{
    QFETCH(QString, text);
    QFETCH(QString, shown);
    QCOMPARE(ScheduleGridText(text), shown);
}

TELLARO_CORE_TEST_MAIN(TestScheduleGrid)
#include "tst_schedulegrid.moc"
