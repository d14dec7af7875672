/*
 * Makes the shown month the desktop wallpaper, or takes it away again, on request or at the moment
 * the settings name. All ways of making it end in make(), which finds the desktop, works out the
 * picture size, reads the month from the window's store, has the picture drawn and set, and then
 * reports by status bar and wallpaperDone. Clearing has its own path but reports through the same
 * signal. After a save, the making is put off while the store does not yet hold the shown month.
 */
#include "ui/dialogs/wallpaperactions.h"

#include "core/operations/wallpaper.h"
#include "core/platform/clock.h"
#include "core/platform/desktopwallpaper.h"
#include "core/platform/prompter.h"
#include "core/settings/sessionstate.h"
#include "core/settings/settings.h"
#include "ui/calendar/calendarwindow.h"
#include "ui/calendar/monthlook.h"
#include "ui/calendar/wallpaperimage.h"
#include "ui/dialogs/wallpapersizedialog.h"
#include "ui/widgets/statustext.h"

#include <QDir>
#include <QProcessEnvironment>
#include <QScreen>
#include <QTimer>

namespace tellaro {

namespace {
// Turns the screen's logical size into pixels: 1536 x 864 at a factor of 1.25 gives 1920 x 1080. A
// widget without a screen gets a fixed size, so callers have a usable one in either case.
QSize screenSizeOf(const QWidget *w)
{
    const QScreen *screen = w->screen();
    // The wallpaper fills the screen's real pixels, also at a scale factor.
    return screen ? (QSizeF(screen->size()) * screen->devicePixelRatio()).toSize()
                  : QSize(1920, 1080);
}
} // namespace

WallpaperActions::WallpaperActions(CalendarWindow *window)
    : QObject(window)
    , m_window(window)
{}

// Each step needs the one before it: without a desktop nothing is drawn, and the reason stays in
// why. The signal goes out on success and on failure, and *error is written only on failure.
bool WallpaperActions::make(FileError *error)
{
    FileError why;
    bool ok = false;
    if (m_window) {
        Settings &s = AppSettings();
        const auto desktop = MakeDesktopWallpaper(s.actions.wallpaperCommand,
                                                  QProcessEnvironment::systemEnvironment(), &why);
        if (desktop) {
            // The size calculation also gets the size of the calendar area, without the window's
            // menu and status bar; a window with no central widget stands in for it.
            const QWidget *client = m_window->centralWidget() ? m_window->centralWidget()
                                                              : static_cast<QWidget *>(m_window);
            const QSize size = WallpaperImageSize(s.actions.wallpaperSizeIndex,
                                                  screenSizeOf(m_window), client->size());
            const SelectedDate sel = m_window->selectedDate();
            const MonthData data = MonthDataFromStore(m_window->store(), sel.year, sel.month);
            ok = MakeWallpaper(data, size, Clock::instance()->today(), sel.day,
                               sessionState().appDir, *desktop, s, &why);
        }
    }
    if (ok) {
        SetStatusText(tr("The calendar is now the desktop wallpaper."));
    } else {
        qCWarning(lcWallpaper) << why.text();
        SetStatusText(why.text());
        if (error)
            *error = why;
    }
    Q_EMIT wallpaperDone(ok, ok ? QString() : why.text());
    return ok;
}

// The dialog writes its choices into the settings at once, so make() picks them up from there and
// nothing has to be passed on.
void WallpaperActions::chooseSizeAndMake()
{
    if (!m_window)
        return;
    WallpaperSizeDialog dialog(screenSizeOf(m_window), m_window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    // make() has already put the text in the status bar; the box is added because the user asked
    // for this and is waiting for an answer.
    FileError error;
    if (!make(&error))
        ShowMessage(error.text(), tr("Make Wallpaper"), PromptIcon::Warning);
}

// Works from the settings and the picture file's path in appDir, so unlike make() it does not need
// the window. Without a desktop the outcome keeps its initial Failed and error holds the reason.
void WallpaperActions::clear()
{
    Settings &s = AppSettings();
    FileError error;
    const auto desktop = MakeDesktopWallpaper(s.actions.wallpaperCommand,
                                              QProcessEnvironment::systemEnvironment(), &error);
    ClearOutcome outcome = ClearOutcome::Failed;
    QString said;
    if (desktop) {
        const QString file = QDir(sessionState().appDir).filePath(QLatin1String(WallpaperFileName));
        outcome = ClearOwnWallpaper(*desktop, file, s, &error, &said);
    }
    if (outcome == ClearOutcome::Failed) {
        qCWarning(lcWallpaper) << error.text();
        SetStatusText(error.text());
        // Sent before the message box, so listeners need not wait until the user has closed it.
        Q_EMIT wallpaperDone(false, error.text());
        ShowMessage(error.text(), tr("Clear Wallpaper"), PromptIcon::Warning);
        return;
    }
    SetStatusText(said);
    Q_EMIT wallpaperDone(true, QString());
    // The user's own command: what it did is worth more than a passing status.
    if (!s.actions.wallpaperCommand.trimmed().isEmpty())
        ShowMessage(said, tr("Clear Wallpaper"),
                    outcome == ClearOutcome::Restored ? PromptIcon::Information
                                                      : PromptIcon::Warning);
}

void WallpaperActions::atStartUp()
{
    if (AppSettings().actions.wallpaperMode == 10)
        make();
}

void WallpaperActions::atExit()
{
    if (AppSettings().actions.wallpaperMode == 11)
        make();
}

// Both the notes year and the schedule month must match the selection, since the picture is built
// from this store. The caller must have checked m_window.
bool WallpaperActions::storeHoldsShownMonth() const
{
    const SelectedDate sel = m_window->selectedDate();
    CalendarStore &store = m_window->store();
    return store.notesYear().year() == sel.year && store.scheduleMonth().year() == sel.year &&
           store.scheduleMonth().month() == sel.month;
}

// The saved year itself is not looked at; what counts is that the window shows today's month.
// Going from December to January, the old year can be saved while the selection already names the
// new one, so the store check fails and the making is queued.
void WallpaperActions::notesYearSaved(int)
{
    if (!m_window || AppSettings().actions.wallpaperMode != 12)
        return;
    const QDate today = Clock::instance()->today();
    const SelectedDate sel = m_window->selectedDate();
    if (sel.year != today.year() || sel.month != today.month())
        return;
    if (storeHoldsShownMonth()) {
        makeAutomatically();
        return;
    }
    // Saved on the way to the shown month: draw it once it is loaded.
    if (!m_makePending) {
        // Several saves during one switch share a single queued call, which runs once control is
        // back in the event loop.
        m_makePending = true;
        QTimer::singleShot(0, this, &WallpaperActions::makeAutomatically);
    }
}

// Reached directly or from the timer. The flag is cleared first so that a later save can queue
// again, and the window is checked anew because time may have passed.
void WallpaperActions::makeAutomatically()
{
    m_makePending = false;
    if (m_window)
        make();
}

} // namespace tellaro
