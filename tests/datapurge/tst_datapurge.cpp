/*
 * Checks the removal of calendar data files without a window, first through DataFileRemover
 * directly and then through the built program as a separate process. The direct tests fill a
 * temporary directory from the fixture, run removeAll() and compare the tree, the announced paths
 * and the reported failures with the expected lists. The process tests point the system-wide
 * InstallDir setting at such a directory and check that nothing in it changes. That setting lives
 * outside the temporary directory, so it is cleared before each test.
 */
#include "datapurge/datafileremover.h"
#include "purgefixture.h"
#include "testenv.h"

#include <QDir>
#include <QProcess>
#include <QSettings>
#include <QtTest>

#include <sys/stat.h>

using namespace tellaro;

// Qt Test runs the private slots as tests and feeds each one from the slot of the same name ending
// in _data, if there is one. init() runs before every test and every data row.
class TestDataPurge : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void removesOnlyDataFiles();
    void skipsWhatCannotBeRemoved();
    void missingDirectoryRemovesNothing();
    void refusedDirectories_data();
    void refusedDirectories();
    void installDirectory_data();
    void installDirectory();
    void otherCommandLinesEndAtOnce_data();
    void otherCommandLinesEndAtOnce();
    void wipeWaitsForTheAnswer();
    void removesTheUndoHistory();

private:
    QString prepare();
    QStringList fullPaths(const QString &dir, const QStringList &names);

    // Replaced by init(), which deletes the previous directory with whatever a test left in it.
    QScopedPointer<QTemporaryDir> m_tmp;
};

void TestDataPurge::init()
{
    m_tmp.reset(new QTemporaryDir);
    QVERIFY(m_tmp->isValid());
    // Without this, a directory set by an earlier test would still be found by the next one.
    test::setInstallDir(QString());
}

// A data directory whose name needs quoting in the settings file.
QString TestDataPurge::prepare()
{
    const QString dir = m_tmp->path() + QStringLiteral("/Tellaro Data, main");
    if (!test::writePurgeFixture(dir))
        return {};
    return dir;
}

// Joins with a single slash and keeps the order, so a sorted list of names gives a sorted list of
// paths.
QStringList TestDataPurge::fullPaths(const QString &dir, const QStringList &names)
{
    QStringList out;
    for (const QString &n : names)
        out << dir + QLatin1Char('/') + n;
    return out;
}

void TestDataPurge::removesOnlyDataFiles()
{
    const QString dir = prepare();
    QVERIFY(!dir.isEmpty());

    QStringList announced;
    int settled = 0;
    DataFileRemover remover(dir);
    QCOMPARE(remover.directory(), dir + QLatin1Char('/'));
    const auto failures = remover.removeAll(
        [&](const QString &path) {
            // The announcement has to come before the removal, so the file must still be there.
            QVERIFY(QFile::exists(path));
            announced << path;
        },
        [&] { ++settled; });

    QVERIFY(failures.isEmpty());
    QCOMPARE(test::listTree(dir), test::purgeFixtureKept());
    // The second callback runs once for each announced file.
    QCOMPARE(settled, announced.size());
    // Notes and schedule files go first, then the audio notes.
    QStringList datFirst = announced;
    // Moves the paths that are not .wav to the front without reordering them otherwise. A mixed
    // order such as a.dat, x.wav, b.dat would become a.dat, b.dat, x.wav and no longer equal the
    // announced list.
    std::stable_partition(datFirst.begin(), datFirst.end(), [](const QString &p) {
        return !p.endsWith(".wav", Qt::CaseInsensitive);
    });
    QCOMPARE(announced, datFirst);
    // Only the grouping is checked above; the set of paths is compared without regard to order.
    QStringList sorted = announced;
    sorted.sort();
    QCOMPARE(sorted, fullPaths(dir, test::purgeFixtureRemoved()));
}

