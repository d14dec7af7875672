#include "ui/widgets/windowconventions.h"

#include "core/settings/settings.h"
#include "ui/widgets/transparency.h"

#include <QCoreApplication>
#include <QEvent>
#include <QWidget>
#include <QWindow>

namespace tellaro {

WindowConventions::WindowConventions(QWidget *calendarWindow)
    : QObject(calendarWindow)
    , m_calendar(calendarWindow)
{
    QCoreApplication::instance()->installEventFilter(this);
}

namespace {

constexpr char ExemptProperty[] = "tellaroOwnWindowLook";

} // namespace

void WindowConventions::exempt(QWidget *window)
{
    window->setProperty(ExemptProperty, true);
}

bool WindowConventions::applies(const QWidget *window) const
{
    if (!window || !window->isWindow() || window == m_calendar || window->property(ExemptProperty).toBool())
        return false;
    switch (window->windowType()) {
    case Qt::Popup:
    case Qt::ToolTip:
    case Qt::SplashScreen:
    case Qt::Desktop:
        return false;
    default:
        break;
    }
    // The tray icon's own window is embedded by the tray, not managed.
    return !window->windowFlags().testAnyFlags(Qt::BypassWindowManagerHint |
                                               Qt::X11BypassWindowManagerHint);
}

bool WindowConventions::eventFilter(QObject *watched, QEvent *event)
{
    const QEvent::Type type = event->type();
    if ((type == QEvent::Show || type == QEvent::WindowActivate) && watched->isWidgetType()) {
        auto *window = static_cast<QWidget *>(watched);
        if (applies(window)) {
            ApplyTopmost(window);
            if (type == QEvent::Show) {
                ApplyDialogTransparency(window);
                ApplyDialogButtons(window);
            }
        }
    }
    return QObject::eventFilter(watched, event);
}

void ApplyDialogButtons(QWidget *window)
{
    // A dialog is closed or answered, never minimised or maximised; the
    // native window takes the frame's buttons before it maps.
    QWindow *native = window ? window->windowHandle() : nullptr;
    if (!native || !window->inherits("QDialog"))
        return;
    const Qt::WindowFlags minMax = Qt::WindowMinimizeButtonHint | Qt::WindowMaximizeButtonHint;
    const Qt::WindowFlags frame = Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                                  Qt::WindowSystemMenuHint | Qt::WindowCloseButtonHint;
    const Qt::WindowFlags flags = (native->flags() & ~minMax) | frame;
    if (flags != native->flags())
        native->setFlags(flags);
}

void ApplyTopmost(QWidget *window)
{
    // The widget's own flags would re-create the native window; its native
    // window takes the hint as it is, before mapping or after.
    QWindow *native = window ? window->windowHandle() : nullptr;
    if (!native)
        return;
    // A window that asked to stay on top for itself (the upload progress) keeps it.
    const bool onTop = AppSettings().display.windowsOnTop ||
                       window->windowFlags().testFlag(Qt::WindowStaysOnTopHint);
    if (native->flags().testFlag(Qt::WindowStaysOnTopHint) != onTop)
        native->setFlag(Qt::WindowStaysOnTopHint, onTop);
}

QWidget *OwnerWhileOnTop(QWidget *calendarWindow)
{
    return AppSettings().display.windowsOnTop ? calendarWindow : nullptr;
}

} // namespace tellaro
