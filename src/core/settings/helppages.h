#pragma once

#include "core/platform/fileerror.h"

#include <QString>

namespace tellaro {

// The help pages are our own HTML files, shipped in the resources and copied
// to AppDir + "help/" so the desktop's browser can open them too.

// The folder of the installed pages: appDir + "help/".
QString HelpDirectory(const QString &appDir);

// The topics the program opens help at; the values are the topic numbers the
// help pages were written for.
enum class HelpTopic : int {
    CalendarData = 2,
    Support = 3,
    Overview = 6,
    Actions = 7,
    Display = 8,
    Sounds = 9,
    AudioNotes = 13,
    Duplicate = 15,
    RangeDelete = 16,
    WindowModes = 19,
    StatusLabels = 21,
    Exporting = 22,
    WebExport = 24,
    Printing = 28,
};

// The page of a help topic ("overview.html" for Overview ...), or empty for a
// value that is no topic.
QString HelpPageName(HelpTopic topic);

// The contents page: "index.html".
QString HelpContentsPageName();

// Copies every shipped help page (and picture) missing under appDir + "help/"
// there; pages already present are kept, so a user's edits survive. False
// with *error set when the folder cannot be made or a page cannot be written.
bool InstallHelpPages(const QString &appDir, FileError *error = nullptr);

} // namespace tellaro
