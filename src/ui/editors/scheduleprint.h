#pragma once

#include "core/platform/fileerror.h"

#include <QString>

#include <functional>

class QPagedPaintDevice;

namespace tellaro {

class ScheduleMonth;

// Prints the schedule of day (1..31) of month onto device (a QPrinter or a
// QPdfWriter) in the editor font of the settings: on every page title, bold
// and centred, over a framed table of the day's slots (slot 0 of every hour,
// other slots only with a text), whose words TextFlow lays out; a slot cut
// at the end of a page goes on under its caption + " (cont)". showStatus gets
// "Printing Schedule..." and, after each hour, that text grown by " . ".
// False with a PrinterFailed *error when painting could not start, a page
// could not be begun or painting could not finish.
bool PrintSchedule(QPagedPaintDevice *device, const QString &title, const ScheduleMonth &month,
                   int day, const std::function<void(const QString &)> &showStatus,
                   FileError *error = nullptr);

} // namespace tellaro
