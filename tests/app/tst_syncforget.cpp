/*
 * Follows one sync password from set-up to deletion through real services. The private bus address
 * goes into the environment first, so that the keyring daemon and the Keyring calls in this
 * process meet on the same bus. SetUpSync() then leaves a key in the calendar's account file, and
 * the test uses that key to read the keyring before and after the calendar is removed.
 */
#include "app/application.h"
#include "caldavtestaccount.h"
#include "core/operations/caldavsync.h"
#include "core/platform/keyring.h"
#include "core/settings/sessionstate.h"
#include "testenv.h"
#include "ui/calendar/calendarwindow.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QSettings>
#include <QSignalSpy>
#include <QStandardPaths>
#include <QUuid>
#include <QtTest>

#include <signal.h>

using namespace tellaro;

// A calendar deleted from the Calendars menu takes the keyring entry of its
// sync password with it: a real gnome-keyring-daemon on a session bus of
// the test's own, and the Radicale of the test services for the set-up.
class TestSyncForget : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void deletedCalendarLeavesNoPasswordInTheKeyring();
};

void TestSyncForget::deletedCalendarLeavesNoPasswordInTheKeyring()
{
    const QByteArray base = qgetenv("TELLARO_TEST_CALDAV_URL");
    if (base.isEmpty())
        QFAIL("TELLARO_TEST_CALDAV_URL is not set: start scripts/services.sh and source its env");
    for (const char *tool : {"dbus-daemon", "gnome-keyring-daemon"}) {
        if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
            QFAIL(qPrintable(QStringLiteral("%1 is not installed (scripts/install-deps.sh)")
                                 .arg(QLatin1String(tool))));
    }
    // A session bus and an unlocked keyring of this test's own.
    QProcess bus;
    // With --fork the started process exits once the daemon runs in the background, so
    // waitForFinished() returns. The two print options give the address on the first line and the
    // process id on the second.
    bus.start(QStringLiteral("dbus-daemon"),
              {"--session", "--fork", "--print-address=1", "--print-pid=1", "--nosyslog"});
    QVERIFY(bus.waitForFinished(10000));
    const QStringList printed =
        QString::fromUtf8(bus.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
    QCOMPARE(printed.size(), 2);
    const qint64 busPid = printed.at(1).toLongLong();
    // The forked daemon is no longer the process that QProcess holds, so it is ended by its id.
    // The guard also runs when a failed check returns early, and being declared before app, it
    // fires after app is destroyed.
    const auto stopBus = qScopeGuard([busPid] { ::kill(pid_t(busPid), SIGTERM); });
    qputenv("DBUS_SESSION_BUS_ADDRESS", printed.at(0).toUtf8());
    QProcess unlock;
    unlock.start(QStringLiteral("gnome-keyring-daemon"), {"--unlock", "--components=secrets"});
    QVERIFY(unlock.waitForStarted());
    unlock.write("unlock-secret");
    // The daemon reads the password from standard input up to its end, so the channel has to be
    // closed before waiting.
    unlock.closeWriteChannel();
    QVERIFY(unlock.waitForFinished(20000));
    Keyring::resetSession();

    Application app({});
    QSignalSpy opened(&app, &Application::calendarOpened);
    QSettings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Norvale Software"),
              QStringLiteral("Tellaro"))
        .setValue(QStringLiteral("Interface/useTips"), QStringLiteral("False"));
    QVERIFY(app.start());
    const QString work = test::appDir() + QStringLiteral("work/");
    QVERIFY(QDir().mkpath(work));
    app.requestReload(QStringLiteral("work"));
    QVERIFY(opened.wait(10000));
    QCOMPARE(sessionState().dataDir, work);

    const SyncAccount account = test::CalDavTestAccount(base, QStringLiteral("forget-"));
    FileError error;
    QVERIFY2(SetUpSync(work, account, OperationControl(), &error), qPrintable(error.text()));
    QFile file(work + SyncAccountFileName());
    QVERIFY(file.open(QIODevice::ReadOnly));
    const QString stored =
        QJsonDocument::fromJson(file.readAll()).object().value("password").toString();
    file.close();
    QVERIFY2(stored.startsWith(QStringLiteral("kr1:")), qPrintable(stored));
    // The account file holds a reference in place of the password: "kr1:" is four characters, and
    // the rest is the keyring key.
    const QString key = stored.mid(4);
    QString secret;
    // Shows that the entry exists beforehand; otherwise NotFound at the end would prove nothing.
    QCOMPARE(Keyring::read(key, &secret), Keyring::Result::Ok);
    QCOMPARE(secret, account.password);

    // Calendars > Delete: the directory goes after the switch, and the
    // keyring entry with it.
    sessionState().calendarToRemove = sessionState().dataDir;
    app.requestReload(QStringLiteral("Default"));
    QVERIFY(opened.wait(10000));
    QVERIFY(!QDir(work).exists());
    // The key was copied out earlier because the account file has gone with its directory.
    QCOMPARE(Keyring::read(key, &secret), Keyring::Result::NotFound);

    QSignalSpy finished(&app, &Application::finished);
    app.calendarWindow()->close();
    QVERIFY(finished.wait(10000));
}

TELLARO_GUI_TEST_MAIN(TestSyncForget)
#include "tst_syncforget.moc"
