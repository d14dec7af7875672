/*
 * Turns a surface size into 7 by 6 equal cells and maps between cells, days and pointer positions.
 * GridGeometry::compute() comes first: CellOriginOf() and HitTest() work from its result, and
 * HitTest() gets the day from DayOfCell(), which reverses CellOfDay() for the days of the month.
 * NotePositionTable stands apart and matches a pointer height to a drawn note.
 */
#include "core/calendar/monthgeometry.h"

#include <algorithm>
#include <cmath>

namespace tellaro {

GridGeometry GridGeometry::compute(int surfaceW, int surfaceH, int barH)
{
    GridGeometry g;
    g.surfaceW = std::max(0, surfaceW);
    g.surfaceH = std::max(0, surfaceH);
    g.barH = std::clamp(barH, 0, g.surfaceH);
    g.cellW = g.surfaceW / 7;
    g.extraW = g.surfaceW % 7;
    g.cellH = (g.surfaceH - g.barH) / 6;
    // 705 x 507 with a bar of 20 gives cells of 100 x 81, extraW 5 and extraH 507 - 486 = 21: the
    // bar plus one spare pixel.
    g.extraH = g.surfaceH - 6 * g.cellH;
    return g;
}

int FirstCellOffset(int firstWeekday, int weekStartDay)
{
    // % keeps the sign of a negative value, hence the added 7: firstWeekday 1 with weekStartDay 1
    // gives -1, then 6, the last column.
    return (((firstWeekday - 1 - weekStartDay) % 7) + 7) % 7;
}

int CellOfDay(int day, int firstWeekday, int weekStartDay)
{
    return FirstCellOffset(firstWeekday, weekStartDay) + day - 1;
}

int DayOfCell(int row, int column, int weekStartDay, int firstWeekday)
{
    // No day can fall in these cells, 38 to 41: the furthest is day 31 after an offset of 6, in
    // cell 36.
    if (row == 5 && column >= 3 && column <= 6)
        return 32;
    int day = column + weekStartDay + 7 * row - firstWeekday + 2;
    if (firstWeekday - weekStartDay <= 0)
        day -= 7;
    // Cell 37 of a 31-day month that starts in column 6 would read as 32 and
    // select the month-note area from a blank cell; it stays blank.
    if (day == 32)
        day = 33;
    return day;
}

CellOrigin CellOriginOf(const GridGeometry &g, int cellIndex)
{
    const int row = cellIndex / 7;
    const int column = cellIndex % 7;
    CellOrigin o;
    o.x0 = column * g.cellW;
    o.y0 = (row == 0 && g.barH == 0) ? -1 : g.barH + row * g.cellH;
    return o;
}

GridHit HitTest(const GridGeometry &g, int offset, double x, double y, int weekStartDay,
                int firstWeekday)
{
    GridHit hit;
    if (y < offset) {
        hit.inBar = true;
        return hit;
    }
    if (g.cellW <= 0 || g.cellH <= 0)
        return hit;
    // Rounding comes before the division, so x = 99.6 over 100-pixel cells already counts as
    // column 1.
    const int ix = static_cast<int>(std::lround(x));
    const int iy = static_cast<int>(std::lround(y - offset));
    // The wider last column and the strip below the last row belong to the
    // cells beside them, not to a seventh column or row.
    hit.column = std::clamp(ix / g.cellW, 0, 6);
    hit.row = std::clamp(iy / g.cellH, 0, 5);
    hit.insideX = ix - hit.column * g.cellW;
    hit.insideY = iy - hit.row * g.cellH;
    hit.day = DayOfCell(hit.row, hit.column, weekStartDay, firstWeekday);
    return hit;
}

int IndicatorAt(int insideX, int insideY, int cellW, int indicatorW, int numberBoxH, int kinds,
                bool dispNote)
{
    if (insideY >= numberBoxH)
        return 0;
    // Both edges are excluded. With cellW 100 and indicatorW 10 the zones are 65 to 73 for notes,
    // 77 to 85 for schedule and 89 to 97 for audio.
    auto within = [&](int left) { return insideX > left && insideX < left + indicatorW; };
    if (!dispNote && (kinds & KindNotes) && within(cellW - 3 * indicatorW - 6))
        return 1;
    if ((kinds & KindSchedule) && within(cellW - 2 * indicatorW - 4))
        return 2;
    if ((kinds & KindAudio) && within(cellW - indicatorW - 2))
        return 3;
    return 0;
}

void NotePositionTable::clearDay(int day)
{
    if (day >= 0 && day < int(entries.size()))
        entries[day].fill(NotePosition{});
}

int NotePositionTable::noteAt(int day, int mouseY) const
{
    if (day < 1 || day >= int(entries.size()))
        return 0;
    for (int n = 1; n <= 10; ++n) {
        const NotePosition &e = entries[day][n];
        if (e.y == 0)
            break;
        // A note at y 20 with height 16 is hit from 23 to 32.
        if (e.y + 2 < mouseY && mouseY < e.y + e.height - 3)
            return n;
    }
    return 0;
}

} // namespace tellaro
