// Pixels of a printed page: the month painter at paper geometry on an image
// standing in for a printer at 100 dots an inch.
#include "testenv.h"

#include "core/calendar/monthgeometry.h"
#include "core/store/daydatakinds.h"
#include "ui/calendar/monthpainter.h"

#include <QPainter>
#include <QtTest>

using namespace tellaro;

namespace {

const QColor LabelBack(40, 40, 200);
const QColor MonthNoteBack(200, 40, 40);
const QColor HolidayBack(40, 200, 40);

MonthLook look()
{
    MonthLook l;
    l.weekdayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    l.labels[2].back = LabelBack;
    l.labels[2].fore = Qt::white;
    l.labels[3].back = MonthNoteBack;
    l.HolidayChangeBack = true;
    l.HolBackColor = HolidayBack;
    l.HolidayShowTitle = true;
    return l;
}

// March 2026: the 1st is a Sunday, so day d lies in cell d - 1.
MonthData march()
{
    MonthData d;
    d.year = 2026;
    d.month = 3;
    d.notes[10] = "<C2>Labelled note with several words to fill the cell";
    d.kinds[10] = KindNotes | KindSchedule;
    d.notes[11] = "Plain note with several words to fill the cell";
    d.kinds[11] = KindNotes;
    d.holidays[12] = "Feast";
    d.notes[32] = "<C3>Month note";
    d.kinds[32] = KindNotes;
    return d;
}

struct Page
{
    QImage image;
    PageGeometry g;
    // The inside of day d's cell, away from its number and lines.
    QRect inside(int day) const
    {
        const int cell = day - 1;
        const int x = g.left + (cell % 7) * g.cellW;
        const int y = g.gridTop + (cell / 7) * g.cellH;
        return QRect(x + g.cellW / 2, y + g.cellH / 2, g.cellW / 3, g.cellH / 3);
    }
    QColor at(int day) const
    {
        const QRect r = inside(day);
        return image.pixelColor(r.right(), r.bottom());
    }
    // Pixels that are not the background in a part of day's cell: the part
    // below its number (where notes go), or its top right (the marks).
    enum Part { Notes, Marks };
    int inked(int day, Part part = Notes) const
    {
        const int cell = day - 1;
        const int x = g.left + (cell % 7) * g.cellW;
        const int y = g.gridTop + (cell / 7) * g.cellH;
        const QRect r = part == Notes
                            ? QRect(x + 8, y + g.cellH / 5, g.cellW / 2 - 8, g.cellH * 4 / 5 - 8)
                            : QRect(x + g.cellW / 2, y + 4, g.cellW / 2 - 4, g.cellH / 5 - 4);
        const QColor back = at(day);
        int n = 0;
        for (int y = r.top(); y < r.bottom(); ++y)
            for (int x = r.left(); x < r.right(); ++x)
                n += image.pixelColor(x, y) != back;
        return n;
    }
};

Page paintPage(const PageRequest &request, const MonthData &data = march(),
               const QSize &paper = {1100, 850})
{
    Page page;
    page.image = QImage(paper, QImage::Format_RGB32);
    page.image.fill(Qt::white);
    page.image.setDotsPerMeterX(3937); // 100 dots an inch
    page.image.setDotsPerMeterY(3937);
    const MonthPainter painter(look());
    page.g = painter.pageGeometry(&page.image, paper, request);
    QPainter p(&page.image);
    painter.paintPage(p, page.g, request, data);
    return page;
}

PageRequest request(bool blank = false, int excluded = -1)
{
    PageRequest r;
    r.title = "Tellaro : March  2026";
    r.blank = blank;
    r.options.excludedLabel = excluded;
    return r;
}

} // namespace

class TestMonthPage : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void geometryFollowsMargins();
    void labelsHolidaysAndMonthNote();
    void blankKeepsOnlyHolidayBoxes();
    void excludedLabelHidesItsNotes();
    void noRoomIsUnprintable();
};

void TestMonthPage::geometryFollowsMargins()
{
    PageRequest r = request();
    r.options.marginTop = 2;
    const Page page = paintPage(r);
    QCOMPARE(page.g.left, 25);
    QCOMPARE(page.g.top, 200);
    QCOMPARE(page.g.width, 1100 - 50);
    // The grid still ends at the bottom margin.
    QCOMPARE(page.g.gridBottom, 850 - 25);
    QVERIFY(page.g.gridTop + 6 * page.g.cellH <= page.g.gridBottom);
    QVERIFY(page.g.gridTop + 6 * page.g.cellH > page.g.gridBottom - 6);
    // Nothing is drawn above the top margin.
    for (int y = 0; y < 195; ++y)
        for (int x = 0; x < 1100; x += 3)
            QVERIFY(page.image.pixelColor(x, y) == Qt::white);
    // The outer grid lines run along the left and bottom edges of the grid.
    QCOMPARE(page.image.pixelColor(page.g.left, page.g.gridTop + 50), QColor(Qt::black));
}

void TestMonthPage::labelsHolidaysAndMonthNote()
{
    const Page page = paintPage(request());
    QCOMPARE(page.at(10), LabelBack);
    QCOMPARE(page.at(11), QColor(Qt::white));
    QVERIFY(page.inked(11) > 0);
    QCOMPARE(page.at(12), HolidayBack);
    // The month-note area: cells 38 to 41.
    const int x = page.g.left + 5 * page.g.cellW;
    const int y = page.g.gridTop + 5 * page.g.cellH + page.g.cellH * 3 / 4;
    QCOMPARE(page.image.pixelColor(x, y), MonthNoteBack);
}

void TestMonthPage::blankKeepsOnlyHolidayBoxes()
{
    const Page page = paintPage(request(true));
    QCOMPARE(page.at(10), QColor(Qt::white));
    QCOMPARE(page.inked(11), 0);
    QCOMPARE(page.inked(10, Page::Marks), 0);
    QCOMPARE(page.at(12), HolidayBack);
    const int x = page.g.left + 5 * page.g.cellW;
    const int y = page.g.gridTop + 5 * page.g.cellH + page.g.cellH * 3 / 4;
    QCOMPARE(page.image.pixelColor(x, y), QColor(Qt::white));
}

void TestMonthPage::excludedLabelHidesItsNotes()
{
    const Page shown = paintPage(request(false, -1));
    const Page hidden = paintPage(request(false, 2));
    QCOMPARE(hidden.at(10), QColor(Qt::white));
    // The note text goes; the "S" mark at the cell's top stays.
    QVERIFY(shown.inked(10) > 0);
    QCOMPARE(hidden.inked(10), 0);
    QVERIFY(hidden.inked(10, Page::Marks) > 0);
    QVERIFY(hidden.inked(11) > 0); // unmarked notes stay
}

void TestMonthPage::noRoomIsUnprintable()
{
    PageRequest r = request();
    r.options.marginLeft = 6;
    r.options.marginRight = 6;
    const Page page = paintPage(r);
    QVERIFY(!page.g.printable());
    for (int y = 0; y < 850; y += 5)
        for (int x = 0; x < 1100; x += 5)
            QVERIFY(page.image.pixelColor(x, y) == Qt::white);
    r = request();
    r.options.marginTop = 4.2;
    r.options.marginBottom = 4.2; // room for the title, none for the grid
    QVERIFY(!paintPage(r).g.printable());
}

TELLARO_GUI_TEST_MAIN(TestMonthPage)
#include "tst_monthpage.moc"
