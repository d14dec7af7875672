// Pixels of the painted month grid.
#include "core/calendar/monthgeometry.h"
#include "ui/calendar/monthpainter.h"
#include "core/platform/textpaths.h"
#include "testenv.h"

#include <QPainter>
#include <QtTest>

using namespace tellaro;

namespace {

const QColor Back(255, 255, 255);
const QColor Selected(255, 240, 120);
const QColor TodayBack(190, 235, 190);
const QColor DayFont(10, 10, 10);
const QColor Hilit(200, 0, 0);
const QColor TodayFont(0, 120, 0);
const QColor NoteFont(30, 130, 60);
const QColor Face(212, 208, 200);
const QColor WdayFont(0, 0, 160);
const QColor LabelFore(0, 0, 255);
const QColor LabelBack(255, 210, 210);
const QColor HolBorder(255, 0, 255);
const QColor HolBack(220, 220, 255);

MonthLook testLook()
{
    MonthLook l;
    l.CalBKCol = Back;
    l.CdayBKCol = Selected;
    l.TodayBKCol = TodayBack;
    l.CdayFontCol = DayFont;
    l.CdayHilitCol = Hilit;
    l.TodayFontCol = TodayFont;
    l.CalNFontCol = NoteFont;
    l.WdayFontCol = WdayFont;
    l.buttonFace = Face;
    l.infoText = Qt::black;
    l.highlight = QColor(0, 0, 128);
    l.light3D = QColor(230, 230, 230);
    l.weekdayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    l.labels[1].fore = LabelFore;
    l.labels[1].back = LabelBack;
    l.labels[1].size = 14;
    return l;
}

struct Painted
{
    QImage image;
    GridGeometry g;
    PaintMetrics m;
    NotePositionTable positions;
};

Painted paint(const MonthLook &look, const MonthData &data, PaintRequest r,
              QSize size = {1000, 700})
{
    Painted out;
    MonthPainter painter(look);
    out.image = QImage(size, QImage::Format_RGB32);
    out.g = painter.geometry(&out.image, size.width(), size.height(), r.formW, r.formH, r.mini);
    QPainter p(&out.image);
    painter.paintBackground(p, out.g, r.formW, r.formH, r.mini);
    out.m = painter.paintCells(p, out.g, data, r, &out.positions);
    if (qEnvironmentVariableIsSet("TELLARO_DUMP_GRID"))
        out.image.save(
            QStringLiteral("/tmp/grid-%1.png").arg(QLatin1String(QTest::currentTestFunction())));
    return out;
}

PaintRequest request(int selected, const QDate &today = {})
{
    PaintRequest r;
    r.formW = 1004;
    r.formH = 760;
    r.selectedDay = selected;
    r.previousDay = selected;
    r.today = today;
    return r;
}

MonthData month(int y, int m)
{
    MonthData d;
    d.year = y;
    d.month = m;
    return d;
}

// The middle of a cell's interior, below the number box and the indicators.
QPoint cellPoint(const Painted &p, int row, int column)
{
    return {column * p.g.cellW + p.g.cellW / 2,
            p.g.barH + row * p.g.cellH + p.m.numberBoxH + (p.g.cellH - p.m.numberBoxH) / 2};
}

QRect numberArea(const Painted &p, int row, int column)
{
    return QRect(column * p.g.cellW + 1, p.g.barH + row * p.g.cellH + 1, p.m.numberBoxW,
                 p.m.numberBoxH);
}

int countColour(const QImage &img, const QRect &r, const QColor &c)
{
    int n = 0;
    const QRect area = r.intersected(img.rect());
    for (int y = area.top(); y <= area.bottom(); ++y)
        for (int x = area.left(); x <= area.right(); ++x)
            n += img.pixelColor(x, y) == c;
    return n;
}

QRect cellRect(const Painted &p, int row, int column)
{
    return QRect(column * p.g.cellW + 1, p.g.barH + row * p.g.cellH + 1, p.g.cellW - 2,
                 p.g.cellH - 2);
}


} // namespace

