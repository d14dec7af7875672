#pragma once

#include <QList>
#include <QSize>
#include <QString>
#include <QStringList>

namespace tellaro {

class DesktopWallpaper;
struct FileError;
struct Settings;

// The picture's file name in AppDir.
inline constexpr const char *WallpaperFileName = "tlpaper.bmp";

// The fixed table of wallpaper sizes, smallest first.
QList<QSize> WallpaperSizeTable();

// The sizes offered for a screen: the table's entries up to the first that
// does not fit the screen (both sides at most the screen's), less the largest
// fitting one, which the full-screen choice stands for. Empty for a screen
// below the smallest entry.
QList<QSize> OfferedWallpaperSizes(QSize screen);

// The size list as the size dialog shows it: "As is", one "WxH" per offered
// size, "Full Screen". Index i of this list is the wpRes value of that choice.
QStringList WallpaperSizeChoices(QSize screen);

// The picture's size for a wpRes value: beyond the offered sizes the screen's
// size, an offered size its own, 0 or anything else asIs (the calendar
// window's client size). Never empty: a zero side becomes 1.
QSize WallpaperImageSize(int wpRes, QSize screen, QSize asIs);

// Makes the picture in file the desktop's wallpaper. Before that, each
// wallpaper the desktop shows that is not file is remembered (oldPaper; GNOME's
// dark-style one in oldPaperDark; "(None)" for no picture) and saved at once,
// so making it twice keeps the user's own. A desktop that cannot be read
// remembers nothing. False with *error when the desktop could not be read or
// set, or the remembered wallpaper could not be saved (the picture is shown
// then all the same).
bool ShowOwnWallpaper(DesktopWallpaper &desktop, const QString &file, Settings &settings,
                      FileError *error);

enum class ClearOutcome {
    Restored,         // our picture was shown and the remembered one is back; file removed
    NotShown,         // the desktop shows another wallpaper: nothing was changed
    NothingToPutBack, // a desktop with no "no picture" and none remembered: nothing changed
    Failed,           // *error says what; the file stays when the desktop could not be set
};

// Puts back the remembered wallpaper in every place that shows file (both of
// GNOME's when both are ours) and removes file. A remembered "(None)" removes
// the picture where the desktop has a way to. A desktop that cannot be read
// counts as showing ours while file exists. *said (when given) says what was
// really done, in words: for the user's own command, what it ran and answered.
ClearOutcome ClearOwnWallpaper(DesktopWallpaper &desktop, const QString &file, Settings &settings,
                               FileError *error, QString *said = nullptr);

} // namespace tellaro