void TestDataPurge::skipsWhatCannotBeRemoved()
{
    const QString dir = prepare();
    QVERIFY(!dir.isEmpty());
    const QString outside = m_tmp->path() + QStringLiteral("/outside.txt");
    QVERIFY(test::writeFile(outside, "Tellaro vs 1.81.00\r\n"));

    // A link pointing nowhere, a pipe (opening it would block), a link to a
    // file elsewhere, a directory named like a data file.
    QVERIFY(QFile::link(m_tmp->path() + QStringLiteral("/gone.dat"), dir + "/TL2010.DAT"));
    QVERIFY(QFile::link(m_tmp->path() + QStringLiteral("/gone.wav"), dir + "/01012010.wav"));
    QCOMPARE(::mkfifo(QFile::encodeName(dir + "/082004.dat").constData(), 0600), 0);
    // The target starts with a notes header, so the link passes for a data file. It is missing
    // from both lists below: the link itself must go, while the target keeps its contents.
    QVERIFY(QFile::link(outside, dir + "/TL2011.DAT"));
    // Expected among the kept entries but not among the failures, so a directory is passed over
    // silently.
    QVERIFY(QDir().mkpath(dir + "/TL2012.DAT"));

    // One data file turns into a non-empty directory just before its removal,
    // so removing it fails even for root.
    const QString stuck = dir + "/032004.dat";
    DataFileRemover remover(dir);
    // The callback runs after the file was chosen and before it is removed, which is the moment to
    // swap it.
    const auto failures = remover.removeAll([&](const QString &path) {
        if (path == stuck) {
            QVERIFY(QFile::remove(path));
            QVERIFY(test::writeFile(path + "/inside", "x"));
        }
    });

    QStringList failed;
    for (const auto &f : failures) {
        QVERIFY2(!f.reason.isEmpty(), qPrintable(f.path));
        failed << f.path;
    }
    failed.sort();
    // Four failures: two dead links, the pipe and the swapped file. Digits sort before letters,
    // hence TL2010.DAT at the end.
    QCOMPARE(failed, fullPaths(dir, {"01012010.wav", "032004.dat", "082004.dat", "TL2010.DAT"}));

    QStringList kept = test::purgeFixtureKept();
    // The swapped file is a directory with contents now, so the listing shows it only through its
    // child.
    kept << "01012010.wav" << "032004.dat/inside" << "082004.dat" << "TL2010.DAT" << "TL2012.DAT";
    kept.sort();
    QCOMPARE(test::listTree(dir), kept);
    QCOMPARE(test::readFile(outside), QByteArray("Tellaro vs 1.81.00\r\n"));
}

// A directory that does not exist counts as nothing to do and gives an empty failure list, unlike
// a refused directory, which gives one failure.
void TestDataPurge::missingDirectoryRemovesNothing()
{
    DataFileRemover remover(m_tmp->path() + QStringLiteral("/nowhere"));
    bool called = false;
    QVERIFY(remover.removeAll([&](const QString &) { called = true; }).isEmpty());
    QVERIFY(!called);
}

void TestDataPurge::refusedDirectories_data()
{
    QTest::addColumn<QString>("directory");
    QTest::newRow("root") << "/";
    QTest::newRow("/etc") << "/etc/";
    QTest::newRow("/usr written with dots") << "/usr/lib/..";
    // This value and etc-link are markers, not paths; the test replaces them with a link it
    // creates in the temporary directory.
    QTest::newRow("a link to a calendar") << "link";
    QTest::newRow("a link to /etc") << "etc-link";
    // Everything under the system trees, not only their tops.
    QTest::newRow("/usr/share") << "/usr/share/";
    QTest::newRow("/var/lib") << "/var/lib";
    QTest::newRow("/opt") << "/opt/";
    QTest::newRow("below /etc") << "/etc/cron.d";
}

