/*
 * Puts notes, schedule slots and wave files into a temporary data directory, runs a command there
 * in its own process, and judges it by exit status, JSON answer and the files left behind. The
 * process shares nothing with the test but that directory, so fixtures must be saved before cli()
 * runs, and results are read back from disk through a new store or another command. init() empties
 * the directory before each test function and data row, so no test builds on another's files.
 */
#include "clirun.h"
#include "dayfiles.h"
#include "testenv.h"
#include "transfercases.h"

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

using namespace tellaro;

// tellaro-cli paste, delete-day and drop-files, run as the program itself.
class TestTransferCli : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_tmp;
    QString dir() const { return m_tmp.path() + QLatin1Char('/'); }

    using Result = test::CliResult;

    // dropFilesFollowTheStoredSettings() passes bare file names that lie in dir(), so a run has to
    // resolve relative names there.
    Result cli(const QStringList &args)
    {
        return test::RunCli(dir(), args, QProcessEnvironment::systemEnvironment(), dir());
    }

    // Writes March 2004 through the store, as the calendar would.
    template <typename Fill> void writeMonth(Fill fill)
    {
        // The order is fixed: the directory first, then the year and month to load, because fill()
        // edits what is loaded, and both saves last. Notes are kept by year and slots by month, so
        // there are two switches and two saves. A slot call names just the day and lands in March.
        CalendarStore store;
        store.setDataDir(dir());
        QVERIFY(store.SwitchNotesYear(2004));
        QVERIFY(store.SwitchScheduleMonth(3, 2004));
        fill(store);
        QVERIFY(store.saveNotesYear());
        QVERIFY(store.saveScheduleMonth());
    }

