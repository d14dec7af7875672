/*
 * Runs tellaro-cli duplicate and range-delete as child processes on a scratch data directory and
 * judges them by exit status, the JSON on standard output and the day data left behind. A test
 * writes its days straight into the directory, runs one command through cli() and reads the days
 * back. Where a command must change nothing, a snapshot of the files from before is compared with
 * one from after. The statuses expected are 0 for a finished run, 1 for one cancelled at the
 * question and 2 for refused arguments or a question nobody can answer. init() has to run first,
 * as it empties the shared directory and fixes the setting that decides between merging, replacing
 * and asking.
 */
#include "clirun.h"
#include "dayfiles.h"
#include "testenv.h"

#include "core/store/calendarstore.h"
#include "core/store/notesyear.h"

#include <QDir>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QTemporaryDir>
#include <QTest>

#include <fcntl.h>
#include <stdlib.h>
#include <unistd.h>

using namespace tellaro;

// Lets QTest carry a ScheduleSlot in a data column: addColumn and QFETCH pass values through
// QVariant, which needs the type declared at global scope, outside the namespace.
Q_DECLARE_METATYPE(tellaro::ScheduleSlot)

// tellaro-cli duplicate and range-delete, run as the program itself.
class TestDuplicateCli : public QObject
{
    Q_OBJECT

private:
    // Shared by the test functions and used both as data directory and as working directory of the
    // program; init() empties it between them.
    QTemporaryDir m_tmp;
    // Ends in a slash, so a file name can be appended directly, as in dir() + "03102004.wav".
    QString dir() const { return m_tmp.path() + QLatin1Char('/'); }

    using Result = test::CliResult;

    // Runs the program; with terminal set its standard input is a
    // pseudo-terminal on which input is typed.
    Result cli(const QStringList &args, bool terminal = false, const QByteArray &input = {})
    {
        // Starts the process itself instead of going through test::RunCli, because standard input
        // has to be replaced before the program begins. A result returned early keeps status -1,
        // which matches none of the statuses the tests expect.
        QProcess p;
        p.setWorkingDirectory(dir());
        int master = -1;
        int slave = -1;
        if (terminal) {
            // O_NOCTTY keeps the new terminal from becoming the controlling terminal of the test
            // process.
            master = posix_openpt(O_RDWR | O_NOCTTY);
            if (master < 0 || grantpt(master) != 0 || unlockpt(master) != 0)
                return {};
            slave = ::open(ptsname(master), O_RDWR | O_NOCTTY);
            // Runs in the child after QProcess has set up its own pipes and before the program is
            // loaded, so the terminal replaces the standard input pipe. Output and errors still go
            // through the pipes and can be read apart from each other.
            p.setChildProcessModifier([slave] { ::dup2(slave, STDIN_FILENO); });
        }
        p.start(QStringLiteral(TELLARO_CLI), QStringList{"--data-dir", dir()} + args);
        Result r;
        if (terminal) {
            p.waitForStarted();
            // The terminal echoes and hands on a line once it ends.
            if (::write(master, input.constData(), size_t(input.size())) != input.size())
                return r;
        }
        // The typed answer waits in the terminal until the program reads it, so one write before
        // this wait is enough for a run with one question.
        const bool ended = p.waitForFinished(30000);
        // Both ends stay open until the wait is over. Closing the master sooner would hang up the
        // terminal while the program may still be reading the answer.
        if (terminal) {
            ::close(slave);
            ::close(master);
        }
        if (!ended)
            return r;
        // exitCode() means nothing after a crash, so a crash is reported as -1 like a timeout.
        r.status = p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1;
        r.out = p.readAllStandardOutput();
        r.err = p.readAllStandardError();
        return r;
    }

private Q_SLOTS:
    // QTest calls this before each test function and before each data row, so no row sees the days
    // another one wrote.
    void init()
    {
        // removeRecursively() deletes the directory itself too; it must exist again before cli()
        // can use it as working directory.
        QDir(m_tmp.path()).removeRecursively();
        QDir().mkpath(m_tmp.path());
        // With dropAction 0 a duplicate without --mode asks about days that hold data. Setting it
        // here also undoes the 2 that walksAsJson() stores.
        QCOMPARE(cli({"settings", "set", "Actions", "dropAction", "0"}).status, 0);
    }

