#include "core/platform/commandwallpaper.h"

#include <QCoreApplication>
#include <QProcess>

namespace tellaro {

CommandWallpaper::CommandWallpaper(const QString &command)
    : m_command(command)
{}

QString CommandWallpaper::desktopName() const
{
    return QCoreApplication::translate("DesktopWallpaper", "the wallpaper command");
}

QStringList CommandWallpaper::commandLineFor(const QString &path) const
{
    QStringList words = QProcess::splitCommand(m_command);
    if (words.isEmpty())
        return words;
    bool placed = false;
    for (qsizetype i = 1; i < words.size(); ++i) {
        if (words[i].contains(QLatin1String("%f"))) {
            words[i].replace(QLatin1String("%f"), path);
            placed = true;
        }
    }
    if (!placed)
        words.append(path);
    return words;
}

bool CommandWallpaper::read(QList<WallpaperPlace> *places, QString *error)
{
    places->clear();
    if (error)
        *error = QCoreApplication::translate("DesktopWallpaper",
                                             "The wallpaper command cannot tell which wallpaper "
                                             "is shown.");
    return false;
}

bool CommandWallpaper::show(const QList<WallpaperPlace> &, const QString &path, QString *error)
{
    if (path.isEmpty())
        return true;
    QStringList words = commandLineFor(path);
    if (words.isEmpty()) {
        if (error)
            *error = QCoreApplication::translate("DesktopWallpaper",
                                                 "The wallpaper command is empty.");
        return false;
    }
    const QString program = words.takeFirst();
    return RunDesktopProgram(program, words, nullptr, error);
}

} // namespace tellaro
