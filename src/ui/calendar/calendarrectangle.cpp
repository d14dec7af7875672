/*
 * Keeps the calendar window's full-size and mini rectangles in the settings as twips and moves the
 * window between them. Reading and storing convert through the same pair of twips helpers, and
 * start-up placement and mode switching both read through RememberedCalendarRect(). A rectangle
 * without positive width and height counts as not remembered and is never applied.
 */
#include "ui/calendar/calendarrectangle.h"

#include "core/platform/twips.h"
#include "core/settings/sessionstate.h"
#include "core/settings/settings.h"

#include <QScreen>
#include <QWidget>

namespace tellaro {

QRect RememberedCalendarRect(bool mini)
{
    const Settings &s = AppSettings();
    const int x = mini ? s.interface.miniRect.x : s.interface.calendarRect.x;
    const int y = mini ? s.interface.miniRect.y : s.interface.calendarRect.y;
    const int w = mini ? s.interface.miniRect.width : s.interface.calendarRect.width;
    const int h = mini ? s.interface.miniRect.height : s.interface.calendarRect.height;
    return TwipsToPixels(x, y, w, h);
}

void RememberCalendarRect(const QWidget *window, bool mini)
{
    Settings &s = AppSettings();
    // pos() includes the window frame and size() leaves it out, which is just what move() and
    // resize() expect when the rectangle is applied again.
    const QRect r(window->pos(), window->size());
    (mini ? s.interface.miniRect.x : s.interface.calendarRect.x) = PixelsToTwips(r.x());
    (mini ? s.interface.miniRect.y : s.interface.calendarRect.y) = PixelsToTwips(r.y());
    (mini ? s.interface.miniRect.width : s.interface.calendarRect.width) = PixelsToTwips(r.width());
    (mini ? s.interface.miniRect.height : s.interface.calendarRect.height) =
        PixelsToTwips(r.height());
}

void PlaceCalendarWindow(QWidget *window)
{
    const Settings &s = AppSettings();
    if (s.interface.windowState == 2) {
        window->setWindowState(Qt::WindowMaximized);
        return;
    }
    sessionState().paintSuppressed = true;
    const QRect r = RememberedCalendarRect(s.interface.closedMini);
    if (r.width() > 0 && r.height() > 0) {
        window->move(r.topLeft());
        window->resize(r.size());
    }
    if (s.interface.windowState == 1)
        window->setWindowState(Qt::WindowMinimized);
    sessionState().paintSuppressed = false;
}

void SwitchCalendarSize(QWidget *window, bool fromMini, bool *wasMaximised)
{
    if (fromMini) {
        const QRect r = RememberedCalendarRect(false);
        // The flag is read and cleared first but acted on last, so the full-size rectangle is in
        // place before the window is maximised over it.
        const bool maximise = *wasMaximised;
        *wasMaximised = false;
        if (r.width() > 0 && r.height() > 0) {
            window->move(r.topLeft());
            window->resize(r.size());
        }
        if (maximise)
            window->showMaximized();
        return;
    }
    *wasMaximised = window->isMaximized();
    if (*wasMaximised)
        window->showNormal();
    QRect r = RememberedCalendarRect(true);
    // With no mini rectangle remembered, a 900 x 600 window shrinks to 300 x 200 where it stands.
    if (r.width() <= 0 || r.height() <= 0)
        r = QRect(window->pos(), window->size() / 3);
    window->move(r.topLeft());
    window->resize(r.size());
}

bool IsMiniSize(const QWidget *window)
{
    const QRect outer = window->frameGeometry();
    // Without a screen the limits come from 1920 x 1080: under 360 high or under 640 wide is mini,
    // and either one is enough.
    const QRect screen = window->screen() ? window->screen()->geometry() : QRect(0, 0, 1920, 1080);
    return outer.height() < screen.height() / 3 || outer.width() < screen.width() / 3;
}

} // namespace tellaro
