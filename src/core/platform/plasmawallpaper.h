#pragma once

#include "core/platform/desktopwallpaper.h"

namespace tellaro {

// KDE Plasma's wallpaper: set through plasma-apply-wallpaperimage (every
// desktop at once), read from the Image entry of the image wallpaper in the
// shell's plasma-org.kde.plasma.desktop-appletsrc. Plasma has no "no picture":
// showing an empty path runs nothing. A missing or unreadable file reads as no
// picture.
class PlasmaWallpaper : public DesktopWallpaper
{
public:
    explicit PlasmaWallpaper(const QProcessEnvironment &env);

    QString desktopName() const override { return QStringLiteral("KDE Plasma"); }
    bool read(QList<WallpaperPlace> *places, FileError *error) override;
    bool show(const QList<WallpaperPlace> &places, const QString &path, FileError *error) override;

    // The file the shell keeps its desktop settings in.
    QString appletsFile() const { return m_appletsFile; }

private:
    QString m_appletsFile;
};

// The picture of the first image wallpaper in the text of an appletsrc file,
// as a plain path (file URLs made plain), or empty.
QString PlasmaImageFromApplets(const QString &text);

} // namespace tellaro
