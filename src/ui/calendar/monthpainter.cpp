/*
 * Draws a month on screen, either as full cells with notes or in a mini mode with numbers and
 * small marks. The caller gets a GridGeometry from geometry() and passes it to paintBackground()
 * for the bar and grid lines, then to paintCells() for the contents. paintCells() collects its
 * working state in a Context, lets fitFonts() choose sizes from the form and cell size, and then
 * paints the days and the month note. The look, the indicator pictures and a cache of rendered
 * pictures last between paints. Partial requests repaint only the days that includes() lets
 * through.
 */
#include "ui/calendar/monthpainter.h"
#include "ui/calendar/monthpainter_p.h"

#include "core/store/notesyear.h"
#include "ui/widgets/lookfont.h"

#include <QFontMetrics>
#include <QImageReader>
#include <QPaintDevice>
#include <QPainter>
#include <algorithm>
#include <cmath>
#include <optional>

namespace tellaro {

namespace {

// Real to whole number with halves to the even neighbour.
int roundEven(double v)
{
    // Under the default rounding mode halves go to the even neighbour: 6.5 gives 6 and 7.5 gives
    // 8, where lround would give 7 and 8.
    return static_cast<int>(std::nearbyint(v));
}

bool isBreak(QChar ch)
{
    return ch == QLatin1Char('\r') || ch == QLatin1Char('\n');
}

// Lines of a text as the layouts count them: CR LF, a lone CR and a lone LF
// each end one line.
int lineCount(const QString &text)
{
    // Counting starts at 1, so an empty text has one line and a break at the end opens another:
    // "a" followed by LF counts as 2. paintNotes turns this count into the height of a note.
    int lines = 1;
    const int n = text.size();
    for (int i = 0; i < n; ++i) {
        const QChar ch = text.at(i);
        if (ch == QLatin1Char('\r')) {
            ++lines;
            if (i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else if (ch == QLatin1Char('\n')) {
            ++lines;
        }
    }
    return lines;
}

// Both corners belong to the frame. drawRect strokes the right edge at x plus width, so x1 = 10
// and x2 = 20 give a width of 10 and a line on pixel 20. Pen width 0 is cosmetic: one pixel wide
// under any painter scaling.
void outlineRect(QPainter &p, int x1, int y1, int x2, int y2, const QColor &colour)
{
    p.setPen(QPen(colour, 0));
    p.setBrush(Qt::NoBrush);
    p.drawRect(QRect(x1, y1, x2 - x1, y2 - y1));
}

void hLine(QPainter &p, int x1, int x2, int y, const QColor &colour)
{
    p.setPen(QPen(colour, 0));
    p.drawLine(x1, y, x2, y);
}

void vLine(QPainter &p, int x, int y1, int y2, const QColor &colour)
{
    p.setPen(QPen(colour, 0));
    p.drawLine(x, y1, x, y2);
}

} // namespace

// Turns a status into an index for the five label styles. Statuses above 4 fall back to label 0,
// so 7 becomes 0 and 3 stays 3. A negative status passes through and means to the callers that the
// note has no label.
int NoteLabel(const QString &note)
{
    const int status = NoteStatus(note);
    return status > 4 ? 0 : status;
}

// Working state of one paintCells call. It refers to the caller's objects instead of copying them,
// so it must not be kept after the call.
struct MonthPainter::Context
{
    Context(QPainter &painter, const GridGeometry &geometry, const MonthData &monthData,
            const PaintRequest &request, NotePositionTable *table)
        : p(painter)
        , g(geometry)
        , data(monthData)
        , r(request)
        , positions(table)
    {}
    QPainter &p;
    const GridGeometry &g;
    const MonthData &data;
    const PaintRequest &r;
    // May be null, in which case no note positions are recorded.
    NotePositionTable *positions;
    int firstWeekday = 1;
    int length = 0;
    int offset = 0;
    // Form width plus height divided by 120 in whole numbers; the font sizes of normal mode are
    // multiples of it.
    int base = 0;
    QFont dayFont;
    QFont notesFont;
    QFont letterFont;   // indicator letters: Arial bold at the notes size
    QFont miniNoteFont; // mini mode indicators
    std::array<QFont, 5> labelFonts;
    PaintMetrics m;
    QColor back; // the cell's background under its notes
    // Fonts of note text, measured once per paint: the notes font, the five
    // label fonts and the notes font without bold (month note).
    std::array<std::optional<TextFont>, 7> textFonts;

    // Index 0 is the notes font, 1 to 5 are labels 0 to 4, and 6 is the notes font without bold.
    // The first request fixes the font for the rest of the paint, so this may be called only after
    // fitFonts.
    TextFont &textFont(int index)
    {
        std::optional<TextFont> &t = textFonts[index];
        if (!t) {
            const QFont f = index == 0   ? notesFont
                            : index == 6 ? [this] {
                                  QFont plain = notesFont;
                                  plain.setBold(false);
                                  return plain;
                              }()
                                         : labelFonts[index - 1];
            t.emplace(f, p.device());
        }
        return *t;
    }
};

MonthPainter::MonthPainter(const MonthLook &look)
    : m_look(look)
{}

void MonthPainter::setLook(const MonthLook &look)
{
    m_look = look;
}

// Replaces just the raster pictures. Where a file name is set for the same index, drawIndicator
// still tries the file first.
void MonthPainter::setIndicators(const std::array<QImage, 4> &pictures)
{
    m_indicators = pictures;
}

void MonthPainter::setIndicatorFiles(const std::array<QString, 4> &files)
{
    m_indicatorFiles = files;
    // The cache keys hold the picture's index and size but not its file name, so pictures rendered
    // from the earlier files would otherwise be found again.
    m_rendered.clear();
    for (size_t i = 0; i < files.size(); ++i) {
        QImageReader reader(files[i]);
        // Read at the file's own size, this picture supplies the proportions and is the fallback
        // if scaled rendering fails. A file that cannot be read leaves a null image, which
        // drawIndicator skips.
        m_indicators[i] = reader.read().convertToFormat(QImage::Format_ARGB32_Premultiplied);
    }
}

// The position in the array is the index drawIndicator uses: 0 for notes, 1 for schedule, 2 for
// audio. Index 0 yields indicator17.svg and index 3 yields indicator20.svg.
std::array<QString, 4> IndicatorPictureFiles()
{
    std::array<QString, 4> files;
    for (int i = 0; i < 4; ++i)
        files[size_t(i)] = QStringLiteral(":/calendar/indicator%1.svg").arg(17 + i);
    return files;
}

bool MonthPainter::hasIndicators() const
{
    return !m_indicators[0].isNull();
}

QFont MonthPainter::makeFont(const QString &name, double size, bool bold, bool italic) const
{
    return LookFont(name, size, bold, italic);
}

QFont MonthPainter::weekdayFont(int formW, int formH) const
{
    // The division by 180 is done in whole numbers, so the size grows in steps as the form is
    // enlarged. A form of 800 by 600 gives 1400 / 180 = 7, and a configured size of 10 then
    // becomes 7.0.
    const double size = ((formW + formH) / 180) * m_look.WdayFontSize / 10.0;
    return makeFont(m_look.WdayFontName, size, m_look.WdayFontBold, m_look.WdayFontItal);
}

// The bar height comes from the weekday font, which depends on the form size. paintBackground must
// get the same formW and formH, or its text will not match the bar measured here. Mini mode has no
// bar.
GridGeometry MonthPainter::geometry(QPaintDevice *device, int w, int h, int formW, int formH,
                                    bool mini) const
{
    int barH = 0;
    if (m_look.UseWeekBar && !mini)
        barH = QFontMetrics(weekdayFont(formW, formH), device).height();
    return GridGeometry::compute(w, h, barH);
}

// With barOnly just the weekday bar is redrawn and the cells keep their contents; in mini mode,
// which has no bar, nothing is drawn then.
void MonthPainter::paintBackground(QPainter &p, const GridGeometry &g, int formW, int formH,
                                   bool mini, bool barOnly) const
{
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    const QColor black(Qt::black);
    const QColor grey3D(192, 192, 192);
    if (!barOnly)
        p.fillRect(0, 0, g.surfaceW, g.surfaceH, m_look.CalBKCol);

    if (mini) {
        if (!barOnly) {
            for (int i = 1; i <= 6; ++i) {
                if (m_look.cDrw3DL)
                    vLine(p, i * g.cellW - 1, 0, g.surfaceH, grey3D);
                vLine(p, i * g.cellW, 0, g.surfaceH, black);
            }
            for (int i = 1; i <= 5; ++i) {
                if (m_look.cDrw3DL)
                    hLine(p, 0, g.surfaceW, i * g.cellH - 1, grey3D);
                hLine(p, 0, g.surfaceW, i * g.cellH, black);
            }
        }
        p.restore();
        return;
    }

    const bool bar = m_look.UseWeekBar && g.barH > 0;
    QFont wdFont;
    if (bar) {
        wdFont = weekdayFont(formW, formH);
        p.fillRect(0, 0, g.surfaceW, g.barH, m_look.buttonFace);
        hLine(p, 0, g.surfaceW, g.barH, m_look.infoText);
    }
    const QFontMetrics wdFm(wdFont, p.device());
    for (int i = 0; i <= 6; ++i) {
        if (bar) {
            // The look's list of names is read starting at WeekStartDay and wraps round: with a
            // start of 1, column 6 shows name 0.
            const QString name = m_look.weekdayNames.value((m_look.WeekStartDay + i) % 7);
            const int width = wdFm.horizontalAdvance(name);
            // With cells 100 wide and a name 30 wide, column 2 starts its text at 202 when set
            // left, at 268 when set right and at 237 when centred.
            int x = i * g.cellW + 2;
            if (m_look.WdayAlign == 1)
                x = (i + 1) * g.cellW - width - 2;
            else if (m_look.WdayAlign == 2)
                x = i * g.cellW + 2 + g.cellW / 2 - width / 2;
            p.setFont(wdFont);
            // A grey copy one pixel lower is drawn first and the name over it, which gives the
            // text a shadow. In the other order the grey would cover the name.
            p.setPen(QColor(128, 128, 128));
            p.drawText(x, 1 + wdFm.ascent(), name);
            p.setPen(m_look.WdayFontCol);
            p.drawText(x, wdFm.ascent(), name);
        }
        if (barOnly || i == 0)
            continue;
        const int x = i * g.cellW;
        // The month-note area (row 5, columns 3 to 6) has no inner dividers.
        const int bottom = i >= 4 ? g.surfaceH - (g.cellH + 2) : g.surfaceH;
        if (m_look.cDrw3DL)
            vLine(p, x - 1, g.barH, bottom, grey3D);
        vLine(p, x, g.barH, bottom, black);
        // The same counter serves both directions: six vertical dividers but only five horizontal
        // ones, since six rows have five boundaries between them.
        if (i <= 5) {
            const int y = i * g.cellH + g.barH;
            if (m_look.cDrw3DL)
                hLine(p, 0, g.surfaceW, y - 1, grey3D);
            hLine(p, 0, g.surfaceW, y, black);
        }
    }
    p.restore();
}

// Chooses the font sizes and the measures that the cell painters place things by. c.length must be
// set beforehand, because the widths of the numbers from 10 up to the last day are measured.
void MonthPainter::fitFonts(Context &c) const
{
    QPaintDevice *dev = c.p.device();
    const int formSum = c.r.formW + c.r.formH;
    c.base = formSum / 120;
    // base was cut to a whole number before this step. A form sum of 1400 gives a base of 11, and
    // a configured day size of 12 becomes 11 * 12 / 15 = 8.8.
    double daySize = c.base * m_look.CdayFontSize / 15.0;
    double notesSize = c.base * m_look.CalNFontSize / 15.0;
    double miniNoteSize = 0;
    if (c.r.mini) {
        // Mini mode ignores the configured sizes and goes by the form alone: a sum of 1400 gives
        // 2800 / 90 = 31 for the number and 2800 / 120 = 23 for the marks, both cut to whole
        // numbers.
        daySize = formSum * 2 / 90;
        miniNoteSize = formSum * 2 / 120;
    }
    const int halfCellH = c.g.cellH / 2;
    const int halfCellW = c.g.cellW / 2;
    int maxW = 0;
    // Shrinks the number by whole steps until it takes at most half the cell's height and, in
    // normal mode, half its width as well. The lower limits on the size end the loop in tiny
    // cells, where the number may stay larger than that.
    for (;;) {
        c.dayFont =
            makeFont(m_look.CdayFontName, daySize, m_look.CdayFontBold, m_look.CdayFontItal);
        const QFontMetrics fm(c.dayFont, dev);
        c.m.numberBoxH = fm.height();
        if (c.m.numberBoxH > halfCellH && daySize > 1) {
            daySize -= 1;
            continue;
        }
        if (c.r.mini)
            break;
        maxW = 0;
        for (int d = 10; d <= c.length; ++d)
            maxW = std::max(maxW, fm.horizontalAdvance(QString::number(d)));
        if (daySize > 2 && maxW > halfCellW) {
            daySize -= 1;
            continue;
        }
        break;
    }
    c.m.dayFontSize = daySize;
    c.m.notesFontSize = notesSize;
    c.m.numberBoxW = maxW + 4;
    // A cell 100 wide gives a picture width of 15 in normal mode (100 / 6.5 = 15.4) and 29 in mini
    // mode (100 / 3.5 = 28.6).
    c.m.indicatorW = roundEven(c.g.cellW / (c.r.mini ? 3.5 : 6.5));
    c.notesFont =
        makeFont(m_look.CalNFontName, notesSize, m_look.CalNFontBold, m_look.CalNFontItal);
    c.letterFont = makeFont(QStringLiteral("Arial"), notesSize, true, false);
    c.m.halfO = QFontMetrics(makeFont(m_look.CdayFontName, notesSize, false, false), dev)
                    .horizontalAdvance(QLatin1Char('O')) /
                2;
    if (c.r.mini)
        c.miniNoteFont =
            makeFont(m_look.CalNFontName, miniNoteSize, m_look.CalNFontBold, m_look.CalNFontItal);
    for (int i = 0; i < 5; ++i) {
        const LabelStyle &s = m_look.labels[i];
        c.labelFonts[i] = makeFont(s.fontName, double(c.base) * s.size / 15.0, s.bold, s.italic);
    }
}

// Decides which days a partial paint touches. Without hover, and in mini mode, these are the newly
// and the previously selected day. While the mouse moves, the selected day is repainted only if
// the mouse entered or left it: with day 5 selected and the mouse going from 5 to 6, both 5 and 6
// are painted.
bool MonthPainter::includes(const Context &c, int day) const
{
    const PaintRequest &r = c.r;
    if (!r.partial)
        return true;
    if (!r.hover || r.mini)
        return day == r.selectedDay || day == r.previousDay;
    return day == r.hoverDay || (day == r.previousDay && r.previousDay != r.selectedDay) ||
           (day == r.selectedDay && (day == r.hoverDay || day == r.previousHoverDay));
}

// Paints the contents of the grid and returns the measures it used. An invalid month or a cell
// without area returns default measures, with nothing painted and the position table left as it
// was.
PaintMetrics MonthPainter::paintCells(QPainter &p, const GridGeometry &g, const MonthData &data,
                                      const PaintRequest &request,
                                      NotePositionTable *positions) const
{
    Context c(p, g, data, request, positions);
    const QDate first(data.year, data.month, 1);
    if (!first.isValid() || g.cellW <= 0 || g.cellH <= 0)
        return c.m;
    c.firstWeekday = first.dayOfWeek() % 7 + 1;
    // The length has to be known before fitFonts runs, and the offset before the first cell is
    // placed.
    c.length = first.daysInMonth();
    c.offset = FirstCellOffset(c.firstWeekday, m_look.WeekStartDay);
    p.save();
    p.setRenderHint(QPainter::Antialiasing, false);
    p.setRenderHint(QPainter::SmoothPixmapTransform, true);
    fitFonts(c);
    for (int d = 1; d <= c.length; ++d) {
        if (request.mini)
            paintMiniDay(c, d);
        else
            paintDay(c, d);
    }
    if (!request.mini)
        paintMonthNote(c);
    else if (positions)
        positions->clearDay(32);
    p.setClipping(false);
    p.restore();
    return c.m;
}

// Draws one mark, as a picture in a box at x, y or as a letter at letterX, depending on ShowIcon.
// Callers may pass 0 for the position that the current setting does not use.
void MonthPainter::drawIndicator(Context &c, int which, int x, int y, int letterX,
                                 const QColor &letterColour, const QFont &letterFont) const
{
    QPainter &p = c.p;
    if (m_look.ShowIcon) {
        const QImage &img = m_indicators[which];
        // No letter takes the place of an absent picture: while icons are switched on, the mark is
        // simply left out.
        if (img.isNull() || c.m.indicatorW <= 0 || c.m.numberBoxH <= 0)
            return;
        // The picture keeps its proportions inside the indicator's box.
        const QRect box(x, y, c.m.indicatorW, c.m.numberBoxH);
        // A square picture of 24 by 24 in a box of 15 by 20 becomes 15 by 15 and is moved down by
        // (20 - 15) / 2 = 2 to centre it. The minimum of one pixel each way keeps a very flat
        // picture from vanishing.
        QSize size = img.size().scaled(box.size(), Qt::KeepAspectRatio);
        size = size.expandedTo(QSize(1, 1));
        const QRect target(box.x() + (box.width() - size.width()) / 2,
                           box.y() + (box.height() - size.height()) / 2, size.width(),
                           size.height());
        const QString &file = m_indicatorFiles[which];
        if (!file.isEmpty()) {
            // Rendered at the dots the target covers on this device.
            const QTransform &t = p.worldTransform();
            // Multiplies the device pixel ratio by the larger axis scale of the transform; hypot
            // keeps this right for a rotated painter too. At a ratio of 2 without further scaling,
            // a target of 15 by 15 is rendered with 30 by 30 dots and so stays sharp.
            const qreal scale =
                p.device()->devicePixelRatioF() *
                std::max(std::hypot(t.m11(), t.m12()), std::hypot(t.m21(), t.m22()));
            const QSize dots = (QSizeF(size) * scale).toSize().expandedTo(QSize(1, 1));
            const QString key =
                QStringLiteral("%1:%2x%3").arg(which).arg(dots.width()).arg(dots.height());
            auto it = m_rendered.constFind(key);
            if (it == m_rendered.constEnd()) {
                QImageReader reader(file);
                reader.setScaledSize(dots);
                // A failed read is stored as a null picture as well, so the file is not opened
                // again on the next paint. The raster picture below is drawn in its place.
                it = m_rendered.insert(key, reader.read());
            }
            if (!it->isNull()) {
                p.drawImage(QRectF(target), *it);
                return;
            }
        }
        p.drawImage(target, img);
        return;
    }
    // The order must match the picture indexes: 0 notes, 1 schedule, 2 audio.
    static const char letters[] = {'N', 'S', 'A'};
    const QFontMetrics fm(letterFont, p.device());
    p.setFont(letterFont);
    p.setPen(letterColour);
    p.drawText(letterX, y + fm.ascent(), QString(QLatin1Char(letters[which])));
}

// What a day's cell shows in both modes: its notes' label, whether it is
// today, and the background those give it.
struct MonthPainter::DayState
{
    bool hasNotes = false;
    // -1 means that there is no note or that the note has no label.
    int label = -1;
    bool today = false;
    QColor back;
};

MonthPainter::DayState MonthPainter::dayState(const Context &c, int d, bool selected) const
{
    const PaintRequest &r = c.r;
    const QString &entry = c.data.notes[d];
    DayState st;
    st.hasNotes = (c.data.kinds[d] & KindNotes) || !entry.isEmpty();
    st.label = st.hasNotes ? NoteLabel(entry) : -1;
    st.today = r.today.isValid() && r.today.year() == c.data.year &&
               r.today.month() == c.data.month && r.today.day() == d;
    // Later choices outrank the plain background in a fixed order: selection, then the label, then
    // today. A labelled note on today's date therefore shows the label's colour.
    st.back = m_look.CalBKCol;
    if (selected)
        st.back = m_look.CdayBKCol;
    else if (st.label >= 0)
        st.back = m_look.labels[st.label].back;
    else if (st.today)
        st.back = m_look.TodayBKCol;
    return st;
}

void MonthPainter::paintDay(Context &c, int d) const
{
    QPainter &p = c.p;
    const GridGeometry &g = c.g;
    const PaintRequest &r = c.r;
    const int cell = c.offset + d - 1;
    const CellOrigin o = CellOriginOf(g, cell);
    const bool lastColumn = cell % 7 == 6;
    // Recorded before the check for partial painting, so the returned measures hold the position
    // of the selected cell even when that cell is not repainted.
    if (d == r.selectedDay)
        c.m.selectedCell = o;
    if (!includes(c, d))
        return;

    const bool selected = d == r.selectedDay;
    // Only the part of the cell below the number is redrawn under the mouse. The clip starts
    // beneath the number box, and the number painted earlier stays as it is.
    const bool hoverThis = r.partial && r.hover && d == r.hoverDay;
    const int x0 = o.x0, y0 = o.y0;
    const int right = lastColumn ? x0 + g.cellW + g.extraW : x0 + g.cellW - 1;
    const int bottom = y0 == -1 ? g.cellH - 1 : y0 + g.cellH - 1;
    const int top = hoverThis ? y0 + c.m.numberBoxH + 1 : y0 + 1;
    // The rectangle leaves out the grid lines around the cell. In an inner column with x0 = 200
    // and a width of 100, right is 299 and the fill covers pixels 201 to 298.
    const QRect interior(x0 + 1, top, right - (x0 + 1), bottom - top);
    p.setClipRect(interior);

    const QString &entry = c.data.notes[d];
    const DayState st = dayState(c, d, selected);
    const bool hasNotes = st.hasNotes;
    const int label = st.label;
    const bool today = st.today;
    const QColor back = st.back;
    p.fillRect(interior, back);
    c.back = back;

    const QString &holiday = c.data.holidays[d];
    if (!holiday.isEmpty() && (m_look.HolidayShowBorder || m_look.HolidayChangeBack)) {
        const int x2 = lastColumn ? x0 + g.cellW + g.extraW - 1 : x0 + g.cellW - 2;
        const int y2 = y0 + g.cellH - 2;
        if (m_look.HolidayChangeBack && !(selected && r.partial)) {
            p.fillRect(QRect(QPoint(x0 + 1, y0 + 1), QPoint(x2, y2)), m_look.HolBackColor);
            // Remembers the colour that now lies under the notes; paintNotes fills the "+n" mark
            // with it.
            c.back = m_look.HolBackColor;
        }
        outlineRect(p, x0 + 1, y0 + 1, x2, y2,
                    m_look.HolidayShowBorder ? m_look.HolBordColor : m_look.HolBackColor);
    }

    if (!hoverThis) {
        if (m_look.cDrwBox) {
            const QRect box(QPoint(x0, y0), QPoint(x0 + c.m.numberBoxW, y0 + c.m.numberBoxH));
            p.fillRect(box, selected ? m_look.highlight : m_look.light3D);
            outlineRect(p, box.left(), box.top(), box.right(), box.bottom(), Qt::black);
        }
        QColor numberColour = m_look.CdayFontCol;
        if (selected)
            numberColour = m_look.CdayHilitCol;
        else if (label >= 0)
            numberColour = m_look.labels[label].fore;
        else if (today)
            numberColour = m_look.TodayFontCol;
        const QString number = QString::number(d);
        const QFontMetrics fm(c.dayFont, p.device());
        // The default colours draw the selected number white on white when no
        // box is drawn: it then gets the box's highlight behind it.
        if (selected && !m_look.cDrwBox && numberColour == back)
            p.fillRect(QRect(x0 + 1, y0 + 1, c.m.numberBoxW, c.m.numberBoxH - 1), m_look.highlight);
        p.setFont(c.dayFont);
        p.setPen(numberColour);
        p.drawText(x0 + c.m.numberBoxW / 2 - fm.horizontalAdvance(number) / 2, y0 + fm.ascent(),
                   number);
    }

    const int kinds = c.data.kinds[d];
    if (kinds & KindSchedule) {
        // The marks line up from the right edge. With a cell of 100 and pictures 15 wide, audio
        // starts at x0 + 83, schedule at x0 + 66 and the note mark at x0 + 49. Each keeps its slot
        // even if its neighbours are absent.
        const int x = x0 + g.cellW - 2 * c.m.indicatorW - 4;
        drawIndicator(c, 1, x, y0 + 2, x + c.m.halfO + 2, Qt::black, c.letterFont);
    }
    if (kinds & KindAudio) {
        const int x = x0 + g.cellW - c.m.indicatorW - 2;
        drawIndicator(c, 2, x, y0 + 2, x + c.m.halfO, Qt::black, c.letterFont);
    }

    Cursor cur{x0 + 2, y0 + c.m.numberBoxH + 1};
    if (!holiday.isEmpty() && m_look.HolidayShowTitle) {
        // The size is rounded before it is scaled: a base of 8 is tried at 7.2, then 6.8, and so
        // on down to 2.0. A title still too wide at that size is cut off by the cell's clip.
        const int baseSize = roundEven(c.m.notesFontSize);
        QFont f;
        int width = 0;
        // Factor 0.90 down to 0.25 in steps of 0.05, as twentieths.
        for (int k = 18;; --k) {
            f = makeFont(m_look.CalNFontName, baseSize * k / 20.0, m_look.CalNFontBold,
                         m_look.CalNFontItal);
            width = QFontMetrics(f, p.device()).horizontalAdvance(holiday);
            if (width <= g.cellW + 5 || k <= 5)
                break;
        }
        f.setUnderline(m_look.HolidayUL);
        const QFontMetrics fm(f, p.device());
        p.setFont(f);
        p.setPen(m_look.HolTitlColor);
        p.drawText(cur.x, cur.y + fm.ascent(), holiday);
        cur.y += fm.height();
        cur.x = x0 + 2;
    }

    if (!hasNotes) {
        // Drops the positions from an earlier paint, so that a day whose notes were deleted no
        // longer has entries in the table.
        if (c.positions)
            c.positions->clearDay(d);
        return;
    }
    if (!m_look.DispNote) {
        const int x = x0 + g.cellW - 3 * c.m.indicatorW - 6;
        drawIndicator(c, 0, x, y0 + 2, x + c.m.halfO, Qt::black, c.letterFont);
        return;
    }
    const TextArea area{x0 + 2, x0 + g.cellW, y0 + g.cellH - 2};
    paintNotes(c, d, entry, cur, area, false);
}

// Draws an entry from the cursor on. A single note may be word wrapped and gets no entry in the
// position table. Several notes are laid out by their line breaks, recorded one by one, and
// counted as hidden once the cursor has reached the bottom of the area.
void MonthPainter::paintNotes(Context &c, int day, const QString &entry, Cursor &cur,
                              const TextArea &area, bool monthNote) const
{
    QPainter &p = c.p;
    const PaintRequest &r = c.r;
    // Entries are cleared before new ones are written, as the day may have had more notes at the
    // last paint.
    if (c.positions)
        c.positions->clearDay(day);
    if (!entry.contains(NoteSeparator())) {
        const int label = NoteLabel(entry);
        // Font 6, without bold, is used only for an unlabelled month note that stands alone in its
        // entry.
        const int font = label >= 0 ? 1 + label : monthNote ? 6 : 0;
        const QColor colour = label >= 0 ? m_look.labels[label].fore : m_look.CalNFontCol;
        const QString text = label >= 0 ? entry.mid(4) : entry;
        if (m_look.DoWordWrap)
            layoutWords(p, c.textFont(font), colour, text, cur, area);
        else
            layoutLines(p, c.textFont(font), colour, text, cur, area, false);
        return;
    }
    const QStringList notes = SplitNotes(entry);
    const int startX = cur.x;
    int hidden = 0;
    const bool hoverThis = r.partial && r.hover && day == r.hoverDay;
    // Notes are counted from 1, matching r.hoverNote and the index in the position table.
    for (int n = 1; n <= notes.size(); ++n) {
        const QString &note = notes.at(n - 1);
        const int label = NoteLabel(note);
        TextFont &font = c.textFont(label >= 0 ? 1 + label : 0);
        const QColor colour = label >= 0 ? m_look.labels[label].fore : m_look.CalNFontCol;
        const QString text = label >= 0 ? note.mid(4) : note;
        const int lineH = font.height;
        cur.x = startX;
        // Positions are kept for the first ten notes, including those below the visible area. The
        // height is that of the full text, so three lines of 14 give 42 even if the cell cuts them
        // off; the upper limit keeps the value within 16 bits.
        if (n <= 10 && c.positions) {
            NotePosition &e = c.positions->entries[day][n];
            e.y = cur.y;
            e.height = static_cast<std::int16_t>(std::min(32767, lineCount(text) * lineH));
        }
        if (cur.y < area.bottom) {
            layoutLines(p, font, colour, text, cur, area, hoverThis && n == r.hoverNote);
        } else {
            ++hidden;
            // Once no further positions are to be recorded, the remaining notes are added in one
            // go. With six notes, no table and the fourth finding no room, the count is 1 + (6 -
            // 4) = 3. With a table the loop goes on, so that hidden notes up to the tenth are
            // still recorded.
            if (n > 10 || !c.positions) {
                hidden += notes.size() - n;
                break;
            }
        }
        // The layout leaves the cursor on the last line of the note, so one line height leads to
        // the start of the next note.
        cur.y += lineH;
        cur.x = startX;
    }
    c.m.hiddenNotes[size_t(day)] = hidden;
    if (hidden == 0)
        return;
    // The notes that found no room are counted in the cell's corner.
    TextFont &font = c.textFont(0);
    const QString more = QStringLiteral("+%1").arg(hidden);
    const int w = font.width(more) + 2;
    const QRect mark(area.right - w - 2, area.bottom - font.height + 1, w, font.height);
    // The mark lies over text that is already drawn, so its box is filled with the cell's colour
    // first to keep the count readable.
    p.fillRect(mark, c.back);
    p.setFont(font.font);
    p.setPen(m_look.CalNFontCol);
    p.drawText(mark.left() + 1, mark.top() + font.ascent, more);
}

// Draws text by its own line breaks and cuts long lines instead of wrapping them. Lines after the
// first start at area.left. On return the cursor stands behind the last line drawn, or on the
// first line that did not fit.
void MonthPainter::layoutLines(QPainter &p, TextFont &font, const QColor &colour,
                               const QString &text, Cursor &cur, const TextArea &area,
                               bool underline) const
{
    const int lineH = font.height;
    const int ascent = font.ascent;
    const int limit = area.right - 1;
    if (underline) {
        QFont f = font.font;
        f.setUnderline(true);
        p.setFont(f);
    } else {
        p.setFont(font.font);
    }
    p.setPen(colour);
    const int n = text.size();
    int pos = 0;
    while (pos < n && area.fits(cur.y, lineH)) {
        int end = pos;
        while (end < n && !isBreak(text.at(end)))
            ++end;
        if (end > pos && cur.x < limit) {
            // Characters are set one after another; one is drawn while its
            // left edge lies before the limit.
            int x = cur.x;
            // With a limit of 99, a start at 2 and characters 10 wide, ten characters are taken:
            // the last begins at 92 and runs to 102, where the clip cuts it. Text beyond the limit
            // is not passed to the painter.
            int count = pos;
            while (count < end && x < limit)
                x += font.advance(text.at(count++));
            p.drawText(cur.x, cur.y + ascent, text.mid(pos, count - pos));
            cur.x = x;
        }
        if (end >= n)
            break;
        // One line break: CR LF, a lone CR or a lone LF.
        pos = end + 1;
        // CR LF is consumed as one break; otherwise the LF would add an empty line, and the height
        // would no longer agree with lineCount.
        if (text.at(end) == QLatin1Char('\r') && pos < n && text.at(pos) == QLatin1Char('\n'))
            ++pos;
        cur.y += lineH;
        cur.x = area.left;
    }
}

// Sets the text word by word and moves to a new line where the next word would pass the right
// edge. The separator stays with the word before it, so "well-known fact" is set as "well-",
// "known " and "fact", and a line can break after a hyphen.
void MonthPainter::layoutWords(QPainter &p, TextFont &font, const QColor &colour,
                               const QString &text, Cursor &cur, const TextArea &area) const
{
    const int lineH = font.height;
    const int ascent = font.ascent;
    p.setFont(font.font);
    p.setPen(colour);
    const int n = text.size();
    int pos = 0;
    bool afterCR = false;
    while (pos < n) {
        // The next word runs up to and including the first blank, CR, LF or "-".
        int end = pos;
        while (end < n) {
            const QChar ch = text.at(end++);
            if (ch == QLatin1Char(' ') || isBreak(ch) || ch == QLatin1Char('-'))
                break;
        }
        const QStringView word = QStringView(text).mid(pos, end - pos);
        pos = end;
        const QChar last = word.back();
        const bool lineBreak = isBreak(last);
        // The CR has already ended the line as part of the word before. The LF follows as a word
        // of its own and is dropped, while an LF without a preceding CR still starts a new line.
        if (last == QLatin1Char('\n') && word.size() == 1 && afterCR) {
            afterCR = false; // the LF of a CR LF pair
            continue;
        }
        afterCR = last == QLatin1Char('\r');
        // The break character is neither measured nor drawn. A trailing blank is kept and counts
        // towards the width, so a word can wrap because of its blank alone.
        const QStringView visible = lineBreak ? word.chopped(1) : word;
        if (!area.fitsWord(cur.y, lineH))
            break;
        if (!visible.isEmpty()) {
            const int width = font.width(visible);
            // Wrapping needs a cursor to the right of the margin. A word too wide for any line
            // would otherwise leave an empty line above itself.
            if (cur.x + width > area.right && cur.x > area.left) {
                cur.x = area.left;
                cur.y += lineH;
                if (!area.fitsWord(cur.y, lineH))
                    break;
            }
            // A word wider than the whole line is drawn from the margin and
            // cut at the cell's edge, so the rest of the note still shows.
            if (cur.x < area.left)
                cur.x = area.left;
            p.drawText(cur.x, cur.y + ascent, visible.toString());
            cur.x += width;
        }
        if (lineBreak) {
            cur.x = area.left;
            cur.y += lineH;
        }
    }
}

// Paints the entry stored under day 32 into columns 3 to 6 of the last row. A partial paint skips
// it unless 32 is the selected, the previous or the hovered day.
void MonthPainter::paintMonthNote(Context &c) const
{
    QPainter &p = c.p;
    const GridGeometry &g = c.g;
    const PaintRequest &r = c.r;
    if (r.partial) {
        const bool hit =
            r.selectedDay == 32 || r.previousDay == 32 || (r.hover && r.hoverDay == 32);
        if (!hit)
            return;
    }
    const int x0 = 3 * g.cellW;
    const int y0 = g.barH + 5 * g.cellH;
    const QString &entry = c.data.notes[32];
    const bool hasNote = (c.data.kinds[32] & KindNotes) || !entry.isEmpty();
    const bool hasAudio = c.data.kinds[32] & KindAudio;
    // The clip of the last day cell is still set and would keep the background fill below from
    // reaching this area.
    p.setClipping(false);
    if (!hasNote && !hasAudio) {
        if (c.positions)
            c.positions->clearDay(32);
        p.fillRect(QRect(x0 + 1, y0 + 1, 4 * g.cellW - 2, g.cellH + 1), m_look.CalBKCol);
        return;
    }
    const QRect interior(x0 + 1, y0 + 1, 4 * g.cellW + g.extraW - 1, g.cellH + g.extraH - 1);
    p.setClipRect(interior);
    const int label = hasNote ? NoteLabel(entry) : -1;
    c.back = label >= 0 ? m_look.labels[label].back : m_look.CalBKCol;
    p.fillRect(interior, c.back);

    Cursor cur{x0 + 2, y0};
    const QFontMetrics letterFm(c.letterFont, p.device());
    if (!m_look.DispNote && hasNote) {
        if (m_look.ShowIcon) {
            drawIndicator(c, 0, x0 + 2, y0 + 2, 0, Qt::black, c.letterFont);
            // The cursor goes past the picture and a gap of one "O": with x0 = 300, a picture 15
            // wide and halfO = 4, it moves to 325. The letter branch does the same with the width
            // of the "N".
            cur.x = x0 + 2 + c.m.indicatorW + 2 * c.m.halfO;
        } else {
            const int lx = x0 + 2 + c.m.halfO;
            drawIndicator(c, 0, 0, y0 + 2, lx, Qt::black, c.letterFont);
            cur.x = lx + letterFm.horizontalAdvance(QLatin1Char('N')) + 2 * c.m.halfO;
        }
    }
    if (hasAudio) {
        const int x = cur.x + c.m.halfO;
        drawIndicator(c, 2, x, y0 + 2, x, Qt::black, c.letterFont);
        cur.x = x +
                (m_look.ShowIcon ? c.m.indicatorW : letterFm.horizontalAdvance(QLatin1Char('A'))) +
                2 * c.m.halfO;
        // Beside an audio mark the text starts a little lower, by 2 pixels and a quarter of the
        // number box height.
        cur.y = y0 + 2 + c.m.numberBoxH / 4;
    }
    if (!m_look.DispNote) {
        if (c.positions)
            c.positions->clearDay(32);
        return;
    }
    // The cursor after the marks becomes the left margin, so that wrapped lines do not run back
    // under them.
    const TextArea area{cur.x, x0 + 4 * g.cellW, y0 + g.cellH - 2};
    paintNotes(c, 32, entry, cur, area, true);
}

// Mini cells show the number at the top and the marks along the bottom. They share the background
// rules with normal cells through dayState, but draw neither holiday titles nor note text.
void MonthPainter::paintMiniDay(Context &c, int d) const
{
    QPainter &p = c.p;
    const GridGeometry &g = c.g;
    const PaintRequest &r = c.r;
    const int cell = c.offset + d - 1;
    const CellOrigin o = CellOriginOf(g, cell);
    if (d == r.selectedDay)
        c.m.selectedCell = o;
    if (!includes(c, d))
        return;
    // No note text in mini mode, so no note under the mouse either.
    if (c.positions)
        c.positions->clearDay(d);
    const bool lastColumn = cell % 7 == 6;
    const bool selected = d == r.selectedDay;
    const int x0 = o.x0, y0 = o.y0;
    const int right = lastColumn ? x0 + g.cellW + g.extraW : x0 + g.cellW - 1;
    const int bottom = y0 == -1 ? g.cellH - 1 : y0 + g.cellH - 1;
    const QRect interior(x0 + 1, y0 + 1, right - (x0 + 1), bottom - (y0 + 1));
    p.setClipRect(interior);

    const int kinds = c.data.kinds[d];
    const DayState st = dayState(c, d, selected);
    const bool hasNotes = st.hasNotes;
    const QColor back = st.back;
    p.fillRect(interior, back);

    // Here the holiday background depends on the border setting: with the border switched off, the
    // cell keeps its ordinary colour.
    if (!c.data.holidays[d].isEmpty() && m_look.HolidayShowBorder) {
        const int x2 = lastColumn ? x0 + g.cellW + g.extraW - 1 : x0 + g.cellW - 2;
        const int y2 = y0 + g.cellH - 2;
        if (m_look.HolidayChangeBack)
            p.fillRect(QRect(QPoint(x0 + 1, y0 + 1), QPoint(x2, y2)), m_look.HolBackColor);
        outlineRect(p, x0 + 1, y0 + 1, x2, y2, m_look.HolBordColor);
    }

    const QColor colour = selected ? m_look.CdayHilitCol : m_look.CdayFontCol;
    const QFontMetrics dayFm(c.dayFont, p.device());
    // The leading blank serves as the left margin of the number and is part of the width measured
    // for the highlight.
    const QString number = QLatin1Char(' ') + QString::number(d);
    // As in normal mode: a selected number the colour of its cell gets the
    // highlight behind it instead of vanishing.
    if (selected && colour == back)
        p.fillRect(QRect(x0 + 1, y0, dayFm.horizontalAdvance(number) + 2, dayFm.height()),
                   m_look.highlight);
    p.setFont(c.dayFont);
    p.setPen(colour);
    p.drawText(x0, y0 - 1 + dayFm.ascent(), number);

    const QFontMetrics fm(c.miniNoteFont, p.device());
    const int imageY = y0 + g.cellH - c.m.numberBoxH - 1;
    const int letterY = y0 + g.cellH - fm.height();
    // Pictures and letters differ in height and width, so each mark brings both positions and
    // ShowIcon selects the one to use. The position not used is passed as 0.
    auto indicator = [&](int which, int imageX, int letterX) {
        if (m_look.ShowIcon)
            drawIndicator(c, which, imageX, imageY, 0, colour, c.miniNoteFont);
        else
            drawIndicator(c, which, 0, letterY, letterX, colour, c.miniNoteFont);
    };
    if (hasNotes)
        indicator(0, x0 + 2, x0 + 3);
    // The note mark is at the left, the schedule mark in the middle and the audio mark at the
    // right. In a cell 98 wide a picture of 28 starts at 98 - (98 + 28) / 2 = 35, which leaves 35
    // pixels on either side.
    if (kinds & KindSchedule)
        indicator(1, x0 + g.cellW - (g.cellW + c.m.indicatorW) / 2,
                  x0 + g.cellW - (g.cellW + fm.horizontalAdvance(QLatin1Char('S'))) / 2);
    if (kinds & KindAudio)
        indicator(2, x0 + g.cellW - c.m.indicatorW - 2,
                  x0 + g.cellW - fm.horizontalAdvance(QLatin1Char('A')) - 3);
}

} // namespace tellaro
