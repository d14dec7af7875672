#pragma once

#include "core/platform/fileerror.h"

#include <QString>
#include <QStringList>

namespace tellaro {

// What an output writes: one file at the path, or files into the directory.
enum class OutputTarget { File, Directory };

// True when path is a calendar's data directory: one of calendarDirs, or a
// directory holding any notes year, schedule month or calendar profile
// ("tellaro.tlp"), compared by canonical path (links followed).
bool IsCalendarDirectory(const QString &dir, const QStringList &calendarDirs = {});

// True (with *error naming the target and why) when an output chosen by a
// person or a script would land in a calendar's data directory, where it
// could replace the calendar's own files: the file's directory (or the
// directory itself), with links followed, also when the file already there
// is a link into such a directory. An empty path is refused too (it would
// mean the working directory). Every export, printout and web page goes
// through this before it writes anything.
bool RefuseOutputTarget(const QString &path, OutputTarget kind, const QStringList &calendarDirs,
                        FileError *error = nullptr);

} // namespace tellaro