    void helpListsTheCommands()
    {
        const Result r = cli({"--help"});
        QVERIFY(r.out.contains("duplicate DATE --times N --every N --unit"));
        QVERIFY(r.out.contains("range-delete --from YYYY-MM-DD --to YYYY-MM-DD"));
    }

    // Each row copies the same source day onto the same target day and changes only which kinds
    // are copied. The want columns give the whole target day afterwards, so a row also proves that
    // the kinds it leaves out stay as they were. The wantAudio value "none" is a marker, not file
    // content: the target then starts without a recording.
    void mergeResultsForEachKind_data()
    {
        QTest::addColumn<QString>("what");
        QTest::addColumn<QString>("wantNotes");
        QTest::addColumn<ScheduleSlot>("wantSlot");
        QTest::addColumn<QByteArray>("wantAudio");
        // The target's slot before the copy: a text, no alarm, and a message. A row that copies
        // neither schedules nor alarms expects it back unchanged.
        const ScheduleSlot target{"lunch", "", "go"};
        QTest::newRow("notes: after the separator")
            << "notes" << QString("day" + test::NotesSep + "copy") << target << test::TargetWave;
        QTest::newRow("schedules: texts joined with \" +\"")
            << "schedules"
            << "day" << ScheduleSlot{"lunch +call", "", "go"} << test::TargetWave;
        // The text stays "lunch" although the source says "call", since texts belong to the
        // schedules kind. The empty alarm is filled from the source and the message "go" becomes
        // "go +now".
        QTest::newRow("alarms: the copied alarm, messages joined")
            << "alarms"
            << "day" << ScheduleSlot{"lunch", "T/snd/bell.wav", "go +now"} << test::TargetWave;
        QTest::newRow("audio: the target's stays") << "audio"
                                                   << "day" << target << test::TargetWave;
        QTest::newRow("audio onto a day without: copied")
            << "audio" << "day" << target << QByteArray("none");
        QTest::newRow("everything")
            << "notes,schedules,alarms,audio" << QString("day" + test::NotesSep + "copy")
            << ScheduleSlot{"lunch +call", "T/snd/bell.wav", "go +now"} << test::TargetWave;
    }

    void mergeResultsForEachKind()
    {
        QFETCH(QString, what);
        QFETCH(QString, wantNotes);
        QFETCH(ScheduleSlot, wantSlot);
        QFETCH(QByteArray, wantAudio);
        // The source is 10 March and the target 20 March, which one step of ten days reaches. Both
        // days have a note and a slot, so merging has something to join.
        test::WriteDay(dir(), QDate(2004, 3, 10), "copy", {"call", "T/snd/bell.wav", "now"});
        test::WriteDay(dir(), QDate(2004, 3, 20), "day", {"lunch", "", "go"});
        // Recordings are named month, day, year: 03102004.wav belongs to 10 March 2004.
        QVERIFY(test::writeFile(dir() + "03102004.wav", test::SourceWave));
        if (wantAudio != "none")
            QVERIFY(test::writeFile(dir() + "03202004.wav", test::TargetWave));
        const Result r = cli({"duplicate", "2004-03-10", "--times", "1", "--every", "10", "--unit",
                              "days", "--what", what, "--mode", "merge"});
        QVERIFY2(r.status == 0, r.err.constData());
        const QJsonObject copy = r.json().value("copies").toArray().first().toObject();
        QCOMPARE(copy.value("date").toString(), QStringLiteral("2004-03-20"));
        QCOMPARE(copy.value("mode").toString(), QStringLiteral("merge"));
        QCOMPARE(test::NotesOn(dir(), 2004, 3, 20), wantNotes);
        QCOMPARE(test::SlotOn(dir(), QDate(2004, 3, 20)), wantSlot);
        // For the "none" row the target had no recording, so the source's must have arrived;
        // otherwise the target's own is expected.
        QCOMPARE(test::readFile(dir() + "03202004.wav"),
                 wantAudio == "none" ? test::SourceWave : wantAudio);
    }

