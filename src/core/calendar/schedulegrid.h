#pragma once

#include <QString>

namespace tellaro {

// The schedule grid's rules: views of 1, 2 or 4 slots per hour over hours
// 1..24, the cursor's moves, hit tests and the text a slot shows. Pure
// functions, used by the schedule window and its alarm editor.

// Where the schedule editor stands: hour row 1..24 (0 before the first
// activation), slot 0..3 and the clicked column. Shared with the alarm editor.
struct ScheduleCursor
{
    enum Column { TimeColumn = 0, AlarmColumn = 1, TextColumn = 2 };
    int hour = 0;
    int slot = 0;
    int column = AlarmColumn;
};

// Slots per hour of a view: 60 -> 1, 30 -> 2, 15 -> 4 (anything else 1).
int SlotsPerHour(int schedInt);
// The last slot of an hour in a view with this many slots per hour: 0, 2 or 3.
int LastSlotOfView(int slotsPerHour);
// The slot a view shows for a cursor slot: 0 in the 1-hour view, 0 or 2 in
// the 30-minute view (1..3 become 2), the slot itself in the 15-minute view.
int SlotInView(int slot, int slotsPerHour);

// Moves the cursor one slot up or down in the view, as the Up and Down keys and
// the alarm editor's "<" and ">" do. Returns false, leaving the cursor alone,
// at hour 1 slot 0 going up or at the view's last slot of hour 24 going down.
bool StepScheduleCursor(ScheduleCursor *cursor, int slotsPerHour, bool down);

// The hour and slot of a press at y pixels below the grid's top. False (both
// untouched) on the header row or below hour 24.
bool ScheduleSlotAt(int y, int rowHeight, int slotsPerHour, int firstHour, int *hour, int *slot);

// The edit box's top, in pixels below the grid's top, for an hour and slot.
int ScheduleEditOffset(int hour, int slot, int slotsPerHour, int firstHour, int rowHeight);

// A slot text as the grid shows it: cut at its first LF, then at its first CR,
// each cut followed by the continuation mark " »".
QString ScheduleGridText(const QString &text);

} // namespace tellaro
