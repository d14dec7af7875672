#pragma once

#include "core/calendar/monthgeometry.h"
#include "core/operations/printoptions.h"

#include <QColor>
#include <QDate>
#include <QFont>
#include <QHash>
#include <QImage>
#include <QString>
#include <QStringList>
#include <array>

class QPainter;
class QPaintDevice;

namespace tellaro {

// The style of one status label as the grid draws it.
struct LabelStyle
{
    QString fontName = QStringLiteral("Arial");
    int size = 12;
    QColor fore = Qt::black;
    QColor back = Qt::white;
    bool bold = false;
    bool italic = false;
};

// Everything about the month grid's look, with colours already resolved.
// Field names follow the settings they come from.
struct MonthLook
{
    QColor CalBKCol = Qt::white, CdayBKCol = Qt::white, TodayBKCol = Qt::white;
    QColor CdayFontCol = Qt::black, CdayHilitCol = Qt::white, TodayFontCol = Qt::black;
    QColor CalNFontCol = Qt::black, WdayFontCol = Qt::black;
    QString CdayFontName = QStringLiteral("Arial");
    double CdayFontSize = 12;
    bool CdayFontBold = true, CdayFontItal = false;
    QString CalNFontName = QStringLiteral("Arial");
    double CalNFontSize = 12;
    bool CalNFontBold = false, CalNFontItal = false;
    QString WdayFontName = QStringLiteral("Arial");
    double WdayFontSize = 20;
    bool WdayFontBold = true, WdayFontItal = false;
    int WdayAlign = 0;    // 0 left, 1 right, 2 centre
    int WeekStartDay = 0; // 0 Sunday
    bool ShowIcon = true, DispNote = true, cDrwBox = true, cDrw3DL = true, DoWordWrap = true;
    bool UseWeekBar = true;
    bool HolidayShowTitle = false, HolidayUL = false, HolidayShowBorder = false,
         HolidayChangeBack = false;
    QColor HolTitlColor = Qt::black, HolBordColor = Qt::white, HolBackColor = Qt::white;
    // The month title of printed pages.
    QString MonthFontName = QStringLiteral("Arial");
    double MonthFontSize = 10;
    QColor MonthFontCol = Qt::black;
    bool MonthFontBold = false, MonthFontItal = false;
    std::array<LabelStyle, 5> labels;
    QStringList weekdayNames; // abbreviated, 0 = Sunday
    // System colours, resolved when the look is built.
    QColor buttonFace = QColor(240, 240, 240);
    QColor infoText = Qt::black;
    QColor highlight = QColor(0, 120, 215);
    QColor light3D = QColor(227, 227, 227);
};

// What the grid shows of one month: notes entries, data kinds and holiday
// titles of days 1 to 31; entry 32 is the month note and the month's kinds.
struct MonthData
{
    int year = 2000;
    int month = 1;
    std::array<QString, 33> notes;
    std::array<int, 33> kinds{};
    std::array<QString, 33> holidays;
};

// One paint: the window's client size (fonts scale with it), the mode, and the
// selection and hover state. partial with hover clear is a selection repaint,
// partial with hover set a hover repaint; neither is a full repaint.
struct PaintRequest
{
    int formW = 800;
    int formH = 600;
    bool mini = false;
    int selectedDay = 1;
    int previousDay = 1;
    QDate today;
    bool partial = false;
    bool hover = false;
    int hoverDay = 0;
    int hoverNote = 0;
    int previousHoverDay = 0;
};

// The paint-time values of the last paint; hit testing needs some of them.
struct PaintMetrics
{
    double dayFontSize = 0;
    double notesFontSize = 0;
    int numberBoxH = 0;
    int numberBoxW = 0;
    int indicatorW = 0;
    int halfO = 0;
    CellOrigin selectedCell; // the selected day's cell as last painted
    // Per day (32: the month note), the notes that found no room in the cell
    // and are counted as "+N" in its corner instead.
    std::array<int, 33> hiddenNotes{};
};

// A printed page: the printer settings, the title line and what to leave out.
struct PageRequest
{
    PrintOptions options;
    QString title;      // the whole title line
    QString dateStamp;  // printed at the top left; empty for none
    bool blank = false; // no notes, label colours, marks or holiday titles
};

// Where the parts of a printed page lie, in the device's dots from the corner
// of the printable area. Font sizes in it are the printed ones.
struct PageGeometry
{
    double dpiX = 0, dpiY = 0;
    int left = 0, top = 0, width = 0, height = 0; // inside the margins
    int barTop = 0, barH = 0, gridTop = 0, gridBottom = 0;
    int cellW = 0, extraW = 0, cellH = 0;
    // False when the margins (or a title taller than the page) leave no room
    // for the grid: such a page cannot be printed.
    bool printable() const { return width > 0 && height > 0 && cellW > 0 && cellH > 0; }
    // A length given in twips (1440 an inch), in dots across / down.
    int across(double twips) const;
    int down(double twips) const;
};

// The status label the grid draws a note in: 0 to 4, or -1 for none. A
// marker whose digit names no label reads as label 0.
int NoteLabel(const QString &note);

// The scalable indicator pictures 17 (notes), 18 (schedule), 19 (audio) and
// 20 (globe) in the resources.
std::array<QString, 4> IndicatorPictureFiles();

// Draws the month grid into any paint device: the persistent background (grid
// lines, weekday bar) and the cells. The same painter serves the window, the
// wallpaper image and the printed page. Fonts that do not exist fall back to
// the system's choice; nothing here fails.
class MonthPainter
{
public:
    explicit MonthPainter(const MonthLook &look = MonthLook());

