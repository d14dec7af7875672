// The wallpaper's sizes and its make / clear cycle on each desktop, through the
// real gsettings (keyfile back end, the Debian schemas) and xfconf-query (on a
// session bus of the test's own); KDE Plasma and the user's command through
// recording programs on PATH that stand in for the desktop shell.
#include "testenv.h"

#include "core/operations/wallpaper.h"
#include "core/platform/commandwallpaper.h"
#include "core/platform/desktopwallpaper.h"
#include "core/platform/gsettingswallpaper.h"
#include "core/platform/plasmawallpaper.h"
#include "core/platform/xfcewallpaper.h"
#include "core/settings/sessionstate.h"
#include "core/settings/settings.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QSettings>
#include <QStandardPaths>
#include <QTest>

using namespace tellaro;

namespace {

QString gsettingsGet(const QString &schema, const QString &key)
{
    QString out;
    FileError error;
    if (!RunDesktopProgram(QStringLiteral("gsettings"), {QStringLiteral("get"), schema, key}, &out,
                           &error))
        return QStringLiteral("<error: %1>").arg(error.text());
    // The tool ends its output with a newline. Blanks inside the quotes are part of the value and
    // stay.
    return out.trimmed();
}

// The literal must already be GVariant text with its own quotes; QuoteGVariantString makes one
// from a plain path. A failed QVERIFY2 leaves only this helper: the test is marked as failed, but
// the caller runs on.
void gsettingsSet(const QString &schema, const QString &key, const QString &literal)
{
    FileError error;
    QVERIFY2(RunDesktopProgram(QStringLiteral("gsettings"), {QStringLiteral("set"), schema, key, literal},
                               nullptr, &error),
             qPrintable(error.text()));
}

// Reads one property of the xfce4-desktop channel. Unlike gsettings, xfconf-query prints a string
// without quotes, so the result compares directly with a path. Failures come back as "<error:
// ...>" text, as in gsettingsGet.
QString xfconfGet(const QString &property)
{
    QString out;
    FileError error;
    if (!RunDesktopProgram(QStringLiteral("xfconf-query"),
                           {QStringLiteral("-c"), QStringLiteral("xfce4-desktop"),
                            QStringLiteral("-p"), property},
                           &out, &error))
        return QStringLiteral("<error: %1>").arg(error.text());
    return out.trimmed();
}

// The test bus starts with no backdrop properties, and xfconf-query refuses to set one that does
// not exist. -n together with -t string creates it; on a property that is already there the same
// call just replaces the value.
void xfconfSet(const QString &property, const QString &value)
{
    FileError error;
    QVERIFY2(RunDesktopProgram(QStringLiteral("xfconf-query"),
                               {QStringLiteral("-c"), QStringLiteral("xfce4-desktop"),
                                QStringLiteral("-p"), property, QStringLiteral("-n"),
                                QStringLiteral("-t"), QStringLiteral("string"),
                                QStringLiteral("-s"), value},
                               nullptr, &error),
             qPrintable(error.text()));
}

} // namespace

// QTest runs initTestCase once, then init before every test function and every data row, and
// cleanupTestCase at the end. The folder, the bus and the environment variables are shared by all
// tests; the settings object and our picture file are renewed by init.
class TestWallpaper : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase();
    void cleanupTestCase();
    void init();

    void sizeChoices_data();
    void sizeChoices();
    void imageSize_data();
    void imageSize();
    void desktopChosen_data();
    void desktopChosen();
    void gvariantStrings_data();
    void gvariantStrings();

    void gsettingsMakeTwiceThenClear_data();
    void gsettingsMakeTwiceThenClear();
    void gnomeBothKeysComeBack();
    void clearLeavesForeignWallpaper();
    void clearWithNoneRemovesPicture();
    void xfceEveryMonitor();
    void plasmaThroughItsProgram();
    void userCommandWithoutShell();
    void failuresAreReported();
    void longPathRememberedWhole();

private:
    // The picture that counts as ours: a desktop showing this path shows our wallpaper. init
    // writes it anew, and a clear that ends in Restored deletes it.
    QString ownFile() const { return m_dir.filePath(QStringLiteral("app/tlpaper.bmp")); }
    // Exported as RECORD in initTestCase, which is how the recorder scripts know where to write.
    QString recordFile() const { return m_dir.filePath(QStringLiteral("record")); }
    QStringList recorded() const;
    // extra is shell text placed after the recording part, so even a script that ends with "exit
    // 3" has its call recorded first.
    void writeRecorder(const QString &name, const QString &extra = {});

    // Holds bin (the recorder scripts, first on PATH), app (our picture) and the record file; it
    // is deleted with the test object.
    QTemporaryDir m_dir;
    QProcess m_bus;
    Settings m_settings;
};

