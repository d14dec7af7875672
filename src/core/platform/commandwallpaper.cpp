/*
 * Sets the wallpaper by running a command line the user has written. show() has commandLineFor()
 * build the words, hands them to RunDesktopProgram() and keeps a sentence about the run for
 * lastResult(). Reading is not possible, so read() fails each time.
 */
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

// The command is split before the path goes in, so a path with spaces stays one argument. For /a
// b.bmp, "setbg --file=%f" gives the two words setbg and --file=/a b.bmp.
QStringList CommandWallpaper::commandLineFor(const QString &path) const
{
    QStringList words = QProcess::splitCommand(m_command);
    if (words.isEmpty())
        return words;
    bool placed = false;
    // Starts at 1 because word 0 is the program, where a %f is left alone and does not count as
    // placed.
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

bool CommandWallpaper::read(QList<WallpaperPlace> *places, FileError *error)
{
    // Emptied even though the call fails, so the caller is not left with places from an earlier
    // read.
    places->clear();
    return Fail(error, FileError::make(FileError::Failed,
                                       QCoreApplication::translate(
                                           "DesktopWallpaper", "The wallpaper command cannot "
                                                               "tell which wallpaper is shown."),
                                       QString()));
}

bool CommandWallpaper::show(const QList<WallpaperPlace> &, const QString &path, FileError *error)
{
    if (path.isEmpty())
        return true;
    QStringList words = commandLineFor(path);
    if (words.isEmpty())
        return Fail(error,
                    FileError::make(FileError::Failed,
                                    QCoreApplication::translate("DesktopWallpaper",
                                                                "The wallpaper command is empty."),
                                    QString()));
    // Cleared before the run, so a failed command does not leave the previous success message
    // behind.
    m_lastResult.clear();
    // Joined before takeFirst() removes the program from the list, so the message shows the whole
    // command.
    const QString shown = words.join(QLatin1Char(' '));
    const QString program = words.takeFirst();
    QString output;
    if (!RunDesktopProgram(program, words, &output, error))
        return false;
    m_lastResult = QCoreApplication::translate("DesktopWallpaper",
                                               "The wallpaper command \"%1\" ran and finished "
                                               "without error.")
                       .arg(shown);
    output = output.trimmed();
    if (!output.isEmpty())
        m_lastResult +=
            QLatin1Char(' ') + QCoreApplication::translate("DesktopWallpaper", "It answered: %1")
                                   .arg(output.left(300));
    return true;
}

} // namespace tellaro
