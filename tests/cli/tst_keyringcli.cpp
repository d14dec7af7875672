#include "testenv.h"

#include <QDir>
#include <QDirIterator>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

// The FTP password in the desktop's keyring: a real gnome-keyring-daemon on a
// session bus of the test's own (dbus-run-session), unlocked with a password
// given on standard input.
class TestKeyringCli : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void passwordLivesOnlyInTheKeyring()
    {
        for (const char *tool : {"dbus-run-session", "gnome-keyring-daemon"}) {
            if (QStandardPaths::findExecutable(QLatin1String(tool)).isEmpty())
                QFAIL(qPrintable(QStringLiteral("%1 is not installed (scripts/install-deps.sh)")
                                     .arg(QLatin1String(tool))));
        }
        const QString home = tellaro::test::homeDir();
        QVERIFY(QDir().mkpath(home + "/runtime"));
        QFile::setPermissions(home + "/runtime",
                              QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
        const QByteArray password = "K3yring-Pa55-w0rd";
        // Set by one tellaro-cli, read back by another process; the daemon
        // ends with the bus when the session ends.
        const QString script = QStringLiteral(R"(
set -e
printf 'unlock-secret' | gnome-keyring-daemon --unlock --components=secrets >/dev/null
printf '%s\n' "$PW" | "$CLI" settings set "Import Export" INSPass
"$CLI" settings get "Import Export" INSPass
"$READER"
)");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("PW", QString::fromLatin1(password));
        env.insert("CLI", TELLARO_CLI);
        env.insert("READER", PASSWORD_READER);
        p.setProcessEnvironment(env);
        p.start("dbus-run-session", {"--", "sh", "-c", script});
        QVERIFY(p.waitForFinished(60000));
        const QByteArray out = p.readAllStandardOutput();
        const QByteArray err = p.readAllStandardError();
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, err.constData());
        QCOMPARE(out, "(set)\n" + password + "\n");

        // The settings hold only a reference; no key file was needed.
        const QSettings conf(home + "/.config/Norvale Software/Tellaro.conf", QSettings::IniFormat);
        QVERIFY(conf.value("Import Export/INSPass").toString().startsWith("kr1:"));
        QVERIFY(!QFile::exists(home + "/.local/state/Norvale Software/Tellaro/secret.key"));
        // Not a file under the home (settings, keyring files and all) holds it.
        QDirIterator it(home, QDir::Files | QDir::Hidden | QDir::System,
                        QDirIterator::Subdirectories);
        int files = 0;
        while (it.hasNext()) {
            const QString path = it.next();
            ++files;
            QVERIFY2(!tellaro::test::readFile(path).contains(password), qPrintable(path));
        }
        QVERIFY(files > 0);
        QVERIFY(QFile::exists(home + "/.local/share/keyrings/login.keyring"));

        // Without the keyring's session the password is reported unreadable,
        // not taken as empty.
        QProcess later;
        later.setProcessEnvironment(env);
        later.start(PASSWORD_READER, {});
        QVERIFY(later.waitForFinished(30000));
        QCOMPARE(later.exitCode(), 1);
        QVERIFY2(later.readAllStandardError().contains("keyring"), "no report");
    }
};

TELLARO_CORE_TEST_MAIN(TestKeyringCli)
#include "tst_keyringcli.moc"
