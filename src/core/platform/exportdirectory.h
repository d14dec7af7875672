#pragma once

#include <QString>

namespace tellaro {

// Where exchange files go unless the user chose a directory: a "Tellaro
// export" folder in the user's documents directory (the home directory when
// there is none), absolute and ending in "/". Never a calendar's directory,
// so an export cannot copy audio notes onto themselves. It may not exist yet.
QString DefaultExportDirectory();

} // namespace tellaro