// The order matters: the tools are looked for first, then the environment is set, and only then
// does the bus start, because xfconfd, started by the bus, inherits the environment the bus was
// given. If anything fails here QTest runs none of the test functions.
void TestWallpaper::initTestCase()
{
    for (const char *program : {"gsettings", "xfconf-query", "dbus-daemon"}) {
        if (QStandardPaths::findExecutable(QString::fromLatin1(program)).isEmpty())
            QFAIL(qPrintable(QStringLiteral("%1 is missing: run scripts/install-deps.sh").arg(
                QString::fromLatin1(program))));
    }
    QVERIFY(m_dir.isValid());
    QDir(m_dir.path()).mkpath(QStringLiteral("bin"));
    QDir(m_dir.path()).mkpath(QStringLiteral("app"));
    // The keyfile back end keeps all values in one plain file below XDG_CONFIG_HOME. init can
    // therefore bring back the schema defaults by deleting that file, and no dconf service is
    // needed.
    qputenv("GSETTINGS_BACKEND", "keyfile");
    // Our bin folder comes first so that a recorder wins over an installed program of the same
    // name. The old PATH stays behind it, since gsettings and xfconf-query must still be found.
    qputenv("PATH", (m_dir.filePath(QStringLiteral("bin")) + QLatin1Char(':') +
                     qEnvironmentVariable("PATH"))
                        .toLocal8Bit());
    qputenv("RECORD", recordFile().toLocal8Bit());

    // A session bus of our own for xfconfd, which the bus starts on demand.
    m_bus.start(QStringLiteral("dbus-daemon"),
                {QStringLiteral("--session"), QStringLiteral("--nofork"),
                 QStringLiteral("--print-address=1")});
    QVERIFY(m_bus.waitForStarted());
    // The daemon prints its address on standard output (descriptor 1) followed by a newline.
    // Waiting for a whole line keeps readLine from returning half an address.
    QTRY_VERIFY(m_bus.canReadLine());
    const QByteArray address = m_bus.readLine().trimmed();
    QVERIFY(!address.isEmpty());
    // Programs that inherit this process's environment from here on reach the test's bus and not
    // the session of whoever runs the tests.
    qputenv("DBUS_SESSION_BUS_ADDRESS", address);
}

void TestWallpaper::cleanupTestCase()
{
    // QProcess complains and kills a child that is still running when it is destroyed, so the bus
    // gets up to five seconds to end by itself.
    m_bus.terminate();
    m_bus.waitForFinished(5000);
}

// Runs before each data row as well as each test. It does not reset the xfconf properties or the
// scripts in bin: those last until a test overwrites them, so a test that needs them must set them
// itself.
void TestWallpaper::init()
{
    QFile::remove(qEnvironmentVariable("XDG_CONFIG_HOME") +
                  QStringLiteral("/glib-2.0/settings/keyfile"));
    QFile::remove(recordFile());
    QFile::remove(ownFile());
    // The tests look only at whether this file exists, never at its content, so two bytes are
    // enough. It needs the app folder that initTestCase made.
    QVERIFY(test::writeFile(ownFile(), "BM"));
    // Drops the wallpaper remembered by the test before, which would otherwise be taken for this
    // test's earlier picture.
    m_settings = Settings();
}

