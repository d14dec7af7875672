#pragma once

#include <QColor>
#include <QRect>

class QPainter;
class QWidget;

namespace tellaro {

// The styles of DrawBevel.
enum class BevelStyle { Raised = 0, Sunken = 1, Etched = 2, Erase = 3 };

// Draws a 3-D frame of width rings (or, etched, a double line of that width)
// around the pixel rectangle control widened by offset pixels on every side:
// raised white top-left and grey bottom-right, sunken the other way round,
// erase in buttonFace. Call it from the paint event of the control's parent
// with control = the child's geometry(). The painter's pen is restored.
void DrawBevel(QPainter &painter, const QRect &control, int offset, BevelStyle style, int width,
               const QColor &buttonFace = QColor());

// The same for a child widget: draws into a painter on control's parent.
void DrawBevel(QPainter &painter, const QWidget *control, int offset, BevelStyle style, int width);

} // namespace tellaro
