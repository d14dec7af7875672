#pragma once

#include <QRect>

class QWidget;

namespace tellaro {

// The calendar window's size rules and remembered rectangles, in pixels: the full-size one
// (CalPosX/Y/W/H) and the mini-mode one (DinkPosX/Y/W/H), kept in twips in
// the settings. An empty rectangle means none is remembered.
QRect RememberedCalendarRect(bool mini);
// Stores window's place and size as the full-size or mini-mode rectangle.
void RememberCalendarRect(const QWidget *window, bool mini);

// Puts window back as the last close left it: maximised, or at the remembered
// full-size or mini rectangle, minimised when it was.
void PlaceCalendarWindow(QWidget *window);
// Moves window between its remembered full-size and mini rectangles. A
// maximised window is restored on the way into mini mode and maximised again
// on the way back (wasMaximised carries that between the two calls).
void SwitchCalendarSize(QWidget *window, bool fromMini, bool *wasMaximised);
// Mini mode: the window's frame is under a third of its screen either way.
bool IsMiniSize(const QWidget *window);

} // namespace tellaro
