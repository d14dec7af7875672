// The printed page of MonthPainter: the grid's cell rules at paper geometry.
#include "core/platform/twips.h"
#include "ui/calendar/monthpainter.h"
#include "ui/calendar/monthpainter_p.h"

#include "core/store/daydatakinds.h"
#include "core/store/notesyear.h"
#include "ui/widgets/textflow.h"

#include <QFontMetrics>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <optional>

namespace tellaro {

namespace {

// Pens of the printed page, in printer dots.
constexpr int LinePen = 3;
constexpr int HolidayPen = 4;

// The brush is cleared first, so only the edge is stroked and a background filled before the call
// stays visible inside the rectangle.
void outline(QPainter &p, const QRect &r, const QColor &colour, int width)
{
    p.setPen(QPen(colour, width));
    p.setBrush(Qt::NoBrush);
    p.drawRect(r);
}

} // namespace

// Offsets on the page are given in twips, 1440 to the inch, so that they keep their paper size on
// printers of different resolution. At 600 dpi the 5 twips used beside the weekday names come to
// about 2 dots.
int PageGeometry::across(double twips) const
{
    return TwipsToDots(twips, dpiX);
}

int PageGeometry::down(double twips) const
{
    return TwipsToDots(twips, dpiY);
}

// What one paintPage call shares with its helpers. It keeps references to the painter, geometry,
// request and data, so it must not outlive that call. paintPage has to fill in the offset, number
// box and fonts before the first cell is painted.
struct MonthPainter::PageContext
{
    PageContext(QPainter &painter, const PageGeometry &geometry, const PageRequest &req,
                const MonthData &monthData)
        : p(painter)
        , g(geometry)
        , r(req)
        , data(monthData)
    {}
    QPainter &p;
    const PageGeometry &g;
    const PageRequest &r;
    const MonthData &data;
    int offset = 0;
    int length = 0;
    QFont dayFont;
    int numberBoxW = 0;
    int numberBoxH = 0;
    int halfO = 0;
    double noteSize = 0; // the printed note size
    QFont notesFont;     // CalNFont at the printed note size
    QFont letterFont;    // the "S" and "A" marks: Arial at the printed note size
    // Note text fonts: the notes font and the five labels at their printed sizes.
    std::array<std::optional<TextFont>, 6> textFonts;
    std::array<QFont, 5> labelFonts;

    // Takes the label number, with -1 for unlabelled text: -1 lands in slot 0, labels 0 to 4 in
    // slots 1 to 5. A font is measured on the page's device at first use and then kept, so
    // notesFont and labelFonts must be final before the first call.
    TextFont &textFont(int label)
    {
        std::optional<TextFont> &t = textFonts[label + 1];
        if (!t)
            t.emplace(label < 0 ? notesFont : labelFonts[label], p.device());
        return *t;
    }
};

// Works out the page layout from margins given in inches and from font heights measured on the
// target device. paintPage builds the title and weekday fonts again with the same arguments; if
// the two places differ, the text no longer fits the bands reserved here.
PageGeometry MonthPainter::pageGeometry(QPaintDevice *device, const QSize &printable,
                                        const PageRequest &request) const
{
    const PrintOptions &o = request.options;
    PageGeometry g;
    g.dpiX = device->logicalDpiX();
    g.dpiY = device->logicalDpiY();
    g.left = static_cast<int>(std::lround(o.marginLeft * g.dpiX));
    g.top = static_cast<int>(std::lround(o.marginTop * g.dpiY));
    g.width = printable.width() - g.left - static_cast<int>(std::lround(o.marginRight * g.dpiX));
    g.height = printable.height() - g.top - static_cast<int>(std::lround(o.marginBottom * g.dpiY));
    // Margins that use up the paper end the calculation before any font is measured. The cell
    // sizes are then not computed, and paintPage tests g.printable() before it uses the geometry.
    if (g.width <= 0 || g.height <= 0)
        return g;
    const QFont title = makeFont(m_look.MonthFontName,
                                 PrintedFontSize(m_look.MonthFontSize * 1.5, o.scale),
                                 m_look.MonthFontBold, m_look.MonthFontItal);
    g.barTop = g.top + QFontMetrics(title, device).height() + g.down(5);
    if (m_look.UseWeekBar) {
        const QFont wd = makeFont(m_look.WdayFontName, PrintedFontSize(m_look.WdayFontSize, o.scale),
                                  m_look.WdayFontBold, m_look.WdayFontItal);
        g.barH = QFontMetrics(wd, device).height();
    }
    g.gridTop = g.barTop + g.barH;
    g.gridBottom = g.top + g.height;
    // The division remainder goes to extraW, which widens the last column: a width of 4203 dots
    // gives cells of 600 and an extraW of 3. The remainder of the height is not handed to a row,
    // and a heading taller than the page gives a cell height of 0 instead of a negative one.
    g.cellW = g.width / 7;
    g.extraW = g.width % 7;
    g.cellH = std::max(0, (g.gridBottom - g.gridTop) / 6);
    return g;
}

// Prints from back to front: heading, weekday bar, day cells, month note, and the grid lines last
// so that the cell fills cannot cover them. The number size is settled before the cells because
// their marks and notes are placed by numberBoxW and numberBoxH.
void MonthPainter::paintPage(QPainter &p, const PageGeometry &g, const PageRequest &request,
                             const MonthData &data) const
{
    const QDate first(data.year, data.month, 1);
    if (!g.printable() || !first.isValid())
        return;
    const int scale = request.options.scale;
    PageContext c(p, g, request, data);
    c.length = first.daysInMonth();
    // Qt counts Monday as 1 and Sunday as 7, while the offset is worked out from Sunday as 1. A
    // month starting on Wednesday passes 3 % 7 + 1 = 4, one starting on Sunday 7 % 7 + 1 = 1.
    c.offset = FirstCellOffset(first.dayOfWeek() % 7 + 1, m_look.WeekStartDay);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);

