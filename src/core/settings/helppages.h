#pragma once

#include <QString>

namespace tellaro {

// The help pages are our own HTML files, shipped in the resources and copied
// to AppDir + "help/" so the desktop's browser can open them too.

// The folder of the installed pages: appDir + "help/".
QString HelpDirectory(const QString &appDir);

// The page of a help topic number ("overview.html" for 6 ...), or empty for a
// number the program does not use.
QString HelpPageName(int topic);

// The contents page: "index.html".
QString HelpContentsPageName();

// Copies every shipped help page (and picture) missing under appDir + "help/"
// there; pages already present are kept, so a user's edits survive. False
// with *error set when the folder cannot be made or a page cannot be written.
bool InstallHelpPages(const QString &appDir, QString *error = nullptr);

} // namespace tellaro