// One entry for each line: the bare program name starts a call and its arguments follow in
// brackets. A call of setbg with the one argument "a b" gives setbg, [a b]. An empty argument is
// kept as [], since only wholly empty lines are skipped.
QStringList TestWallpaper::recorded() const
{
    return QString::fromUtf8(test::readFile(recordFile())).split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// A stand-in that writes its program name and each argument on a line of its own.
void TestWallpaper::writeRecorder(const QString &name, const QString &extra)
{
    // The file goes into the folder that stands first on PATH. Writing a name again replaces the
    // earlier script, which is how a test changes what its program answers.
    const QString path = m_dir.filePath(QStringLiteral("bin/") + name);
    // The record is opened with >>, so several runs add up in one file in the order they happened.
    // "$@" in quotes keeps an argument with spaces in one piece, so the record shows where each
    // argument began and ended.
    QVERIFY(test::writeFile(path, ("#!/bin/sh\n"
                                   "printf '%s\\n' \"$(basename \"$0\")\" >> \"$RECORD\"\n"
                                   "for a in \"$@\"; do printf '[%s]\\n' \"$a\" >> \"$RECORD\"; done\n" +
                                   extra)
                                      .toUtf8()));
    // Without the execute bit the program would not be found on PATH.
    QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
}

// "As is" always opens the expected list and "Full Screen" closes it; between them stand the table
// sizes that fit, less the last one, which the full screen replaces. On 1600x1000 the walk ends at
// 1280x1024, because 1024 is more than 1000. The last size that fitted was 1280x960, so the list
// stops at 1280x768, and 1600x900 is never reached.
void TestWallpaper::sizeChoices_data()
{
    QTest::addColumn<QSize>("screen");
    QTest::addColumn<QStringList>("choices");
    // 1024x768 fits exactly, yet it is not listed under its own name: it is the last that fits, so
    // "Full Screen" takes its place.
    QTest::newRow("1024x768") << QSize(1024, 768)
                              << QStringList{"As is", "640x480", "800x600", "Full Screen"};
    // 1600x1024 is the largest that fits: the full-screen choice stands for it.
    QTest::newRow("1920x1080") << QSize(1920, 1080)
                               << QStringList{"As is",    "640x480",   "800x600",  "1024x768",
                                              "1152x864", "1280x768",  "1280x960", "1280x1024",
                                              "1600x900", "Full Screen"};
    // The walk stops at the first size that does not fit, though later ones would.
    QTest::newRow("1600x1000 stops at 1280x1024")
        << QSize(1600, 1000)
        << QStringList{"As is", "640x480", "800x600", "1024x768", "1152x864", "1280x768",
                       "Full Screen"};
    // Not even 640x480 fits, so only the two fixed choices are left.
    QTest::newRow("below the table") << QSize(600, 400) << QStringList{"As is", "Full Screen"};
}

void TestWallpaper::sizeChoices()
{
    QFETCH(QSize, screen);
    QFETCH(QStringList, choices);
    QCOMPARE(WallpaperSizeChoices(screen), choices);
}

// wpRes is a position in the list that WallpaperSizeChoices gives for the same screen. The rows
// cover both ends of that list and values outside it, which must give a usable size and not an
// error.
void TestWallpaper::imageSize_data()
{
    QTest::addColumn<int>("wpRes");
    QTest::addColumn<QSize>("expected");
    // On 1024x768: 1 = 640x480, 2 = 800x600, 3 = full screen; a client of 700x500.
    QTest::newRow("as is") << 0 << QSize(700, 500);
    QTest::newRow("first size") << 1 << QSize(640, 480);
    QTest::newRow("last offered") << 2 << QSize(800, 600);
    QTest::newRow("full screen") << 3 << QSize(1024, 768);
    // Past the end of the list counts as its last entry, the full screen.
    QTest::newRow("beyond full screen") << 40 << QSize(1024, 768);
    // Below the list counts as position 0, so the client's own size is used.
    QTest::newRow("negative") << -2 << QSize(700, 500);
}

void TestWallpaper::imageSize()
{
    QFETCH(int, wpRes);
    QFETCH(QSize, expected);
    // The client size equals none of the table sizes and not the screen, so a mix-up between the
    // three sources cannot pass unnoticed.
    QCOMPARE(WallpaperImageSize(wpRes, QSize(1024, 768), QSize(700, 500)), expected);
}

// An empty name means that no desktop is expected: the maker must return null and fill the error.
void TestWallpaper::desktopChosen_data()
{
    QTest::addColumn<QString>("xdg");
    QTest::addColumn<QString>("command");
    QTest::addColumn<QString>("name");
    QTest::newRow("gnome") << "GNOME" << "" << "GNOME";
    // XDG_CURRENT_DESKTOP may be a list separated by colons; here the second entry is the one that
    // is recognised.
    QTest::newRow("ubuntu") << "ubuntu:GNOME" << "" << "GNOME";
    QTest::newRow("cinnamon") << "X-Cinnamon" << "" << "Cinnamon";
    QTest::newRow("mate") << "MATE" << "" << "MATE";
    QTest::newRow("xfce") << "XFCE" << "" << "Xfce";
    QTest::newRow("kde") << "KDE" << "" << "KDE Plasma";
    // A command given by the user goes before the desktop found in the environment, even one that
    // is supported.
    QTest::newRow("command wins") << "GNOME" << "setbg %f" << "the wallpaper command";
    QTest::newRow("unknown") << "Hyprland" << "" << "";
    QTest::newRow("unset") << "" << "" << "";
}

void TestWallpaper::desktopChosen()
{
    QFETCH(QString, xdg);
    QFETCH(QString, command);
    QFETCH(QString, name);
    QProcessEnvironment env;
    // For the "unset" row the variable is left out altogether, not set to an empty text.
    if (!xdg.isEmpty())
        env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), xdg);
    FileError error;
    const auto desktop = MakeDesktopWallpaper(command, env, &error);
    if (name.isEmpty()) {
        QVERIFY(!desktop);
        // The message has to name the setting wpCommand, since a command of the user's own is the
        // way to set a wallpaper on a desktop that is not recognised.
        QVERIFY2(error.text().contains(QLatin1String("wpCommand")), qPrintable(error.text()));
        return;
    }
    QVERIFY(desktop);
    QCOMPARE(desktop->desktopName(), name);
}

