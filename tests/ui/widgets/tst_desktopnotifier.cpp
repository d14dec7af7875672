#include "ui/widgets/desktopnotifier.h"

#include "testenv.h"

#include <QApplication>
#include <QDBusConnection>
#include <QFile>
#include <QProcess>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tellaro;

namespace {

// A private session bus without service activation (so no daemon starts by
// itself) and, when asked, a real notification daemon on the test's X
// display; the bus is up before Qt first touches it.
struct NotificationDesktop
{
    QTemporaryDir dir;
    QProcess bus;
    QProcess daemon;
    QByteArray address;

    void start()
    {
        const QString config = dir.filePath(QStringLiteral("bus.conf"));
        QFile f(config);
        if (!f.open(QIODevice::WriteOnly))
            return;
        f.write("<!DOCTYPE busconfig PUBLIC \"-//freedesktop//DTD D-Bus Bus Configuration 1.0//EN\"\n"
                " \"http://www.freedesktop.org/standards/dbus/1.0/busconfig.dtd\">\n"
                "<busconfig><type>session</type><listen>unix:tmpdir=/tmp</listen>"
                "<policy context=\"default\"><allow send_destination=\"*\" eavesdrop=\"true\"/>"
                "<allow eavesdrop=\"true\"/><allow own=\"*\"/></policy></busconfig>\n");
        f.close();
        bus.start(QStringLiteral("dbus-daemon"), {QStringLiteral("--config-file=") + config,
                                                  QStringLiteral("--nofork"), QStringLiteral("--print-address=1")});
        if (!bus.waitForReadyRead(10000))
            return;
        address = bus.readLine().trimmed();
        qputenv("DBUS_SESSION_BUS_ADDRESS", address);
    }
    bool startDaemon()
    {
        daemon.start(QStringLiteral("dunst"), {});
        return daemon.waitForStarted(5000);
    }
    ~NotificationDesktop()
    {
        daemon.kill();
        daemon.waitForFinished(3000);
        bus.kill();
        bus.waitForFinished(3000);
    }
};

NotificationDesktop *g_desktop = nullptr;

QString history()
{
    QProcess ctl;
    ctl.start(QStringLiteral("dunstctl"), {QStringLiteral("history")});
    ctl.waitForFinished(5000);
    return QString::fromUtf8(ctl.readAllStandardOutput());
}

} // namespace

class TestDesktopNotifier : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void withoutServiceNothingBreaks();
    void notificationReachesTheDesktop();
};

void TestDesktopNotifier::withoutServiceNothingBreaks()
{
    DesktopNotifier notifier;
    QVERIFY(!notifier.isAvailable());
    QSignalSpy sent(&notifier, &DesktopNotifier::sent);
    notifier.notify(QStringLiteral("Alarm"), QStringLiteral("nobody listens"), QString(), QStringLiteral("x"));
    QTest::qWait(300);
    QCOMPARE(sent.size(), 0);
}

void TestDesktopNotifier::notificationReachesTheDesktop()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "the notification daemon needs the test X display");
    QVERIFY(g_desktop->startDaemon());
    DesktopNotifier notifier;
    QTRY_VERIFY_WITH_TIMEOUT(notifier.isAvailable(), 10000);
    QSignalSpy sent(&notifier, &DesktopNotifier::sent);
    notifier.notify(QStringLiteral("Tellaro alarm 2:30 PM"), QStringLiteral("Dentist, bring the card"),
                    QStringLiteral("Open schedule"), QStringLiteral("2004-03-15 14"));
    QVERIFY(sent.wait(10000));
    QCOMPARE(sent.at(0).at(0).toString(), QStringLiteral("2004-03-15 14"));
    // Closed notifications go to the history, where a user who was away finds them.
    QProcess::execute(QStringLiteral("dunstctl"), {QStringLiteral("close-all")});
    QTRY_VERIFY_WITH_TIMEOUT(history().contains(QLatin1String("Dentist, bring the card")), 10000);
}

int main(int argc, char *argv[])
{
    tellaro::test::prepareProcess();
    NotificationDesktop desktop;
    desktop.start();
    g_desktop = &desktop;
    QApplication app(argc, argv);
    tellaro::test::pinLocale();
    TestDesktopNotifier tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_desktopnotifier.moc"
