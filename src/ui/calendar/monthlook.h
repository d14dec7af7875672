#pragma once

#include "ui/calendar/monthpainter.h"

namespace tellaro {

class CalendarStore;

// The grid's look as the settings describe it now: colours resolved
// (system-colour references through the palette), fonts, the weekday bar and
// holiday options, the five status labels and the weekday names. For the
// window, the wallpaper and printing alike.
MonthLook MonthLookFromSettings();

// What the grid shows of a month from the store's loaded year and month:
// notes entries, data kinds (DayDataKinds) and holiday titles. When the store
// holds another year, the notes stay empty; when it holds another month, the
// schedule and audio kinds stay 0.
MonthData MonthDataFromStore(CalendarStore &store, int year, int month);

} // namespace tellaro
