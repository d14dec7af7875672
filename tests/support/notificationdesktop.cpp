/*
 * Runs a D-Bus daemon and dunst as child processes and queries dunst through dunstctl. start()
 * puts the address the bus prints into this process's environment; dunst and dunstctl inherit it
 * and so meet on the same bus. It therefore has to succeed before startDaemon(), history() or
 * control() is called.
 */
#include "notificationdesktop.h"

#include <QFile>

namespace tellaro::test {

NotificationDesktop::~NotificationDesktop()
{
    // The notification daemon goes first, while the bus it is connected to still runs.
    m_daemon.kill();
    m_daemon.waitForFinished(3000);
    m_bus.kill();
    m_bus.waitForFinished(3000);
}

bool NotificationDesktop::start()
{
    const QString config = m_dir.filePath(QStringLiteral("bus.conf"));
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    // The policy lets any client own any name; dunst needs this to claim its notification service
    // name.
    f.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
            " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
            "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
            "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
            "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
    f.close();
    // With --nofork the daemon stays the very process m_bus holds, so the destructor's kill
    // reaches it. The address goes to descriptor 1, standard output, where it is read below.
    m_bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config, QStringLiteral("--nofork"),
                                                QStringLiteral("--print-address=1")});
    if (!m_bus.waitForReadyRead(10000))
        return false;
    qputenv("DBUS_SESSION_BUS_ADDRESS", m_bus.readLine().trimmed());
    return true;
}

bool NotificationDesktop::startDaemon()
{
    // A configuration of its own: the user's dunstrc must not change what the test sees.
    const QString config = m_dir.filePath(QStringLiteral("dunstrc"));
    QFile f(config);
    if (!f.open(QIODevice::WriteOnly))
        return false;
    f.write("[global]\nmarkup = full\nhistory_length = 50\n");
    f.close();
    m_daemon.start(QStringLiteral("dunst"), {QStringLiteral("-config"), config});
    // True means that the process was launched, not that it already answers on the bus.
    return m_daemon.waitForStarted(5000);
}

QString NotificationDesktop::history()
{
    QProcess ctl;
    ctl.start(QStringLiteral("dunstctl"), {QStringLiteral("history")});
    // The outcome is not reported separately: when dunstctl cannot be started, the result is
    // simply an empty string.
    ctl.waitForFinished(5000);
    return QString::fromUtf8(ctl.readAllStandardOutput());
}

bool NotificationDesktop::control(const QStringList &arguments)
{
    QProcess ctl;
    ctl.start(QStringLiteral("dunstctl"), arguments);
    return ctl.waitForFinished(5000) && ctl.exitStatus() == QProcess::NormalExit && ctl.exitCode() == 0;
}

} // namespace tellaro::test
