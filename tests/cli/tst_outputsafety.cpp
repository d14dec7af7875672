#include "clirun.h"
#include "dayfiles.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QTemporaryDir>
#include <QTest>

#include <sys/stat.h>

using namespace tellaro;

// Where tellaro-cli writes and what it writes through: no output lands in a
// calendar's data directory, no copy writes through a link, no number or
// directory is read loosely, and personal files are the owner's alone.
class TestOutputSafety : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_tmp;
    QString dir(const QString &name) const
    {
        return m_tmp.path() + QLatin1Char('/') + name + QLatin1Char('/');
    }
    QString data() const { return dir(QStringLiteral("data")); }
    QString other() const { return dir(QStringLiteral("other")); }
    QString out() const { return dir(QStringLiteral("out")); }
    QString outside() const { return m_tmp.path() + QStringLiteral("/outside.wav"); }

    // Every file of the two calendars and the file outside them.
    QMap<QString, QByteArray> snapshot() const
    {
        QMap<QString, QByteArray> all;
        for (const QString &d : {data(), other()}) {
            const QMap<QString, QByteArray> files = test::AllFiles(d);
            for (auto it = files.cbegin(); it != files.cend(); ++it)
                all.insert(d + it.key(), it.value());
        }
        all.insert(outside(), test::readFile(outside()));
        return all;
    }

    static mode_t modeOf(const QString &path)
    {
        struct stat st
        {
        };
        return ::lstat(QFile::encodeName(path).constData(), &st) == 0 ? st.st_mode & 0777 : 0;
    }

