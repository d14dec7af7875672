/*
 * Chooses the wallpaper setter for the running desktop and holds the helpers for using one.
 * MakeDesktopWallpaper() prefers the user's command, then goes through the desktop names in the
 * environment it is given. RunDesktopProgram() runs one external program to its end and turns each
 * way it can fail into a FileError with a reason.
 */
#include "core/platform/desktopwallpaper.h"

#include "core/platform/commandwallpaper.h"
#include "core/platform/gsettingswallpaper.h"
#include "core/platform/plasmawallpaper.h"
#include "core/platform/xfcewallpaper.h"

#include <QCoreApplication>
#include <QDir>
#include <QProcess>

namespace tellaro {

Q_LOGGING_CATEGORY(lcWallpaper, "tellaro.platform.wallpaper")

DesktopWallpaper::~DesktopWallpaper() = default;

std::unique_ptr<DesktopWallpaper> MakeDesktopWallpaper(const QString &userCommand,
                                                       const QProcessEnvironment &env,
                                                       FileError *error)
{
    // A command that is not blank wins even on a desktop that is known, and the environment is
    // then not looked at.
    if (!userCommand.trimmed().isEmpty())
        return std::make_unique<CommandWallpaper>(userCommand);
    const QString desktops = env.value(QStringLiteral("XDG_CURRENT_DESKTOP"));
    // The list names the desktop first and what it is built on after it.
    for (const QString &raw : desktops.split(QLatin1Char(':'), Qt::SkipEmptyParts)) {
        // Names that are not known are passed over: "ubuntu:GNOME" finds nothing for UBUNTU and
        // settles on GNOME.
        const QString name = raw.trimmed().toUpper();
        if (name == QLatin1String("X-CINNAMON") || name == QLatin1String("CINNAMON"))
            return GSettingsWallpaper::cinnamon();
        if (name == QLatin1String("MATE"))
            return GSettingsWallpaper::mate();
        if (name == QLatin1String("XFCE"))
            return std::make_unique<XfceWallpaper>();
        if (name == QLatin1String("KDE"))
            return std::make_unique<PlasmaWallpaper>(env);
        // A prefix test, so variants such as GNOME-Classic and GNOME-Flashback are covered as
        // well.
        if (name.startsWith(QLatin1String("GNOME")))
            return GSettingsWallpaper::gnome();
    }
    const QString what =
        desktops.isEmpty()
            ? QCoreApplication::translate("DesktopWallpaper",
                                          "The desktop in use does not say what it is "
                                          "(XDG_CURRENT_DESKTOP is not set). Set a "
                                          "wallpaper command (wpCommand) to use.")
            : QCoreApplication::translate("DesktopWallpaper",
                                          "Tellaro does not know how to set the "
                                          "wallpaper of the desktop \"%1\". Set a "
                                          "wallpaper command (wpCommand) to use.")
                  .arg(desktops);
    Fail(error, FileError::make(FileError::Failed, what, QString()));
    return nullptr;
}

bool RunDesktopProgram(const QString &program, const QStringList &args, QString *output,
                       FileError *error)
{
    QProcess process;
    process.setProgram(program);
    process.setArguments(args);
    process.start();
    // Each failure goes through here, so it is logged with its arguments as well as handed to the
    // caller.
    const auto fail = [&](const QString &reason) {
        qCWarning(lcWallpaper) << program << args << reason;
        return Fail(error, FileError::make(FileError::Failed, {}, program, reason));
    };
    if (!process.waitForStarted(10000))
        return fail(process.errorString());
    // Closing the input gives a program that reads from it an end of file instead of a wait until
    // the time limit.
    process.closeWriteChannel();
    if (!process.waitForFinished(30000)) {
        process.kill();
        // Gives the killed process up to two seconds to end before the QProcess object is
        // destroyed.
        process.waitForFinished(2000);
        return fail(QCoreApplication::translate("DesktopWallpaper", "no answer in 30 seconds"));
    }
    // Filled before the exit checks, so the caller gets the output even when the program ended
    // with an error.
    if (output)
        *output = QString::fromUtf8(process.readAllStandardOutput());
    if (process.exitStatus() != QProcess::NormalExit)
        return fail(QCoreApplication::translate("DesktopWallpaper", "it stopped unexpectedly"));
    // The program's own error text is preferred as the reason; the status number is used only when
    // that text is blank.
    if (process.exitCode() != 0) {
        const QString said = QString::fromUtf8(process.readAllStandardError()).trimmed();
        return fail(said.isEmpty() ? QCoreApplication::translate("DesktopWallpaper",
                                                                 "it ended with status %1")
                                         .arg(process.exitCode())
                                   : said);
    }
    return true;
}

// An empty path equals nothing, not even another empty one, so "no picture" never counts as a
// match. The comparison is on text alone: /a//b/../c equals /a/c, but symbolic links are not
// followed.
bool SameWallpaperPath(const QString &a, const QString &b)
{
    if (a.isEmpty() || b.isEmpty())
        return false;
    return QDir::cleanPath(a) == QDir::cleanPath(b);
}

} // namespace tellaro
