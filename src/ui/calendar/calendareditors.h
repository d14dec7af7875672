#pragma once

#include "core/calendar/selecteddate.h"

namespace tellaro {

// The windows the calendar window opens over its selected day.
enum class EditorKind { Notes, Schedule, Audio };

// What the calendar window asks of the windows it opens over a day. The
// calendar declares it; the application provides it (see
// Application::wireCalendarWindow), so the calendar never knows the editors.
// Without a provider the calendar's editor items stay disabled.
class CalendarEditors
{
public:
    virtual ~CalendarEditors() = default;

    // Whether kind can be opened at all (its menu items are enabled).
    virtual bool provides(EditorKind kind) const = 0;
    // Opens kind for the calendar's selection (or raises the open one) and
    // loads it now. Never fails; does nothing for a kind not provided.
    virtual void open(EditorKind kind) = 0;
    // Whether kind is open: the schedule window from its opening to its
    // unloading, the others while visible.
    virtual bool isOpen(EditorKind kind) const = 0;
    // Reloads an open kind for the selection without activating it.
    virtual void refreshQuietly(EditorKind kind) = 0;
    // Closes every open editor, each saving its data.
    virtual void closeAll() = 0;
    // With the calendar window: minimise, or restore minimised editors while
    // NSOnTop is set.
    virtual void minimiseAll(bool minimise) = 0;
    // Plays the recorded note of date when it has one (a click on the day).
    virtual void playDayAudio(const SelectedDate &date) = 0;
};

} // namespace tellaro