private Q_SLOTS:
    void init()
    {
        for (const QString &d : {data(), other(), out()}) {
            QDir(d).removeRecursively();
            QVERIFY(QDir().mkpath(d));
        }
        QFile::remove(m_tmp.path() + QStringLiteral("/viaLink"));
        test::WriteDay(data(), QDate(2004, 3, 15), QStringLiteral("Dentist"),
                       {QStringLiteral("Call"), {}, {}});
        QVERIFY(test::writeFile(data() + QStringLiteral("03152004.wav"), test::SourceWave));
        // Another calendar known only by its files: a schedule month and an
        // audio note, no notes year and no profile.
        ScheduleMonth month;
        QVERIFY(LoadScheduleMonth(other(), 5, 2004, &month));
        month.setSlot(1, 9, 0, {QStringLiteral("Meeting"), {}, {}});
        QVERIFY(SaveScheduleMonth(month));
        QVERIFY(test::writeFile(other() + QStringLiteral("05012004.wav"), test::TargetWave));
        QVERIFY(test::writeFile(outside(), "RIFF-outside-the-calendar"));
        QVERIFY(QFile::link(QDir::cleanPath(data()), m_tmp.path() + QStringLiteral("/viaLink")));
    }

    // Each output a person or a script aims, at a calendar's directory (its
    // own, through a link to it, another calendar's) or at a link into one:
    // refused, every file of both calendars as it was. Aimed elsewhere, the
    // same command writes, so the refusals are the check's doing.
    void outputsStayOutOfCalendars_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QString>("place");
        QTest::addColumn<bool>("written");
        // TARGET stands for the place: a directory, or a file in it.
        const QList<QPair<const char *, QStringList>> commands = {
            {"export-ics",
             {"export-ics", "--from", "2004-03-01", "--to", "2004-03-31", "--file",
              "TARGET/TL2004.DAT"}},
            {"print", {"print", "--pdf", "TARGET/032004.dat", "--month", "2004-03"}},
            {"export-tld",
             {"export-tld", "--from", "2004-03-01", "--to", "2004-04-01", "--file",
              "TARGET/march.tld", "--audio", "--overwrite"}},
            {"export-html",
             {"export-html", "--from", "2004-03-01", "--to", "2004-03-31", "--dir", "TARGET",
              "--audio"}},
        };
        for (const auto &[name, args] : commands) {
            for (const char *place : {"data", "viaLink", "other", "out"})
                QTest::addRow("%s into %s", name, place)
                    << args << QString::fromLatin1(place) << (QByteArrayView(place) == "out");
        }
        // A file already there that links into the calendar is written through
        // by most writers; the check follows it.
        for (const auto &[name, args] : commands) {
            if (QByteArrayView(name) != "export-html")
                QTest::addRow("%s onto a link", name) << args << QStringLiteral("link") << false;
        }
    }

    void outputsStayOutOfCalendars()
    {
        QFETCH(QStringList, command);
        QFETCH(QString, place);
        QFETCH(bool, written);
        QString target = m_tmp.path() + QLatin1Char('/') + place;
        if (place == QLatin1String("link"))
            target = QDir::cleanPath(out());
        for (QString &arg : command)
            arg.replace(QLatin1String("TARGET"), target);
        if (place == QLatin1String("link")) {
            // The file the command names is a link to the notes year.
            const QString file = command.at(command.indexOf(QStringLiteral("--pdf")) >= 0
                                                ? command.indexOf(QStringLiteral("--pdf")) + 1
                                                : command.indexOf(QStringLiteral("--file")) + 1);
            QVERIFY(QFile::link(data() + QStringLiteral("TL2004.DAT"), file));
        }
        const QMap<QString, QByteArray> before = snapshot();
        const QStringList outBefore = QDir(out()).entryList(QDir::Files | QDir::System);

        const test::CliResult r = test::RunCli(data(), command);
        if (written) {
            QVERIFY2(r.status == 0, r.err.constData());
            QVERIFY(QDir(out()).entryList(QDir::Files).size() > outBefore.size());
        } else {
            QVERIFY2(r.status != 0 && r.status != -1, r.out.constData());
            QVERIFY2(r.err.contains("data directory"), r.err.constData());
            QCOMPARE(QDir(out()).entryList(QDir::Files | QDir::System), outBefore);
        }
        QCOMPARE(snapshot(), before);
        QVERIFY(QFileInfo(data() + QStringLiteral("TL2004.DAT")).isFile());
    }

    // Copies of audio notes onto a name that is a link, and a find over a
    // notes year that is one: the file the link points to is never written,
    // and never read as the calendar's.
    void linksAreNeverFollowed_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QString>("link"); // made a link to the outside file first
        QTest::newRow("duplicate audio")
            << QStringList{"duplicate", "2004-03-15", "--times", "1",     "--every", "1",
                           "--unit",    "weeks",      "--what",  "audio", "--mode",  "replace"}
            << data() + QStringLiteral("03222004.wav");
        QTest::newRow("paste") << QStringList{"paste",      "--from", "2004-03-15", "--to",
                                              "2004-03-22", "--mode", "replace"}
                               << data() + QStringLiteral("03222004.wav");
        QTest::newRow("import-tld")
            << QStringList{"import-tld", out() + QStringLiteral("in.tld"), "--mode", "replace"}
            << data() + QStringLiteral("03152004.wav");
        QTest::newRow("export-tld audio") << QStringList{"export-tld",
                                                         "--from",
                                                         "2004-03-01",
                                                         "--to",
                                                         "2004-04-01",
                                                         "--file",
                                                         out() + QStringLiteral("x.tld"),
                                                         "--audio"}
                                          << out() + QStringLiteral("03152004.wav");
        QTest::newRow("find") << QStringList{"find", "hidden", "--all-dates"}
                              << data() + QStringLiteral("TL2005.DAT");
    }

    void linksAreNeverFollowed()
    {
        QFETCH(QStringList, command);
        QFETCH(QString, link);
        if (command.first() == QLatin1String("import-tld")) {
            // An exchange file with its audio note beside it, from a calendar of its own.
            const QString source = dir(QStringLiteral("source"));
            QVERIFY(QDir().mkpath(source));
            test::WriteDay(source, QDate(2004, 3, 15), QStringLiteral("Imported"));
            QVERIFY(test::writeFile(source + QStringLiteral("03152004.wav"), test::TargetWave));
            const test::CliResult r =
                test::RunCli(source, {"export-tld", "--from", "2004-03-01", "--to", "2004-04-01",
                                      "--file", out() + QStringLiteral("in.tld"), "--audio"});
            QVERIFY2(r.status == 0, r.err.constData());
            QFile::remove(link);
        }
        // The file outside holds a notes year with the phrase, so a reader
        // that followed the link would find it.
        const QByteArray victim = "Tellaro vs 1.81.00\r\nhidden words\r\n";
        QVERIFY(test::writeFile(outside(), victim));
        QVERIFY(QFile::link(outside(), link));

        const test::CliResult r = test::RunCli(data(), command);
        QCOMPARE(test::readFile(outside()), victim);
        QVERIFY(QFileInfo(link).isSymLink());
        QVERIFY2(r.err.contains("symbolic link"), r.err.constData());
        QVERIFY(r.status != 0);
        if (command.first() == QLatin1String("find"))
            QVERIFY2(!r.out.contains("2005"), r.out.constData());
    }

    // Directories a calendar never uses, refused for --home and --data-dir
    // alike before anything is read or written.
    void unusableDirectoriesAreRefused_data()
    {
        QTest::addColumn<QString>("option");
        QTest::addColumn<QString>("value");
        for (const char *option : {"--home", "--data-dir"}) {
            for (const char *value :
                 {"", "/", "/usr", "/usr/share", "/etc/cron.d", "/var", "/var/lib", "/opt",
                  "/opt/x", "/lib64", "/boot", "/proc/self", "/sys", "/dev/shm"})
                QTest::addRow("%s '%s'", option, value)
                    << QString::fromLatin1(option) << QString::fromLatin1(value);
        }
    }

    void unusableDirectoriesAreRefused()
    {
        QFETCH(QString, option);
        QFETCH(QString, value);
        QProcess p;
        p.setWorkingDirectory(data()); // an empty value must not mean this calendar
        p.start(QStringLiteral(TELLARO_CLI),
                {option, value, QStringLiteral("notes"), QStringLiteral("set"),
                 QStringLiteral("2004-03-20"), QStringLiteral("--note"), QStringLiteral("x")});
        QVERIFY(p.waitForFinished(30000));
        QCOMPARE(p.exitCode(), 2);
        QCOMPARE(test::NotesOn(data(), 2004, 3, 20), QString());
    }

    void usableDirectoriesUnderVarTmpAndHome()
    {
        QTemporaryDir varTmp(QStringLiteral("/var/tmp/tellaro-test-XXXXXX"));
        QVERIFY(varTmp.isValid());
        const test::CliResult r =
            test::RunCli(varTmp.path(), {"notes", "set", "2004-03-20", "--note", "x"});
        QVERIFY2(r.status == 0, r.err.constData());
        QCOMPARE(test::NotesOn(varTmp.path() + QLatin1Char('/'), 2004, 3, 20), QStringLiteral("x"));
    }

    // Numbers are read in the documented form only: digits, and a leading
    // "-" where a negative number means something.
    void numbersInTheirDocumentedFormOnly_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<int>("status");
        const QStringList html = {"export-html", "--from", "2004-03-01", "--to",
                                  "2004-03-31",  "--dir",  "OUT",        "--note-chars"};
        for (const char *n : {" 5", "+5", "5 ", "0x5", "5.0", "-5", ""})
            QTest::addRow("note-chars '%s'", n) << html + QStringList{n} << 2;
        QTest::newRow("note-chars 5") << html + QStringList{"5"} << 0;
        for (const char *n : {" 1", "+1", "1 ", "1.5", "--1", ""})
            QTest::addRow("date-add '%s'", n)
                << QStringList{"date-add", "2004-01-31", n, "months"} << 2;
        QTest::newRow("date-add 1") << QStringList{"date-add", "2004-01-31", "1", "months"} << 0;
        QTest::newRow("date-add -1") << QStringList{"date-add", "2004-03-31", "-1", "months"} << 0;
        QTest::newRow("exclude-label +1")
            << QStringList{"export-tld", "--from",    "2004-03-01",      "--to", "2004-04-01",
                           "--file",     "OUT/l.tld", "--exclude-label", "+1"}
            << 2;
        QTest::newRow("wallpaper size")
            << QStringList{"wallpaper", "make", "--size", "+100x100"} << 2;
    }

    void numbersInTheirDocumentedFormOnly()
    {
        QFETCH(QStringList, command);
        QFETCH(int, status);
        for (QString &arg : command)
            arg.replace(QLatin1String("OUT"), QDir::cleanPath(out()));
        const test::CliResult r = test::RunCli(data(), command);
        QVERIFY2(r.status == status, r.err.constData());
        if (command.first() == QLatin1String("date-add") && status == 0)
            QCOMPARE(r.out.trimmed(), QByteArray("2004-02-29"));
    }

    // Personal data for its owner only, under the usual umask; an export
    // follows the umask, whichever it is.
    void modesOfDataAndExports()
    {
        const mode_t saved = ::umask(022);
        const QString fresh = dir(QStringLiteral("fresh"));
        QVERIFY(QDir().mkpath(fresh));
        test::CliResult r =
            test::RunCli(fresh, {"notes", "set", "2004-03-15", "--note", "private"});
        QVERIFY2(r.status == 0, r.err.constData());
        r = test::RunCli(fresh, {"sched", "set", "2004-03-15", "--row", "9", "--quarter", "0",
                                 "--text", "private"});
        QVERIFY2(r.status == 0, r.err.constData());
        QVERIFY(test::writeFile(fresh + QStringLiteral("03152004.wav"), test::SourceWave));
        r = test::RunCli(
            fresh, {"paste", "--from", "2004-03-15", "--to", "2004-03-16", "--mode", "replace"});
        QVERIFY2(r.status == 0, r.err.constData());
        for (const char *name : {"TL2004.DAT", "032004.dat", ".tellaro.lock", "03162004.wav"})
            QCOMPARE(modeOf(fresh + QLatin1String(name)), mode_t(0600));
        r = test::RunCli(fresh, {"settings", "set", "Display", "WdayAlign", "1"});
        QVERIFY2(r.status == 0, r.err.constData());
        QCOMPARE(modeOf(test::homeDir() + QStringLiteral("/.config/Norvale Software/Tellaro.conf")),
                 mode_t(0600));

        r = test::RunCli(fresh, {"export-tld", "--from", "2004-03-01", "--to", "2004-04-01",
                                 "--file", out() + QStringLiteral("shared.tld"), "--audio"});
        QVERIFY2(r.status == 0, r.err.constData());
        QCOMPARE(modeOf(out() + QStringLiteral("shared.tld")), mode_t(0644));
        QCOMPARE(modeOf(out() + QStringLiteral("03152004.wav")), mode_t(0644));
        ::umask(077);
        r = test::RunCli(fresh, {"export-tld", "--from", "2004-03-01", "--to", "2004-04-01",
                                 "--file", out() + QStringLiteral("own.tld")});
        ::umask(saved);
        QVERIFY2(r.status == 0, r.err.constData());
        QCOMPARE(modeOf(out() + QStringLiteral("own.tld")), mode_t(0600));
    }
};

TELLARO_CORE_TEST_MAIN(TestOutputSafety)
#include "tst_outputsafety.moc"
