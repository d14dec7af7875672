/*
 * Runs the settings commands as separate processes and checks exit code, output and the files they
 * leave behind. Values go in with "settings set" and are read back by a second process with
 * "settings get", so a match shows that they were really stored. Nothing is cleared between test
 * functions, so stored settings and the password's key file carry over from one to the next, and a
 * test that disturbs the key has to put it back. Exit code 2 means refused arguments, 1 a password
 * that cannot be read or protected.
 */
#include "testenv.h"

#include <QDirIterator>
#include <QProcess>
#include <QSettings>
#include <QtTest>

namespace {

struct Run
{
    // Keeps -1 when the program did not start, ran over time or crashed.
    int code = -1;
    QString out;
    QString err;
};

Run cli(const QStringList &args, const QByteArray &input = QByteArray())
{
    QProcess p;
    p.start(QStringLiteral(TELLARO_CLI),
            QStringList{QStringLiteral("--home"), tellaro::test::appDir()} + args);
    p.write(input);
    // Closes standard input so that a program reading it sees the end of input. Left open, a read
    // to the end would wait until the 30 seconds below are over.
    p.closeWriteChannel();
    if (!p.waitForFinished(30000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

} // namespace

class TestSettingsCli : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void roundTrip_data();
    void roundTrip();
    void errors_data();
    void errors();
    void password();
    void passwordNeverFromTheCommandLine();
    void sharedKeyFileRefused();
    void unreadablePasswordReportedAndKept();
};

// "value" is what gets stored and "read" what comes back; they differ where the program converts.
// A null value means that nothing is stored and the default is read.
void TestSettingsCli::roundTrip_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("read");
    QTest::newRow("default first") << "Display"
                                   << "CdayFontName" << QString() << "Arial";
    QTest::newRow("text") << "Display"
                          << "CalendarTitle"
                          << "Büro € Kalender"
                          << "Büro € Kalender";
    QTest::newRow("empty text") << "Search"
                                << "FindString"
                                << ""
                                << "";
    // The setting is read as a whole number, so 9.75 comes back rounded to 10, not cut to 9.
    QTest::newRow("font size read whole") << "Display"
                                          << "CdayFontSize"
                                          << "9.75"
                                          << "10";
    // &H introduces a hexadecimal number, and FF is 15 * 16 + 15 = 255; it is read back in
    // decimal.
    QTest::newRow("hex colour") << "Holidays"
                                << "HolBackColor"
                                << "&HFF"
                                << "255";
    QTest::newRow("flag") << "Display"
                          << "DispNote"
                          << "0"
                          << "0";
    QTest::newRow("section with blank") << "Custom Colors"
                                        << "cColor_7"
                                        << "65280"
                                        << "65280";
}

void TestSettingsCli::roundTrip()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, value);
    QFETCH(QString, read);
    // QString() is null, whereas "" is empty but not null. The "empty text" row therefore does
    // store its value, and only "default first" skips this step.
    if (!value.isNull()) {
        const Run set = cli({"settings", "set", section, key, value});
        QVERIFY2(set.code == 0, qPrintable(set.err));
        QCOMPARE(set.out, QString());
    }
    const Run get = cli({"settings", "get", section, key});
    QVERIFY2(get.code == 0, qPrintable(get.err));
    QCOMPARE(get.out, read + QLatin1Char('\n'));
}

// Each message is a fragment that must occur somewhere in the error line, not the full text.
void TestSettingsCli::errors_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown section")
        << QStringList{"settings", "get", "Nope", "X"} << "unknown section";
    QTest::newRow("unknown key") << QStringList{"settings", "set", "Display", "Nope", "1"}
                                 << "unknown key";
    QTest::newRow("too large") << QStringList{"settings", "set", "Display", "WdayAlign", "70000"}
                               << "from -32768 to 32767";
    QTest::newRow("not a number") << QStringList{"settings", "set", "Actions", "purgeN", "ten"}
                                  << "whole number";
    QTest::newRow("missing value")
        << QStringList{"settings", "set", "Display", "WdayAlign"} << "usage";
}

void TestSettingsCli::errors()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    // Taken before the run and compared as bytes afterwards, so even a rewrite that changed no
    // setting but altered the file would be noticed.
    const QByteArray before = tellaro::test::readFile(
        tellaro::test::homeDir() + QStringLiteral("/.config/Norvale Software/Tellaro.conf"));
    const Run r = cli(args);
    QCOMPARE(r.code, 2);
    QCOMPARE(r.out, QString());
    // One line break means exactly one line of error text, without a usage listing after it.
    QCOMPARE(r.err.count(QLatin1Char('\n')), 1);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QCOMPARE(tellaro::test::readFile(tellaro::test::homeDir() +
                                     QStringLiteral("/.config/Norvale Software/Tellaro.conf")),
             before);
}

