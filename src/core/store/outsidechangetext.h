#pragma once

#include "core/store/calendarstore.h"

namespace tellaro {

// What CalendarStore::followOutsideChanges() found, in words that name who
// changed the files (by: "another program", "the synchronisation"): a
// status line for the files shown again as they are, and a message for the
// files whose change joined unsaved changes. Empty when there is none.
QString OutsideReloadedText(const CalendarStore::OutsideChange &found, const QString &by);
QString OutsideKeptBothText(const CalendarStore::OutsideChange &found, const QString &by);

} // namespace tellaro