class TestMonthPainter : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void selectedTodayAndPlainColours();
    void labelledFirstNote();
    void selectedTodayLabelled();
    void monthFromColumnSix();
    void weekdayBarFromMonday();
    void noWeekdayBar();
    void monthNoteAreaHasNoDividers();
    void holidayBoxAndTitle();
    void notePositionsOnlyForSeveralNotes();
    void lineLayoutCutsAtTheCellEdge();
    void notesWithoutRoomAreCounted();
    void wordWrapFlowsOntoLines();
    void selectionRepaintTouchesTwoCells();
    void hoverRepaintUnderlinesOneNote();
    void miniMode();
    void selectedNumberNeverVanishes();
};

void TestMonthPainter::selectedTodayAndPlainColours()
{
    // March 2004 starts on a Monday: day 10 at row 1, column 3.
    const Painted p = paint(testLook(), month(2004, 3), request(10, QDate(2004, 3, 12)));
    QCOMPARE(p.image.pixelColor(cellPoint(p, 1, 3)), Selected);
    QCOMPARE(p.image.pixelColor(cellPoint(p, 1, 5)), TodayBack); // the 12th
    QCOMPARE(p.image.pixelColor(cellPoint(p, 1, 4)), Back);
    QVERIFY(countColour(p.image, numberArea(p, 1, 3), Hilit) > 5);
    QVERIFY(countColour(p.image, numberArea(p, 1, 5), TodayFont) > 5);
    QVERIFY(countColour(p.image, numberArea(p, 1, 4), DayFont) > 5);
    QCOMPARE(p.m.selectedCell.x0, 3 * p.g.cellW);
    QCOMPARE(p.m.selectedCell.y0, p.g.barH + p.g.cellH);
}

void TestMonthPainter::labelledFirstNote()
{
    MonthData d = month(2004, 3);
    d.notes[4] = "<C1>Dentist";
    d.kinds[4] = KindNotes;
    d.notes[5] = "plain" + test::NotesSep + "<C1>marked second";
    d.kinds[5] = KindNotes;
    const Painted p = paint(testLook(), d, request(20));
    // Day 4 (row 0, column 4): label colours; its text in the label's fore colour.
    QCOMPARE(p.image.pixelColor(cellPoint(p, 0, 4).x(), cellPoint(p, 0, 4).y() + p.g.cellH / 4),
             LabelBack);
    QVERIFY(countColour(p.image, numberArea(p, 0, 4), LabelFore) > 5);
    QVERIFY(countColour(p.image, cellRect(p, 0, 4), LabelFore) > 40);
    // Day 5: unmarked first note, default colours; the marked second note alone in label colours.
    const QRect c5 = cellRect(p, 0, 5);
    QCOMPARE(p.image.pixelColor(c5.right() - 3, c5.bottom() - 3), Back);
    QVERIFY(countColour(p.image, numberArea(p, 0, 5), DayFont) > 5);
    QVERIFY(countColour(p.image, c5, NoteFont) > 10);
    QVERIFY(countColour(p.image, c5, LabelFore) > 10);
}

void TestMonthPainter::selectedTodayLabelled()
{
    MonthData d = month(2004, 3);
    d.notes[10] = "<C1>x";
    d.kinds[10] = KindNotes;
    const Painted p = paint(testLook(), d, request(10, QDate(2004, 3, 10)));
    QCOMPARE(p.image.pixelColor(cellRect(p, 1, 3).bottomRight() - QPoint(2, 2)), Selected);
    QVERIFY(countColour(p.image, numberArea(p, 1, 3), Hilit) > 5);
    QCOMPARE(countColour(p.image, numberArea(p, 1, 3), LabelFore), 0);
}

void TestMonthPainter::monthFromColumnSix()
{
    // January 2005 starts on a Saturday: with Sunday first it starts in column 6
    // and its 31st lies in row 5, column 1; cell 37 stays blank.
    const Painted p = paint(testLook(), month(2005, 1), request(31));
    QCOMPARE(p.image.pixelColor(cellPoint(p, 5, 1)), Selected);
    QCOMPARE(p.image.pixelColor(cellPoint(p, 5, 2)), Back);
    QCOMPARE(countColour(p.image, numberArea(p, 5, 2), DayFont), 0);
    const Painted first = paint(testLook(), month(2005, 1), request(1));
    QCOMPARE(first.image.pixelColor(cellPoint(first, 0, 6)), Selected);
    QCOMPARE(first.image.pixelColor(cellPoint(first, 0, 5)), Back);
}

