#pragma once

#include <QRect>

class QWidget;

namespace tellaro {

// The calendar window's remembered rectangles, in pixels: the full-size one
// (CalPosX/Y/W/H) and the mini-mode one (DinkPosX/Y/W/H), kept in twips in
// the settings. An empty rectangle means none is remembered.
QRect RememberedCalendarRect(bool mini);
// Stores window's place and size as the full-size or mini-mode rectangle.
void RememberCalendarRect(const QWidget *window, bool mini);

} // namespace tellaro
