/*
 * Checks desktop notifications against a private session bus, first with no service on it and then
 * with a real daemon. main starts the bus before the application object exists and leaves it to
 * the tests through g_desktop. The test without a service has to run first, because the second one
 * starts the daemon.
 */
#include "ui/widgets/desktopnotifier.h"

#include "notificationdesktop.h"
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

using tellaro::test::NotificationDesktop;

// Points to a local of main, which outlives the test run.
NotificationDesktop *g_desktop = nullptr;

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
    // Gives a late sent signal time to arrive; checking at once would prove little.
    QTest::qWait(300);
    QCOMPARE(sent.size(), 0);
}

void TestDesktopNotifier::notificationReachesTheDesktop()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "the notification daemon needs the test X display");
    QVERIFY(g_desktop->startDaemon());
    DesktopNotifier notifier;
    // The daemon may take a while to appear on the bus, and the notifier has to notice it by
    // itself.
    QTRY_VERIFY_WITH_TIMEOUT(notifier.isAvailable(), 10000);
    QSignalSpy sent(&notifier, &DesktopNotifier::sent);
    notifier.notify(QStringLiteral("Tellaro alarm 2:30 PM"), QStringLiteral("Dentist, bring the card"),
                    QStringLiteral("Open schedule"), QStringLiteral("2004-03-15 14"));
    QVERIFY(sent.wait(10000));
    // The signal carries the last argument of notify, which ties it to its notification.
    QCOMPARE(sent.at(0).at(0).toString(), QStringLiteral("2004-03-15 14"));
    // Closed notifications go to the history, where a user who was away finds them.
    QProcess::execute(QStringLiteral("dunstctl"), {QStringLiteral("close-all")});
    QTRY_VERIFY_WITH_TIMEOUT(NotificationDesktop::history().contains(QLatin1String("Dentist, bring the card")), 10000);
}

int main(int argc, char *argv[])
{
    tellaro::test::prepareProcess();
    NotificationDesktop desktop;
    if (!desktop.start())
        qFatal("no private session bus");
    g_desktop = &desktop;
    QApplication app(argc, argv);
    tellaro::test::pinLocale();
    TestDesktopNotifier tc;
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_desktopnotifier.moc"
