#pragma once

#include <QPoint>
#include <QRect>

class QWidget;

namespace tellaro {

// Centres window over relativeTo, or on its screen when relativeTo is the
// window itself or null, and keeps it on that screen: an edge past the right or
// bottom of the screen is moved onto it, then a position left of or above
// the screen becomes the screen's edge (so a window wider than the screen
// starts at its left). Moves only; does nothing to a minimised, maximised or
// full-screen window.
void PlaceWindow(QWidget *window, QWidget *relativeTo);

// PlaceWindow at window's first show only: a window shown again stays where
// the user moved it.
void PlaceOnFirstShow(QWidget *window, QWidget *relativeTo);

// The top-left corner PlaceWindow chooses for a window frame of size
// frame.size() centred over target, on a screen with the available area
// screen. Pure, for tests and for windows not yet shown.
QPoint PlacedPosition(const QRect &frame, const QRect &target, const QRect &screen);

// Stores a window's place and size in twips into x, y, w, h, a corner left of
// or above the screen being kept at 0. A minimised, maximised or full-screen
// window stores nothing (its normal rectangle stays) and gives false.
bool StoreWindowRectangle(const QWidget *window, qint32 &x, qint32 &y, qint32 &w, qint32 &h);

// The calendar window (the top-level widget named "frmCal"), or null while
// none is open. Dialogs use it as their owner and centre over it.
QWidget *findCalendarWindow();

} // namespace tellaro