void TestMonthPainter::weekdayBarFromMonday()
{
    MonthLook look = testLook();
    look.WeekStartDay = 1;
    // A name far wider than the others shows where Monday is drawn.
    look.weekdayNames = {"S", "MMMMMMMM", "T", "W", "T", "F", "S"};
    // August 2004 starts on a Sunday: with Monday first, the 1st is in column 6.
    const Painted p = paint(look, month(2004, 8), request(1));
    QVERIFY(p.g.barH > 10);
    // The band is button face below the names' shadows' reach and above the line.
    QCOMPARE(p.image.pixelColor(p.g.cellW * 3 + p.g.cellW - 4, 2), Face);
    QCOMPARE(p.image.pixelColor(10, p.g.barH), QColor(Qt::black));
    const QRect col0(0, 0, p.g.cellW, p.g.barH);
    const QRect col1(p.g.cellW, 0, p.g.cellW, p.g.barH);
    QVERIFY(countColour(p.image, col0, WdayFont) > 4 * countColour(p.image, col1, WdayFont));
    QVERIFY(countColour(p.image, col0, QColor(128, 128, 128)) > 0); // the shadow
    QCOMPARE(p.image.pixelColor(cellPoint(p, 0, 6)), Selected);
}

void TestMonthPainter::noWeekdayBar()
{
    MonthLook look = testLook();
    look.UseWeekBar = false;
    const Painted p = paint(look, month(2004, 8), request(1));
    QCOMPARE(p.g.barH, 0);
    // Row 0's interior starts at the top edge: no band.
    QCOMPARE(p.image.pixelColor(p.g.cellW / 2, 0), Selected);
    QCOMPARE(p.image.pixelColor(p.g.cellW + p.g.cellW / 2, 0), Back);
}

void TestMonthPainter::monthNoteAreaHasNoDividers()
{
    MonthData d = month(2004, 3);
    d.notes[32] = "Month note";
    d.kinds[32] = KindNotes;
    const Painted p = paint(testLook(), d, request(1));
    const int y = p.g.barH + 5 * p.g.cellH + p.g.cellH / 2;
    for (int i = 4; i <= 6; ++i) {
        QVERIFY2(p.image.pixelColor(i * p.g.cellW, y) != QColor(Qt::black),
                 qPrintable(QString::number(i)));
        QVERIFY(p.image.pixelColor(i * p.g.cellW - 1, y) != QColor(192, 192, 192));
    }
    for (int i = 1; i <= 3; ++i)
        QCOMPARE(p.image.pixelColor(i * p.g.cellW, y), QColor(Qt::black));
    // Above row 5 the dividers are there.
    QCOMPARE(p.image.pixelColor(5 * p.g.cellW, y - p.g.cellH), QColor(Qt::black));
    // The month note is drawn in the area, without a selection colour.
    const QRect area(3 * p.g.cellW + 1, p.g.barH + 5 * p.g.cellH + 1, 4 * p.g.cellW - 2,
                     p.g.cellH - 2);
    QVERIFY(countColour(p.image, area, NoteFont) > 10);
    const Painted sel = paint(testLook(), d, request(32));
    QCOMPARE(countColour(sel.image, area, Selected), 0);
}

