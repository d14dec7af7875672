#include "ui/calendar/traykeeper.h"

#include "ui/calendar/calendartray.h"

#include "core/settings/settings.h"

#include <QCoreApplication>
#include <QTimer>
#include <QWidget>

namespace tellaro {

namespace {
constexpr int SettleMs = 250;
}

TrayKeeper::TrayKeeper(QWidget *window)
    : QObject(window)
    , m_window(window)
    , m_tray(new CalendarTray(window))
{
    connect(m_tray, &CalendarTray::restoreRequested, this, [this] { restore(false); });
    connect(m_tray, &CalendarTray::doubleClicked, this, [this] {
        restore(AppSettings().interface.trayOpensMaximised);
        QCoreApplication::processEvents();
    });
    // Without its icon the hidden window could not be reached: it comes back
    // minimised, as it would have been without a tray.
    connect(m_tray, &CalendarTray::trayLost, this, [this] {
        if (!m_inTray)
            return;
        m_inTray = false;
        m_window->showMinimized();
    });
}

void TrayKeeper::windowMinimised()
{
    // A window manager may report a window it has just restored minimised
    // once more before its real state: only a window still minimised a
    // moment later goes to the tray.
    if (AppSettings().interface.hideInTray && !m_inTray)
        QTimer::singleShot(SettleMs, this, &TrayKeeper::hideInTray);
}

void TrayKeeper::windowRestored()
{
    if (!m_inTray)
        return;
    m_inTray = false;
    m_tray->hide();
    // Without its icon a hidden window could not be reached any more.
    if (!m_window->isVisible())
        m_window->show();
}

void TrayKeeper::windowClosing()
{
    m_closing = true;
    m_tray->hide();
}

void TrayKeeper::hideInTray()
{
    if (m_inTray || m_closing || !m_window->isMinimized() || !m_window->isVisible() ||
        !AppSettings().interface.hideInTray)
        return;
    // Hidden only once an icon really shows: otherwise it stays in the task bar.
    if (!m_tray->show())
        return;
    m_inTray = true;
    m_window->hide();
}

void TrayKeeper::restore(bool maximise)
{
    m_window->setWindowState(maximise ? Qt::WindowMaximized : Qt::WindowNoState);
    m_window->show();
    m_window->raise();
    m_window->activateWindow();
}

} // namespace tellaro