void TestSettingsCli::password()
{
    // "-" in place of the value makes the program read the password from standard input.
    Run r = cli({"settings", "set", "Import Export", "INSPass", "-"}, "pipe-S3cret\n");
    QVERIFY2(r.code == 0, qPrintable(r.err));
    r = cli({"settings", "get", "Import Export", "INSPass"});
    QCOMPARE(r.code, 0);
    QCOMPARE(r.out, QStringLiteral("(set)\n")); // never printed
    // QDir::Hidden also lets the walk enter folders such as .config and .local, where the settings
    // and the key are kept. Without it those files would be passed over and the check would prove
    // nothing.
    QDirIterator it(tellaro::test::homeDir(), QDir::Files | QDir::Hidden,
                    QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        QVERIFY2(!tellaro::test::readFile(path).contains("pipe-S3cret"), qPrintable(path));
    }
}

void TestSettingsCli::passwordNeverFromTheCommandLine()
{
    const Run r = cli({"settings", "set", "Import Export", "INSPass", "on-the-command-line"});
    // Refused as a usage error: command-line arguments can show up in process listings and shell
    // history.
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains("standard input"), qPrintable(r.err));
    // Without a value it is read from standard input.
    const Run piped = cli({"settings", "set", "Import Export", "INSPass"}, "from-stdin\n");
    QVERIFY2(piped.code == 0, qPrintable(piped.err));
    QCOMPARE(cli({"settings", "get", "Import Export", "INSPass"}).out, QStringLiteral("(set)\n"));
}

// Without a desktop keyring the password is protected by a key file of its
// own, outside the settings folder; one that others can read is not used.
void TestSettingsCli::sharedKeyFileRefused()
{
    QVERIFY(cli({"settings", "set", "Import Export", "INSPass"}, "pw\n").code == 0);
    const QString key =
        tellaro::test::homeDir() + "/.local/state/Norvale Software/Tellaro/secret.key";
    QVERIFY(QFile::exists(key));
    QVERIFY(!QFile::exists(tellaro::test::homeDir() + "/.config/Norvale Software/secret.key"));
    // Adds read permission for group and others to the bits already set; the owner can still read
    // the key, so the refusal cannot come from a failed open.
    QVERIFY(QFile::setPermissions(key, QFile::permissions(key) | QFile::ReadGroup |
                                           QFile::ReadOther));
    const QByteArray conf = tellaro::test::readFile(tellaro::test::homeDir() +
                                                    "/.config/Norvale Software/Tellaro.conf");
    Run r = cli({"settings", "get", "Import Export", "INSPass"});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains("other users") && r.err.contains(key), qPrintable(r.err));
    // Storing is refused too, and the settings file must keep its bytes, so the old password is
    // not lost to a half-done change.
    r = cli({"settings", "set", "Import Export", "INSPass"}, "new\n");
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains("other users"), qPrintable(r.err));
    QCOMPARE(tellaro::test::readFile(tellaro::test::homeDir() +
                                     "/.config/Norvale Software/Tellaro.conf"),
             conf);
    // Back to owner only. The same password is readable again, which ties the refusal to the
    // permissions alone, and the next test finds a usable key.
    QVERIFY(QFile::setPermissions(key, QFile::ReadOwner | QFile::WriteOwner));
    QCOMPARE(cli({"settings", "get", "Import Export", "INSPass"}).code, 0);
}

// A password whose key is gone is reported, not shown as empty.
void TestSettingsCli::unreadablePasswordReportedAndKept()
{
    QVERIFY(cli({"settings", "set", "Import Export", "INSPass"}, "pw\n").code == 0);
    const QString key =
        tellaro::test::homeDir() + "/.local/state/Norvale Software/Tellaro/secret.key";
    const QString moved = key + ".away";
    QVERIFY(QFile::rename(key, moved));
    const QString conf = tellaro::test::homeDir() + "/.config/Norvale Software/Tellaro.conf";
    // Reads the stored text straight from the settings file, past the program. A new QSettings is
    // made on each call so that it picks up what the program has written since.
    auto stored = [&conf] {
        const QSettings settings(conf, QSettings::IniFormat);
        return settings.value("Import Export/INSPass").toString();
    };
    const QString before = stored();
    // Makes sure that a protected value is stored; with an empty string, the comparison of before
    // and after would pass without meaning anything.
    QVERIFY(before.startsWith("sbx1:"));
    const Run r = cli({"settings", "get", "Import Export", "INSPass"});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains("cannot be read"), qPrintable(r.err));
    // Saving an unrelated setting must carry the unreadable password over as it stands, neither
    // dropping it nor storing it as empty.
    QCOMPARE(cli({"settings", "set", "Display", "CalendarTitle", "x"}).code, 0);
    QCOMPARE(stored(), before);
    // With the key back in place the untouched text can be read again, so losing the key for a
    // while costs nothing.
    QVERIFY(QFile::rename(moved, key));
    QCOMPARE(cli({"settings", "get", "Import Export", "INSPass"}).out, QStringLiteral("(set)\n"));
}

TELLARO_CORE_TEST_MAIN(TestSettingsCli)
#include "tst_settingscli.moc"