private Q_SLOTS:
    void init()
    {
        // removeRecursively() takes the directory itself away too, so the same path is made again
        // for m_tmp.
        QDir(m_tmp.path()).removeRecursively();
        QDir().mkpath(m_tmp.path());
    }

    void pasteRules_data()
    {
        // A row holds just the position of its case, so PasteCase needs no meta-type registration.
        // pasteRules() calls PasteCases() again and relies on the same order.
        QTest::addColumn<int>("index");
        const QList<test::PasteCase> cases = test::PasteCases();
        for (int i = 0; i < cases.size(); ++i)
            QTest::newRow(cases.at(i).name) << i;
    }

    void pasteRules()
    {
        QFETCH(int, index);
        const test::PasteCase c = test::PasteCases().at(index);
        writeMonth([&](CalendarStore &s) {
            s.setNoteEntry(3, 10, c.copiedNotes);
            s.setNoteEntry(3, 15, c.targetNotes);
            s.setScheduleSlot(10, 9, 2, c.copiedSlot);
            s.setScheduleSlot(15, 9, 2, c.targetSlot);
        });
        // Wave files are named month, day, year: 10 March 2004 is 03102004.wav. A case with an
        // empty text gets no file at all.
        if (!c.sourceAudio.isEmpty())
            QVERIFY(test::writeFile(dir() + "03102004.wav", test::SourceWave));
        if (!c.targetAudio.isEmpty())
            QVERIFY(test::writeFile(dir() + "03152004.wav", test::TargetWave));

        const Result r = cli({"paste", "--from", "2004-03-10", "--to", "2004-03-15", "--mode",
                              c.merge ? "merge" : "replace"});
        QVERIFY2(r.status == 0, r.err.constData());
        QCOMPARE(r.json().value("to").toString(), QStringLiteral("2004-03-15"));

        CalendarStore store;
        store.setDataDir(dir());
        QVERIFY(store.SwitchNotesYear(2004));
        QVERIFY(store.SwitchScheduleMonth(3, 2004));
        QCOMPARE(store.notesYear().entry(3, 15), c.wantNotes);
        QCOMPARE(store.scheduleMonth().slot(15, 9, 2), c.wantSlot);
        // wantAudio is a letter: S for the source wave, T for the target's own. Other values
        // expect empty content.
        QCOMPARE(test::readFile(dir() + "03152004.wav"), c.wantAudio == "S"   ? test::SourceWave
                                                         : c.wantAudio == "T" ? test::TargetWave
                                                                              : "");
        // Paste copies: the source day keeps its notes in either mode.
        QCOMPARE(store.notesYear().entry(3, 10), c.copiedNotes);
    }

    void pasteAcrossYearsAndOntoTheMonthNote()
    {
        writeMonth([](CalendarStore &s) {
            s.setNoteEntry(3, 10, "<C1>from march");
            s.setScheduleSlot(10, 7, 1, {"breakfast", "T", "wake"});
        });
        QVERIFY(test::writeFile(dir() + "03102004.wav", test::SourceWave));
        // Nothing of 2005 is on disk yet, so the paste has to start a new notes year and schedule
        // month.
        Result r = cli({"paste", "--from", "2004-03-10", "--to", "2005-01-02", "--mode", "merge"});
        QVERIFY2(r.status == 0, r.err.constData());
        QCOMPARE(r.json(), QJsonDocument::fromJson(R"({"from": "2004-03-10", "to": "2005-01-02",
            "mode": "merge", "notes": true, "schedule": true, "audio": true})")
                               .object());
        QCOMPARE(test::readFile(dir() + "01022005.wav"), test::SourceWave);
        r = cli({"sched", "get", "2005-01-02"});
        QVERIFY(r.out.contains("breakfast"));

        // A target without a day means the month's own note. Its wave file takes day 32, giving
        // 03322004.wav for March 2004.
        r = cli({"paste", "--from", "2004-03-10", "--to", "2004-03", "--mode", "replace"});
        QVERIFY2(r.status == 0, r.err.constData());
        r = cli({"notes", "get", "2004-03"});
        QCOMPARE(r.json().value("notes").toArray(), QJsonArray{"<C1>from march"});
        QCOMPARE(test::readFile(dir() + "03322004.wav"), test::SourceWave);
    }

    void selfPasteLeavesEveryFileByteIdentical()
    {
        // Two notes and a filled slot would expose a merge that adds the day to itself, or a
        // replace that clears the target before reading the source.
        writeMonth([](CalendarStore &s) {
            s.setNoteEntry(3, 15, "<C1>note" + test::NotesSep + "two");
            s.setScheduleSlot(15, 9, 2, {"text", "T/snd/bell.wav", "msg"});
        });
        QVERIFY(test::writeFile(dir() + "03152004.wav", test::SourceWave));
        const QMap<QString, QByteArray> before = test::AllFiles(dir());
        for (const char *mode : {"merge", "replace"}) {
            const Result r =
                cli({"paste", "--from", "2004-03-15", "--to", "2004-03-15", "--mode", mode});
            QVERIFY2(r.status == 0, r.err.constData());
            QCOMPARE(test::AllFiles(dir()), before);
        }
    }

    void pasteRefusesBadArguments()
    {
        QCOMPARE(cli({"paste", "--from", "2004-03-10", "--to", "2004-03-15"}).status, 2);
        QCOMPARE(cli({"paste", "--from", "2004-03-10", "--to", "2004-02-30", "--mode", "merge"})
                     .status,
                 2);
        QCOMPARE(cli({"paste", "--from", "2004-03-10", "--to", "2004-03-15", "--mode", "move"})
                     .status,
                 2);
        // The directory starts empty, so an empty listing means the refusal came before any write.
        QVERIFY(test::AllFiles(dir()).isEmpty());
    }

    void deleteDayRemovesNotesScheduleAndAudio()
    {
        writeMonth([](CalendarStore &s) {
            s.setNoteEntry(3, 15, "note");
            // A slot with an alarm but no text still counts as schedule in the answer.
            s.setScheduleSlot(15, 9, 2, {"", "T", "alarm"});
            s.setNoteEntry(3, 16, "stays");
        });
        QVERIFY(test::writeFile(dir() + "03152004.wav", test::SourceWave));
        Result r = cli({"delete-day", "2004-03-15"});
        QVERIFY2(r.status == 0, r.err.constData());
        QCOMPARE(r.json(), QJsonDocument::fromJson(R"({"date": "2004-03-15", "notes": true,
            "schedule": true, "audio": true})")
                               .object());
        QCOMPARE(test::AllFiles(dir()).keys(),
                 QStringList{"TL2004.DAT"}); // the empty month's file is gone
        QCOMPARE(cli({"kinds", "2004-03-15"}).json().value("value").toInt(), 0);

        // A wave file that cannot be deleted is reported with its path.
        QVERIFY(QDir().mkpath(dir() + "03162004.wav/x"));
        // A directory with content stands where the wave would be, so deleting it as a file fails
        // whatever the user's rights.
        r = cli({"delete-day", "2004-03-16"});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains((dir() + "03162004.wav").toUtf8()), r.err.constData());
        // The notes are deleted even though the audio failed and the status is 1.
        QCOMPARE(cli({"notes", "get", "2004-03-16"}).json().value("notes").toArray(), QJsonArray());
    }

    void dropFilesFollowTheStoredSettings()
    {
        QVERIFY(test::writeFile(dir() + "in.url", "[InternetShortcut]"));
        QVERIFY(test::writeFile(dir() + "a.log", "para one\n\npara two\n"));
        QVERIFY(test::writeFile(dir() + "b.txt", "second file"));
        // With this value the blank line in a.log splits it into two notes.
        Result r = cli({"settings", "set", "Actions", "ddParaNote", "-1"});
        QCOMPARE(r.status, 0);

        r = cli({"drop-files", "2004-03-15", "in.url", "a.log", "b.txt"});
        // b.txt meets the notes a.log made with dropAction 0: not asked, not taken.
        QCOMPARE(r.status, 1);
        QVERIFY(r.err.contains("Sorry, not supported yet"));
        QVERIFY(r.err.contains("--mode"));
        QJsonArray results;
        for (const QJsonValue &f : r.json().value("files").toArray())
            results.append(f.toObject().value("result"));
        QCOMPARE(results, (QJsonArray{"unsupported", "replaced", "not-taken"}));
        // The last line break of a.log comes back as CRLF; the blank line is used up by the split.
        QCOMPARE(r.json().value("notes").toArray(), (QJsonArray{"para one", "para two\r\n"}));

        r = cli({"drop-files", "2004-03-15", "b.txt", "--mode", "merge"});
        QVERIFY2(r.status == 0, r.err.constData());
        // The stored text loses its trailing line break, as every stored text does.
        QCOMPARE(r.json().value("notes").toArray(),
                 (QJsonArray{"para one", "para two", "second file"}));
        r = cli({"drop-files", "2004-03-15", "b.txt", "--mode", "replace"});
        QCOMPARE(r.json().value("notes").toArray(), QJsonArray{"second file"});
        QCOMPARE(cli({"notes", "get", "2004-03-15"}).json().value("notes").toArray(),
                 QJsonArray{"second file"});
    }
};

TELLARO_CORE_TEST_MAIN(TestTransferCli)
#include "tst_transfercli.moc"