// Texts that need care in GVariant's quoting. gsettings prints a string in apostrophes, but
// changes to double quotes when the text has an apostrophe in it, so ParseGVariantString has to
// read both forms.
void TestWallpaper::gvariantStrings_data()
{
    QTest::addColumn<QString>("text");
    QTest::newRow("plain") << "file:///home/ann/sea.png";
    QTest::newRow("quote and backslash") << "/home/ann/it's a \\ path.png";
    QTest::newRow("double quotes") << "/home/ann/\"best\".png";
    QTest::newRow("accents") << "/home/zoë/mañana.png";
    QTest::newRow("empty") << "";
}

// Every path survives a round trip through the real gsettings.
void TestWallpaper::gvariantStrings()
{
    QFETCH(QString, text);
    // The MATE key serves here because it takes any plain string, so the text needs no conversion
    // to a URI and only the quoting is tested.
    gsettingsSet(QStringLiteral("org.mate.background"), QStringLiteral("picture-filename"),
                 QuoteGVariantString(text));
    QCOMPARE(ParseGVariantString(
                 gsettingsGet(QStringLiteral("org.mate.background"), QStringLiteral("picture-filename"))),
             text);
}

// foreignStored is the literal put into gsettings, foreignPath the plain path that must be
// remembered from it, and ownStoredPrefix what stands before our own path in the key. GNOME and
// Cinnamon keep URIs, so sea%20view.png is remembered as "sea view.png"; MATE keeps the path as it
// is.
void TestWallpaper::gsettingsMakeTwiceThenClear_data()
{
    QTest::addColumn<QString>("xdg");
    QTest::addColumn<QString>("schema");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("foreignStored");
    QTest::addColumn<QString>("foreignPath");
    QTest::addColumn<QString>("ownStoredPrefix");
    QTest::newRow("GNOME") << "GNOME" << "org.gnome.desktop.background" << "picture-uri"
                           << "'file:///home/ann/Pictures/sea%20view.png'"
                           << "/home/ann/Pictures/sea view.png" << "file://";
    QTest::newRow("Cinnamon") << "X-Cinnamon" << "org.cinnamon.desktop.background"
                              << "picture-uri" << "'file:///usr/share/backgrounds/hills.jpg'"
                              << "/usr/share/backgrounds/hills.jpg" << "file://";
    QTest::newRow("MATE") << "MATE" << "org.mate.background" << "picture-filename"
                          << "'/home/ann/my pictures/cat.png'" << "/home/ann/my pictures/cat.png"
                          << "";
}

// Making the wallpaper twice is the point of this test. On the second round the desktop already
// shows our file, and that must not replace the user's picture in memory, or a clear would put
// back our own wallpaper.
void TestWallpaper::gsettingsMakeTwiceThenClear()
{
    QFETCH(QString, xdg);
    QFETCH(QString, schema);
    QFETCH(QString, key);
    QFETCH(QString, foreignStored);
    QFETCH(QString, foreignPath);
    QFETCH(QString, ownStoredPrefix);
    gsettingsSet(schema, key, foreignStored);
    QProcessEnvironment env;
    env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), xdg);
    FileError error;
    const auto desktop = MakeDesktopWallpaper({}, env, &error);
    QVERIFY2(desktop, qPrintable(error.text()));

    for (int round = 0; round < 2; ++round) {
        QVERIFY2(ShowOwnWallpaper(*desktop, ownFile(), m_settings, &error), qPrintable(error.text()));
        QCOMPARE(m_settings.actions.previousWallpaper, foreignPath);
        // The expected value is joined by hand, without percent encoding, so for the URI keys it
        // relies on a temporary path made of plain characters.
        QCOMPARE(gsettingsGet(schema, key), QLatin1Char('\'') + ownStoredPrefix + ownFile() + QLatin1Char('\''));
    }
    // Remembered in the settings file at once, not only in memory.
    QString stored;
    {
        // The inner block ends the QSettings object as soon as the value is read. Actions/oldPaper
        // is the stored form of actions.previousWallpaper.
        QSettings file(QSettings::NativeFormat, QSettings::UserScope,
                       QStringLiteral("Norvale Software"), QStringLiteral("Tellaro"));
        stored = file.value(QStringLiteral("Actions/oldPaper")).toString();
    }
    QCOMPARE(stored, foreignPath);

    QCOMPARE(ClearOwnWallpaper(*desktop, ownFile(), m_settings, &error), ClearOutcome::Restored);
    QCOMPARE(ParseGVariantString(gsettingsGet(schema, key)),
             ownStoredPrefix.isEmpty() ? foreignPath : ParseGVariantString(foreignStored));
    // Once the user's picture is back nothing shows our file any more, so the clear deletes it.
    QVERIFY(!QFile::exists(ownFile()));
}

