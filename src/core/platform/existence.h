#pragma once

#include <QString>

namespace tellaro {

// Existence tests. They never fail outwards: any error reads as "missing".

// True when path names an existing file (not a directory). False for an
// empty path and for a lone "/".
bool FileExists(const QString &path);

// True when path (with or without its trailing "/") is an existing directory.
// False for an empty path.
bool DirectoryExists(const QString &path);

// True when path is one of the system directories that must never hold
// calendar data ("/", /usr, /etc ...), written with or without its trailing
// "/". False for an empty path.
bool IsWindowsOrSystemDirectory(const QString &path);

} // namespace tellaro
