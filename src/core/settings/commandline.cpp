#include "core/settings/commandline.h"

#include "core/platform/systemdirs.h"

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
    if (commandLine.left(6).compare(QLatin1String("/DFDIR"), Qt::CaseInsensitive) == 0) {
        QString path = commandLine.mid(6).trimmed();
        if (!path.endsWith(QLatin1Char('/')))
            path += QLatin1Char('/');
        const QFileInfo info(path);
        if (!path.isEmpty() && info.exists() && info.isDir()) {
            r.dataDir = QDir(path).absolutePath();
            if (!r.dataDir.endsWith(QLatin1Char('/')))
                r.dataDir += QLatin1Char('/');
            r.dataDirFromCommandLine = true;
        } else {
            r.message = QCoreApplication::translate("CommandLine", "DFDir Invalid.  Path ") + path
                        + QCoreApplication::translate("CommandLine", " doesn't exist");
        }
    } else if (commandLine.left(8).compare(QLatin1String("/RESETWH"), Qt::CaseInsensitive) == 0) {
        r.resetWindowPositions = true;
    }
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