// GNOME has one picture for the light style and one for the dark. Each is remembered in a field of
// its own, and at a clear each key is judged by itself.
void TestWallpaper::gnomeBothKeysComeBack()
{
    const QString schema = QStringLiteral("org.gnome.desktop.background");
    gsettingsSet(schema, QStringLiteral("picture-uri"), QStringLiteral("'file:///home/ann/day.png'"));
    gsettingsSet(schema, QStringLiteral("picture-uri-dark"),
                 QStringLiteral("'file:///home/ann/night.png'"));
    const auto desktop = GSettingsWallpaper::gnome();
    FileError error;
    QVERIFY2(ShowOwnWallpaper(*desktop, ownFile(), m_settings, &error), qPrintable(error.text()));
    // The second call finds our file in both keys and must leave both remembered paths alone.
    QVERIFY2(ShowOwnWallpaper(*desktop, ownFile(), m_settings, &error), qPrintable(error.text()));
    QCOMPARE(m_settings.actions.previousWallpaper, QStringLiteral("/home/ann/day.png"));
    QCOMPARE(m_settings.actions.previousDarkWallpaper, QStringLiteral("/home/ann/night.png"));
    // The key holds a quoted URI, hence the search for our path inside it.
    QVERIFY(gsettingsGet(schema, QStringLiteral("picture-uri-dark")).contains(ownFile()));

    QCOMPARE(ClearOwnWallpaper(*desktop, ownFile(), m_settings, &error), ClearOutcome::Restored);
    QCOMPARE(gsettingsGet(schema, QStringLiteral("picture-uri")),
             QStringLiteral("'file:///home/ann/day.png'"));
    QCOMPARE(gsettingsGet(schema, QStringLiteral("picture-uri-dark")),
             QStringLiteral("'file:///home/ann/night.png'"));

    // The user chose a new light picture meanwhile: only the dark key is ours
    // and only it comes back.
    QVERIFY(test::writeFile(ownFile(), "BM"));
    // The clear above deleted our file and put day.png and night.png back, so this starts a fresh
    // cycle and remembers both once more.
    QVERIFY(ShowOwnWallpaper(*desktop, ownFile(), m_settings, &error));
    gsettingsSet(schema, QStringLiteral("picture-uri"), QStringLiteral("'file:///home/ann/new.png'"));
    // One key put back is enough for Restored, even though the other was left to the user.
    QCOMPARE(ClearOwnWallpaper(*desktop, ownFile(), m_settings, &error), ClearOutcome::Restored);
    QCOMPARE(gsettingsGet(schema, QStringLiteral("picture-uri")),
             QStringLiteral("'file:///home/ann/new.png'"));
    QCOMPARE(gsettingsGet(schema, QStringLiteral("picture-uri-dark")),
             QStringLiteral("'file:///home/ann/night.png'"));
}

// Clearing while the desktop shows somebody else's picture must change nothing at all: not the
// key, not our file, not what is remembered.
void TestWallpaper::clearLeavesForeignWallpaper()
{
    const QString schema = QStringLiteral("org.cinnamon.desktop.background");
    gsettingsSet(schema, QStringLiteral("picture-uri"), QStringLiteral("'file:///home/ann/own.png'"));
    // Set by hand so that there is something to put back. If the clear skipped its look at the
    // current picture, older.png would replace own.png and the comparison below would fail.
    m_settings.actions.previousWallpaper = QStringLiteral("/home/ann/older.png");
    const auto desktop = GSettingsWallpaper::cinnamon();
    FileError error;
    QCOMPARE(ClearOwnWallpaper(*desktop, ownFile(), m_settings, &error), ClearOutcome::NotShown);
    QCOMPARE(gsettingsGet(schema, QStringLiteral("picture-uri")),
             QStringLiteral("'file:///home/ann/own.png'"));
    QVERIFY(QFile::exists(ownFile()));
    QCOMPARE(m_settings.actions.previousWallpaper, QStringLiteral("/home/ann/older.png"));
}

