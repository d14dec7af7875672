/*
 * Computes window positions, applies them, and converts a window's geometry to twips for storage.
 * PlaceWindow settles the screen and the target rectangle and leaves the arithmetic to
 * PlacedPosition, which touches no widget. PlaceOnFirstShow postpones that call to the window's
 * first Show event, using an event filter that then removes itself.
 */
#include "ui/widgets/placewindow.h"

#include "core/platform/twips.h"
#include "core/platform/textpaths.h"

#include <QApplication>
#include <QEvent>
#include <QPointer>
#include <QScreen>
#include <QWidget>

namespace tellaro {

namespace {

// Watches its window for the first show, places it, and goes.
class FirstShowPlacer : public QObject
{
public:
    // Being a child of the window, the placer is deleted with it even if it is never shown.
    // relativeTo may be destroyed in the meantime; its QPointer then gives null, and the window is
    // centred on its screen.
    FirstShowPlacer(QWidget *window, QWidget *relativeTo)
        : QObject(window)
        , m_window(window)
        , m_relativeTo(relativeTo)
    {
        window->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject *watched, QEvent *e) override
    {
        if (watched == m_window && e->type() == QEvent::Show) {
            m_window->removeEventFilter(this);
            PlaceWindow(m_window, m_relativeTo);
            // Deletion is deferred because this object's own event filter is still running.
            deleteLater();
        }
        return false;
    }

private:
    QWidget *m_window;
    QPointer<QWidget> m_relativeTo;
};

} // namespace

// For a frame 400 wide, a target at left 900 with width 200 and a screen from 0 to 1000, x starts
// as 900 + 100 - 200 = 800. The right edge would be at 1200, so x becomes 600. Edges are computed
// as left() + width() because QRect::right() is one less.
QPoint PlacedPosition(const QRect &frame, const QRect &target, const QRect &screen)
{
    int x = target.left() + target.width() / 2 - frame.width() / 2;
    int y = target.top() + target.height() / 2 - frame.height() / 2;
    // Past the right or bottom edge first, so a window larger than the
    // screen still shows its left and top edges.
    if (x + frame.width() > screen.left() + screen.width())
        x = screen.left() + screen.width() - frame.width();
    if (y + frame.height() > screen.top() + screen.height())
        y = screen.top() + screen.height() - frame.height();
    if (x < screen.left())
        x = screen.left();
    if (y < screen.top())
        y = screen.top();
    return {x, y};
}

void PlaceWindow(QWidget *window, QWidget *relativeTo)
{
    if (!window)
        return;
    window = window->window();
    if (window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return;
    QScreen *screen = nullptr;
    QRect target;
    // A relativeTo inside the same window counts as none: target stays null and is replaced by the
    // whole available area below.
    if (relativeTo && relativeTo->window() != window) {
        relativeTo = relativeTo->window();
        screen = relativeTo->screen();
        target = relativeTo->frameGeometry();
    } else {
        screen = window->screen();
    }
    if (!screen)
        screen = QGuiApplication::primaryScreen();
    if (!screen)
        return;
    // The available area leaves out space reserved by the system, such as a task bar.
    const QRect area = screen->availableGeometry();
    if (target.isNull())
        target = area;
    // move() sets the corner of the frame, so the frame's size is used for centring rather than
    // the size of the contents.
    window->move(PlacedPosition(window->frameGeometry(), target, area));
}

QWidget *findCalendarWindow()
{
    const QWidgetList tops = QApplication::topLevelWidgets();
    for (QWidget *w : tops) {
        if (w->objectName() == QLatin1String("frmCal"))
            return w;
    }
    return nullptr;
}

bool StoreWindowRectangle(const QWidget *window, qint32 &x, qint32 &y, qint32 &w, qint32 &h)
{
    if (window->windowState() & (Qt::WindowMinimized | Qt::WindowMaximized | Qt::WindowFullScreen))
        return false;
    // pos() is the corner of the frame, while width() and height() below measure the contents
    // without it.
    QPoint pos = window->pos();
    const QRect frame = window->frameGeometry();
    if (frame.right() < 0)
        pos.setX(0);
    if (frame.bottom() < 0)
        pos.setY(0);
    x = PixelsToTwips(pos.x());
    y = PixelsToTwips(pos.y());
    w = window->width() * TwipsPerPixel;
    h = window->height() * TwipsPerPixel;
    return true;
}

void PlaceOnFirstShow(QWidget *window, QWidget *relativeTo)
{
    new FirstShowPlacer(window, relativeTo);
}

} // namespace tellaro
