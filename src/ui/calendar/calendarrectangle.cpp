#include "ui/calendar/calendarrectangle.h"

#include "core/settings/settings.h"

#include <QWidget>

namespace tellaro {

namespace {
constexpr int TwipsPerPixelNow = 15; // Qt works in device-independent pixels
}

QRect RememberedCalendarRect(bool mini)
{
    const Settings &s = AppSettings();
    const int x = mini ? s.DinkPosX : s.CalPosX;
    const int y = mini ? s.DinkPosY : s.CalPosY;
    const int w = mini ? s.DinkPosW : s.CalPosW;
    const int h = mini ? s.DinkPosH : s.CalPosH;
    return QRect(x / TwipsPerPixelNow, y / TwipsPerPixelNow, w / TwipsPerPixelNow,
                 h / TwipsPerPixelNow);
}

void RememberCalendarRect(const QWidget *window, bool mini)
{
    Settings &s = AppSettings();
    const QRect r(window->pos(), window->size());
    (mini ? s.DinkPosX : s.CalPosX) = r.x() * TwipsPerPixelNow;
    (mini ? s.DinkPosY : s.CalPosY) = r.y() * TwipsPerPixelNow;
    (mini ? s.DinkPosW : s.CalPosW) = r.width() * TwipsPerPixelNow;
    (mini ? s.DinkPosH : s.CalPosH) = r.height() * TwipsPerPixelNow;
}

} // namespace tellaro