    // Checks which dates a walk reaches, and that the report tells copies, skipped dates and an
    // early end apart.
    void walksAsJson()
    {
        // 29 June 2004 is the fifth Tuesday of its month. July and September 2004 have only four,
        // so of three monthly steps only August gets a copy, on the 31st. The other two are listed
        // as skipped under their last Tuesdays, the 27th and 28th, and still count towards done,
        // which is 3 of 3.
        test::WriteDay(dir(), QDate(2004, 6, 29), "fifth tuesday");
        Result r = cli({"duplicate", "2004-06-29", "--times", "3", "--every", "1", "--unit",
                        "months", "--by-weekday", "--mode", "replace"});
        QVERIFY2(r.status == 0, r.err.constData());
        // Compares whole objects, so a key added to the report or dropped from it fails here as
        // well, while the order of keys does not matter.
        QCOMPARE(r.json(), QJsonDocument::fromJson(R"({"date": "2004-06-29", "times": 3,
            "every": 1, "unit": "months", "byWeekday": true,
            "what": ["notes", "schedules", "alarms", "audio"], "mode": "replace",
            "outcome": "done", "done": 3, "total": 3, "result": "Finished",
            "reachedLastYear": false,
            "copies": [{"date": "2004-08-31", "mode": "replace", "notes": true,
                        "schedule": false, "audio": false}],
            "skipped": ["2004-07-27", "2004-09-28"]})")
                               .object());
        QCOMPARE(test::NotesOn(dir(), 2004, 8, 31), QStringLiteral("fifth tuesday"));

        // The month note, every two months; the dropAction setting decides
        // without --mode.
        QCOMPARE(cli({"settings", "set", "Actions", "dropAction", "2"}).status, 0);
        QVERIFY(cli({"notes", "set", "2004-11", "--note", "budget"}).status == 0);
        // Steps of two months from November 2004 give January and March 2005. Without --what a
        // month source copies notes and audio only, where a day source takes all four kinds.
        r = cli({"duplicate", "2004-11", "--times", "2", "--every", "2", "--unit", "months"});
        QVERIFY2(r.status == 0, r.err.constData());
        QCOMPARE(r.json().value("mode").toString(), QStringLiteral("replace"));
        QCOMPARE(r.json().value("what").toArray(), (QJsonArray{"notes", "audio"}));
        QJsonArray dates;
        for (const QJsonValue &c : r.json().value("copies").toArray())
            dates.append(c.toObject().value("date"));
        QCOMPARE(dates, (QJsonArray{"2005-01", "2005-03"}));
        // Day 32 stands for the month note, a place no real date can take.
        QCOMPARE(test::NotesOn(dir(), 2005, 3, 32), QStringLiteral("budget"));

