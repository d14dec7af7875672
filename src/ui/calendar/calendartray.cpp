/*
 * Shows the calendar's icon in the system tray and turns its menu and double-clicks into signals,
 * leaving it to the receivers to act on them. show() reports whether a tray host took the icon;
 * from then until hide() a timer checks that the host is still there. If it has gone, the icon is
 * withdrawn and trayLost is sent.
 */
#include "ui/calendar/calendartray.h"

#include "core/settings/sessionstate.h"

#include <QAction>
#include <QIcon>
#include <QMenu>
#include <QSystemTrayIcon>
#include <QTimer>
#include <QWidget>

namespace tellaro {

namespace {

// How often the tray host is looked for while the icon is in it.
constexpr int TrayWatchMs = 1000;

} // namespace

CalendarTray::CalendarTray(QWidget *calendarWindow)
    : QObject(calendarWindow)
    , m_calendar(calendarWindow)
    , m_menu(new QMenu(tr("TaskBar"), calendarWindow))
    , m_watch(new QTimer(this))
{
    m_menu->setObjectName(QStringLiteral("mnuTB"));
    const auto item = [this](const char *name, const QString &caption, auto signal) {
        QAction *a = m_menu->addAction(caption);
        a->setObjectName(QLatin1String(name));
        connect(a, &QAction::triggered, this, signal);
        return a;
    };
    item("mnuTBRestore", tr("&Restore"), &CalendarTray::restoreRequested);
    const std::pair<const char *, std::pair<QString, EditorKind>> editors[] = {
        {"mnuTBNotes", {tr("Show &Notes"), EditorKind::Notes}},
        {"mnuTBSched", {tr("Show &Schedule"), EditorKind::Schedule}},
        {"mnuTBAudio", {tr("Show &Audio"), EditorKind::Audio}},
    };
    for (const auto &[name, what] : editors) {
        QAction *a = m_menu->addAction(what.first);
        a->setObjectName(QLatin1String(name));
        // Copied so that the lambda holds its own value after the loop and its array are gone.
        const EditorKind kind = what.second;
        connect(a, &QAction::triggered, this, [this, kind] { Q_EMIT editorRequested(kind); });
    }
    // Starts disabled; setAboutAvailable() switches it.
    item("mnuTBAbout", tr("A&bout"), &CalendarTray::aboutRequested)->setEnabled(false);
    item("mnuTBExit", tr("E&xit"), &CalendarTray::exitRequested);

    m_watch->setInterval(TrayWatchMs);
    connect(m_watch, &QTimer::timeout, this, [this] {
        if (trayPresent())
            return;
        // hide() also stops this timer, so one loss is reported once.
        hide();
        Q_EMIT trayLost();
    });
}

CalendarTray::~CalendarTray()
{
    // The icon goes before the menu it shows.
    delete m_icon;
}

bool CalendarTray::trayPresent()
{
    return QSystemTrayIcon::isSystemTrayAvailable();
}

bool CalendarTray::show()
{
    if (!trayPresent())
        return false;
    // The icon object is made on the first successful look for a host and reused after that; its
    // picture and tooltip are refreshed at each show().
    if (!m_icon) {
        m_icon = new QSystemTrayIcon(this);
        m_icon->setContextMenu(m_menu);
        connect(m_icon, &QSystemTrayIcon::activated, this, [this](QSystemTrayIcon::ActivationReason why) {
            if (why == QSystemTrayIcon::DoubleClick)
                Q_EMIT doubleClicked();
        });
    }
    QIcon icon = m_calendar->windowIcon();
    if (icon.isNull())
        icon = QIcon(QStringLiteral(":/icons/tellaro.svg"));
    m_icon->setIcon(icon);
    const QString tip = sessionState().versionText;
    m_icon->setToolTip(tip.isEmpty() ? m_calendar->windowTitle() : tip);
    m_icon->show();
    // A host can be present and still not take the icon. The caller then gets false and the watch
    // is not started.
    if (!m_icon->isVisible())
        return false;
    m_watch->start();
    return true;
}

void CalendarTray::hide()
{
    m_watch->stop();
    if (m_icon)
        m_icon->hide();
}

bool CalendarTray::isShown() const
{
    return m_icon && m_icon->isVisible();
}

QAction *CalendarTray::action(const QString &objectName) const
{
    return m_menu->findChild<QAction *>(objectName);
}

void CalendarTray::setAboutAvailable(bool available)
{
    // Relies on the constructor having created this item, as action() gives null for an unknown
    // name.
    action(QStringLiteral("mnuTBAbout"))->setEnabled(available);
}

} // namespace tellaro
