#pragma once

#include "ui/calendar/calendareditors.h"

#include <QObject>

class QAction;
class QMenu;
class QSystemTrayIcon;
class QTimer;
class QWidget;

namespace tellaro {

// The calendar's icon in the system tray, shown while the minimised calendar
// window hides there, with its menu mnuTB ("TaskBar") and its double-click.
// The icon is shown only when a tray host really takes it; should the host
// go away while the icon is in it, trayLost tells the window to come back.
class CalendarTray : public QObject
{
    Q_OBJECT
public:
    explicit CalendarTray(QWidget *calendarWindow);
    ~CalendarTray() override;

    // A tray host is present on the desktop.
    static bool trayPresent();

    // Shows the icon; false (and nothing shown) without a tray host.
    bool show();
    void hide();
    bool isShown() const;

    QMenu *menu() const { return m_menu; }
    // The menu item with this object name, or null.
    QAction *action(const QString &objectName) const;
    // About is offered only while there is an about box to show.
    void setAboutAvailable(bool available);

Q_SIGNALS:
    // "Restore".
    void restoreRequested();
    // A double-click on the icon.
    void doubleClicked();
    // "Show Notes", "Show Schedule", "Show Audio".
    void editorRequested(tellaro::EditorKind kind);
    void aboutRequested();
    void exitRequested();
    // The tray host went away while the icon was shown.
    void trayLost();

private:
    QWidget *m_calendar;
    QMenu *m_menu;
    QSystemTrayIcon *m_icon = nullptr;
    QTimer *m_watch;
};

} // namespace tellaro
