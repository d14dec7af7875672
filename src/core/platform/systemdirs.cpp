/*
 * Works out where data and settings live and classifies paths that calendar data should keep away
 * from. The directory functions return text ending in a slash, so callers can append a file name
 * directly. The path tests clean the path first and then compare whole components, not bare
 * prefixes.
 */
#include "core/platform/systemdirs.h"

#include "core/platform/textpaths.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QStandardPaths>

namespace tellaro {

void SetApplicationIdentity()
{
    QCoreApplication::setOrganizationName(QStringLiteral("Norvale Software"));
    QCoreApplication::setApplicationName(QStringLiteral("Tellaro"));
}

QString DefaultAppDir()
{
    const QString home = qEnvironmentVariable("TELLARO_HOME");
    // A relative value is resolved against the current directory.
    if (!home.isEmpty())
        return WithTrailingSlash(QDir(home).absolutePath());
    QString dir = QStandardPaths::writableLocation(QStandardPaths::GenericDataLocation);
    return WithTrailingSlash(dir + QStringLiteral("/Norvale Software/Tellaro"));
}

QString SettingsDirectory()
{
    return WithTrailingSlash(
        QStandardPaths::writableLocation(QStandardPaths::GenericConfigLocation) +
        QStringLiteral("/Norvale Software"));
}

namespace {
// The root itself, and the system trees with everything under them; /var/tmp
// is the one place under them meant for users' files.
bool IsSystemDirectoryName(const QString &path)
{
    // Cleaning resolves ".." and drops a trailing slash, so "/home/../etc/" is tested as "/etc".
    const QString p = QDir::cleanPath(path);
    if (p.isEmpty() || !p.startsWith(QLatin1Char('/')))
        return false;
    if (p == QLatin1String("/"))
        return true;
    const auto under = [&p](QLatin1String tree) {
        // The added slash keeps "/usr2" from counting as part of "/usr".
        return p == tree || p.startsWith(tree + QLatin1Char('/'));
    };
    // Must come before the loop, where "/var" would match it.
    if (under(QLatin1String("/var/tmp")))
        return false;
    static const char *const trees[] = {"/bin",  "/boot", "/dev", "/etc", "/opt",
                                        "/proc", "/sbin", "/sys", "/usr", "/var"};
    for (const char *tree : trees) {
        if (under(QLatin1String(tree)))
            return true;
    }
    // /lib, /lib32, /lib64, /libx32 and the like
    return p.section(QLatin1Char('/'), 1, 1).startsWith(QLatin1String("lib"));
}
} // namespace

bool IsSystemDirectory(const QString &path)
{
    // The name alone is tested first, which also works for a path that does not exist yet.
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
        // Compares the whole component: "/home/a/Desktop/x" matches, "/home/a/Desktops" does not.
        if (part.compare(QLatin1String("Desktop"), Qt::CaseInsensitive) == 0)
            return true;
    }
    const QString desktop = QStandardPaths::writableLocation(QStandardPaths::DesktopLocation);
    // The desktop location can be the home directory itself; without this test everything in the
    // home directory would count as on the desktop.
    if (desktop.isEmpty() || QDir::cleanPath(desktop) == QDir::homePath())
        return false;
    const QString d = WithTrailingSlash(QDir::cleanPath(desktop));
    // With a slash on both sides the desktop directory itself matches, but a sibling whose name
    // merely begins the same does not.
    return WithTrailingSlash(QDir::cleanPath(path)).startsWith(d, Qt::CaseInsensitive);
}

} // namespace tellaro