// An empty key is remembered as the word (None). At a clear that word must turn into an empty key
// again and not be written out as if it were a file name.
void TestWallpaper::clearWithNoneRemovesPicture()
{
    const QString schema = QStringLiteral("org.mate.background");
    gsettingsSet(schema, QStringLiteral("picture-filename"), QStringLiteral("''"));
    const auto desktop = GSettingsWallpaper::mate();
    FileError error;
    QVERIFY(ShowOwnWallpaper(*desktop, ownFile(), m_settings, &error));
    QCOMPARE(m_settings.actions.previousWallpaper, QStringLiteral("(None)"));
    QCOMPARE(ClearOwnWallpaper(*desktop, ownFile(), m_settings, &error), ClearOutcome::Restored);
    QCOMPARE(gsettingsGet(schema, QStringLiteral("picture-filename")), QStringLiteral("''"));
}

// Xfce keeps a last-image property for every monitor and workspace. Showing ours must reach all of
// them, and clearing must look at each one separately.
void TestWallpaper::xfceEveryMonitor()
{
    const QString a = QStringLiteral("/backdrop/screen0/monitorVirtual-1/workspace0/last-image");
    const QString b = QStringLiteral("/backdrop/screen0/monitorHDMI-2/workspace1/last-image");
    // Both start with the same picture because a single path is remembered for the whole desktop.
    xfconfSet(a, QStringLiteral("/home/ann/left.jpg"));
    xfconfSet(b, QStringLiteral("/home/ann/left.jpg"));
    XfceWallpaper desktop;
    FileError error;
    QVERIFY2(ShowOwnWallpaper(desktop, ownFile(), m_settings, &error), qPrintable(error.text()));
    // As on the other desktops, a second call must not remember our own file as the user's
    // picture.
    QVERIFY2(ShowOwnWallpaper(desktop, ownFile(), m_settings, &error), qPrintable(error.text()));
    QCOMPARE(xfconfGet(a), ownFile());
    QCOMPARE(xfconfGet(b), ownFile());
    QCOMPARE(m_settings.actions.previousWallpaper, QStringLiteral("/home/ann/left.jpg"));

    // The user set the second monitor by hand: only the first comes back.
    xfconfSet(b, QStringLiteral("/home/ann/right.jpg"));
    // The first monitor still shows our file and gets left.jpg; right.jpg on the second is not
    // ours and stays. One property put back already makes the outcome Restored.
    QCOMPARE(ClearOwnWallpaper(desktop, ownFile(), m_settings, &error), ClearOutcome::Restored);
    QCOMPARE(xfconfGet(a), QStringLiteral("/home/ann/left.jpg"));
    QCOMPARE(xfconfGet(b), QStringLiteral("/home/ann/right.jpg"));
    QVERIFY(!QFile::exists(ownFile()));
    // No property shows our file now, so a second clear finds nothing to do.
    QCOMPARE(ClearOwnWallpaper(desktop, ownFile(), m_settings, &error), ClearOutcome::NotShown);
}

