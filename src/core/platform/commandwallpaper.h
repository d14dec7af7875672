#pragma once

#include "core/platform/desktopwallpaper.h"

namespace tellaro {

// The user's own wallpaper command for any other desktop, from the setting
// wpCommand: split into a program and its arguments at spaces, double quotes
// grouping words (nothing else is interpreted and no shell runs), each %f
// replaced by the picture's path; without a %f the path is added as the last
// argument. It cannot read the wallpaper, and it has no "no picture": showing
// an empty path runs nothing.
class CommandWallpaper : public DesktopWallpaper
{
public:
    explicit CommandWallpaper(const QString &command);

    QString desktopName() const override;
    bool canRead() const override { return false; }
    bool read(QList<WallpaperPlace> *places, FileError *error) override;
    bool show(const QList<WallpaperPlace> &places, const QString &path, FileError *error) override;
    QString lastResult() const override { return m_lastResult; }

    // The program and arguments the command runs for path; empty for an empty command.
    QStringList commandLineFor(const QString &path) const;

private:
    QString m_command;
    QString m_lastResult;
};

} // namespace tellaro
