#pragma once

#include "core/platform/desktopwallpaper.h"

namespace tellaro {

// The Xfce desktop's wallpaper through xfconf-query: every monitor's and
// workspace's last-image property of the xfce4-desktop channel is a place. A
// channel with no such property yet (the desktop never ran) is an error, as
// we cannot guess the monitor names the desktop will use.
class XfceWallpaper : public DesktopWallpaper
{
public:
    QString desktopName() const override { return QStringLiteral("Xfce"); }
    bool read(QList<WallpaperPlace> *places, FileError *error) override;
    bool show(const QList<WallpaperPlace> &places, const QString &path, FileError *error) override;
};

} // namespace tellaro