// Here reading and writing take different ways: the current picture is read from Plasma's applets
// file, while a new one is set by running plasma-apply-wallpaperimage.
void TestWallpaper::plasmaThroughItsProgram()
{
    const QString applets = qEnvironmentVariable("XDG_CONFIG_HOME") +
                            QStringLiteral("/plasma-org.kde.plasma.desktop-appletsrc");
    QVERIFY(test::writeFile(applets, "[Containments][1]\nplugin=org.kde.plasma.folder\n\n"
                                     "[Containments][1][Wallpaper][org.kde.image][General]\n"
                                     "Image=file:///home/ann/Pictures/lake.jpg\n"));
    // The shell records the picture where Plasma keeps it, as Plasma would.
    writeRecorder(QStringLiteral("plasma-apply-wallpaperimage"),
                  QStringLiteral("printf '[Containments][1][Wallpaper][org.kde.image][General]\\n"
                                 "Image=file://%s\\n' \"$1\" > \"") +
                      applets + QStringLiteral("\"\n"));
    // Starts from the whole process environment, unlike the tests that need only
    // XDG_CURRENT_DESKTOP, so XDG_CONFIG_HOME, under which the applets file was written, is there
    // too.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("XDG_CURRENT_DESKTOP"), QStringLiteral("KDE"));
    FileError error;
    const auto desktop = MakeDesktopWallpaper({}, env, &error);
    QVERIFY(desktop);
    QVERIFY2(ShowOwnWallpaper(*desktop, ownFile(), m_settings, &error), qPrintable(error.text()));
    // This call sees our file only because the script rewrote the applets file. With a script that
    // merely recorded, lake.jpg would still look like the current picture and the clear below
    // would not find ours.
    QVERIFY2(ShowOwnWallpaper(*desktop, ownFile(), m_settings, &error), qPrintable(error.text()));
    QCOMPARE(m_settings.actions.previousWallpaper, QStringLiteral("/home/ann/Pictures/lake.jpg"));
    QCOMPARE(ClearOwnWallpaper(*desktop, ownFile(), m_settings, &error), ClearOutcome::Restored);
    const QString program = QStringLiteral("plasma-apply-wallpaperimage");
    QCOMPARE(recorded(), (QStringList{program, '[' + ownFile() + ']', program, '[' + ownFile() + ']',
                                      program, QStringLiteral("[/home/ann/Pictures/lake.jpg]")}));
    QVERIFY(!QFile::exists(ownFile()));
}

// The command is split into words and run directly, without a shell. It can only set a picture,
// not tell which one is shown, so remembering and clearing follow rules of their own.
void TestWallpaper::userCommandWithoutShell()
{
    writeRecorder(QStringLiteral("setbg"));
    // Double quotes group words; nothing else is interpreted, so $(...) stays text.
    CommandWallpaper desktop(QStringLiteral("setbg --mode fill \"--file=%f\" \"$(touch pwned)\""));
    FileError error;
    QVERIFY2(ShowOwnWallpaper(desktop, ownFile(), m_settings, &error), qPrintable(error.text()));
    // %f is replaced inside a word too: --file=%f becomes --file= followed by our path, still one
    // argument. The quotes themselves are not passed on.
    QCOMPARE(recorded(), (QStringList{"setbg", "[--mode]", "[fill]", "[--file=" + ownFile() + "]",
                                      "[$(touch pwned)]"}));
    // The name is relative, so a shell run by mistake would have left the file in the current
    // folder.
    QVERIFY(!QFile::exists(QStringLiteral("pwned")));
    // The earlier picture cannot be asked for, so (None) is remembered.
    QCOMPARE(m_settings.actions.previousWallpaper, QStringLiteral("(None)"));

    // It cannot read the desktop: our file stands for "ours is shown". With
    // nothing remembered to put back it has nothing to run: nothing changes.
    QFile::remove(recordFile());
    QString said;
    // The last argument receives a sentence for the user about what was run or why nothing was.
    QCOMPARE(ClearOwnWallpaper(desktop, ownFile(), m_settings, &error, &said),
             ClearOutcome::NothingToPutBack);
    // The record was deleted just before, so its absence proves that the command did not run.
    QVERIFY(!QFile::exists(recordFile()));
    QVERIFY(QFile::exists(ownFile()));
    QVERIFY2(said.startsWith("No earlier wallpaper is remembered, so the wallpaper command was "
                             "not run"),
             qPrintable(said));

    // What it ran, and what it answered, is what it says.
    writeRecorder(QStringLiteral("setbg"), QStringLiteral("echo 'set on 2 screens'\n"));
    // Set by hand, since this kind of desktop never finds out an earlier picture by itself.
    m_settings.actions.previousWallpaper = QStringLiteral("/home/ann/old.png");
    QCOMPARE(ClearOwnWallpaper(desktop, ownFile(), m_settings, &error, &said),
             ClearOutcome::Restored);
    // Only this one run is in the record, with the remembered path in the place of %f.
    QCOMPARE(recorded(), (QStringList{"setbg", "[--mode]", "[fill]", "[--file=/home/ann/old.png]",
                                      "[$(touch pwned)]"}));
    // The sentence shows the words as they were passed, joined by spaces and without the quotes of
    // the setting, followed by what the program printed.
    QCOMPARE(said, QStringLiteral("The wallpaper command \"setbg --mode fill "
                                  "--file=/home/ann/old.png $(touch pwned)\" ran and finished "
                                  "without error. It answered: set on 2 screens"));
    // The clear before it ended in Restored and so took our file away; without that file ours no
    // longer counts as shown.
    QCOMPARE(ClearOwnWallpaper(desktop, ownFile(), m_settings, &error, &said),
             ClearOutcome::NotShown);
    QVERIFY2(said.contains("was not run; nothing was changed"), qPrintable(said));

    // Without %f the picture goes last.
    QCOMPARE(CommandWallpaper(QStringLiteral("setbg -x")).commandLineFor(QStringLiteral("/p q.bmp")),
             (QStringList{"setbg", "-x", "/p q.bmp"}));
}

