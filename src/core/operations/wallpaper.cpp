/*
 * Puts the calendar's picture on the desktop and later brings back what was there before, and
 * works out the picture sizes a screen can be offered. Showing first notes the earlier wallpaper
 * in the settings, one for each of two memories, and saves it once the desktop has changed.
 * Clearing reads those settings, touches only places that still show the calendar's picture, and
 * deletes the picture file last. A desktop that cannot be read is handled as a single place named
 * "command", for which no earlier wallpaper is noted.
 */
#include "core/operations/wallpaper.h"

#include "core/platform/desktopwallpaper.h"
#include "core/settings/settings.h"

#include <QCoreApplication>
#include <QFile>

#include <algorithm>

namespace tellaro {

namespace {
// Stored in place of an empty path when a place had no picture; ClearOwnWallpaper() turns it back
// into an empty path.
const QString NoWallpaper = QStringLiteral("(None)");
const QString Actions = QStringLiteral("Actions");

QString &remembered(Settings &s, int memory)
{
    return memory == 1 ? s.actions.previousDarkWallpaper : s.actions.previousWallpaper;
}

// The desktop's own reason, put in words a user can place.
bool explain(FileError *error, const char *what, const DesktopWallpaper &desktop,
             const FileError &reason)
{
    return Fail(
        error,
        FileError::make(reason.kind,
                        QCoreApplication::translate("Wallpaper", what).arg(desktop.desktopName()),
                        QString(), reason.text()));
}

// The key must name the same setting that remembered() returns for this memory, since
// SaveOneSetting() is called with the key alone.
QString rememberedKey(int memory)
{
    return memory == 1 ? QStringLiteral("oldPaperDark") : QStringLiteral("oldPaper");
}
} // namespace

QList<QSize> WallpaperSizeTable()
{
    return {{640, 480},   {800, 600},   {1024, 768},  {1152, 864},  {1280, 768},
            {1280, 960},  {1280, 1024}, {1600, 900},  {1600, 1024}, {1600, 1200},
            {1920, 1080}, {1920, 1200}, {1920, 1440}, {2048, 1536}, {2048, 1620}};
}

// Walks the table up to the first size that is too wide or too high, then drops the last one that
// fitted. A 1024x768 screen stops at 1152x864 and is offered 640x480 and 800x600. A screen smaller
// than 640x480 gets an empty list.
QList<QSize> OfferedWallpaperSizes(QSize screen)
{
    QList<QSize> fitting;
    for (const QSize &s : WallpaperSizeTable()) {
        if (s.width() > screen.width() || s.height() > screen.height())
            break;
        fitting.append(s);
    }
    if (!fitting.isEmpty())
        fitting.removeLast();
    return fitting;
}

QStringList WallpaperSizeChoices(QSize screen)
{
    QStringList choices{QCoreApplication::translate("Wallpaper", "As is")};
    for (const QSize &s : OfferedWallpaperSizes(screen))
        choices.append(QStringLiteral("%1x%2").arg(s.width()).arg(s.height()));
    choices.append(QCoreApplication::translate("Wallpaper", "Full Screen"));
    return choices;
}

// wpRes is an index into WallpaperSizeChoices() for the same screen: 0 is the picture's own size,
// then come the offered sizes, and anything past them is the full screen. At 1024x768, 2 gives
// 800x600 and 3 gives 1024x768.
QSize WallpaperImageSize(int wpRes, QSize screen, QSize asIs)
{
    const QList<QSize> offered = OfferedWallpaperSizes(screen);
    QSize size = asIs;
    if (wpRes > offered.size())
        size = screen;
    else if (wpRes >= 1)
        size = offered.at(wpRes - 1);
    // Keeps both sides at 1 or more, even when asIs or the screen is empty.
    return size.expandedTo(QSize(1, 1));
}

bool ShowOwnWallpaper(DesktopWallpaper &desktop, const QString &file, Settings &settings,
                      FileError *error)
{
    // Only marked for translation here; explain() translates it and fills %1 with the desktop's
    // name.
    const char *failed = QT_TRANSLATE_NOOP("Wallpaper", "Setting the wallpaper through %1 failed");
    QList<WallpaperPlace> places;
    QStringList changedKeys;
    FileError why;
    if (desktop.canRead()) {
        if (!desktop.read(&places, &why))
            return explain(error, failed, desktop, why);
        // One flag for each memory: the first place with a foreign picture decides what is
        // remembered, and later places of that memory are passed over.
        bool seen[2] = {false, false};
        for (const WallpaperPlace &place : std::as_const(places)) {
            const int m = place.memory == 1 ? 1 : 0;
            // Places already showing the calendar's own picture are skipped; otherwise showing it
            // a second time would overwrite the earlier wallpaper with the calendar's file.
            if (seen[m] || SameWallpaperPath(place.path, file))
                continue;
            seen[m] = true;
            const QString value = place.path.isEmpty() ? NoWallpaper : place.path;
            if (remembered(settings, m) != value) {
                remembered(settings, m) = value;
                changedKeys.append(rememberedKey(m));
            }
        }
    } else {
        places.append({QStringLiteral("command"), 0, QString()});
    }
    if (!desktop.show(places, file, &why))
        return explain(error, failed, desktop, why);
    // Saved only after show() has succeeded, so a failed change writes no setting. An error here
    // still leaves the new wallpaper on the desktop, as the message says.
    for (const QString &key : std::as_const(changedKeys)) {
        FileError saveError;
        if (!SaveOneSetting(settings, Actions, key, &saveError))
            return Fail(error, FileError::make(saveError.kind,
                                               QCoreApplication::translate(
                                                   "Wallpaper", "The wallpaper is set, but the "
                                                                "one it replaced could not be "
                                                                "remembered"),
                                               QString(), saveError.text()));
    }
    return true;
}

ClearOutcome ClearOwnWallpaper(DesktopWallpaper &desktop, const QString &file, Settings &settings,
                               FileError *error, QString *said)
{
    const char *failed =
        QT_TRANSLATE_NOOP("Wallpaper", "Putting back the earlier wallpaper through %1 failed");
    const auto say = [said](const QString &text) {
        if (said)
            *said = text;
    };
    const auto tr = [](const char *text) { return QCoreApplication::translate("Wallpaper", text); };
    FileError why;
    QList<WallpaperPlace> ours;
    if (desktop.canRead()) {
        QList<WallpaperPlace> places;
        if (!desktop.read(&places, &why)) {
            explain(error, failed, desktop, why);
            return ClearOutcome::Failed;
        }
        for (const WallpaperPlace &place : std::as_const(places)) {
            if (SameWallpaperPath(place.path, file))
                ours.append(place);
        }
    } else if (QFile::exists(file)) {
        ours.append({QStringLiteral("command"), 0, file});
    }
    if (ours.isEmpty()) {
        say(desktop.canRead()
                ? tr("The desktop shows another wallpaper; nothing was changed.")
                : tr("The calendar's wallpaper picture is not there, so %1 was not run; nothing "
                     "was changed.")
                      .arg(desktop.desktopName()));
        return ClearOutcome::NotShown;
    }

    QStringList results;
    // The places are put back memory by memory, because each memory has its own earlier wallpaper.
    // A memory value other than 1 counts as 0, as in ShowOwnWallpaper().
    for (int m = 0; m < 2; ++m) {
        QList<WallpaperPlace> group;
        std::copy_if(ours.cbegin(), ours.cend(), std::back_inserter(group),
                     [m](const WallpaperPlace &p) { return (p.memory == 1 ? 1 : 0) == m; });
        if (group.isEmpty())
            continue;
        // A copy, so clearing it below leaves the remembered setting as it was.
        QString back = remembered(settings, m);
        if (back == NoWallpaper)
            back.clear();
        if (back.isEmpty() && !desktop.canRead()) {
            // The command has no "no picture": running it would change nothing.
            say(tr("No earlier wallpaper is remembered, so %1 was not run; the calendar's "
                   "picture stays on the desktop.")
                    .arg(desktop.desktopName()));
            return ClearOutcome::NothingToPutBack;
        }
        if (!desktop.show(group, back, &why)) {
            explain(error, failed, desktop, why);
            return ClearOutcome::Failed;
        }
        if (!desktop.lastResult().isEmpty())
            results.append(desktop.lastResult());
    }
    // Removed only after every group was put back, so a failed show() leaves the file for the
    // places still using it. A file that is already gone is no error.
    QFile f(file);
    if (f.exists() && !f.remove()) {
        Fail(error, FileError::make(FileError::kindFor(f.error(), file),
                                    QCoreApplication::translate("Wallpaper",
                                                                "The earlier wallpaper is back, "
                                                                "but %1 could not be removed")
                                        .arg(file),
                                    QString(), f.errorString()));
        return ClearOutcome::Failed;
    }
    say(results.isEmpty() ? tr("The earlier wallpaper is back.") : results.join(QLatin1Char(' ')));
    return ClearOutcome::Restored;
}

} // namespace tellaro
