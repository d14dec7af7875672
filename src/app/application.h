#pragma once

#include <QObject>
#include <QPointer>
#include <QStringList>

namespace tellaro {

class CalendarWindow;
class EditorWindows;
class SplashWindow;

// Runs the program's life cycle: start-up, the reload loop that reopens the
// calendar window on another calendar, and the end of the process.
class Application : public QObject
{
    Q_OBJECT
public:
    explicit Application(const QStringList &arguments, QObject *parent = nullptr);
    ~Application() override;

    // Does the start-up work and opens the first calendar window. False when the
    // program must end at once (another instance runs).
    bool start();

    // Asks the open calendar window to close and the reload loop to open name.
    void requestReload(const QString &name);

    // Closes the calendar window as File > Exit does (saving everything);
    // ends at once when no calendar window is open.
    void closeForExit();

    // Connects a new calendar window to the windows and features it opens:
    // the editors, the alarm timer, the option dialogs and every feature of
    // its menus (see CalendarActions). The program and the GUI tests build
    // their calendar windows through this one function. Returns the editors
    // (a child of window). splash, when given, is updated and closed by the
    // window's first activation.
    static EditorWindows *wireCalendarWindow(CalendarWindow *window,
                                             SplashWindow *splash = nullptr);

    CalendarWindow *calendarWindow() const;
    SplashWindow *splash() const;
    static Application *instance();

Q_SIGNALS:
    void calendarOpened(tellaro::CalendarWindow *window);
    void finished();

private:
    // Options > Preferences and the editors' format commands.
    static void wirePreferences(CalendarWindow *window, EditorWindows *editors);
    void reloadPass();
    void calendarUnloaded();
    void switchCalendar();
    void removeDeletedCalendar();

    QStringList m_arguments;
    QPointer<CalendarWindow> m_cal;
    QPointer<SplashWindow> m_splash;
};

} // namespace tellaro
