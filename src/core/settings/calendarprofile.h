#pragma once

#include "core/platform/fileerror.h"

#include <QString>
#include <QStringList>

namespace tellaro {

struct Settings;
struct SettingsEnvironment;

// The profile file of a user calendar, in its data directory.
inline constexpr char CalendarProfileFileName[] = "tellaro.tlp";

// True for the default calendar's name: empty or "default" in any case.
bool IsDefaultCalendarName(const QString &name);

// The keys a profile holds, in the order they are written.
QStringList CalendarProfileKeys();

// The profile's path in dataDir (ending in "/"): an existing file whose name
// differs only in case is preferred, else dataDir + "tellaro.tlp".
QString CalendarProfilePath(const QString &dataDir);

// Reads the profile of calendar `name` in dataDir into s, key by key: a key
// that is missing or empty keeps the value s already holds, longer values are
// cut to 127 characters, and INSPass is turned into the plain password (empty,
// with a logged warning, when it cannot be opened). A missing or unreadable
// profile leaves s unchanged and returns false with *error.
bool ReadCalendarProfile(Settings &s, const QString &dataDir, const QString &name,
                         FileError *error = nullptr);

// Writes the profile keys of s into the section `name` of the profile in
// dataDir, creating the file or section when missing and keeping any other
// lines. INSPass is written protected; when it cannot be protected it is not
// written at all (the rest is) and false is returned. Does nothing and returns
// true for the default calendar. False with *error (path and reason) when the
// file cannot be read or written; the old file then stays whole.
bool WriteCalendarProfile(const Settings &s, const QString &dataDir, const QString &name,
                          FileError *error = nullptr);

// The active calendar's profile (sessionState().dataDir, sessionState().activeCalendarName) read
// into or written from AppSettings(), as above.
bool ReadProfile(FileError *error = nullptr);
bool WriteProfile(FileError *error = nullptr);

// The user calendars under appDir: every subdirectory holding a profile whose
// first line contains the directory's name (in any case). Directories whose
// profile is missing or unreadable are skipped. Sorted by name.
QStringList DiscoverUserCalendars(const QString &appDir);

// Steps 1 and 2 of each pass of the reload loop: rebuilds sessionState().userCalendars
// from sessionState().appDir, then chooses the data. For a user calendar whose directory
// exists, sessionState().dataDir becomes that directory and its profile is read over the
// settings already loaded. Otherwise the settings are loaded again (leaving
// sessionState().activeCalendarName and sessionState().dataDir alone); a user calendar that is
// not usable (its directory is gone, or the name is not a plain directory name
// inside AppDir) falls back to the default calendar: the name becomes
// "default" and sessionState().dataDir sessionState().appDir, so nothing of the default calendar
// is saved under another calendar's name. Returns the settings load's result.
bool ChooseCalendarData(const SettingsEnvironment &env, FileError *error = nullptr);

} // namespace tellaro
