#pragma once

#include <QString>

namespace tellaro {

class CalendarWindow;

// The File > "&Calendars" submenu of a calendar window (the QMenu named
// "mnuFCal"): "&Default" (mnuFCal_Def), one item per user calendar
// (mnuFCal_User_0, mnuFCal_User_1, ...; the calendar's name is the item's
// data), "&New" (mnuFCal_New) and "&Delete" (mnuFCal_Del).

// Adds the items and their commands to window's Calendars menu the first time,
// then fills it (FillCalendarMenu). Calling it again for the same window only
// fills the menu again. Does nothing for a null window or one without the menu.
void AttachCalendarMenu(CalendarWindow *window);

// Fills the menu from sessionState().userCalendars: "&Default" is ticked while the
// default calendar is active, each user calendar's item is ticked when its
// name equals sessionState().activeCalendarName exactly. With no user calendars the
// first user item stays, hidden. Does nothing before AttachCalendarMenu.
void FillCalendarMenu(CalendarWindow *window);

// Reopens the program on calendar name (the active one reloads too).
void ChooseCalendar(CalendarWindow *window, const QString &name);

// Shows the new-calendar dialog over window, modal; when it created a
// calendar, the window closes and the new calendar opens.
void NewCalendar(CalendarWindow *window);

// Asks whether to delete the active user calendar and, when confirmed, marks
// its directory for removal and reopens the default calendar. Refuses (with a
// message) the default calendar, and any data directory that is not a real
// subdirectory directly inside sessionState().appDir.
void DeleteCalendar(CalendarWindow *window);

// True when dir is a directory directly inside appDir (not appDir itself, not
// a symbolic link, nothing further down), so removing it cannot touch
// anything outside the program's directory.
bool IsCalendarDirectoryInside(const QString &dir, const QString &appDir);

// Asks the reload loop to open calendar name: sets the pending reload and
// closes window.
void RequestCalendarReload(CalendarWindow *window, const QString &name);

} // namespace tellaro
