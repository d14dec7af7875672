#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>

class QLocalServer;
class QLocalSocket;

namespace tellaro {

class CalendarWindow;

// The running calendar's end of tellaro-cli's channel (cli/calendarchannel.h):
// a local socket beside the data directory's lock, mode 0600, answering only
// processes of the same user. A command handed over runs here, on the
// calendar's own directory and settings: the window first saves what it holds
// (so its unsaved edits and the command's change both stay), the command runs
// as tellaro-cli would run it, and the window then reloads what it shows and
// repaints. A command that reads only (an export) asks the calendar to save
// what it holds and then runs in tellaro-cli. While an operation runs on the
// window's data the command waits, and is refused when that outlasts the
// client's bound. Stops listening when the window starts closing.
class CommandServer : public QObject
{
    Q_OBJECT
public:
    explicit CommandServer(CalendarWindow *window);
    ~CommandServer() override;

    // Starts listening; false (with the reason logged) when the socket cannot
    // be made: tellaro-cli then refuses to write, as before.
    bool listen();
    QString path() const { return m_path; }

Q_SIGNALS:
    // Around a command that may change the calendar's files (a window holding
    // a file open lets it go, and takes it again).
    void dataAboutToChange();
    void dataChanged();
    // A handed command changed a setting in memory: windows show it.
    void settingsChanged();

private:
    struct Exchange;
    void accept();
    void readFrom(QLocalSocket *socket);
    void runWhenFree(QLocalSocket *socket);
    void run(QLocalSocket *socket);
    void stop();

    QPointer<CalendarWindow> m_window;
    QLocalServer *m_server = nullptr;
    QString m_path;
    int m_dirFd = -1;      // the data directory, while a long path's socket is named through it
    int m_settingsFd = -1; // holds the user's settings in use (cli::HoldSettingsInUse)
    QHash<QLocalSocket *, Exchange *> m_exchanges;
};

} // namespace tellaro
