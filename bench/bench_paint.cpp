// A full repaint of the month grid at 1920 x 1080, every day holding ten notes,
// against the least work that shows the same: filling the image and drawing
// each note's text once at a fixed place, with no layout at all. The note
// fonts are small enough for all ten notes to fit their cells, so both sides
// draw the same glyphs and the difference is the grid's own work (lines,
// numbers, indicators, fonts per label, line cutting, note positions). Both
// run in alternation in one process; the ratio of the medians is printed.
#include "core/calendar/monthgeometry.h"
#include "ui/calendar/monthpainter.h"

#include <QApplication>
#include <QElapsedTimer>
#include <QFontMetrics>
#include <QPainter>
#include <algorithm>
#include <cstdio>

using namespace tellaro;

namespace {

const QString Sep = QStringLiteral("\u00A6\u00B6\u00A6");

MonthData busyMonth()
{
    static const char *texts[] = {
        "Team meeting about the spring schedule",
        "Call the dentist",
        "Pick up the dry cleaning before six",
        "Lunch with Sam",
        "Budget review: bring last year's figures",
        "Gym",
        "Send the invoice to the printer",
        "Water the plants",
        "Pay the electricity bill",
        "Read chapter 4 before class",
    };
    MonthData d;
    d.year = 2004;
    d.month = 3;
    for (int day = 1; day <= 31; ++day) {
        QStringList notes;
        for (int n = 0; n < 10; ++n) {
            QString t = QString::fromLatin1(texts[(day + n) % 10]);
            // Two notes a day carry a status label, as real calendars do.
            if (n == 3)
                t.prepend(QStringLiteral("<C1>"));
            if (n == 7)
                t.prepend(QStringLiteral("<C2>"));
            notes << t;
        }
        d.notes[day] = notes.join(Sep);
        d.kinds[day] =
            KindNotes | (day % 3 == 0 ? KindSchedule : 0) | (day % 5 == 0 ? KindAudio : 0);
    }
    d.holidays[17] = QStringLiteral("St. Patrick's Day");
    return d;
}

qint64 median(QList<qint64> v)
{
    std::sort(v.begin(), v.end());
    return v.at(v.size() / 2);
}

} // namespace

int main(int argc, char **argv)
{
    QApplication app(argc, argv);
    const int rounds = argc > 1 ? QString::fromLocal8Bit(argv[1]).toInt() : 60;
    const QSize size(1920, 1080);
    const int formW = 1924, formH = 1150;

    MonthLook look;
    look.weekdayNames = {"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"};
    look.HolidayShowTitle = true;
    look.HolidayShowBorder = true;
    look.CalNFontSize = 5;
    look.labels[1].fore = Qt::blue;
    look.labels[1].size = 5;
    look.labels[2].fore = Qt::red;
    look.labels[2].size = 5;
    look.labels[2].bold = true;
    MonthPainter painter(look);
    std::array<QImage, 4> pictures;
    for (QImage &p : pictures) {
        p = QImage(21, 28, QImage::Format_ARGB32_Premultiplied);
        p.fill(Qt::darkCyan);
    }
    painter.setIndicators(pictures);

    const MonthData data = busyMonth();
    QImage background(size, QImage::Format_RGB32);
    const GridGeometry g =
        painter.geometry(&background, size.width(), size.height(), formW, formH, false);
    {
        QPainter p(&background);
        painter.paintBackground(p, g, formW, formH, false);
    }
    PaintRequest request;
    request.formW = formW;
    request.formH = formH;
    request.selectedDay = 12;
    request.previousDay = 12;
    request.today = QDate(2004, 3, 15);

    // The baseline's text: each day's notes, markers taken off, in one font.
    QList<QStringList> plain(32);
    for (int day = 1; day <= 31; ++day)
        for (const QString &n : data.notes[day].split(Sep))
            plain[day] << (n.startsWith(QLatin1String("<C")) ? n.mid(4) : n);
    QFont noteFont(look.CalNFontName);
    noteFont.setPointSizeF(((formW + formH) / 120) * look.CalNFontSize / 15.0);

    QImage surface(size, QImage::Format_RGB32);
    NotePositionTable positions;
    QList<qint64> grid, base;
    for (int r = 0; r < rounds + 3; ++r) {
        QElapsedTimer t;
        t.start();
        surface = background;
        {
            QPainter p(&surface);
            painter.paintCells(p, g, data, request, &positions);
        }
        const qint64 tg = t.nsecsElapsed();

        t.restart();
        {
            QPainter p(&surface);
            p.fillRect(surface.rect(), Qt::white);
            p.setFont(noteFont);
            const int lineH = QFontMetrics(noteFont, &surface).height();
            for (int day = 1; day <= 31; ++day) {
                const int cell = day + 1;
                const int x = (cell % 7) * g.cellW + 2;
                const int y = g.barH + (cell / 7) * g.cellH + 20;
                for (int n = 0; n < plain[day].size(); ++n)
                    p.drawText(x, y + n * lineH, plain[day].at(n));
            }
        }
        const qint64 tb = t.nsecsElapsed();
        if (r >= 3) { // warm-up rounds fill the font caches
            grid << tg;
            base << tb;
        }
    }
    // Every note of a day is within its cell.
    const NotePosition last = positions.entries[12][10];
    if (last.y + last.height > g.barH + 2 * g.cellH)
        std::fprintf(stderr, "notes do not fit their cells; the comparison is off\n");
    const double ratio = double(median(grid)) / double(median(base));
    std::printf("paint: grid %.2f ms, baseline %.2f ms\n", median(grid) / 1e6, median(base) / 1e6);
    std::printf("paint ratio: %.2f\n", ratio);
    return 0;
}
