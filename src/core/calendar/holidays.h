#pragma once

#include "core/calendar/holidaytable.h"
#include "core/platform/fileerror.h"

#include <QString>
#include <QStringList>

namespace tellaro {

// The rules of the last LoadHolidayRules() for the whole process (the table
// with only "None" before the first load). User-interface thread only.
const HolidayTable &CurrentHolidayRules();

// "None", then the set names of the holidays file as last loaded.
QStringList HolidaySetNames();

// Reads the holidays file from sessionState().dataDir, else sessionState().appDir, keeping the
// rules of the set AppSettings().holidays.display, and makes it the process-wide
// table. A failure while reading is shown once per load through ShowMessage
// (the other rules still load); a missing file gives only "None". Returns the
// message that was shown, or empty.
QString LoadHolidayRules();

// The title of the holiday on that date under the process-wide rules, or
// empty; empty at once while AppSettings().holidays.display is 0 or less. Cheap
// enough for every cell of every repaint.
QString HolidayTitleFor(int day, int month, int year);

// Copies the holidays file that ships with the program to appDir when appDir
// holds no holidays file yet (any case of the name); an existing file is never
// touched. True when the file is there afterwards; false with *error when the
// copy failed or this program carries no shipped file.
bool InstallShippedHolidays(const QString &appDir, FileError *error = nullptr);

// The resource path of the shipped holidays file.
QString ShippedHolidaysResource();

} // namespace tellaro
