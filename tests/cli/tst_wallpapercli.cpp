// tellaro-cli wallpaper make / clear as a script runs them, on GNOME through
// the real gsettings (keyfile back end) and with a user's command that fails.
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QStandardPaths>
#include <QtTest>

namespace {

// Result of one child process. The code stays -1 unless the process ends normally, so a program
// that does not start, crashes or runs too long cannot match the 0, 1 or 2 the tests expect.
struct Run
{
    int code = -1;
    QString out;
    QString err;
};

// Runs a program to its end and collects its exit code and both output streams as UTF-8 text.
// After 60 seconds it gives up with a default Run, and the QProcess destructor kills a child that
// still runs, so a hung command cannot block the suite.
Run run(const QString &program, const QStringList &args, const QProcessEnvironment &env = {})
{
    QProcess p;
    if (!env.isEmpty())
        p.setProcessEnvironment(env);
    p.start(program, args);
    if (!p.waitForFinished(60000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()),
            QString::fromUtf8(p.readAllStandardError())};
}

// Builds the child's environment from the test's own, with the desktop name replaced. The
// gsettings tool and the command both get it, so both read and write the same keyfile settings.
// Without DISPLAY the command cannot reach the X screen of the person running the tests.
QProcessEnvironment desktopEnv(const QString &xdg)
{
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), xdg);
    env.insert(QStringLiteral("GSETTINGS_BACKEND"), QStringLiteral("keyfile"));
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("QT_QPA_PLATFORM")); // the command must choose offscreen itself
    return env;
}

// Puts --home with the test directory before the arguments, so settings and picture land there.
// Each call is a new process: whatever one call leaves for the next has to go through stored
// settings or files.
Run cli(const QStringList &args, const QString &xdg = QStringLiteral("GNOME"))
{
    return run(QStringLiteral(TELLARO_CLI),
               QStringList{QStringLiteral("--home"), tellaro::test::appDir()} + args,
               desktopEnv(xdg));
}

// Reads the background back through gsettings rather than through the command under test. The tool
// prints a string with its single quotes, which is why the expected values carry them too;
// trimmed() drops the line end.
QString gnomeUri()
{
    return run(QStringLiteral("gsettings"),
               {QStringLiteral("get"), QStringLiteral("org.gnome.desktop.background"),
                QStringLiteral("picture-uri")},
               desktopEnv(QStringLiteral("GNOME")))
        .out.trimmed();
}

QString picture()
{
    return tellaro::test::appDir() + QStringLiteral("tlpaper.bmp");
}

} // namespace

class TestWallpaperCli : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void makeTwiceThenClear();
    void sizeFromSettings();
    void failuresExitNonZero_data();
    void failuresExitNonZero();
};

// A failed check here makes Qt Test skip the test functions, so a missing tool is reported by name
// instead of as a wallpaper command that seems broken.
void TestWallpaperCli::initTestCase()
{
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("gsettings")).isEmpty(),
             "gsettings is missing: run scripts/install-deps.sh");
    QVERIFY2(!QStandardPaths::findExecutable(QStringLiteral("file")).isEmpty(),
             "file is missing: run scripts/install-deps.sh");
}

