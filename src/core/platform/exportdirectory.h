#pragma once

#include <QString>

namespace tellaro {

// Where exchange files go unless the user chose a directory: a "Tellaro
// export" folder in the user's documents directory (the home directory when
// there is none), absolute and ending in "/". Never a calendar's directory,
// so an export cannot copy audio notes onto themselves. It may not exist yet.
QString DefaultExportDirectory();

// Where the web calendar's pages go unless the user chose a directory: a
// "Tellaro web calendar" folder beside it, for the same reason (a calendar's
// directory is refused, so a first export must not start there).
QString DefaultWebCalendarDirectory();

// The user's documents directory when it exists, else the home directory:
// where a printout to a file starts.
QString ExistingDocumentsDirectory();

} // namespace tellaro