// Three ways to fail: a program that ends with an error, one that cannot be started, and a schema
// that is not installed. Each must be refused with a message that names the culprit, and none may
// touch the file or the remembered path.
void TestWallpaper::failuresAreReported()
{
    FileError error;
    // A program that fails: its own words reach the user, with the desktop's name.
    writeRecorder(QStringLiteral("failbg"), QStringLiteral("echo 'cannot open display' >&2\nexit 3\n"));
    CommandWallpaper failing(QStringLiteral("failbg %f"));
    QVERIFY(!ShowOwnWallpaper(failing, ownFile(), m_settings, &error));
    // What the program wrote to standard error is quoted after its name, so the user sees the
    // cause and not just an exit code.
    QVERIFY2(error.text().contains(QLatin1String("the wallpaper command")) &&
                 error.text().contains(QLatin1String("failbg: cannot open display")),
             qPrintable(error.text()));

    // A program that is not there.
    error = FileError();
    // The error was emptied first, so text left from the case before cannot satisfy the check
    // below.
    CommandWallpaper missing(QStringLiteral("no-such-wallpaper-program %f"));
    QVERIFY(!ShowOwnWallpaper(missing, ownFile(), m_settings, &error));
    QVERIFY2(error.text().contains(QLatin1String("no-such-wallpaper-program")), qPrintable(error.text()));

    // A schema the system does not have.
    error = FileError();
    // Built directly and not through gnome(), cinnamon() or mate(), to get a schema name that no
    // system has.
    GSettingsWallpaper absent(QStringLiteral("Nowhere"), QStringLiteral("org.example.none"),
                              {{QStringLiteral("picture-uri"), 0, true, false}});
    QVERIFY(!ShowOwnWallpaper(absent, ownFile(), m_settings, &error));
    QVERIFY2(error.text().contains(QLatin1String("Nowhere")) && error.text().contains(QLatin1String("gsettings")),
             qPrintable(error.text()));
    // If the current picture cannot be read, it is unknown whether ours is shown. That is Failed,
    // not NotShown, and our file stays because the desktop may still be using it.
    QCOMPARE(ClearOwnWallpaper(absent, ownFile(), m_settings, &error), ClearOutcome::Failed);
    QVERIFY(QFile::exists(ownFile()));
    QCOMPARE(m_settings.actions.previousWallpaper, QStringLiteral("(None)"));
}

// A wallpaper deep in the user's folders is remembered whole across a restart.
void TestWallpaper::longPathRememberedWhole()
{
    // 10 characters, then 8 times 40, then 10 more: 340 in all. No such file exists; only the text
    // has to survive.
    const QString deep = QStringLiteral("/home/ann/") + QString(40, QLatin1Char('d')).repeated(8) +
                         QStringLiteral("/shore.png");
    QVERIFY(deep.size() > 300);
    gsettingsSet(QStringLiteral("org.mate.background"), QStringLiteral("picture-filename"),
                 QuoteGVariantString(deep));
    FileError error;
    QVERIFY2(ShowOwnWallpaper(*GSettingsWallpaper::mate(), ownFile(), m_settings, &error),
             qPrintable(error.text()));
    QCOMPARE(m_settings.actions.previousWallpaper, deep);
    // The folders are set before LoadSettings so that the reload works on the test's own folder.
    sessionState().appDir = test::appDir();
    sessionState().dataDir = test::appDir();
    QVERIFY2(LoadSettings(SettingsEnvironment(), SettingsLoad::Reload, &error),
             qPrintable(error.text()));
    // m_settings is the test's own object, whereas AppSettings() is what the reload filled, so the
    // path must have come back through the stored settings.
    QCOMPARE(AppSettings().actions.previousWallpaper, deep);
}

// The class with Q_OBJECT is defined in a .cpp, so its moc output has to be included at the end of
// that same .cpp.
TELLARO_CORE_TEST_MAIN(TestWallpaper)
#include "tst_wallpaper.moc"
