#pragma once

#include <QString>

namespace tellaro {

// The default calendar's directory: $TELLARO_HOME when set, else the per-user
// data directory. Always absolute and ending in "/". Never fails; the directory
// may not exist yet.
QString DefaultAppDir();

// The per-user settings directory (where Tellaro.conf and the key file live).
QString SettingsDirectory();

// True when path (with or without a trailing "/") lies where calendar data
// must never be kept or written: "/" itself, or /bin, /boot, /dev, /etc,
// /lib*, /opt, /proc, /sbin, /sys, /usr, /var (but not /var/tmp) or anything
// under them; also when path reaches one of them through symbolic links.
bool IsSystemDirectory(const QString &path);

// True when a component of path is named "Desktop" (any case) or the path lies
// in the user's desktop directory.
bool IsDesktopPath(const QString &path);

// Applies the organisation and application names every program of ours shares,
// so settings and data paths agree between tellaro32 and tellaro-cli.
void SetApplicationIdentity();

} // namespace tellaro
