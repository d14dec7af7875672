#pragma once

#include "core/platform/fileerror.h"

#include <QString>

namespace tellaro {

// The desktop's autostart entry that starts the calendar at login:
// $XDG_CONFIG_HOME/autostart/tellaro32.desktop.
QString AutostartEntryPath();

// The entry's text for the program at programPath (quoted for the Exec key
// when the path holds spaces or other reserved characters).
QString AutostartEntryText(const QString &programPath);

// Creates (on) or removes (off) the autostart entry. False with *error naming
// the entry and the system's reason when it could not be written or removed.
bool SetStartAtLogin(bool on, const QString &programPath, FileError *error = nullptr);

} // namespace tellaro
