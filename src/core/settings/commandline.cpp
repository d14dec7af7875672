/*
 * Turns the program's arguments into start options and settles the data directory: the arguments
 * are joined into one text, that text is matched against the switches, and the directory found can
 * then be replaced by the program's own.
 */
#include "core/settings/commandline.h"

#include "core/platform/systemdirs.h"
#include "core/platform/textpaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tellaro {

QString JoinCommandLine(const QStringList &arguments)
{
    return arguments.join(QLatin1Char(' '));
}

CommandLine ParseCommandLine(const QString &commandLine)
{
    CommandLine r;
    // The first 6 characters are compared, so "/dfdir /data" matches and leaves " /data" as the
    // path to trim.
    if (commandLine.left(6).compare(QLatin1String("/DFDIR"), Qt::CaseInsensitive) == 0) {
        // Nothing after the switch names no directory (never the working one).
        const QString path = WithTrailingSlash(commandLine.mid(6).trimmed());
        const QFileInfo info(path);
        if (!path.isEmpty() && info.exists() && info.isDir()) {
            r.dataDir = WithTrailingSlash(QDir(path).absolutePath());
            r.dataDirFromCommandLine = true;
        } else {
            r.message = QCoreApplication::translate("CommandLine", "DFDir Invalid.  Path ") + path
                        + QCoreApplication::translate("CommandLine", " doesn't exist");
        }
    } else if (commandLine.left(8).compare(QLatin1String("/RESETWH"), Qt::CaseInsensitive) == 0) {
        r.resetWindowPositions = true;
    }
    // Tested apart from the branches above, so it can accompany either switch; a lower-case "/x"
    // does not count.
    r.exitAfterStart = commandLine.contains(QLatin1String("/X"), Qt::CaseSensitive);
    return r;
}

QString ChooseDataDir(const QString &dataDir, const QString &appDir)
{
    if (dataDir.isEmpty() || IsSystemDirectory(dataDir) || IsDesktopPath(dataDir))
        return appDir;
    return dataDir;
}

} // namespace tellaro
