/*
 * Runs the export and import commands of tellaro-cli as child processes and checks status,
 * messages and the files they leave. The main test fills directory "a", exports a month from it,
 * imports that into the empty "b" and expects both to hold the same bytes. The others feed wrong
 * options, a wrong file, a forbidden place or a locked directory and expect that no data is
 * written. Status 2 stands for a usage error, an existing target file or an open calendar, and
 * status 1 for a file or place found unfit once the options were accepted.
 */
#include "storetest.h"
#include "clirun.h"
#include "testenv.h"

#include "core/store/datadirlock.h"

#include <QDir>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

using namespace tellaro;

// tellaro-cli export-tld, import-tld and the iCalendar commands' options, run as
// the program itself.
class TestExchangeCli : public QObject
{
    Q_OBJECT

private:
    // Holds "a" and "b", two separate data directories, and "out" for exchanged files, which must
    // lie outside both.
    QTemporaryDir m_tmp;
    // Gives no trailing slash, so callers add one before a file name.
    QString path(const char *name) const { return m_tmp.path() + QLatin1Char('/') + QLatin1String(name); }

    using Result = test::CliResult;

    Result cli(const QString &dataDir, const QStringList &args) { return test::RunCli(dataDir, args); }

private Q_SLOTS:
    void init()
    {
        // Emptied before each function and each data row: the tests rely on "b" having no files at
        // the start.
        for (const char *name : {"a", "b", "out"}) {
            QDir(path(name)).removeRecursively();
            QDir().mkpath(path(name));
        }
    }

    void exportThenImport()
    {
        const QString a = path("a");
        // Two notes on one day, the second with a prefix that has to survive the round trip
        // unchanged.
        QCOMPARE(cli(a, {"notes", "set", "2004-03-15", "--note", "first", "--note", "<C2>second"}).status, 0);
        QCOMPARE(cli(a, {"sched", "set", "2004-03-16", "--row", "9", "--quarter", "1", "--text", "Dentist"}).status, 0);
        QVERIFY(test::writeFile(a + "/03152004.wav", "RIFF"));
        const QString file = path("out") + "/march.tld";
        // The --to day is not included: 1 March to 1 April gives the 31 days of March. This
        // differs from range-delete, which counts its last day.
        Result r = cli(a, {"export-tld", "--from", "2004-03-01", "--to", "2004-04-01", "--file",
                           file, "--sched", "--audio"});
        QVERIFY2(r.status == 0, r.err.constData());
        // The two notes of 15 March make a single note line, hence noteLines 1.
        QCOMPARE(r.json(), QJsonDocument::fromJson(QStringLiteral(
                               R"({"file": "%1", "days": 31, "noteLines": 1, "scheduleDays": 1,
                                   "audioFiles": 1, "failedFiles": []})").arg(file).toUtf8())
                               .object());
        // Comes to 8965 lines, of which 31 * 288 = 8928 are there although only one day has a
        // schedule entry.
        QCOMPARE(test::FileLines(test::readFile(file)).size(), 5 + 31 + 1 + 31 * 288);

        // An existing file is not replaced unasked.
        r = cli(a, {"export-tld", "--from", "2004-03-01", "--to", "2004-04-01", "--file", file});
        // The refusal also protects the rest of the test: this export has no --sched or --audio,
        // so had it replaced the file, the import below would find no schedule or recording in it.
        QCOMPARE(r.status, 2);
        QVERIFY(r.err.contains("--overwrite"));

        const QString b = path("b");
        r = cli(b, {"import-tld", file, "--mode", "replace"});
        QVERIFY2(r.status == 0, r.err.constData());
        QCOMPARE(r.json().value("days").toInt(), 31);
        QCOMPARE(r.json().value("audioFiles").toInt(), 1);
        // Compares the notes, schedule and audio files byte for byte, so even a difference in
        // layout between a written and an imported day fails.
        for (const char *name : {"TL2004.DAT", "032004.dat", "03152004.wav"})
            QCOMPARE(test::readFile(b + "/" + name), test::readFile(a + "/" + name));

        // The same file merged into what it made doubles nothing: every note
        // and slot text is there word for word.
        r = cli(b, {"import-tld", file, "--mode", "merge"});
        QCOMPARE(r.status, 0);
        QCOMPARE(cli(b, {"notes", "get", "2004-03-15"}).json().value("notes").toArray(),
                 QJsonArray({"first", "<C2>second"}));
        for (const char *name : {"TL2004.DAT", "032004.dat"})
            QCOMPARE(test::readFile(b + "/" + name), test::readFile(a + "/" + name));
    }

