/*
 * Checks the text and path helpers behind start-up as plain function calls, with no Application or
 * window. Qt Test calls each _data() function first and then runs the matching test once per row,
 * so the names in QFETCH must equal the column names. The command line rows need a real directory,
 * which their _data() function creates; the data directory rows are only strings.
 */
#include "core/settings/commandline.h"
#include "core/platform/startuptexts.h"
#include "testenv.h"

#include <QDir>
#include <QtTest>

using namespace tellaro;

class TestStartup : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void versionText();
    void slotCaptions_data();
    void slotCaptions();
    void weekdayNames();
    void commandLine_data();
    void commandLine();
    void chooseDataDir_data();
    void chooseDataDir();
};

void TestStartup::versionText()
{
    // The third number is padded to at least two digits and never cut: 0 gives "00", while 123
    // stays "123".
    QCOMPARE(BuildVersionText(1, 81, 0), QStringLiteral("Tellaro vs 1.81.00"));
    QCOMPARE(BuildVersionText(2, 3, 123), QStringLiteral("Tellaro vs 2.3.123"));
    QCOMPARE(VersionText(), QStringLiteral("Tellaro vs 1.81.00"));
}

void TestStartup::slotCaptions_data()
{
    // Quarter 0 is the full hour and 1 to 3 are the steps of 15 minutes. Hours count from 1 to 24,
    // so midnight is 24 and reads "12 am".
    QTest::addColumn<int>("quarter");
    QTest::addColumn<int>("hour");
    QTest::addColumn<QString>("caption");
    QTest::newRow("1 am") << 0 << 1 << "1 am";
    QTest::newRow("11 am") << 0 << 11 << "11 am";
    QTest::newRow("noon") << 0 << 12 << "12 pm";
    QTest::newRow("1 pm") << 0 << 13 << "1 pm";
    QTest::newRow("11 pm") << 0 << 23 << "11 pm";
    QTest::newRow("midnight") << 0 << 24 << "12 am";
    // Quarter captions carry a leading space and no hour, whichever hour is asked for.
    QTest::newRow(":15") << 1 << 7 << " :15";
    QTest::newRow(":30") << 2 << 19 << " :30";
    QTest::newRow(":45") << 3 << 24 << " :45";
}

void TestStartup::slotCaptions()
{
    QFETCH(int, quarter);
    QFETCH(int, hour);
    QFETCH(QString, caption);
    QCOMPARE(BuildSlotCaptions()[quarter][hour], caption);
}

void TestStartup::weekdayNames()
{
    const QStringList names = BuildWeekdayNames(QLocale(QLocale::English, QLocale::UnitedStates));
    QCOMPARE(names, (QStringList{"Sun", "Mon", "Tue", "Wed", "Thu", "Fri", "Sat"}));
    // Sunday comes first here too, although the German week starts on Monday; only the names
    // follow the locale.
    QCOMPARE(BuildWeekdayNames(QLocale(QLocale::German, QLocale::Germany)).first(), QStringLiteral("So."));
}

void TestStartup::commandLine_data()
{
    // Without a trailing slash, so that the first /dfdir row proves the parser adds one; the row
    // after it proves a given slash is not doubled and outer spaces are dropped.
    const QString existing = test::homeDir() + QStringLiteral("/cal");
    QDir().mkpath(existing);
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("dataDir");
    QTest::addColumn<bool>("reset");
    QTest::addColumn<bool>("exit");
    QTest::addColumn<QString>("message");
    QTest::newRow("none") << "" << "" << false << false << "";
    QTest::newRow("dfdir lower case") << "/dfdir " + existing << existing + "/" << false << false << "";
    QTest::newRow("dfdir trailing slash kept") << "/DFDIR   " + existing + "/  " << existing + "/" << false << false << "";
    QTest::newRow("dfdir missing") << "/DFDIR /no/such/dir" << "" << false << false
                                   << "DFDir Invalid.  Path /no/such/dir/ doesn't exist";
    // Quotes are not stripped but count as part of the path, so even an existing directory is
    // refused.
    QTest::newRow("dfdir quoted") << "/DFDIR \"" + existing + "\"" << "" << false << false
                                  << "DFDir Invalid.  Path \"" + existing + "\"/ doesn't exist";
    QTest::newRow("resetwh") << "/resetwh" << "" << true << false << "";
    // Everything after /DFDIR is taken as the path. A later /RESETWH is swallowed into it, the
    // lookup fails and reset stays false.
    QTest::newRow("resetwh not after dfdir") << "/DFDIR " + existing + " /RESETWH" << "" << false << false
                                             << "DFDir Invalid.  Path " + existing + " /RESETWH/ doesn't exist";
    QTest::newRow("x anywhere") << "/RESETWH /X" << "" << true << true << "";
    // Unlike /dfdir and /resetwh, this switch is matched in upper case only.
    QTest::newRow("x lower case") << "/x" << "" << false << false << "";
}

void TestStartup::commandLine()
{
    QFETCH(QString, line);
    QFETCH(QString, dataDir);
    QFETCH(bool, reset);
    QFETCH(bool, exit);
    QFETCH(QString, message);
    const CommandLine cl = ParseCommandLine(line);
    QCOMPARE(cl.dataDir, dataDir);
    // The flag is set only for an accepted path: a missing directory leaves dataDir empty, the
    // flag false and the reason in message.
    QCOMPARE(cl.dataDirFromCommandLine, !dataDir.isEmpty());
    QCOMPARE(cl.resetWindowPositions, reset);
    QCOMPARE(cl.exitAfterStart, exit);
    QCOMPARE(cl.message, message);
}

void TestStartup::chooseDataDir_data()
{
    QTest::addColumn<QString>("dir");
    QTest::addColumn<bool>("replaced");
    QTest::newRow("empty") << "" << true;
    QTest::newRow("root") << "/" << true;
    QTest::newRow("etc") << "/etc/" << true;
    QTest::newRow("usr") << "/usr" << true;
    QTest::newRow("lib64") << "/lib64/" << true;
    QTest::newRow("desktop folder") << "/home/ann/Desktop/cal/" << true;
    QTest::newRow("desktop any case") << "/home/ann/DESKTOP/" << true;
    QTest::newRow("under usr") << "/usr/local/share/cal/" << true;
    QTest::newRow("var tmp is fine") << "/var/tmp/cal/" << false;
    QTest::newRow("ordinary") << "/home/ann/cal/" << false;
    // The folder name must match as a whole; merely beginning with "Desktop" does not get a path
    // replaced.
    QTest::newRow("desktopish name") << "/home/ann/Desktops2/" << false;
}

void TestStartup::chooseDataDir()
{
    QFETCH(QString, dir);
    QFETCH(bool, replaced);
    const QString app = QStringLiteral("/home/ann/.local/share/Tellaro/");
    // A path that is not replaced comes back exactly as given.
    QCOMPARE(ChooseDataDir(dir, app), replaced ? app : dir);
}

TELLARO_CORE_TEST_MAIN(TestStartup)
#include "tst_startup.moc"
