/*
 * Draws a month into a picture in memory, saves it as a bitmap and hands that file to the desktop.
 * MakeWallpaper runs these stages in order and stops at the first failure, passing the reason out
 * through error. The drawing needs no window: MonthPainter supplies the look and the grid, and the
 * title is drawn here.
 */
#include "ui/calendar/wallpaperimage.h"

#include "core/operations/wallpaper.h"
#include "core/platform/desktopwallpaper.h"
#include "core/settings/settings.h"
#include "ui/calendar/monthlook.h"

#include <QCoreApplication>
#include <QDir>
#include <QFontMetrics>
#include <QLocale>
#include <QPainter>
#include <QSaveFile>

namespace tellaro {

QImage RenderWallpaperImage(const MonthPainter &painter, const MonthData &data, QSize size,
                            QDate today, int selectedDay)
{
    // An image with a side of zero is null and cannot be painted on, so each side is raised to at
    // least 1: 0 x 600 becomes 1 x 600.
    size = size.expandedTo(QSize(1, 1));
    QImage picture(size, QImage::Format_RGB32);
    // Its own resolution, whatever the screen's scale: fonts in points then
    // take the same share of the picture on every screen.
    constexpr int dotsPerMeter = 3780; // 96 dots an inch
    // 3780 dots a metre times 0.0254 is about 96 dots an inch, so the 18-point title has a nominal
    // size of 18 / 72 x 96 = 24 pixels.
    picture.setDotsPerMeterX(dotsPerMeter);
    picture.setDotsPerMeterY(dotsPerMeter);
    picture.fill(painter.look().buttonFace);

    QPainter p(&picture);
    QFont titleFont(painter.look().CdayFontName);
    titleFont.setPointSizeF(18);
    titleFont.setBold(true);
    p.setFont(titleFont);
    p.setPen(Qt::black);
    // Measured against the picture, not the screen, so that the sizes match what is drawn at the
    // picture's resolution.
    const QFontMetrics fm(titleFont, &picture);
    const QString title = QLocale().toString(QDate(data.year, data.month, 1),
                                             QStringLiteral("MMMM  yyyy"));
    const int titleH = fm.height();
    // drawText takes the baseline, so a y of ascent puts the top of the text at the picture's
    // upper edge.
    p.drawText((size.width() - fm.horizontalAdvance(title)) / 2, fm.ascent(), title);

    // The grid takes the room under the title less a 2-pixel margin, its fonts
    // scaled for a window of the picture's size.
    const QSize gridSize(size.width() - 4, size.height() - titleH - 4);
    // With a title 30 pixels high, an 800 x 600 picture leaves 796 x 566 for the grid. When
    // nothing is left, the picture keeps just its background and title.
    if (gridSize.width() > 0 && gridSize.height() > 0) {
        // The grid gets an image of its own, so its painter can work from 0, 0; the offset is
        // added when it is drawn into the picture. It needs the same resolution, or its
        // point-sized fonts would come out at another scale than the title.
        QImage grid(gridSize, QImage::Format_RGB32);
        grid.setDotsPerMeterX(dotsPerMeter);
        grid.setDotsPerMeterY(dotsPerMeter);
        const GridGeometry g = painter.geometry(&grid, grid.width(), grid.height(),
                                                size.width(), size.height(), false);
        QPainter gp(&grid);
        painter.paintBackground(gp, g, size.width(), size.height(), false);
        PaintRequest request;
        request.formW = size.width();
        request.formH = size.height();
        request.today = today;
        request.selectedDay = selectedDay;
        request.previousDay = selectedDay;
        painter.paintCells(gp, g, data, request, nullptr);
        // Painting on grid must end before the image is drawn from.
        gp.end();
        p.drawImage(QPoint(2, titleH + 2), grid);
    }
    return picture;
}

bool WriteWallpaperImage(const QImage &picture, const QString &path, FileError *error)
{
    QSaveFile file(path);
    const auto fail = [&](const QString &reason) {
        return Fail(error, FileError::make(FileError::kindFor(file.error(), path),
                                           QCoreApplication::translate(
                                               "Wallpaper", "The wallpaper picture %1 could not "
                                                            "be written")
                                               .arg(QDir::toNativeSeparators(path)),
                                           QString(), reason));
    };
    if (!file.open(QIODevice::WriteOnly))
        return fail(file.errorString());
    if (!picture.save(&file, "BMP")) {
        file.cancelWriting();
        return fail(file.errorString().isEmpty() || file.error() == QFileDevice::NoError
                        ? QCoreApplication::translate("Wallpaper", "the picture could not be "
                                                                  "encoded")
                        : file.errorString());
    }
    // The old file is replaced only here, and an earlier write error can also surface here, so the
    // result must be checked.
    if (!file.commit())
        return fail(file.errorString());
    return true;
}

bool MakeWallpaper(const MonthData &data, QSize size, QDate today, int selectedDay,
                   const QString &appDir, DesktopWallpaper &desktop, Settings &settings,
                   FileError *error)
{
    MonthPainter painter(MonthLookFromSettings());
    painter.setIndicatorFiles(IndicatorPictureFiles());
    const QImage picture = RenderWallpaperImage(painter, data, size, today, selectedDay);
    const QString path = QDir(appDir).filePath(QLatin1String(WallpaperFileName));
    QDir().mkpath(appDir); // a fresh AppDir may not exist yet; the write reports it then
    if (!WriteWallpaperImage(picture, path, error))
        return false;
    return ShowOwnWallpaper(desktop, path, settings, error);
}

} // namespace tellaro