    if (!request.dateStamp.isEmpty()) {
        const QFont f = makeFont(m_look.CalNFontName, PrintedFontSize(m_look.CalNFontSize, scale),
                                 false, false);
        p.setFont(f);
        p.setPen(Qt::black);
        p.drawText(g.left, g.top + QFontMetrics(f, p.device()).ascent(), request.dateStamp);
    }

    const QFont titleFont = makeFont(m_look.MonthFontName,
                                     PrintedFontSize(m_look.MonthFontSize * 1.5, scale),
                                     m_look.MonthFontBold, m_look.MonthFontItal);
    const QFontMetrics titleFm(titleFont, p.device());
    p.setFont(titleFont);
    p.setPen(m_look.MonthFontCol);
    p.drawText(g.left + g.width / 2 - titleFm.horizontalAdvance(request.title) / 2,
               g.top + titleFm.ascent(), request.title);

    if (m_look.UseWeekBar) {
        const QFont wd = makeFont(m_look.WdayFontName, PrintedFontSize(m_look.WdayFontSize, scale),
                                  m_look.WdayFontBold, m_look.WdayFontItal);
        const QFontMetrics fm(wd, p.device());
        // The rectangle is built from two corner points and so includes the row barTop + barH.
        // That row is gridTop, which lets the bar meet the grid without a gap.
        const QRect band(QPoint(g.left, g.barTop), QPoint(g.left + g.width - 1, g.barTop + g.barH));
        p.fillRect(band, m_look.light3D);
        outline(p, band, Qt::black, LinePen);
        p.setFont(wd);
        p.setPen(m_look.WdayFontCol);
        for (int col = 0; col < 7; ++col) {
            const QString name = m_look.weekdayNames.value((col + m_look.WeekStartDay) % 7);
            const int width = fm.horizontalAdvance(name);
            const int base = g.left + col * g.cellW + g.across(5);
            int x = base;
            // Alignment 1 sets the name to the right and 2 centres it; other values leave it at
            // the left with an inset of 5 twips.
            if (m_look.WdayAlign == 1)
                x = base + g.cellW - (width + 1);
            else if (m_look.WdayAlign == 2)
                x = base + g.cellW / 2 - width / 2;
            p.drawText(x, g.barTop + fm.ascent(), name);
        }
    }