void TestMonthPainter::holidayBoxAndTitle()
{
    MonthLook look = testLook();
    look.HolidayShowBorder = true;
    look.HolidayChangeBack = true;
    look.HolidayShowTitle = true;
    look.HolTitlColor = QColor(0, 150, 150);
    look.HolBordColor = HolBorder;
    look.HolBackColor = HolBack;
    MonthData d = month(2004, 7); // Thursday 1st: the 4th in row 1, column 0
    d.holidays[4] = "Independence Day";
    d.holidays[5] = "A title far wider than any cell of this grid, drawn small and clipped";
    const Painted p = paint(look, d, request(20));
    const int x0 = 0, y0 = p.g.barH + p.g.cellH;
    QCOMPARE(p.image.pixelColor(x0 + 1, y0 + p.g.cellH / 2), HolBorder);
    QCOMPARE(p.image.pixelColor(x0 + p.g.cellW - 2, y0 + p.g.cellH / 2), HolBorder);
    QCOMPARE(p.image.pixelColor(x0 + p.g.cellW / 2, y0 + p.g.cellH - 4), HolBack);
    QVERIFY(countColour(p.image, cellRect(p, 1, 0), look.HolTitlColor) > 10);
    // A title too wide even at a quarter of the note size is clipped at its
    // cell: nothing of it reaches the next cell's interior.
    const QRect next = cellRect(p, 1, 2).adjusted(0, p.m.numberBoxH + 1, 0, 0);
    int touched = 0;
    for (int y = next.top(); y <= next.bottom(); ++y)
        for (int x = next.left(); x <= next.right(); ++x)
            touched += p.image.pixelColor(x, y) != Back;
    QCOMPARE(touched, 0);
    QVERIFY(countColour(p.image, cellRect(p, 1, 1), HolBorder) > 0);
}

void TestMonthPainter::notePositionsOnlyForSeveralNotes()
{
    MonthData d = month(2004, 3);
    d.notes[8] = "single note";
    d.kinds[8] = KindNotes;
    QStringList twelve;
    for (int i = 1; i <= 12; ++i)
        twelve << QStringLiteral("n%1").arg(i);
    d.notes[9] = twelve.join(test::NotesSep);
    d.kinds[9] = KindNotes;
    d.notes[10] = "first" + test::NotesSep + "two\r\nlines" + test::NotesSep + "third";
    d.kinds[10] = KindNotes;
    const Painted p = paint(testLook(), d, request(1), QSize(1000, 1400));
    QCOMPARE(p.positions.entries[8][1].y, 0);
    const auto &e = p.positions.entries[10];
    QVERIFY(e[1].y > p.g.barH + p.g.cellH);
    const int line = e[1].height;
    QVERIFY(line > 5);
    QCOMPARE(e[2].y, e[1].y + line);
    QCOMPARE(e[2].height, 2 * line);
    QCOMPARE(e[3].y, e[2].y + 2 * line);
    QCOMPARE(p.positions.entries[9][10].y, p.positions.entries[9][1].y + 9 * line);
    QCOMPARE(p.positions.noteAt(10, e[2].y + line), 2);
}

// A cell that cannot show all its notes says how many more it holds in its
// bottom-right corner; a cell whose notes all fit shows no count.
void TestMonthPainter::notesWithoutRoomAreCounted()
{
    MonthData d = month(2004, 3);
    QStringList twelve;
    for (int i = 1; i <= 12; ++i)
        twelve << QStringLiteral("n%1").arg(i);
    d.notes[9] = twelve.join(test::NotesSep);
    d.kinds[9] = KindNotes;
    d.notes[10] = "one" + test::NotesSep + "two";
    d.kinds[10] = KindNotes;
    const Painted p = paint(testLook(), d, request(1));
    // Row 1: the 9th is column 2, the 10th column 3.
    const QRect busy = cellRect(p, 1, 2);
    const int bottom = busy.top() - 1 + p.g.cellH - 2;
    int shown = 0;
    for (int n = 1; n <= 10; ++n)
        shown += p.positions.entries[9][n].y < bottom ? 1 : 0;
    QVERIFY2(shown >= 2 && shown < 12, qPrintable(QString::number(shown)));
    QCOMPARE(p.m.hiddenNotes[9], 12 - shown);
    QCOMPARE(p.m.hiddenNotes[10], 0);
    const auto corner = [&p](const QRect &cell) {
        return QRect(cell.right() - cell.width() / 4, cell.bottom() - p.g.cellH / 5,
                     cell.width() / 4, p.g.cellH / 5);
    };
    // Text is smoothed: its pixels lie near the notes colour.
    const auto ink = [&p](const QRect &r) {
        int n = 0;
        for (int y = r.top(); y <= r.bottom(); ++y)
            for (int x = r.left(); x <= r.right(); ++x) {
                const QColor c = p.image.pixelColor(x, y);
                n += std::abs(c.red() - NoteFont.red()) + std::abs(c.green() - NoteFont.green()) +
                         std::abs(c.blue() - NoteFont.blue()) <
                     120;
            }
        return n;
    };
    QVERIFY(ink(corner(busy)) > 5);
    QCOMPARE(ink(corner(cellRect(p, 1, 3))), 0);
}

