/*
 * Draws the audio buttons' pictures on a grid of 20 by 20 device-independent pixels, so the
 * coordinates hold at any screen scale. AudioButtonPicture prepares a transparent pixmap and a
 * painter with ink brush and no pen; a case then draws its sign or calls a helper. The helpers
 * change the shared painter's pen and brush without restoring them, which works because a picture
 * holds a single sign.
 */
#include "ui/editors/audiobuttons.h"

#include <QFont>
#include <QGuiApplication>
#include <QPainter>
#include <QPainterPath>
#include <QPolygonF>

namespace tellaro {

namespace {

const QColor kInk(0x20, 0x20, 0x20);

// x and y are the top left corner of the surrounding box; the tip lies halfway down one side.
// triangle(5, 4, 11, 12, true) has its tip at (16, 10).
QPolygonF triangle(double x, double y, double w, double h, bool right)
{
    if (right)
        return QPolygonF({QPointF(x, y), QPointF(x + w, y + h / 2), QPointF(x, y + h)});
    return QPolygonF({QPointF(x + w, y), QPointF(x, y + h / 2), QPointF(x + w, y + h)});
}

void drawSave(QPainter &p)
{
    // A diskette: body, shutter and label.
    p.setPen(QPen(kInk, 1));
    p.setBrush(QColor(0x30, 0x50, 0xA0));
    // The half coordinates centre the one-pixel outline on pixels, which keeps it crisp under
    // antialiasing.
    QPainterPath body;
    body.moveTo(3.5, 3.5);
    body.lineTo(14.5, 3.5);
    body.lineTo(16.5, 5.5);
    body.lineTo(16.5, 16.5);
    body.lineTo(3.5, 16.5);
    body.closeSubpath();
    p.drawPath(body);
    p.setBrush(QColor(0xD0, 0xD0, 0xD0));
    p.drawRect(QRectF(6.5, 3.5, 6, 4));
    p.setBrush(Qt::white);
    p.drawRect(QRectF(5.5, 10.5, 9, 6));
}

void drawRevert(QPainter &p)
{
    // An arrow turning back on itself.
    QPen pen(QColor(0x20, 0x60, 0x20), 2);
    pen.setCapStyle(Qt::FlatCap);
    p.setPen(pen);
    p.setBrush(Qt::NoBrush);
    // Qt counts arcs in sixteenths of a degree, and a negative span runs clockwise: from the top,
    // 250 degrees round to just below the left side. The arrowhead below sits at the start and
    // points into the gap.
    p.drawArc(QRectF(4, 5, 12, 11), 90 * 16, -250 * 16);
    p.setPen(Qt::NoPen);
    p.setBrush(QColor(0x20, 0x60, 0x20));
    p.drawPolygon(QPolygonF({QPointF(3, 5), QPointF(10, 1.5), QPointF(10, 8.5)}));
}

void drawModeText(QPainter &p, const QString &text, const QColor &colour)
{
    QFont f = QGuiApplication::font();
    f.setPixelSize(8);
    f.setBold(true);
    p.setFont(f);
    p.setPen(colour);
    p.drawText(QRectF(0, 0, AudioButtonPictureSize, AudioButtonPictureSize), Qt::AlignCenter, text);
}

} // namespace

QPixmap AudioButtonPicture(int button, int recordMode)
{
    const int size = AudioButtonPictureSize;
    // The pixmap is made larger by the screen's ratio and then labelled with it: at 2 it has 40 by
    // 40 real pixels but still measures 20.
    const qreal dpr = qMax<qreal>(1.0, qApp ? qApp->devicePixelRatio() : 1.0);
    QPixmap pixmap(QSize(size, size) * dpr);
    pixmap.setDevicePixelRatio(dpr);
    pixmap.fill(Qt::transparent);
    QPainter p(&pixmap);
    p.setRenderHint(QPainter::Antialiasing, true);
    p.setPen(Qt::NoPen);
    p.setBrush(kInk);
    switch (button) {
    case 1:
        drawSave(p);
        break;
    case 2:
        p.drawPolygon(triangle(2, 5, 8, 10, false));
        p.drawPolygon(triangle(9, 5, 8, 10, false));
        break;
    case 3:
        p.drawPolygon(triangle(3, 5, 8, 10, true));
        p.drawPolygon(triangle(10, 5, 8, 10, true));
        break;
    case 4:
        p.setBrush(QColor(0x10, 0x80, 0x10));
        p.drawPolygon(triangle(5, 4, 11, 12, true));
        break;
    case 5:
        p.drawRect(QRectF(5, 5, 10, 10));
        break;
    case 6:
        p.setBrush(QColor(0xD0, 0x10, 0x10));
        p.drawEllipse(QRectF(4.5, 4.5, 11, 11));
        break;
    case 7: {
        QPen pen(QColor(0xC0, 0x10, 0x10), 2.5);
        pen.setCapStyle(Qt::RoundCap);
        p.setPen(pen);
        p.drawLine(QPointF(5, 5), QPointF(15, 15));
        p.drawLine(QPointF(15, 5), QPointF(5, 15));
        break;
    }
    case 8:
        drawRevert(p);
        break;
    case 9:
        if (recordMode == 0)
            drawModeText(p, QStringLiteral("INS"), QColor(0x10, 0x10, 0xA0));
        else
            drawModeText(p, QStringLiteral("OVR"), QColor(0xA0, 0x10, 0x10));
        break;
    default:
        break;
    }
    return pixmap;
}

} // namespace tellaro