    // Day numbers: the largest size up to the configured one at which "30"
    // takes at most half a cell each way.
    double size = std::max(1L, std::lround(m_look.CdayFontSize));
    for (;;) {
        c.dayFont = makeFont(m_look.CdayFontName, PrintedFontSize(size, scale),
                             m_look.CdayFontBold, m_look.CdayFontItal);
        const QFontMetrics fm(c.dayFont, p.device());
        const QString thirty = QStringLiteral("30");
        // The test for a size above 1 is what ends the loop: size 1 is accepted even if "30" is
        // still too large for half a cell.
        if (size > 1 && (fm.horizontalAdvance(thirty) > g.cellW / 2 || fm.height() > g.cellH / 2)) {
            size -= 1;
            continue;
        }
        // The box is as wide as the widest number from 10 to 30 or as the font is high, whichever
        // is more, plus 4 twips. A narrow typeface therefore still gets a box at least as wide as
        // it is high.
        int largest = 0;
        for (int d = 10; d <= 30; ++d)
            largest = std::max({largest, fm.horizontalAdvance(QString::number(d)), fm.height()});
        c.numberBoxW = largest + g.across(4);
        c.numberBoxH = fm.height();
        break;
    }
    c.noteSize = PrintedFontSize(double(std::lround(m_look.CalNFontSize)), scale);
    // Half the width of an "O" in the day number typeface at note size serves as the horizontal
    // inset of the letter marks.
    c.halfO = QFontMetrics(makeFont(m_look.CdayFontName, c.noteSize, false, false), p.device())
                  .horizontalAdvance(QLatin1Char('O')) /
              2;
    c.notesFont = makeFont(m_look.CalNFontName, c.noteSize, m_look.CalNFontBold,
                           m_look.CalNFontItal);
    c.letterFont = makeFont(QStringLiteral("Arial"), c.noteSize, false, false);
    for (int i = 0; i < 5; ++i) {
        const LabelStyle &s = m_look.labels[i];
        c.labelFonts[i] =
            makeFont(s.fontName, PrintedFontSize(s.size, scale), s.bold, s.italic);
    }

    // Each day replaces the clip rectangle of the day before, so the order of the days does not
    // matter, but the last clip is still set when the loop ends.
    for (int d = 1; d <= c.length; ++d)
        paintPageDay(c, d);
    if (!request.blank)
        paintPageMonthNote(c);
    // The clip of the last cell or of the month note is still active here and would cut off nearly
    // the whole grid.
    p.setClipping(false);
    paintPageGrid(c);
    p.restore();
}

