#pragma once

#include <QObject>

class QWidget;

namespace tellaro {

class CalendarTray;

// Keeps the minimised calendar window in the tray when DoTBar asks for it:
// the window hides only once its icon really shows, comes back on the icon's
// Restore and double-click (maximised with TBarFS), and comes back minimised
// should the tray host go away while it is hidden.
class TrayKeeper : public QObject
{
    Q_OBJECT
public:
    explicit TrayKeeper(QWidget *window);

    CalendarTray *tray() const { return m_tray; }
    bool isInTray() const { return m_inTray; }

    // The window has been minimised: it goes to the tray once the state change
    // has settled (hiding inside it confuses some window managers).
    void windowMinimised();
    // The window is no longer minimised, by any path: the icon goes and the
    // window shows.
    void windowRestored();
    // The window closes: the icon goes and nothing hides any more.
    void windowClosing();

private:
    void hideInTray();
    void restore(bool maximise);

    QWidget *m_window;
    CalendarTray *m_tray;
    bool m_inTray = false;
    bool m_closing = false;
};

} // namespace tellaro
