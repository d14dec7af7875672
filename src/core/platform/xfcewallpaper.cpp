/*
 * Drives the Xfce desktop through the xfconf-query program. read() lists the channel's properties
 * and asks for the value of each backdrop image, and show() sets one picture on the places it is
 * given. The property path serves as the place's id, which links the two.
 */
#include "core/platform/xfcewallpaper.h"

#include <QCoreApplication>

namespace tellaro {

namespace {
const QString XfconfQuery = QStringLiteral("xfconf-query");
const QString Channel = QStringLiteral("xfce4-desktop");
} // namespace

bool XfceWallpaper::read(QList<WallpaperPlace> *places, FileError *error)
{
    places->clear();
    QString listed;
    if (!RunDesktopProgram(XfconfQuery, {QStringLiteral("-c"), Channel, QStringLiteral("-l")},
                           &listed, error))
        return false;
    for (const QString &line : listed.split(QLatin1Char('\n'), Qt::SkipEmptyParts)) {
        const QString property = line.trimmed();
        if (!property.startsWith(QLatin1String("/backdrop/")) ||
            !property.endsWith(QLatin1String("/last-image")))
            continue;
        QString value;
        if (!RunDesktopProgram(XfconfQuery,
                               {QStringLiteral("-c"), Channel, QStringLiteral("-p"), property},
                               &value, error))
            return false;
        // Only the newline that ends the program's output goes; trimming would damage a file name
        // that ends in a blank.
        if (value.endsWith(QLatin1Char('\n')))
            value.chop(1);
        places->append({property, 0, value});
    }
    // An empty result must count as a failure, since show() would succeed on an empty list without
    // changing anything.
    if (places->isEmpty()) {
        return Fail(error, FileError::make(FileError::Failed, {}, XfconfQuery,
                                           QCoreApplication::translate(
                                               "DesktopWallpaper", "the Xfce desktop has no "
                                                                   "monitor backdrop settings yet")));
    }
    return true;
}

bool XfceWallpaper::show(const QList<WallpaperPlace> &places, const QString &path,
                         FileError *error)
{
    // Stops at the first failure; places already set keep the new picture.
    for (const WallpaperPlace &place : places) {
        if (!RunDesktopProgram(XfconfQuery,
                               {QStringLiteral("-c"), Channel, QStringLiteral("-p"), place.id,
                                QStringLiteral("-s"), path},
                               nullptr, error))
            return false;
    }
    return true;
}

} // namespace tellaro
