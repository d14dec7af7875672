/*
 * Draws 3-D frames around a child control on its parent's surface. Raised, sunken and erasing
 * frames are nested one-pixel rings, while an etched frame is two outlines set one pixel apart.
 * The widget overload only finds the rectangle and face colour, then hands over to the rectangle
 * overload.
 */
#include "ui/widgets/bevel.h"

#include <QGuiApplication>
#include <QPainter>
#include <QPalette>
#include <QPolygon>
#include <QWidget>

namespace tellaro {

namespace {
const QColor kWhite(0xFF, 0xFF, 0xFF);
const QColor kGrey(0x80, 0x80, 0x80);

// Ring 0 lies on the border pixels of r itself and each further ring goes one pixel outwards. The
// darkSide lines run the full length, so they own the top-right and bottom-left corners.
void drawRings(QPainter &p, const QRect &r, int width, const QColor &lightSide,
               const QColor &darkSide)
{
    // Endpoints are inclusive here: the left and top edges stop one pixel
    // short, the right and bottom edges close the corners.
    for (int i = 0; i < width; ++i) {
        const int l = r.left() - i;
        const int t = r.top() - i;
        const int rr = r.right() + i;
        const int b = r.bottom() + i;
        p.setPen(QPen(lightSide, 0));
        p.drawLine(l, t, l, b - 1);
        p.drawLine(l, t, rr - 1, t);
        p.setPen(QPen(darkSide, 0));
        p.drawLine(rr, t, rr, b);
        p.drawLine(l, b, rr, b);
    }
}

void drawBox(QPainter &p, int x1, int y1, int x2, int y2, const QColor &c, int width)
{
    QPen pen(c, width <= 1 ? 0 : width);
    pen.setJoinStyle(Qt::MiterJoin);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    p.drawPolygon(QPolygon({QPoint(x1, y1), QPoint(x2, y1), QPoint(x2, y2), QPoint(x1, y2)}));
}
} // namespace

void DrawBevel(QPainter &painter, const QRect &control, int offset, BevelStyle style, int width,
               const QColor &buttonFace)
{
    if (width < 1 || !control.isValid())
        return;
    painter.save();
    painter.setRenderHint(QPainter::Antialiasing, false);
    const QRect r = control.adjusted(-offset, -offset, offset, offset);
    switch (style) {
    case BevelStyle::Raised:
        drawRings(painter, r, width, kWhite, kGrey);
        break;
    case BevelStyle::Sunken:
        drawRings(painter, r, width, kGrey, kWhite);
        break;
    case BevelStyle::Erase: {
        const QColor face =
            buttonFace.isValid() ? buttonFace : QGuiApplication::palette().color(QPalette::Button);
        drawRings(painter, r, width, face, face);
        break;
    }
    case BevelStyle::Etched: {
        // The pen is centred on its line, so wider boxes must move outwards: o is 0 for widths 1
        // and 2, and 1 for widths 3 and 4. Even widths get one more pixel at the right and bottom
        // through e.
        const int o = width / 2 + width % 2 - 1;
        const int e = width % 2 == 0 ? 1 : 0;
        drawBox(painter, r.left() - o, r.top() - o, r.right() + 2 + o + e, r.bottom() + 2 + o + e,
                kWhite, width);
        // Grey comes second so that it covers the white box where the two overlap.
        drawBox(painter, r.left() - 1 - o, r.top() - 1 - o, r.right() + 1 + o + e,
                r.bottom() + 1 + o + e, kGrey, width);
        break;
    }
    }
    painter.restore();
}

void DrawBevel(QPainter &painter, const QWidget *control, int offset, BevelStyle style, int width)
{
    if (!control)
        return;
    // Without a parent the colour stays invalid, and Erase then uses the application palette's
    // button colour.
    const QColor face = control->parentWidget()
                            ? control->parentWidget()->palette().color(QPalette::Button)
                            : QColor();
    DrawBevel(painter, control->geometry(), offset, style, width, face);
}

} // namespace tellaro