        // Up to the year 9999.
        test::WriteDay(dir(), QDate(9999, 11, 20), "late");
        // The first step lands on 20 December 9999 and the second would leave the year 9999. The
        // walk stops there with one copy and still ends with status 0.
        r = cli({"duplicate", "9999-11-20", "--times", "5", "--every", "1", "--unit", "months"});
        QVERIFY2(r.status == 0, r.err.constData());
        QVERIFY(r.json().value("reachedLastYear").toBool());
        QCOMPARE(r.json().value("copies").toArray().size(), 1);
    }

    // Covers a target that already holds data when the mode is to ask: with no terminal the
    // command must refuse, and with one it must follow the answer.
    void askIsNoSilentChoice()
    {
        test::WriteDay(dir(), QDate(2004, 3, 10), "copy");
        test::WriteDay(dir(), QDate(2004, 3, 11), "there");
        const QMap<QString, QByteArray> before = test::AllFiles(dir());
        // No terminal to answer on: an error, and nothing written.
        Result r = cli({"duplicate", "2004-03-10", "--times", "2", "--every", "1", "--unit",
                        "days", "--mode", "ask"});
        QCOMPARE(r.status, 2);
        QVERIFY2(r.err.contains("--mode ask needs a terminal"), r.err.constData());
        QVERIFY(r.out.isEmpty());
        // The calendar's own setting (dropAction 0) asks as well.
        r = cli({"duplicate", "2004-03-10", "--times", "2", "--every", "1", "--unit", "days"});
        QCOMPARE(r.status, 2);
        // No mode was given on the command line here, so the message has to name the setting that
        // led to the question.
        QVERIFY2(r.err.contains("dropAction"), r.err.constData());
        QCOMPARE(test::AllFiles(dir()), before);

        // On a terminal the question is asked there: merge for the 11th.
        r = cli({"duplicate", "2004-03-10", "--times", "2", "--every", "1", "--unit", "days",
                 "--mode", "ask"},
                true, "m\n");
        QVERIFY2(r.status == 0, r.err.constData());
        // (The date in the question is in the locale's short form.)
        QVERIFY2(r.err.contains("Copying data into ") &&
                     r.err.contains(": There is existing data (Notes) in the date"),
                 r.err.constData());
        QVERIFY(r.err.contains("[m]erge, [r]eplace or [c]ancel?"));
        QCOMPARE(test::NotesOn(dir(), 2004, 3, 11), "there" + test::NotesSep + "copy");
        QCOMPARE(test::NotesOn(dir(), 2004, 3, 12), QStringLiteral("copy"));

        // "c" cancels; the copies before stay.
        test::WriteDay(dir(), QDate(2004, 3, 16), "taken");
        // Steps of three days go to the 13th, 16th, 19th and on. The 13th is empty and gets its
        // copy, the 16th raises the question, and after "c" the 19th is not reached. The question
        // goes to standard error, so the report on standard output still parses.
        r = cli({"duplicate", "2004-03-10", "--times", "5", "--every", "3", "--unit", "days",
                 "--mode", "ask"},
                true, "c\n");
        QCOMPARE(r.status, 1);
        QCOMPARE(r.json().value("outcome").toString(), QStringLiteral("declined"));
        QCOMPARE(test::NotesOn(dir(), 2004, 3, 13), QStringLiteral("copy"));
        QCOMPARE(test::NotesOn(dir(), 2004, 3, 16), QStringLiteral("taken"));
        QCOMPARE(test::NotesOn(dir(), 2004, 3, 19), QString());
    }

    void duplicateRefusesBadArguments()
    {
        test::WriteDay(dir(), QDate(2004, 3, 10), "copy");
        const QMap<QString, QByteArray> before = test::AllFiles(dir());
        // Each entry has one mistake: a missing, zero, too large or non-numeric count, an unknown
        // unit or kind, a date that does not exist, --by-weekday with weeks, or a month source
        // with a unit or kind meant for days.
        const QList<QStringList> bad = {
            {"duplicate", "2004-03-10", "--every", "1", "--unit", "days"},
            {"duplicate", "2004-03-10", "--times", "0", "--every", "1", "--unit", "days"},
            {"duplicate", "2004-03-10", "--times", "1000", "--every", "1", "--unit", "days"},
            {"duplicate", "2004-03-10", "--times", "2", "--every", "x", "--unit", "days"},
            {"duplicate", "2004-03-10", "--times", "2", "--every", "1", "--unit", "fortnights"},
            {"duplicate", "2004-02-30", "--times", "2", "--every", "1", "--unit", "days"},
            {"duplicate", "2004-03-10", "--times", "2", "--every", "1", "--unit", "weeks",
             "--by-weekday"},
            {"duplicate", "2004-03", "--times", "2", "--every", "1", "--unit", "days"},
            {"duplicate", "2004-03", "--times", "2", "--every", "1", "--unit", "months", "--what",
             "notes,alarms"},
            {"duplicate", "2004-03-10", "--times", "2", "--every", "1", "--unit", "days", "--what",
             "memos"},
        };
        // With --mode merge, so no refusal comes from the question instead.
        for (const QStringList &args : bad) {
            const Result r = cli(args + QStringList{"--mode", "merge"});
            QVERIFY2(r.status == 2, qPrintable(args.join(' ') + ": " + r.err));
        }
        // A wrong mode needs a run of its own, because the loop adds a valid --mode to its
        // entries.
        const Result r = cli({"duplicate", "2004-03-10", "--times", "2", "--every", "1", "--unit",
                              "days", "--mode", "move"});
        QCOMPARE(r.status, 2);
        QCOMPARE(test::AllFiles(dir()), before);
    }

    void rangeDeleteListsFirstAndRemovesWithYes()
    {
        // Days sit on both edges of the range and just outside them, so an edge that is off by one
        // shows up as a "kept" day lost or an edge day left over.
        test::WriteDay(dir(), QDate(2003, 6, 9), "kept", {"t", "T", "m"});
        test::WriteDay(dir(), QDate(2003, 6, 10), "first", {"t", "T", "m"});
        test::WriteDay(dir(), QDate(2004, 5, 5), "inside", {"t", "", ""});
        test::WriteDay(dir(), QDate(2005, 2, 3), "last", {"", "T", ""});
        test::WriteDay(dir(), QDate(2005, 2, 4), "kept", {"t", "T", "m"});
        QVERIFY(test::writeFile(dir() + "02032005.wav", test::SourceWave));
        QVERIFY(test::writeFile(dir() + "02042005.wav", test::SourceWave));
        const QMap<QString, QByteArray> before = test::AllFiles(dir());

        Result r = cli({"range-delete", "--from", "2003-06-10", "--to", "2005-02-03"});
        QVERIFY2(r.status == 0, r.err.constData());
        QVERIFY(r.err.contains("--yes"));
        const QJsonObject listed = r.json();
        // Both end days count: 10 June 2003 to 3 February 2005 is 605 days. The year 2004 lies
        // wholly inside, so its notes and May schedule appear as whole files and 5 May is not
        // listed by date. 3 February 2005 has an alarm but no text, so it is under alarms and not
        // under schedules.
        QCOMPARE(listed, QJsonDocument::fromJson(R"({"from": "2003-06-10", "to": "2005-02-03",
            "what": ["notes", "schedules", "alarms", "audio"], "removed": false,
            "outcome": "done", "done": 605, "total": 605, "result": "Finished",
            "dataFiles": ["TL2004.DAT", "052004.dat"],
            "audioFiles": ["02032005.wav"], "notes": ["2003-06-10", "2005-02-03"],
            "monthNotes": [], "schedules": ["2003-06-10"],
            "alarms": ["2003-06-10", "2005-02-03"]})")
                             .object());
        QCOMPARE(test::AllFiles(dir()), before);

        r = cli({"range-delete", "--from", "2003-06-10", "--to", "2005-02-03", "--yes"});
        QVERIFY2(r.status == 0, r.err.constData());
        // The deletion must report just what the listing announced. Only the removed flag may
        // differ, so it is checked and then set back before the two objects are compared.
        QJsonObject removed = r.json();
        QVERIFY(removed.value("removed").toBool());
        removed.insert("removed", false);
        QCOMPARE(removed, listed);
        QVERIFY(!QFile::exists(dir() + "TL2004.DAT") && !QFile::exists(dir() + "052004.dat"));
        QCOMPARE(test::NotesOn(dir(), 2003, 6, 9), QStringLiteral("kept"));
        QCOMPARE(test::NotesOn(dir(), 2003, 6, 10), QString());
        QCOMPARE(test::NotesOn(dir(), 2005, 2, 4), QStringLiteral("kept"));
        QCOMPARE(test::SlotOn(dir(), QDate(2005, 2, 4)), ScheduleSlot({"t", "T", "m"}));
        QVERIFY(QFile::exists(dir() + "02042005.wav"));

        // Alarms only: the texts stay.
        test::WriteDay(dir(), QDate(2006, 1, 1), "", {"text", "T", "msg"});
        // The range ends a day later than needed because equal dates are refused. Removing alarms
        // clears the sound and the message of the slot.
        r = cli({"range-delete", "--from", "2006-01-01", "--to", "2006-01-02", "--what", "alarms",
                 "--yes"});
        QVERIFY2(r.status == 0, r.err.constData());
        QCOMPARE(test::SlotOn(dir(), QDate(2006, 1, 1)), ScheduleSlot({"text", "", ""}));
    }

    void rangeDeleteRefusesBadArguments()
    {
        test::WriteDay(dir(), QDate(2004, 3, 10), "stays");
        const QMap<QString, QByteArray> before = test::AllFiles(dir());
        // Every entry carries --yes, so one accepted by mistake would really delete and the
        // snapshot below could show it.
        const QList<QStringList> bad = {
            {"range-delete", "--from", "2004-03-10", "--yes"},
            {"range-delete", "--from", "2004-03-10", "--to", "2004-03-10", "--yes"},
            {"range-delete", "--from", "2004-03-11", "--to", "2004-03-10", "--yes"},
            {"range-delete", "--from", "0999-03-10", "--to", "2004-03-10", "--yes"},
            {"range-delete", "--from", "2004-03", "--to", "2004-04-10", "--yes"},
            {"range-delete", "--from", "2004-03-01", "--to", "2004-04-10", "--what", "", "--yes"},
        };
        for (const QStringList &args : bad) {
            const Result r = cli(args);
            QVERIFY2(r.status == 2, qPrintable(args.join(' ') + ": " + r.err));
        }
        QCOMPARE(test::AllFiles(dir()), before);
    }
};

TELLARO_CORE_TEST_MAIN(TestDuplicateCli)
#include "tst_duplicatecli.moc"
