/*
 * Path tests that answer false for an empty path before QFileInfo or IsSystemDirectory is asked.
 */
#include "core/platform/existence.h"

#include "core/platform/systemdirs.h"

#include <QFileInfo>

namespace tellaro {

bool FileExists(const QString &path)
{
    if (path.isEmpty() || path == QLatin1String("/"))
        return false;
    const QFileInfo info(path);
    // QFileInfo follows symbolic links, so a link whose target is gone counts as missing.
    return info.exists() && !info.isDir();
}

bool DirectoryExists(const QString &path)
{
    if (path.isEmpty())
        return false;
    return QFileInfo(path).isDir();
}

bool IsWindowsOrSystemDirectory(const QString &path)
{
    if (path.isEmpty())
        return false;
    return IsSystemDirectory(path);
}

} // namespace tellaro
