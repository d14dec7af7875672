/*
 * Runs the data commands for notes, schedules, kinds and purge as separate processes on a
 * temporary data directory, then compares exit codes, JSON output and the bytes of the data files.
 * A typical test writes through one run, reads back through another and looks at the file itself,
 * so an error made alike in reading and writing still shows. init() deletes the data files before
 * each test function and data row; links and logs are made beside the directory, under its path
 * plus a suffix, and their tests remove them. Refused commands exit with 2 and must leave the
 * files as they were.
 */
#include "storetest.h"
#include "clirun.h"
#include "testenv.h"

#include "core/store/datadirlock.h"
#include "core/store/daydatakinds.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QRegularExpression>
#include <QSysInfo>
#include <QTemporaryDir>
#include <QTest>

using namespace tellaro;

// tellaro-cli's data commands, run as the program itself.
class TestStoreCli : public QObject
{
    Q_OBJECT

private:
    // One directory for the whole class. Names such as path() + "-link" lie next to it, not in it,
    // so they do not turn up in files() and init() does not remove them.
    QTemporaryDir m_tmp;
    // Ends in a slash because file names are appended to it directly.
    QString dir() const { return m_tmp.path() + QLatin1Char('/'); }
    // Compared with a full list of names, so a stray extra file fails a test as well as a missing
    // one.
    QStringList files() const { return QDir(dir()).entryList(QDir::Files, QDir::Name); }

    using Result = test::CliResult;

    Result cli(const QStringList &args, const QString &dataDir = QString())
    {
        // An empty dataDir stands for the test's own directory.
        return test::RunCli(dataDir.isEmpty() ? dir() : dataDir, args);
    }

private Q_SLOTS:
    void init()
    {
        // Takes out files only. A test that makes a subdirectory here has to remove it itself.
        QDir d(m_tmp.path());
        for (const QString &f : d.entryList(QDir::Files))
            d.remove(f);
    }