// The second make runs while the background is already the command's own picture. oldPaper must
// still name the user's sea.png after it; otherwise clear would bring back the bitmap that it
// deletes.
void TestWallpaperCli::makeTwiceThenClear()
{
    // The inner quotes belong to the value, since gsettings parses it as GVariant text. The test
    // compares the setting only and never creates the picture it names.
    QCOMPARE(run(QStringLiteral("gsettings"),
                 {QStringLiteral("set"), QStringLiteral("org.gnome.desktop.background"),
                  QStringLiteral("picture-uri"), QStringLiteral("'file:///home/ann/sea.png'")},
                 desktopEnv(QStringLiteral("GNOME")))
                 .code,
             0);
    for (int round = 0; round < 2; ++round) {
        const Run r = cli({"wallpaper", "make", "--size", "800x600"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        QCOMPARE(r.out.trimmed(), picture() + QStringLiteral(" 800x600"));
    }
    // The file tool looks at the content, so this proves that a real 800 by 600 bitmap was written
    // and not just that the command printed the size. With -b it leaves the file name out of its
    // answer.
    const Run kind = run(QStringLiteral("file"), {QStringLiteral("-b"), picture()});
    QVERIFY2(kind.out.contains(QLatin1String("PC bitmap")) &&
                 kind.out.contains(QLatin1String("800 x 600")),
             qPrintable(kind.out));
    QCOMPARE(gnomeUri(), QStringLiteral("'file://%1'").arg(picture()));
    QCOMPARE(cli({"settings", "get", "Actions", "oldPaper"}).out.trimmed(),
             QStringLiteral("/home/ann/sea.png"));

    Run r = cli({"wallpaper", "clear"});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(gnomeUri(), QStringLiteral("'file:///home/ann/sea.png'"));
    QVERIFY(!QFile::exists(picture()));
    // With nothing left to restore, clear still counts as a success: it exits with 0, says so, and
    // leaves the user's background alone.
    r = cli({"wallpaper", "clear"});
    QCOMPARE(r.code, 0);
    QVERIFY2(r.out.contains(QLatin1String("nothing changed")), qPrintable(r.out));
    QCOMPARE(gnomeUri(), QStringLiteral("'file:///home/ann/sea.png'"));
}

// Without --size the stored choice counts; the offscreen screen is 800x800,
// so choice 1 is 640x480 and anything beyond the list the whole screen.
void TestWallpaperCli::sizeFromSettings()
{
    for (const auto &[wpRes, expected] :
         {std::pair{"1", "640 x 480"}, std::pair{"9", "800 x 800"}}) {
        QCOMPARE(cli({"settings", "set", "Actions", "wpRes", wpRes}).code, 0);
        const Run r = cli({"wallpaper", "make"});
        QVERIFY2(r.code == 0, qPrintable(r.err));
        const Run kind = run(QStringLiteral("file"), {QStringLiteral("-b"), picture()});
        QVERIFY2(kind.out.contains(QLatin1String(expected)), qPrintable(kind.out));
    }
    // The test functions share one home directory, so the choice goes back to 0 and the wallpaper
    // is cleared before the next one runs.
    QCOMPARE(cli({"settings", "set", "Actions", "wpRes", "0"}).code, 0);
    QVERIFY(cli({"wallpaper", "clear"}).code == 0);
}

// Exit code 1 marks a valid request that could not be carried out, 2 a command line that is wrong
// in itself. The message column is a fragment that must turn up on the error stream.
void TestWallpaperCli::failuresExitNonZero_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("xdg");
    QTest::addColumn<QString>("command");
    QTest::addColumn<int>("code");
    QTest::addColumn<QString>("message");
    QTest::newRow("unknown desktop") << QStringList{"wallpaper", "make"} << "Hyprland" << ""
                                     << 1 << "Hyprland";
    // The quotes keep the shell script together as one argument. The script's own exit code 4 is
    // not passed on, the command answers 1, but what the script wrote to its error stream must
    // reach the user.
    QTest::newRow("command fails") << QStringList{"wallpaper", "make"} << "GNOME"
                                   << "sh -c \"echo no display here >&2; exit 4\" %f" << 1
                                   << "no display here";
    QTest::newRow("bad size") << QStringList{"wallpaper", "make", "--size", "800x0"} << "GNOME"
                              << "" << 2 << "--size";
    QTest::newRow("bad month") << QStringList{"wallpaper", "make", "--month", "2026-13"} << "GNOME"
                               << "" << 2 << "--month";
    QTest::newRow("unknown word") << QStringList{"wallpaper", "paint"} << "GNOME" << "" << 2
                                  << "usage";
}

void TestWallpaperCli::failuresExitNonZero()
{
    QFETCH(QStringList, args);
    QFETCH(QString, xdg);
    QFETCH(QString, command);
    QFETCH(int, code);
    QFETCH(QString, message);
    // Written for every row, the empty command included, so a row does not run with a command that
    // an earlier row left in the settings.
    QCOMPARE(cli({"settings", "set", "Actions", "wpCommand", command}).code, 0);
    const Run r = cli(args, xdg);
    QCOMPARE(r.code, code);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QCOMPARE(cli({"settings", "set", "Actions", "wpCommand", ""}).code, 0);
}

TELLARO_CORE_TEST_MAIN(TestWallpaperCli)
#include "tst_wallpapercli.moc"
