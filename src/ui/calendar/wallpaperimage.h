#pragma once

#include "ui/calendar/monthpainter.h"

#include <QDate>
#include <QImage>
#include <QSize>
#include <QString>
#include <array>

namespace tellaro {

class DesktopWallpaper;
struct FileError;
struct Settings;

// The month as a wallpaper picture of size: a button-face background, the
// month's name and year ("mmmm  yyyy") in the day-number font at 18 points,
// bold and black, centred at the top, and under it the month grid painted by
// painter at the picture's size, centred in the room left. Drawn straight into
// the picture, never copied from a window; nothing here fails.
QImage RenderWallpaperImage(const MonthPainter &painter, const MonthData &data, QSize size,
                            QDate today, int selectedDay);

// Writes picture as a Windows bitmap to path, replacing the file whole or not
// at all. False with *error ("path: reason") when it cannot be written.
bool WriteWallpaperImage(const QImage &picture, const QString &path, FileError *error);

// Makes the wallpaper, the one routine behind the menu, the automatic moments
// and the command line: renders the month in the look the settings give,
// writes it as tlpaper.bmp in appDir and shows it on desktop, remembering the
// wallpaper it replaces. False with *error, ready to show, when the picture
// could not be written (the desktop is then left alone) or the desktop could
// not be read or set.
bool MakeWallpaper(const MonthData &data, QSize size, QDate today, int selectedDay,
                   const QString &appDir, DesktopWallpaper &desktop, Settings &settings,
                   FileError *error);

} // namespace tellaro
