/*
 * Redirects the process environment into a temporary home and offers helpers for paths and whole
 * files. prepareProcess() fills the shared g_home that homeDir() and appDir() read, so it comes
 * before both, and before the application object reads the environment. pinLocale() follows once
 * that object exists.
 */
#include "testenv.h"

#include "core/platform/systemdirs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStandardPaths>
#include <cstdlib>

namespace tellaro::test {

namespace {
// Null until prepareProcess() has run; homeDir() returns an empty string until then.
QTemporaryDir *g_home = nullptr;
}

void prepareProcess()
{
    g_home = new QTemporaryDir(QDir::tempPath() + QStringLiteral("/tellaro-test-XXXXXX"));
    const QString home = g_home->path();
    QDir(home).mkpath(QStringLiteral("runtime"));
    // XDG requires a runtime directory that only its owner can access, and Qt checks these
    // permissions.
    QFile::setPermissions(home + QStringLiteral("/runtime"),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    QDir(home).mkpath(QStringLiteral("calendar"));
    qputenv("HOME", home.toLocal8Bit());
    qputenv("XDG_CONFIG_HOME", (home + QStringLiteral("/.config")).toLocal8Bit());
    qputenv("XDG_DATA_HOME", (home + QStringLiteral("/.local/share")).toLocal8Bit());
    qputenv("XDG_RUNTIME_DIR", (home + QStringLiteral("/runtime")).toLocal8Bit());
    qputenv("XDG_STATE_HOME", (home + QStringLiteral("/.local/state")).toLocal8Bit());
    // No desktop keyring unless a test starts its own session bus.
    qunsetenv("DBUS_SESSION_BUS_ADDRESS");
    // Nothing creates this directory here, so no machine-wide configuration is picked up from it.
    qputenv("XDG_CONFIG_DIRS", (home + QStringLiteral("/etc-xdg")).toLocal8Bit());
    qputenv("TELLARO_HOME", (home + QStringLiteral("/calendar")).toLocal8Bit());
    qputenv("TZ", "UTC");
    qputenv("LANG", "en_US.UTF-8");
}

void pinLocale()
{
    QLocale::setDefault(QLocale(QLocale::English, QLocale::UnitedStates));
    SetApplicationIdentity();
}

QString homeDir()
{
    return g_home ? g_home->path() : QString();
}

QString appDir()
{
    // Ends in a slash so that a file name can be appended directly; TELLARO_HOME names the same
    // directory without it.
    return homeDir() + QStringLiteral("/calendar/");
}

QByteArray readFile(const QString &path)
{
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return {};
    return f.readAll();
}

bool writeFile(const QString &path, const QByteArray &bytes)
{
    QDir().mkpath(QFileInfo(path).absolutePath());
    QFile f(path);
    if (!f.open(QIODevice::WriteOnly | QIODevice::Truncate))
        return false;
    // A short write counts as failure; empty bytes succeed and leave an empty file.
    return f.write(bytes) == bytes.size();
}

} // namespace tellaro::test