    const MonthLook &look() const { return m_look; }
    void setLook(const MonthLook &look);
    // The indicator pictures 17 (notes), 18 (schedule), 19 (audio) and 20
    // (globe; kept, not drawn). A null picture draws nothing.
    void setIndicators(const std::array<QImage, 4> &pictures);
    // The same pictures from scalable files: each is drawn rendered afresh at
    // the device's own resolution (a HiDPI screen, a printer), not stretched.
    void setIndicatorFiles(const std::array<QString, 4> &files);
    bool hasIndicators() const;

    // The geometry of a surface of w x h on device: measures the weekday bar
    // in its font (scaled by the window's client size formW x formH).
    GridGeometry geometry(QPaintDevice *device, int w, int h, int formW, int formH,
                          bool mini) const;

    // Clears the surface to the background colour and draws grid lines and the
    // weekday bar. barOnly draws only the bar (names and band) and the caller
    // clips to it.
    void paintBackground(QPainter &p, const GridGeometry &g, int formW, int formH, bool mini,
                         bool barOnly = false) const;

    // Paints the day cells and the month-note area over the background,
    // restricted to the cells the request's mode includes. Writes the note
    // positions of every painted cell into positions (when given).
    PaintMetrics paintCells(QPainter &p, const GridGeometry &g, const MonthData &data,
                            const PaintRequest &request, NotePositionTable *positions) const;

    // The font of the weekday bar for a window of formW x formH.
    QFont weekdayFont(int formW, int formH) const;

    // The layout of a printed page of `printable` dots on device (a printer,
    // a PDF writer, or an image standing in for one). Needs no active painter.
    PageGeometry pageGeometry(QPaintDevice *device, const QSize &printable,
                              const PageRequest &request) const;
    // Paints one month as a printed page laid out by g: date stamp, title,
    // weekday row, day cells, the month-note area and the grid lines. Draws
    // nothing when g is not printable.
    void paintPage(QPainter &p, const PageGeometry &g, const PageRequest &request,
                   const MonthData &data) const;

private:
    struct Context;
    struct TextFont;
    struct DayState;
    struct Cursor
    {
        int x = 0;
        int y = 0;
    };
    struct TextArea
    {
        int left = 0;
        int right = 0;
        int bottom = 0;
        // Paper prints only whole lines above the bottom limit; the screen
        // starts any line whose top lies above it.
        bool wholeLines = false;
        bool fits(int y, int lineH) const
        {
            return wholeLines ? y + lineH < bottom : y < bottom;
        }
        bool fitsWord(int y, int lineH) const
        {
            return wholeLines ? y + lineH < bottom : y + lineH / 2 < bottom;
        }
    };
    struct PageContext;

    void fitFonts(Context &c) const;
    DayState dayState(const Context &c, int day, bool selected) const;
    void paintDay(Context &c, int day) const;
    void paintMiniDay(Context &c, int day) const;
    void paintMonthNote(Context &c) const;
    void paintNotes(Context &c, int day, const QString &entry, Cursor &cur, const TextArea &area,
                    bool monthNote) const;
    void drawIndicator(Context &c, int which, int x, int y, int letterX, const QColor &letterColour,
                       const QFont &letterFont) const;
    void layoutLines(QPainter &p, TextFont &font, const QColor &colour, const QString &text,
                     Cursor &cur, const TextArea &area, bool underline) const;
    void layoutWords(QPainter &p, TextFont &font, const QColor &colour, const QString &text,
                     Cursor &cur, const TextArea &area) const;
    bool includes(const Context &c, int day) const;
    void paintPageDay(PageContext &c, int day) const;
    void paintPageMonthNote(PageContext &c) const;
    void paintPageNotes(PageContext &c, const QString &entry, Cursor &cur,
                        const TextArea &area) const;
    void paintPageGrid(PageContext &c) const;
    QFont makeFont(const QString &name, double size, bool bold, bool italic) const;

    MonthLook m_look;
    std::array<QImage, 4> m_indicators;
    std::array<QString, 4> m_indicatorFiles;
    // Pictures rendered at the sizes drawn so far, by picture and size.
    mutable QHash<QString, QImage> m_rendered;
};

} // namespace tellaro
