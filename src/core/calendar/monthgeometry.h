#pragma once

#include "core/store/daydatakinds.h"

#include <array>
#include <cstdint>

namespace tellaro {

// The month grid's cell geometry: 7 columns by 6 rows over a surface of
// surfaceW x surfaceH pixels, with an optional weekday bar of barH pixels on
// top. Pure arithmetic; a surface of zero size gives zero cells, never a
// division by zero.
struct GridGeometry
{
    int surfaceW = 0;
    int surfaceH = 0;
    int cellW = 0;
    int extraW = 0; // the last column is this much wider
    int barH = 0;   // 0 without a visible weekday bar (or in mini mode)
    int cellH = 0;
    int extraH = 0; // below the last row; includes barH

    // The geometry of a surface; barH is the bar's text height or 0.
    static GridGeometry compute(int surfaceW, int surfaceH, int barH);
};

// Cell index (0 to 41, row * 7 + column) where the month's first day lies:
// (firstWeekday - 1 - weekStartDay) mod 7, firstWeekday 1 = Sunday.
int FirstCellOffset(int firstWeekday, int weekStartDay);

// Cell index of day d (1 to the month's length).
int CellOfDay(int day, int firstWeekday, int weekStartDay);

// The day shown in a cell: 32 for row 5, columns 3 to 6 (the month-note area);
// otherwise column + weekStartDay + 7 * row - firstWeekday + 2, less 7 when
// firstWeekday - weekStartDay <= 0. Blank cells give a day below 1 or above the
// month's length; callers check it. Only the month-note area gives 32 (the
// blank cell 37 of a month that would read 32 gives 33).
int DayOfCell(int row, int column, int weekStartDay, int firstWeekday);

// Top-left corner of a day's cell (x0, y0). Row 0 without a weekday bar starts
// one pixel above the surface.
struct CellOrigin
{
    int x0 = 0;
    int y0 = 0;
};
CellOrigin CellOriginOf(const GridGeometry &g, int cellIndex);

// The result of pointing at the grid: the cell, the position inside it and the
// day (DayOfCell); inBar when the point lies on the weekday bar (no cell then).
struct GridHit
{
    bool inBar = false;
    int row = 0;
    int column = 0;
    int insideX = 0;
    int insideY = 0;
    int day = 0;
};
// offset is barH, 0 in mini mode. A surface without cells gives day 0.
GridHit HitTest(const GridGeometry &g, int offset, double x, double y, int weekStartDay,
                int firstWeekday);

// Which indicator lies under a point inside a cell: 0 none, 1 notes,
// 2 schedule, 3 audio. Only the top band (insideY < numberBoxH) counts; a zone
// counts only when the day has that kind, and the notes zone only while note
// text is not drawn (dispNote false).
int IndicatorAt(int insideX, int insideY, int cellW, int indicatorW, int numberBoxH, int kinds,
                bool dispNote);

// Where each note of a cell holding two or more notes was drawn by the last
// paint: y of its first line and the height of the whole note, for days 1 to
// 32 and notes 1 to 10. All zero for a cell with fewer than two notes.
struct NotePosition
{
    std::int32_t y = 0;
    std::int16_t height = 0;
};
struct NotePositionTable
{
    std::array<std::array<NotePosition, 11>, 33> entries{}; // [day][note]

    void clearDay(int day);
    // The first note n (1 to 10) with y + 2 < mouseY < y + height - 3, or 0.
    // The search stops at the first entry whose y is 0.
    int noteAt(int day, int mouseY) const;
};

} // namespace tellaro