void TestMonthPainter::lineLayoutCutsAtTheCellEdge()
{
    MonthLook look = testLook();
    look.DoWordWrap = false;
    MonthData d = month(2004, 3);
    d.notes[8] = QString(200, QLatin1Char('W'));
    d.kinds[8] = KindNotes;
    const Painted p = paint(look, d, request(1));
    const QRect cell = cellRect(p, 1, 1);
    // One line only: below the first text line the cell stays empty.
    const int lineBottom =
        cell.top() + p.m.numberBoxH + 2 * QFontMetrics(QFont("Arial", 12)).height();
    QCOMPARE(countColour(
                 p.image,
                 QRect(cell.left(), lineBottom + 10, cell.width(), cell.bottom() - lineBottom - 10),
                 NoteFont),
             0);
    QVERIFY(countColour(p.image, cell, NoteFont) > 20);
    QCOMPARE(countColour(p.image, cellRect(p, 1, 2), NoteFont), 0);
}

void TestMonthPainter::wordWrapFlowsOntoLines()
{
    MonthData d = month(2004, 3);
    d.notes[8] = QStringLiteral("alpha beta gamma delta epsilon zeta eta theta iota kappa");
    d.kinds[8] = KindNotes;
    const Painted p = paint(testLook(), d, request(1));
    const QRect cell = cellRect(p, 1, 1);
    // Several rows of the cell hold text.
    int rowsWithText = 0;
    for (int y = cell.top(); y <= cell.bottom(); ++y)
        rowsWithText += countColour(p.image, QRect(cell.left(), y, cell.width(), 1), NoteFont) > 0;
    QVERIFY2(rowsWithText > 2 * QFontMetrics(QFont("Arial", 10)).ascent(),
             qPrintable(QString::number(rowsWithText)));
    QCOMPARE(countColour(p.image, cellRect(p, 1, 2), NoteFont), 0);
}

void TestMonthPainter::selectionRepaintTouchesTwoCells()
{
    MonthPainter painter(testLook());
    QImage img(1000, 700, QImage::Format_RGB32);
    PaintRequest r = request(3);
    const GridGeometry g = painter.geometry(&img, 1000, 700, r.formW, r.formH, false);
    QPainter p(&img);
    painter.paintBackground(p, g, r.formW, r.formH, false);
    painter.paintCells(p, g, month(2004, 3), r, nullptr);
    // Poison a third cell; a selection repaint from 3 to 4 must not touch it.
    const QPoint poisoned(5 * g.cellW + 10, g.barH + 2 * g.cellH + g.cellH / 2);
    p.fillRect(QRect(poisoned, QSize(4, 4)), Qt::green);
    r.selectedDay = 4;
    r.previousDay = 3;
    r.partial = true;
    painter.paintCells(p, g, month(2004, 3), r, nullptr);
    p.end();
    // March 2004: 1st on Monday, so 3 is (0, 3) and 4 is (0, 4).
    QCOMPARE(img.pixelColor(3 * g.cellW + g.cellW / 2, g.barH + g.cellH - 5), Back);
    QCOMPARE(img.pixelColor(4 * g.cellW + g.cellW / 2, g.barH + g.cellH - 5), Selected);
    QCOMPARE(img.pixelColor(poisoned), QColor(Qt::green));
}