    void refusals()
    {
        const QString b = path("b");
        QVERIFY(test::writeFile(path("out") + "/bad.tld", "not a calendar file\r\n"));
        Result r = cli(b, {"import-tld", path("out") + "/bad.tld", "--mode", "merge"});
        // The options are right and the content is wrong, so the status is 1. The same file
        // without --mode gives 2 below, which shows that the options are judged first.
        QCOMPARE(r.status, 1);
        QVERIFY(r.err.contains("This is not a Tellaro Export Datafile!"));
        QCOMPARE(QDir(b).entryList(QDir::Files), QStringList{});

        QCOMPARE(cli(b, {"import-tld", path("out") + "/bad.tld"}).status, 2);
        // Since the end day is excluded, equal dates make an empty range, which is refused.
        QCOMPARE(cli(b, {"export-tld", "--from", "2004-03-02", "--to", "2004-03-02", "--file",
                         path("out") + "/x.tld"}).status, 2);
        // Into the calendar's own directory.
        r = cli(b, {"export-tld", "--from", "2004-03-01", "--to", "2004-03-02", "--file", b + "/x.tld"});
        QCOMPARE(r.status, 1);
        QVERIFY(!QFile::exists(b + "/x.tld"));

        // A calendar that is open is not written to.
        DataDirLock lock(b);
        // The test process takes the hold a running calendar would have. The same import gave
        // status 1 above and gives 2 now, so the lock is looked at before the file is judged.
        QVERIFY(lock.acquire());
        QCOMPARE(cli(b, {"import-tld", path("out") + "/bad.tld", "--mode", "merge"}).status, 2);
    }

    // The iCalendar commands read their options as every other command does:
    // each mistake is a usage error (status 2) and nothing is written.
    void icalendarUsageErrors_data()
    {
        // The column said is text the error output must contain: either the start of the command's
        // usage line or the very option or date at fault.
        QTest::addColumn<QStringList>("args");
        QTest::addColumn<QString>("said");
        // Only the paths are made here. The test function writes in.ics itself, because init()
        // empties "out" before each row.
        const QString out = path("out") + "/x.ics";
        const QString in = path("out") + "/in.ics";
        QTest::newRow("export without file")
            << QStringList{"export-ics", "--from", "2004-03-01", "--to", "2004-03-31"}
            << "usage: export-ics";
        QTest::newRow("export 30 February")
            << QStringList{"export-ics", "--from", "2004-02-30", "--to", "2004-03-31", "--file", out}
            << "2004-02-30";
        QTest::newRow("export backwards")
            << QStringList{"export-ics", "--from", "2004-03-31", "--to", "2004-03-01", "--file", out}
            << "usage: export-ics";
        QTest::newRow("export unknown option")
            << QStringList{"export-ics", "--from", "2004-03-01", "--to", "2004-03-31", "--file", out,
                           "--color", "red"}
            << "--color";
        QTest::newRow("export stray word")
            << QStringList{"export-ics", "x", "--from", "2004-03-01", "--to", "2004-03-31", "--file",
                           out}
            << "usage: export-ics";
        QTest::newRow("export value missing")
            << QStringList{"export-ics", "--from", "2004-03-01", "--to", "2004-03-31", "--file"}
            << "--file";
        QTest::newRow("import without mode") << QStringList{"import-ics", in} << "usage: import-ics";
        QTest::newRow("import unknown mode")
            << QStringList{"import-ics", in, "--mode", "copy"} << "usage: import-ics";
        QTest::newRow("import two files")
            << QStringList{"import-ics", in, in, "--mode", "merge"} << "usage: import-ics";
        QTest::newRow("import month 13")
            << QStringList{"import-ics", in, "--mode", "merge", "--from", "2004-13-01"}
            << "2004-13-01";
    }

    void icalendarUsageErrors()
    {
        QFETCH(QStringList, args);
        QFETCH(QString, said);
        const QString b = path("b");
        // A valid calendar file with one event, so an import row can only be refused for its
        // options. Had the import run, its note would show up as a file in "b".
        QVERIFY(test::writeFile(path("out") + "/in.ics",
                                "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//t//t//EN\r\n"
                                "BEGIN:VEVENT\r\nUID:1\r\nDTSTAMP:20040301T000000Z\r\n"
                                "DTSTART;VALUE=DATE:20040315\r\nSUMMARY:Note\r\nEND:VEVENT\r\n"
                                "END:VCALENDAR\r\n"));
        const Result r = cli(b, args);
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains(said.toUtf8()), r.err.constData());
        QVERIFY(r.out.isEmpty());
        // Checked for each row along with the missing x.ics, so neither an import nor an export
        // may start before all its options are accepted.
        QCOMPARE(QDir(b).entryList(QDir::Files), QStringList{});
        QVERIFY(!QFile::exists(path("out") + "/x.ics"));
    }
};

TELLARO_CORE_TEST_MAIN(TestExchangeCli)
#include "tst_exchangecli.moc"