void TestDataPurge::refusedDirectories()
{
    QFETCH(QString, directory);
    // A calendar directory with a data file, reached through a link.
    const QString real = m_tmp->path() + QStringLiteral("/real");
    QVERIFY(QDir().mkpath(real));
    QVERIFY(test::writeFile(real + QStringLiteral("/TL2004.DAT"), "Tellaro vs 1.81.00\r\n"));
    const QString link = m_tmp->path() + QStringLiteral("/link");
    QFile::remove(link);
    if (directory == QLatin1String("link"))
        QVERIFY(QFile::link(real, link));
    else if (directory == QLatin1String("etc-link"))
        QVERIFY(QFile::link(QStringLiteral("/etc"), link));
    // Both markers end in "link" and no other row does, so the real paths pass through unchanged.
    if (directory.endsWith(QLatin1String("link")))
        directory = link;
    DataFileRemover remover(directory);
    bool announced = false;
    const QList<DataFileRemover::Failure> failures =
        remover.removeAll([&](const QString &) { announced = true; });
    QCOMPARE(failures.size(), 1);
    // A refusal is reported once, for the directory as a whole and in the form directory()
    // returns, not per file.
    QCOMPARE(failures.first().path, remover.directory());
    QVERIFY(!announced);
    QVERIFY(QFile::exists(real + QStringLiteral("/TL2004.DAT")));
    QFile::remove(link);
}

// An empty value means the key is absent, while a value of two quote characters means it is
// present but empty. The expected path ends in exactly one slash whether or not the setting has
// one: /opt/tellaro gains it, /opt/tellaro data/ keeps its own.
void TestDataPurge::installDirectory_data()
{
    QTest::addColumn<QString>("value");
    QTest::addColumn<QString>("tellaroHome");
    QTest::addColumn<QString>("expected");
    // The last row needs this variable to be set, since its expected path is built from it.
    const QString dataHome = qEnvironmentVariable("XDG_DATA_HOME");
    QTest::newRow("value") << "/opt/tellaro" << "/home/cal" << "/opt/tellaro/";
    QTest::newRow("with slash") << "/opt/tellaro data/" << "/home/cal" << "/opt/tellaro data/";
    QTest::newRow("with comma") << "/opt/a, b" << "" << "/opt/a, b/";
    QTest::newRow("missing: TELLARO_HOME") << "" << "/home/cal" << "/home/cal/";
    QTest::newRow("empty: TELLARO_HOME") << "\"\"" << "/home/cal" << "/home/cal/";
    QTest::newRow("missing: per-user data")
        << "" << "" << dataHome + QStringLiteral("/Norvale Software/Tellaro/");
}

void TestDataPurge::installDirectory()
{
    QFETCH(QString, value);
    QFETCH(QString, tellaroHome);
    QFETCH(QString, expected);
    const QByteArray savedHome = qgetenv("TELLARO_HOME");
    if (value == QLatin1String("\"\"")) {
        // Present but empty, as an installer may leave it.
        QSettings system(QSettings::NativeFormat, QSettings::SystemScope,
                         QStringLiteral("Norvale Software"), QStringLiteral("Tellaro"));
        // Stored directly because test::setInstallDir() would remove the key for an empty value.
        system.setValue(QStringLiteral("InstallDir"), QString());
        system.sync();
        QVERIFY(system.contains(QStringLiteral("InstallDir")));
    } else {
        test::setInstallDir(value);
    }
    if (tellaroHome.isEmpty())
        qunsetenv("TELLARO_HOME");
    else
        qputenv("TELLARO_HOME", tellaroHome.toLocal8Bit());
    const QString got = InstallDirectory();
    // Put back before the comparison, because a failing QCOMPARE leaves the function at once and
    // later tests would see the changed variable.
    qputenv("TELLARO_HOME", savedHome);
    QCOMPARE(got, expected);
}