// Paints one day from its background up to its notes. The cell index counts from the top left:
// with an offset of 3, day 15 is cell 17, which is row 2, column 3.
void MonthPainter::paintPageDay(PageContext &c, int d) const
{
    QPainter &p = c.p;
    const PageGeometry &g = c.g;
    const PrintOptions &o = c.r.options;
    const int cell = c.offset + d - 1;
    const int col = cell % 7;
    const int cellLeft = g.left + col * g.cellW;
    const int x0 = cellLeft + g.across(4);
    const int y0 = g.gridTop + (cell / 7) * g.cellH;
    // Nothing of a cell reaches into its neighbours.
    p.setClipRect(QRect(cellLeft, y0, g.cellW + (col == 6 ? g.extraW : 0), g.cellH));

    const QString &entry = c.data.notes[d];
    const int kinds = c.data.kinds[d];
    // Either sign is enough: the kind bit set without any text, or text without the bit.
    const bool hasNotes = (kinds & KindNotes) || !entry.isEmpty();
    const int label = hasNotes ? NoteLabel(entry) : -1;
    // An excluded label takes the day's notes out of the page; its marks and
    // holiday stay.
    const bool excluded = label >= 0 && label == o.excludedLabel;
    const bool labelled = label >= 0 && !excluded && !c.r.blank;

    p.fillRect(QRect(QPoint(x0 + g.across(2), y0 + g.down(1)),
                     QPoint(x0 + g.cellW - g.across(2), y0 + g.cellH - g.down(2))),
               labelled ? m_look.labels[label].back : m_look.CalBKCol);

    const QString &holiday = c.data.holidays[d];
    if (!holiday.isEmpty() && (m_look.HolidayShowBorder || m_look.HolidayChangeBack)) {
        const QRect box(QPoint(x0 + g.across(4), y0 + g.down(3)),
                        QPoint(x0 + g.cellW - g.across(4), y0 + g.cellH - g.down(4)));
        if (m_look.HolidayChangeBack)
            p.fillRect(box, m_look.HolBackColor);
        // The frame is drawn even if only the background change is switched on. It then takes the
        // background colour, so the holiday box has the same outer size in both cases.
        outline(p, box, m_look.HolidayShowBorder ? m_look.HolBordColor : m_look.HolBackColor,
                HolidayPen);
    }
    if (m_look.cDrwBox)
        outline(p, QRect(QPoint(x0, y0), QPoint(x0 + c.numberBoxW, y0 + c.numberBoxH)), Qt::black,
                LinePen);
    const QFontMetrics dayFm(c.dayFont, p.device());
    const QString number = QString::number(d);
    p.setFont(c.dayFont);
    p.setPen(labelled ? m_look.labels[label].fore : m_look.CdayFontCol);
    p.drawText(x0 + c.numberBoxW / 2 - dayFm.horizontalAdvance(number) / 2, y0 + dayFm.ascent(),
               number);
    // A blank page keeps the number, the number box and the holiday colours, but gets no marks,
    // holiday title or notes.
    if (c.r.blank)
        return;

    const QFontMetrics letterFm(c.letterFont, p.device());
    const int markY = y0 + g.down(2) + letterFm.ascent();
    const bool schedule = (kinds & KindSchedule) && o.scheduleMarks;
    p.setPen(Qt::black);
    // The marks sit in slots one number box height wide, counted from the right edge: "A" in the
    // first, "S" in the second and "N" in the third. The "A" is bold when no "S" is printed beside
    // it.
    if (schedule) {
        p.setFont(c.letterFont);
        p.drawText(x0 + g.cellW - 2 * c.numberBoxH - g.across(4) + c.halfO + g.across(2), markY,
                   QStringLiteral("S"));
    }
    if ((kinds & KindAudio) && o.audioMarks) {
        QFont f = c.letterFont;
        f.setBold(!schedule);
        p.setFont(f);
        p.drawText(x0 + g.cellW - c.numberBoxH - g.across(2) + c.halfO, markY, QStringLiteral("A"));
    }

    Cursor cur{x0 + g.across(2), y0 + c.numberBoxH + g.down(1)};
    if (!holiday.isEmpty() && m_look.HolidayShowTitle) {
        // Factor 0.975 down in steps of 0.05 while the title is too wide,
        // at least 0.225: as fortieths, 39 down to 9.
        QFont f;
        for (int k = 39;; k -= 2) {
            f = makeFont(m_look.CalNFontName, c.noteSize * k / 40.0, m_look.CalNFontBold,
                         m_look.CalNFontItal);
            if (QFontMetrics(f, p.device()).horizontalAdvance(holiday) <= g.cellW + g.across(5) ||
                k <= 10)
                break;
        }
        f.setUnderline(m_look.HolidayUL);
        const QFontMetrics fm(f, p.device());
        p.setFont(f);
        p.setPen(m_look.HolTitlColor);
        p.drawText(cur.x, cur.y + fm.ascent(), holiday);
        // Moves the cursor below the title so that the notes start under it. Without a title they
        // start right below the number box.
        cur.y += fm.height();
    }
    if (!hasNotes || excluded)
        return;
    if (!m_look.DispNote) {
        QFont f = c.notesFont;
        p.setFont(f);
        p.setPen(m_look.CalNFontCol);
        p.drawText(x0 + g.cellW - 3 * c.numberBoxH - g.across(6) + c.halfO,
                   y0 + g.down(2) + QFontMetrics(f, p.device()).ascent(), QStringLiteral("N"));
        return;
    }
    const TextArea area{x0 + g.across(2), x0 + g.cellW, y0 + g.cellH - g.down(2), true};
    paintPageNotes(c, entry, cur, area);
}

