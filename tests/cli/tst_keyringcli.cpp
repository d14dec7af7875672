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

    // A keyring that would have to ask (none is unlocked in this session, so
    // storing needs the service's question, which it cannot put on a screen
    // here and so does not get answered) is asked once: the password goes to
    // the protected file, that is said once, and neither the next save nor
    // the closing one asks again or waits. Counted on the bus itself.
    void aKeyringThatAsksIsAskedOncePerSession()
    {
        const QString home = tellaro::test::homeDir();
        QVERIFY(QDir().mkpath(home + "/runtime"));
        const QString monitor = home + "/prompts.log";
        const QString script = QStringLiteral(R"sh(
set -e
gnome-keyring-daemon --components=secrets --daemonize >/dev/null
dbus-monitor --session "type='method_call',interface='org.freedesktop.Secret.Prompt'" >"$MON" 2>/dev/null &
MONPID=$!
sleep 1
"$SAVER" first second --closing third
sleep 1
kill $MONPID
echo "prompts $(grep -c 'member=Prompt' "$MON" || true)"
)sh");
        QProcess p;
        QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
        env.insert("SAVER", PASSWORD_SAVER);
        env.insert("MON", monitor);
        env.remove("DISPLAY");
        p.setProcessEnvironment(env);
        p.start("dbus-run-session", {"--", "sh", "-c", script});
        QVERIFY(p.waitForFinished(120000));
        const QByteArray err = p.readAllStandardError();
        QVERIFY2(p.exitStatus() == QProcess::NormalExit && p.exitCode() == 0, err.constData());
        const QStringList lines =
            QString::fromUtf8(p.readAllStandardOutput()).split('\n', Qt::SkipEmptyParts);
        QCOMPARE(lines.size(), 4);
        // One question on the bus, for the first save only.
        QCOMPARE(lines.at(3), QStringLiteral("prompts 1"));
        for (int i = 0; i < 3; ++i) {
            const QStringList parts = lines.at(i).split(' ');
            QVERIFY2(parts.size() >= 2, qPrintable(lines.at(i)));
            QCOMPARE(parts.at(1), QStringLiteral("file"));
            const QString notice = parts.mid(2).join(' ');
            // Said once, at the save that met the refusal.
            QCOMPARE(notice.contains("keyring was not opened"), i == 0);
            // Neither the next save nor the closing one waits for the keyring.
            if (i > 0)
                QVERIFY2(parts.at(0).toInt() < 1000, qPrintable(lines.at(i)));
        }
        // The password is where the last save put it, protected.
        QProcess later;
        later.setProcessEnvironment(env);
        later.start(PASSWORD_READER, {});
        QVERIFY(later.waitForFinished(30000));
        QCOMPARE(later.readAllStandardOutput(), QByteArray("third\n"));
    }
};

TELLARO_CORE_TEST_MAIN(TestKeyringCli)
#include "tst_keyringcli.moc"