// Each row departs from a lone "/wipe" in one respect, so the argument must match exactly,
// including case and spaces, and stand alone.
void TestDataPurge::otherCommandLinesEndAtOnce_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::newRow("none") << QStringList();
    QTest::newRow("capitals") << QStringList{"/WIPE"};
    QTest::newRow("without slash") << QStringList{"wipe"};
    QTest::newRow("padded") << QStringList{" /wipe"};
    QTest::newRow("extra word") << QStringList{"/wipe", "now"};
    QTest::newRow("empty word") << QStringList{""};
}

void TestDataPurge::otherCommandLinesEndAtOnce()
{
    QFETCH(QStringList, args);
    const QString dir = prepare();
    QVERIFY(!dir.isEmpty());
    // The setting points at a filled directory, so a purge started by mistake would show in the
    // listing.
    test::setInstallDir(dir);
    const QStringList before = test::listTree(dir);

    // Without any display: a program that opened a window would fail here.
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.remove(QStringLiteral("DISPLAY"));
    env.remove(QStringLiteral("WAYLAND_DISPLAY"));
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("xcb"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(DATAPURGE_BINARY), args);
    QVERIFY(p.waitForFinished(10000));
    QCOMPARE(p.exitStatus(), QProcess::NormalExit);
    QCOMPARE(p.exitCode(), 0);
    // Even a warning printed on the way out fails the test.
    QCOMPARE(p.readAllStandardError(), QByteArray());
    QCOMPARE(test::listTree(dir), before);
}

void TestDataPurge::wipeWaitsForTheAnswer()
{
    const QString dir = prepare();
    QVERIFY(!dir.isEmpty());
    test::setInstallDir(dir);
    const QStringList before = test::listTree(dir);

    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert(QStringLiteral("QT_QPA_PLATFORM"), QStringLiteral("offscreen"));
    QProcess p;
    p.setProcessEnvironment(env);
    p.start(QStringLiteral(DATAPURGE_BINARY), {QStringLiteral("/wipe")});
    QVERIFY(p.waitForStarted());
    // The question stays up until answered; nothing goes meanwhile.
    QVERIFY(!p.waitForFinished(1500));
    p.kill();
    // Waits until the killed process is gone, so that it cannot change the directory after the
    // listing.
    QVERIFY(p.waitForFinished());
    QCOMPARE(test::listTree(dir), before);
}

// The undo history holds earlier copies of the data files: it goes with them;
// a history folder that is a link goes as a link, what it points to stays.
void TestDataPurge::removesTheUndoHistory()
{
    const QString dir = prepare();
    QVERIFY(!dir.isEmpty());
    const QString history = dir + QStringLiteral("/.tellaro-undo");
    QVERIFY(QDir().mkpath(history + QStringLiteral("/000000000001")));
    QVERIFY(test::writeFile(history + QStringLiteral("/000000000001/0.before"), "old notes"));
    QStringList announced;
    QVERIFY(DataFileRemover(dir).removeAll([&](const QString &p) { announced << p; }).isEmpty());
    QVERIFY(!QFileInfo::exists(history));
    // The history is announced by the path of its folder.
    QVERIFY(announced.contains(history));

    const QString elsewhere = m_tmp->path() + QStringLiteral("/elsewhere");
    QVERIFY(QDir().mkpath(elsewhere));
    QVERIFY(test::writeFile(elsewhere + QStringLiteral("/keep"), "mine"));
    // The link can take this name only because the first run removed the folder.
    QVERIFY(QFile::link(elsewhere, history));
    // The data files went in the first run, so the link is what this one has to deal with. Both
    // callbacks may be left out.
    QVERIFY(DataFileRemover(dir).removeAll().isEmpty());
    QVERIFY(!QFileInfo(history).isSymLink());
    QCOMPARE(test::readFile(elsewhere + QStringLiteral("/keep")), QByteArray("mine"));
}

TELLARO_CORE_TEST_MAIN(TestDataPurge)
#include "tst_datapurge.moc"