// Prints the notes of an entry one below the other, starting at the cursor and returning each to
// the same left edge. Word wrap applies to an entry with a single note; several notes are laid out
// by their own line breaks.
void MonthPainter::paintPageNotes(PageContext &c, const QString &entry, Cursor &cur,
                                  const TextArea &area) const
{
    QPainter &p = c.p;
    const bool several = entry.contains(NoteSeparator());
    const QStringList notes = several ? SplitNotes(entry) : QStringList{entry};
    const int startX = cur.x;
    for (int n = 0; n < notes.size(); ++n) {
        const QString &note = notes.at(n);
        const int label = NoteLabel(note);
        TextFont &font = c.textFont(label);
        const QColor colour = label >= 0 ? m_look.labels[label].fore : m_look.CalNFontCol;
        const QString text = label >= 0 ? note.mid(4) : note;
        cur.x = startX;
        if (!several && m_look.DoWordWrap) {
            // Only whole lines above the bottom limit are printed.
            if (!area.fits(cur.y, font.height))
                break;
            p.setFont(font.font);
            p.setPen(colour);
            TextFlow flow(text);
            const TextFlow::Box box{area.left, area.right, cur.y,
                                    area.bottom - font.height - 1, font.height};
            // One line height is taken off because the end of the loop adds it again. If the flow
            // ends at 500 with lines of 40, the cursor goes to 460 and then back to 500.
            cur.y = flow.flow(&p, font.fm, box).bottom - font.height;
        } else {
            layoutLines(p, font, colour, text, cur, area, false);
        }
        cur.y += font.height;
    }
}

// Uses columns 3 to 6 of the last row. With an offset of at most 6 and 31 days the last day is
// cell 36, row 5, column 1, so days and month note do not collide.
void MonthPainter::paintPageMonthNote(PageContext &c) const
{
    QPainter &p = c.p;
    const PageGeometry &g = c.g;
    const QString &entry = c.data.notes[32];
    const bool hasNote = (c.data.kinds[32] & KindNotes) || !entry.isEmpty();
    const bool audio = (c.data.kinds[32] & KindAudio) && c.r.options.audioMarks;
    if (!hasNote && !(c.data.kinds[32] & KindAudio))
        return;
    const int x0 = g.left + 3 * g.cellW;
    const int y0 = g.gridTop + 5 * g.cellH;
    const int label = hasNote ? NoteLabel(entry) : -1;
    const QRect box(QPoint(x0 + g.across(2), y0 + g.down(2)),
                    QPoint(x0 + 4 * g.cellW + g.extraW - g.across(2), y0 + g.cellH));
    p.setClipRect(box);
    p.fillRect(box, label >= 0 ? m_look.labels[label].back : m_look.CalBKCol);

    const QFontMetrics fm(c.notesFont, p.device());
    p.setFont(c.notesFont);
    p.setPen(m_look.CalNFontCol);
    Cursor cur{x0 + g.across(2), y0};
    const int letterY = y0 + g.down(2) + fm.ascent();
    // The marks are set from left to right and push the cursor along, so the "A" stands after an
    // "N" or takes its place at the left.
    if (!m_look.DispNote && hasNote) {
        const int x = x0 + c.halfO + g.across(4);
        p.drawText(x, letterY, QStringLiteral("N"));
        cur.x = x + fm.horizontalAdvance(QLatin1Char('N')) + 2 * c.halfO;
    }
    if (audio) {
        const int x = cur.x + c.halfO;
        p.drawText(x, letterY, QStringLiteral("A"));
        cur.x = x + fm.horizontalAdvance(QLatin1Char('A')) + 2 * c.halfO;
        cur.y = y0 + g.down(2) + c.numberBoxH / 4;
    }
    if (!m_look.DispNote || entry.isEmpty())
        return;
    // The left edge is the cursor after the marks, which keeps the later lines of the note clear
    // of them as well, not just the first one.
    const TextArea area{cur.x, x0 + 4 * g.cellW, y0 + g.cellH - g.down(2), true};
    paintPageNotes(c, entry, cur, area);
}

void MonthPainter::paintPageGrid(PageContext &c) const
{
    QPainter &p = c.p;
    const PageGeometry &g = c.g;
    p.setPen(QPen(Qt::black, LinePen));
    // With a weekday bar the vertical lines end 4 twips higher, as twice this value is taken off
    // their lower end.
    const int b = m_look.UseWeekBar ? g.down(2) : 0;
    for (int i = 0; i <= 7; ++i) {
        const int x = g.left + i * g.cellW;
        // The month-note area (row 5, columns 3 to 6) has no inner dividers.
        const int bottom = (i >= 4 && i <= 6) ? g.gridBottom - g.cellH - 2 * b : g.gridBottom - 2 * b;
        p.drawLine(x, g.gridTop, x, bottom);
    }
    for (int i = 0; i <= 6; ++i) {
        const int y = g.gridTop + i * g.cellH;
        p.drawLine(g.left, y, g.left + g.width, y);
    }
}

} // namespace tellaro
