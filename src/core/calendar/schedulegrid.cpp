/*
 * Converts between hour and slot, cursor steps and pixel positions for the three schedule views. A
 * slot is a quarter of an hour in every view: the 30-minute view uses 0 and 2, the 1-hour view
 * only 0. ScheduleSlotAt() turns a press into an hour and slot, and ScheduleEditOffset() goes the
 * other way, both counting one header row and taking firstHour as the hour before the first row
 * shown.
 */
#include "core/calendar/schedulegrid.h"

#include <QtGlobal>
#include <cmath>

namespace tellaro {

namespace {

const QString &continuationMark()
{
    static const QString mark = QStringLiteral(" ") + QChar(0x00BB);
    return mark;
}

} // namespace

int SlotsPerHour(int schedInt)
{
    switch (schedInt) {
    case 30:
        return 2;
    case 15:
        return 4;
    default:
        return 1;
    }
}

int LastSlotOfView(int slotsPerHour)
{
    return slotsPerHour == 4 ? 3 : (slotsPerHour == 2 ? 2 : 0);
}

int SlotInView(int slot, int slotsPerHour)
{
    if (slotsPerHour == 4)
        return qBound(0, slot, 3);
    if (slotsPerHour == 2)
        return slot >= 1 ? 2 : 0;
    return 0;
}

bool StepScheduleCursor(ScheduleCursor *cursor, int slotsPerHour, bool down)
{
    // The 1-hour step of 4 exceeds its last slot, 0, so every move there changes the hour.
    const int step = slotsPerHour == 4 ? 1 : (slotsPerHour == 2 ? 2 : 4);
    const int last = LastSlotOfView(slotsPerHour);
    int hour = cursor->hour;
    // The slot may come from a finer view: slot 3 becomes 2 in the 30-minute view, and down then
    // goes to the next hour.
    int slot = SlotInView(cursor->slot, slotsPerHour);
    if (hour < 1) {
        if (!down)
            return false;
        hour = 1;
        slot = 0;
    } else if (down) {
        if (hour >= 24 && slot >= last)
            return false;
        if (slot + step > last) {
            ++hour;
            slot = 0;
        } else {
            slot += step;
        }
    } else {
        if (hour <= 1 && slot == 0)
            return false;
        if (slot == 0) {
            --hour;
            slot = last;
        } else {
            slot -= step;
        }
    }
    cursor->hour = hour;
    cursor->slot = slot;
    return true;
}

bool ScheduleSlotAt(int y, int rowHeight, int slotsPerHour, int firstHour, int *hour, int *slot)
{
    if (rowHeight <= 0 || slotsPerHour <= 0)
        return false;
    // With rowHeight 20, two slots and firstHour 7, y = 50 gives 30 / 40 + 8 = 8.75: hour 8, slot
    // 2.
    const double h = double(y - rowHeight) / double(rowHeight * slotsPerHour) + firstHour + 1;
    const int whole = int(std::floor(h));
    if (whole <= firstHour || whole > 24)
        return false;
    const double f = h - whole;
    int s = 0;
    if (slotsPerHour == 2)
        s = f > 0.5 ? 2 : 0;
    else if (slotsPerHour == 4)
        s = f > 0.75 ? 3 : (f > 0.5 ? 2 : (f > 0.25 ? 1 : 0));
    *hour = whole;
    *slot = s;
    return true;
}

int ScheduleEditOffset(int hour, int slot, int slotsPerHour, int firstHour, int rowHeight)
{
    switch (slotsPerHour) {
    case 2:
        return (hour - firstHour) * 2 * rowHeight - (slot == 0 ? rowHeight : 0);
    case 4:
        return rowHeight * (slot + 4 * (hour - firstHour) - 3);
    default:
        return (hour - firstHour) * rowHeight;
    }
}

QString ScheduleGridText(const QString &text)
{
    const qsizetype lf = text.indexOf(QLatin1Char('\n'));
    QString shown = lf >= 0 ? text.left(lf) : text;
    // The LF cut leaves the CR of a CR LF pair at the end, so this second cut removes it; the mark
    // is still added once.
    const qsizetype cr = shown.indexOf(QLatin1Char('\r'));
    if (cr >= 0)
        shown = shown.left(cr);
    if (lf >= 0 || cr >= 0)
        shown += continuationMark();
    return shown;
}

} // namespace tellaro
