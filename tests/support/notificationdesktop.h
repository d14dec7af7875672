#pragma once

#include <QByteArray>
#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace tellaro::test {

// A private session bus without service activation (so no daemon starts by
// itself) and, when asked, a real notification daemon (dunst) on the test's X
// display. start() must run before Qt first touches the session bus: it sets
// DBUS_SESSION_BUS_ADDRESS for the process.
class NotificationDesktop
{
public:
    ~NotificationDesktop();

    bool start();
    bool startDaemon();
    // dunstctl's history of closed notifications, as it prints it.
    static QString history();
    // Runs dunstctl with arguments; true when it exited with 0.
    static bool control(const QStringList &arguments);

private:
    QTemporaryDir m_dir;
    QProcess m_bus;
    QProcess m_daemon;
};

} // namespace tellaro::test