void TestMonthPainter::hoverRepaintUnderlinesOneNote()
{
    MonthPainter painter(testLook());
    MonthData d = month(2004, 3);
    d.notes[10] = "first" + test::NotesSep + "second" + test::NotesSep + "third";
    d.kinds[10] = KindNotes;
    QImage img(1000, 700, QImage::Format_RGB32);
    PaintRequest r = request(1);
    const GridGeometry g = painter.geometry(&img, 1000, 700, r.formW, r.formH, false);
    NotePositionTable pos;
    QPainter p(&img);
    painter.paintBackground(p, g, r.formW, r.formH, false);
    painter.paintCells(p, g, d, r, &pos);
    const QImage before = img.copy();
    r.partial = r.hover = true;
    r.hoverDay = 10;
    r.hoverNote = 2;
    painter.paintCells(p, g, d, r, &pos);
    p.end();
    // Only the second note's band changed (its underline).
    const auto &e = pos.entries[10];
    const QRect cell(3 * g.cellW + 1, g.barH + g.cellH + 1, g.cellW - 2, g.cellH - 2);
    auto changedRows = [&](int y1, int y2) {
        int n = 0;
        for (int y = y1; y < y2; ++y)
            for (int x = cell.left(); x <= cell.right(); ++x)
                n += before.pixel(x, y) != img.pixel(x, y);
        return n;
    };
    QCOMPARE(changedRows(cell.top(), e[2].y), 0);
    QVERIFY(changedRows(e[2].y, e[3].y) > 5);
    QCOMPARE(changedRows(e[3].y, cell.bottom()), 0);
}

void TestMonthPainter::miniMode()
{
    MonthLook look = testLook();
    look.ShowIcon = false;
    MonthData d = month(2004, 3);
    d.notes[10] = "a long note that is never drawn in mini mode";
    d.kinds[10] = KindNotes | KindSchedule;
    d.notes[32] = "month note";
    d.kinds[32] = KindNotes;
    PaintRequest r = request(10);
    r.mini = true;
    r.formW = 300;
    r.formH = 250;
    const Painted p = paint(look, d, r, QSize(300, 230));
    QCOMPARE(p.g.barH, 0);
    // Day 10 (row 1, column 3) is selected; its indicators take the number's colour.
    const QRect cell(3 * p.g.cellW + 1, p.g.cellH + 1, p.g.cellW - 2, p.g.cellH - 2);
    QVERIFY(countColour(p.image, cell, Hilit) > 3);
    QCOMPARE(countColour(p.image, cell, NoteFont), 0);
    // No month-note area: row 5 columns 3..6 stay plain and divided.
    QCOMPARE(p.image.pixelColor(5 * p.g.cellW, 5 * p.g.cellH + p.g.cellH / 2), QColor(Qt::black));
    QCOMPARE(
        countColour(p.image,
                    QRect(3 * p.g.cellW + 1, 5 * p.g.cellH + 1, 4 * p.g.cellW - 2, p.g.cellH - 2),
                    NoteFont),
        0);
}

void TestMonthPainter::selectedNumberNeverVanishes()
{
    // The default colours: white number on a white selected cell.
    MonthLook look = testLook();
    look.CdayBKCol = Qt::white;
    look.CdayHilitCol = Qt::white;
    look.cDrwBox = false;
    PaintRequest r = request(10);
    const Painted normal = paint(look, month(2004, 3), r);
    QVERIFY(countColour(normal.image, numberArea(normal, 1, 3), look.highlight) > 20);
    QCOMPARE(countColour(normal.image, numberArea(normal, 1, 4), look.highlight), 0);
    r.mini = true;
    r.formW = 300;
    r.formH = 250;
    const Painted mini = paint(look, month(2004, 3), r, QSize(300, 230));
    const QRect cell(3 * mini.g.cellW + 1, mini.g.cellH + 1, mini.g.cellW - 2, mini.g.cellH - 2);
    QVERIFY(countColour(mini.image, cell, look.highlight) > 20);
    QVERIFY(countColour(mini.image, cell, Qt::white) > 20);
}

TELLARO_GUI_TEST_MAIN(TestMonthPainter)
#include "tst_monthpainter.moc"
