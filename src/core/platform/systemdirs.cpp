#include "core/platform/systemdirs.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tellaro {

namespace {
QString withSlash(QString p)
{
    if (!p.endsWith(QLatin1Char('/')))
        p += QLatin1Char('/');
    return p;
}
} // namespace

void SetApplicationIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Norvale Software"));
    QCoreApplication::setApplicationName(QStringLiteral("Tellaro"));
}

QString DefaultAppDir()
{
    const QString home = qEnvironmentVariable("TELLARO_HOME");
    if (!home.isEmpty())
        return withSlash(QDir(home).absolutePath());
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return withSlash(dir + QStringLiteral("/Norvale Software/Tellaro"));
}

QString SettingsDirectory()
{
    return withSlash(QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation)
                     + QStringLiteral("/Norvale Software"));
}

namespace {
bool IsSystemDirectoryName(const QString &path)
{
    QString p = QDir::cleanPath(path);
    if (p.isEmpty())
        return false;
    if (p == QLatin1String("/"))
        return true;
    static const char *const dirs[] = {"/bin", "/boot", "/dev", "/etc", "/proc",
                                       "/sbin", "/sys", "/usr", "/var"};
    for (const char *d : dirs) {
        if (p == QLatin1String(d))
            return true;
    }
    // /lib, /lib32, /lib64, /libx32
    return p.startsWith(QLatin1String("/lib")) && !p.mid(1).contains(QLatin1Char('/'));
}
} // namespace

bool IsSystemDirectory(const QString &path)
{
    if (IsSystemDirectoryName(path))
        return true;
    // A link (or a path through one) to a system directory is one too.
    const QString canonical = QFileInfo(path).canonicalFilePath();
    return !canonical.isEmpty() && IsSystemDirectoryName(canonical);
}

bool IsDesktopPath(const QString &path)
{
    const QStringList parts = QDir::cleanPath(path).split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts) {
        if (part.compare(QLatin1String("Desktop"), Qt::CaseInsensitive) == 0)
            return true;
    }
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    if (desktop.isEmpty() || QDir::cleanPath(desktop) == QDir::homePath())
        return false;
    const QString d = withSlash(QDir::cleanPath(desktop));
    return withSlash(QDir::cleanPath(path)).startsWith(d, Qt::CaseInsensitive);
}

} // namespace tellaro
