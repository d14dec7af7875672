#pragma once

#include "core/platform/fileerror.h"

#include <QString>

namespace tellaro {

// The text of the error report: "Error in " + title + ".  " + the fixed text
// for the error's kind ("Printer Error.  ...", "Selected path cannot be
// found.", ...); for FileError::Failed and BadFormat the error's own text().
QString ErrorReportText(const QString &title, const FileError &error);

// Shows the error report in a message box with the warning icon and one OK
// button (through the Prompter) and returns; the caller decides what follows.
void ReportError(const QString &title, const FileError &error);

} // namespace tellaro
