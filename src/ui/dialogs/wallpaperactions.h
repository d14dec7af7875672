#pragma once

#include <QObject>
#include <QPointer>
#include <QString>

namespace tellaro {

class CalendarWindow;
struct FileError;

// The calendar window's wallpaper: File > "Make &Wallpaper" (mnuFPaper) and
// "&Clear Wallpaper" (mnuFPaperC), and the automatic moments the setting
// MakeWallPaper names (10 start-up, 11 exit, 12 after the notes year is saved
// while the current month is shown). The picture is the window's shown month
// drawn at the chosen size; the desktop is the one XDG_CURRENT_DESKTOP names,
// or the user's wallpaper command. A failure the user asked for is shown in a
// message box; one of an automatic moment goes to the status bar and the log.
// Lives as long as its window (a child of it).
class WallpaperActions : public QObject
{
    Q_OBJECT
public:
    explicit WallpaperActions(CalendarWindow *window);

    // mnuFPaper: asks the size (frmWPSize, modal) and makes the wallpaper
    // when it closes with OK.
    void chooseSizeAndMake();
    // mnuFPaperC: puts the earlier wallpaper back when ours is shown.
    void clear();
    // Makes the wallpaper at the stored size (wpRes). False with *error, which
    // also goes to the status bar.
    bool make(FileError *error = nullptr);

    // The automatic moments; each does something only when MakeWallPaper
    // names it.
    void atStartUp();
    void atExit();
    // The store wrote a notes year. While the store is still switching to the
    // shown month the making waits until the switch is done.
    void notesYearSaved(int year);

Q_SIGNALS:
    // After each making or clearing: true when it worked.
    void wallpaperDone(bool ok, const QString &message);

private:
    bool storeHoldsShownMonth() const;
    void makeAutomatically();

    QPointer<CalendarWindow> m_window;
    bool m_makePending = false;
};

} // namespace tellaro