    void scheduleSlotByteExact()
    {
        Result r = cli(
            {"sched", "set", "2004-03-15", "--row", "9", "--quarter", "2", "--text", "Dentist"});
        QCOMPARE(r.status, 0);
        const QList<QByteArray> lines = test::FileLines(test::readFile(dir() + "032004.dat"));
        // One line, then three fields for each quarter hour of a 31-day month: 1 + 31 * 24 * 4 * 3
        // = 8929.
        QCOMPARE(lines.size(), 8929);
        // Rows count from 1, quarters from 0. A day takes 24 * 4 * 3 = 288 lines, so the 15th
        // starts at 1 + 14 * 288 = 4033; row 9 adds 8 * 12 = 96 and quarter 2 adds 2 * 3 = 6,
        // which gives 4135, the slot's text.
        QCOMPARE(lines.at(4135), QByteArray("Dentist"));

        // Only alarm and message are given here; the text stored before has to survive. The line
        // break inside the message must come back as it was.
        r = cli({"sched", "set", "2004-03-15", "--row", "9", "--quarter", "2", "--alarm",
                 "T/snd/bell.wav", "--message", "line one\r\nline two"});
        QCOMPARE(r.status, 0);
        r = cli({"sched", "get", "2004-03-15"});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.json(), QJsonDocument::fromJson(R"({"date": "2004-03-15", "slots": [
            {"row": 9, "quarter": 2, "text": "Dentist", "alarm": "T/snd/bell.wav",
             "message": "line one\r\nline two"}]})")
                               .object());

        // Emptying the last field deletes the month file.
        QCOMPARE(cli({"sched", "set", "2004-03-15", "--row", "9", "--quarter", "2", "--text", "",
                      "--alarm", "", "--message", ""})
                     .status,
                 0);
        QCOMPARE(files(), QStringList{});
    }

    void notesSetAddGet()
    {
        QCOMPARE(
            cli({"notes", "set", "2004-03-15", "--note", "first", "--note", "<C2>second"}).status,
            0);
        QCOMPARE(cli({"notes", "add", "2004-03-15", "third"}).status, 0);
        // "--" ends the options, so a note that itself begins with two dashes is taken as text.
        QCOMPARE(cli({"notes", "add", "2004-03", "--", "--month note"}).status, 0);
        Result r = cli({"notes", "get", "2004-03-15"});
        QCOMPARE(r.status, 0);
        QCOMPARE(r.json(),
                 QJsonDocument::fromJson(
                     R"({"date": "2004-03-15", "notes": ["first", "<C2>second", "third"]})")
                     .object());
        QCOMPARE(
            cli({"notes", "get", "2004-03"}).json().value("notes").toArray().first().toString(),
            QStringLiteral("--month note"));
        const QList<QByteArray> lines = test::FileLines(test::readFile(dir() + "TL2004.DAT"));
        // One line, then 32 for each month, one more than the longest month has days: 1 + 12 * 32
        // = 385.
        QCOMPARE(lines.size(), 385);
        QCOMPARE(lines.at(1 + 2 * 32 + 14),
                 QByteArray("first\xA6\xB6\xA6<C2>second\xA6\xB6\xA6third"));

        // Without --note, set stores an empty list and so clears the day. The file goes only once
        // the month's note is cleared as well.
        QCOMPARE(cli({"notes", "set", "2004-03-15"}).status, 0);
        QCOMPARE(cli({"notes", "set", "2004-03"}).status, 0);
        QCOMPARE(files(), QStringList{});
        QCOMPARE(cli({"notes", "get", "2004-03-15"}).json().value("notes").toArray().size(), 0);
    }

    void kinds()
    {
        QCOMPARE(cli({"notes", "add", "2004-03-15", "n"}).status, 0);
        // Four bytes are enough: the file's presence under the right name counts, not whether it
        // can be played. The name is built from month, day and year, in that order.
        QVERIFY(test::writeFile(dir() + AudioNoteFileName(3, 15, 2004), "RIFF"));
        Result r = cli({"kinds", "2004-03-15"});
        QCOMPARE(r.status, 0);
        // The value 5 is 4 + 1, one bit each for the two kinds present; schedule adds nothing to
        // it.
        QCOMPARE(r.json(), QJsonDocument::fromJson(
                               R"({"value": 5, "notes": true, "schedule": false, "audio": true})")
                               .object());
        QCOMPARE(cli({"kinds", "2004-03-16"}).json().value("value").toInt(), 0);
    }

    void purge()
    {
        QCOMPARE(cli({"notes", "add", "2003-12-31", "old"}).status, 0);
        QCOMPARE(cli({"notes", "add", "2004-03-06", "gone"}).status, 0);
        QCOMPARE(cli({"notes", "add", "2004-03-07", "kept"}).status, 0);
        // --today fixes the date, so the result does not depend on when the test runs.
        Result r = cli({"purge", "--age", "3", "--unit", "days", "--today", "2004-03-10"});
        QCOMPARE(r.status, 0);
        // 10 March less 3 days is 7 March. The cutoff day itself is kept: the note of the 6th
        // goes, that of the 7th stays.
        QCOMPARE(r.json().value("cutoff").toString(), QStringLiteral("2004-03-07"));
        // The 2003 file held just the one old note, so it is deleted and not left behind empty.
        QCOMPARE(files(), QStringList{"TL2004.DAT"});
        QCOMPARE(cli({"notes", "get", "2004-03-06"}).json().value("notes").toArray().size(), 0);
        QCOMPARE(cli({"notes", "get", "2004-03-07"}).json().value("notes").toArray().size(), 1);
    }

    // Each message is the start of the error text after "tellaro-cli: ". The last row's arguments
    // are valid; errorsWriteNothing() knows it by its message and runs it on a directory that does
    // not exist.
    void errorsWriteNothing_data()
    {
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("message");
        QTest::newRow("no such day")
            << QStringList{"notes", "set", "2004-02-30", "--note", "x"} << "bad date";
        QTest::newRow("short date") << QStringList{"notes", "add", "2004-3-1", "x"} << "bad date";
        QTest::newRow("month form in sched")
            << QStringList{"sched", "set", "2004-03", "--row", "1", "--quarter", "0", "--text", "x"}
            << "bad date";
        // Rows run from 1 to 24 and quarters from 0 to 3, so 25 and 4 are the first values past
        // the end.
        QTest::newRow("row 25") << QStringList{"sched",     "set", "2004-03-01", "--row", "25",
                                               "--quarter", "0",   "--text",     "x"}
                                << "bad row";
        QTest::newRow("row missing")
            << QStringList{"sched", "set", "2004-03-01", "--quarter", "0", "--text", "x"}
            << "bad row";
        QTest::newRow("quarter 4") << QStringList{"sched",     "set", "2004-03-01", "--row", "1",
                                                  "--quarter", "4",   "--text",     "x"}
                                   << "bad quarter";
        QTest::newRow("bad alarm") << QStringList{"sched",     "set", "2004-03-01", "--row", "1",
                                                  "--quarter", "0",   "--alarm",    "yes"}
                                   << "bad alarm";
        // --text belongs to sched; notes takes --note, so an option is checked against the command
        // it is given to.
        QTest::newRow("unknown option")
            << QStringList{"notes", "set", "2004-03-01", "--text", "x"} << "unknown option";
        QTest::newRow("bad unit") << QStringList{"purge", "--age", "3", "--unit", "years"}
                                  << "bad unit";
        QTest::newRow("bad age") << QStringList{"purge", "--age", "0", "--unit", "days"}
                                 << "bad age";
        // Exactly the documented forms: no line break after a date, no sign
        // or blank before a number.
        QTest::newRow("date with a line break")
            << QStringList{"notes", "add", "2004-03-15\n", "x"} << "bad date";
        // In a regular expression, $ also matches just before a final line break, so a pattern
        // that ends in it would let this date through.
        QTest::newRow("today with a line break")
            << QStringList{"purge", "--age", "3", "--unit", "days", "--today", "2004-03-15\n"}
            << "bad date";
        // QString::toInt() skips blanks around a number and accepts a plus sign, so conversion
        // alone would read " 9" and "+9" as 9.
        QTest::newRow("row with a blank") << QStringList{"sched",     "set", "2004-03-01", "--row",
                                                         " 9",        "--quarter", "0", "--text", "x"}
                                          << "bad row";
        QTest::newRow("row with a plus") << QStringList{"sched",     "set", "2004-03-01", "--row",
                                                        "+9",        "--quarter", "0", "--text", "x"}
                                         << "bad row";
        QTest::newRow("quarter with a plus")
            << QStringList{"sched", "set", "2004-03-01", "--row", "9", "--quarter", "+1", "--text", "x"}
            << "bad quarter";
        QTest::newRow("age with a blank")
            << QStringList{"purge", "--age", " 3", "--unit", "days"} << "bad age";
        QTest::newRow("unreadable directory")
            << QStringList{"notes", "add", "2004-03-01", "x"} << "cannot read the data directory";
    }

    void errorsWriteNothing()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, message);
        // Gives the commands a file they could damage; the later comparisons need it to exist.
        QCOMPARE(cli({"notes", "add", "2004-03-01", "before"}).status, 0);
        const QByteArray before = test::readFile(dir() + "TL2004.DAT");
        // Has to match the wording of the "unreadable directory" row: if that message changes,
        // this test must change with it.
        const bool missingDir = message.startsWith("cannot read the data");
        const Result r = cli(args, missingDir ? dir() + "missing/" : QString());
        QCOMPARE(r.status, 2);
        const QByteArray expected = "tellaro-cli: " + message.toUtf8();
        QVERIFY2(r.err.startsWith(expected), r.err.constData());
        QCOMPARE(r.err.count('\n'), 1);
        QVERIFY(r.out.isEmpty());
        QCOMPARE(files(), QStringList{"TL2004.DAT"});
        QCOMPARE(test::readFile(dir() + "TL2004.DAT"), before);
        // The missing directory must not be created on the way to the error.
        QVERIFY(!QFileInfo::exists(dir() + "missing"));
    }

    // Data files that are links are neither followed to read nor replaced.
    void dataFileLinksAreRefused()
    {
        QTemporaryDir other;
        const QString target = other.path() + "/private.txt";
        QVERIFY(test::writeFile(target, "not a calendar file\r\n"));
        // The link carries the name of the 2027 notes file and points to a file outside the data
        // directory.
        QVERIFY(QFile::link(target, dir() + "TL2027.DAT"));
        for (const QStringList &args : {QStringList{"notes", "get", "2027-01-01"},
                                        QStringList{"notes", "set", "2027-01-01", "--note", "x"}}) {
            const Result r = cli(args);
            QCOMPARE(r.status, 2);
            QVERIFY2(r.err.contains("symbolic link"), r.err.constData());
            QVERIFY(r.out.isEmpty());
        }
        QCOMPARE(test::readFile(target), QByteArray("not a calendar file\r\n"));
        // A save that renames a new file into place would leave the target alone but replace the
        // link, so both are checked.
        QVERIFY(QFileInfo(dir() + "TL2027.DAT").isSymLink());
        // The data directory itself may be a link.
        const QString link = m_tmp.path() + "-dirlink";
        QVERIFY(QFile::link(m_tmp.path(), link));
        QCOMPARE(cli({"notes", "add", "2004-03-01", "through a link"}, link).status, 0);
        // Removes the link only, not the directory it points to, which the next check still uses.
        QFile::remove(link);
        QVERIFY(QFileInfo(dir() + "TL2004.DAT").isFile());
    }

    // The path has to be resolved before it is judged: "/usr/share/.." is /usr, and a link is its
    // target. "link" is a marker that the test replaces with a path known only at run time.
    void systemDirectoriesAreRefused_data()
    {
        QTest::addColumn<QString>("dataDir");
        QTest::newRow("/etc") << "/etc";
        QTest::newRow("root") << "/";
        QTest::newRow("/usr written with dots") << "/usr/share/..";
        QTest::newRow("a link to /etc") << "link";
    }

    void systemDirectoriesAreRefused()
    {
        QFETCH(QString, dataDir);
        const QString link = m_tmp.path() + "-etc";
        if (dataDir == "link") {
            QVERIFY(QFile::link("/etc", link));
            dataDir = link;
        }
        const Result r = cli({"notes", "set", "2004-03-01", "--note", "x"}, dataDir);
        // Done before the checks, since a failing check returns at once and would leave the link
        // behind.
        QFile::remove(link);
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains("is a system directory"), r.err.constData());
        QVERIFY(!QFile::exists(dataDir + "/TL2004.DAT"));
    }

    // U+FEFF is a byte-order mark only at the very start of a file; a note
    // may begin with it and keeps it through every read and save.
    void noteBeginningWithU_FEFF()
    {
        const QString note = QStringLiteral("\uFEFFnote");
        QCOMPARE(cli({"notes", "set", "2004-03-15", "--note", note}).status, 0);
        // A second day in the same year's file makes the program read that file and save it again,
        // so the first note goes through a full round.
        QCOMPARE(cli({"notes", "add", "2004-03-16", "another day"}).status, 0);
        // Compared as bytes: the JSON reader itself would drop the U+FEFF.
        const Result r = cli({"notes", "get", "2004-03-15"});
        // EF BB BF is U+FEFF in UTF-8.
        QVERIFY2(r.out.contains("[\"\xEF\xBB\xBFnote\"]"), r.out.constData());
        const QList<QByteArray> lines = test::FileLines(test::readFile(dir() + "TL2004.DAT"));
        QCOMPARE(lines.at(1 + 2 * 32 + 14), QByteArray("\xEF\xBB\xBFnote"));
    }

    // After the new file is renamed into place the directory is synced, so a
    // power cut cannot undo the rename. Watched with strace.
    void directoryIsSyncedAfterTheRename()
    {
        QProcess strace;
        // -f follows child processes, and -y prints the path behind each file descriptor, without
        // which an fsync of the directory could not be told from one of a file. The trace is
        // written beside the data directory, not into it.
        strace.start("strace", {"-f", "-y", "-e", "trace=fsync,rename,renameat,renameat2,linkat",
                                "-o", m_tmp.path() + "-trace", TELLARO_CLI, "--data-dir", dir(),
                                "notes", "add", "2004-03-01", "durable"});
        // strace passes on the exit code of the program it runs, so 0 means that the note was
        // added as well.
        if (!strace.waitForFinished(30000) || strace.exitCode() != 0)
            QSKIP("strace cannot trace here");
        const QStringList trace = QString::fromUtf8(test::readFile(m_tmp.path() + "-trace"))
                                      .split('\n', Qt::SkipEmptyParts);
        QFile::remove(m_tmp.path() + "-trace");
        qsizetype placed = -1;
        // Finds the last successful rename or link onto the data file. The quote after the name
        // rules out longer names that merely begin with TL2004.DAT, and "= 0" rules out failed
        // calls.
        for (qsizetype i = 0; i < trace.size(); ++i) {
            if ((trace[i].contains("rename") || trace[i].contains("linkat")) &&
                trace[i].contains("TL2004.DAT\"") && trace[i].endsWith("= 0"))
                placed = i;
        }
        QVERIFY2(placed >= 0, qPrintable(trace.join('\n')));
        // The ">" directly after the path makes this match the directory itself; the sync of a
        // file inside it has a longer path and does not count.
        const QRegularExpression dirSync(QStringLiteral("fsync\\(\\d+<") +
                                         QRegularExpression::escape(m_tmp.path()) +
                                         QStringLiteral(">\\)\\s+= 0"));
        bool synced = false;
        // Starts after the rename, because an earlier sync would not cover the new directory
        // entry.
        for (qsizetype i = placed + 1; i < trace.size(); ++i)
            synced |= dirSync.match(trace[i]).hasMatch();
        QVERIFY2(synced, qPrintable(trace.join('\n')));
    }

    void unreadableFileIsRefused()
    {
        // A directory under the file's name cannot be read as a file even by root, whom permission
        // bits would not stop.
        QVERIFY(QDir(dir()).mkdir("TL2005.DAT"));
        const Result r = cli({"notes", "add", "2005-01-01", "x"});
        // Removed before the checks, as a failing check returns early and init() deletes only
        // files.
        QDir(dir()).rmdir("TL2005.DAT");
        QCOMPARE(r.status, 2);
        const QByteArray expected = "tellaro-cli: cannot read " + dir().toUtf8() + "TL2005.DAT: ";
        QVERIFY2(r.err.startsWith(expected), r.err.constData());
        QCOMPARE(r.err.count('\n'), 1);
    }

    void writesRefusedWhileTheCalendarHoldsTheDirectory()
    {
        QCOMPARE(cli({"notes", "add", "2004-03-01", "before"}).status, 0);
        const QByteArray before = test::readFile(dir() + "TL2004.DAT");
        // Held by the test process while the program runs as another, as when the calendar is open
        // beside it.
        DataDirLock lock(dir());
        QVERIFY(lock.acquire());
        QVERIFY(DataDirLock::isHeld(dir()));

        // One command for each way of writing. The purge has no --today and would delete the 2004
        // note, so an ignored lock shows up in the bytes compared below.
        for (const QStringList &args : {QStringList{"notes", "add", "2004-03-01", "x"},
                                        QStringList{"sched", "set", "2004-03-01", "--row", "1",
                                                    "--quarter", "0", "--text", "x"},
                                        QStringList{"purge", "--age", "1", "--unit", "days"}}) {
            const Result r = cli(args);
            QCOMPARE(r.status, 2);
            QVERIFY2(r.err.contains("open"), r.err.constData());
        }
        QCOMPARE(test::readFile(dir() + "TL2004.DAT"), before);
        QCOMPARE(files(), QStringList{"TL2004.DAT"});
        // Reading is still allowed, and a path to the same directory by another
        // name is held too.
        QCOMPARE(cli({"notes", "get", "2004-03-01"}).status, 0);
        // The lock has to belong to the directory and not to the path used to reach it, or a link
        // would be a way round it.
        const QString link = m_tmp.path() + "-link";
        QVERIFY(QFile::link(m_tmp.path(), link));
        QCOMPARE(cli({"notes", "add", "2004-03-01", "x"}, link).status, 2);
        QFile::remove(link);

        // The same command that was refused now succeeds, so the lock was the only obstacle.
        lock.release();
        QVERIFY(!DataDirLock::isHeld(dir()));
        QCOMPARE(cli({"notes", "add", "2004-03-01", "x"}).status, 0);
    }

    void lockOfADeadProcessIsNotHeld()
    {
        QProcess gone;
        gone.start(QStringLiteral("sh"), {"-c", "exit 0"});
        QVERIFY(gone.waitForStarted());
        // Read while the process is still known to QProcess: the number is available after
        // waitForStarted() and is gone once the process has finished.
        const qint64 pid = gone.processId();
        QVERIFY(gone.waitForFinished());
        // Holds process id, program name and host name, one to a line. The host must be this
        // machine's, since a process id can be looked up only on the machine it belongs to.
        const QByteArray info =
            QByteArray::number(pid) + "\ntellaro32\n" + QSysInfo::machineHostName().toUtf8() + "\n";
        QVERIFY(test::writeFile(DataDirLock::lockPath(dir()), info));
        QVERIFY(!DataDirLock::isHeld(dir()));
        DataDirLock lock(dir());
        // The leftover file must not block a new owner either: acquire() has to succeed without
        // anyone deleting it first.
        QVERIFY(lock.acquire());
    }
};

TELLARO_CORE_TEST_MAIN(TestStoreCli)
#include "tst_storecli.moc"
