#pragma once

#include <QString>
#include <QStringList>

namespace tellaro {

struct CommandLine
{
    QString dataDir;                  // from "/DFDIR" when it named an existing directory
    bool dataDirFromCommandLine = false;
    bool resetWindowPositions = false;
    bool exitAfterStart = false;      // "/X"
    QString message;                  // text to show the user, empty when none
};

// Joins the program's arguments into the one command-line text the switches
// are matched against.
QString JoinCommandLine(const QStringList &arguments);

// Interprets the command-line text. A "/DFDIR" path that does not exist gives
// the message and leaves dataDir empty. Relative paths are taken from the
// current directory.
CommandLine ParseCommandLine(const QString &commandLine);

// The data directory actually used: appDir when dataDir is empty, the file
// system root, a system directory or lies in a Desktop folder.
QString ChooseDataDir(const QString &dataDir, const QString &appDir);

} // namespace tellaro
