/*
 * Takes a byte snapshot of the data directory, runs commands in processes of their own, and
 * compares later snapshots to see that undo and redo bring back exactly the earlier bytes. Steps
 * outlive a process because they lie in a journal directory beside the data; the two kill tests
 * also watch its marker files to time a SIGKILL. init() gives each test an empty directory and
 * wide bounds for the history. writeYears() clears the journal when it ends, so it must run before
 * the first command whose step a test counts.
 */
#include "clirun.h"
#include "dayfiles.h"
#include "testenv.h"

#include "core/store/notesyear.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QMap>
#include <QProcess>
#include <QRandomGenerator>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <signal.h>
#include <sys/stat.h>

using namespace tellaro;

// tellaro-cli undo, redo and history over the changes the other commands make.
class TestUndoCli : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_tmp;
    QString dir() const { return m_tmp.path() + QLatin1Char('/'); }
    // One directory per step lies in here, named by the step's id padded with zeros to twelve
    // digits.
    QString journal() const { return dir() + QStringLiteral(".tellaro-undo/"); }

    test::CliResult cli(const QStringList &args) { return test::RunCli(dir(), args); }

    // The listing must leave the journal out: it still holds the undone step after an undo, and
    // would differ from the snapshot taken before.
    QMap<QString, QByteArray> files() const { return test::AllFiles(dir()); }

    QJsonArray history()
    {
        // Newest step first. Output that is no JSON array gives an empty one, whose first() is
        // undefined, so a name check then fails on an empty text.
        const test::CliResult r = cli({"history"});
        return QJsonDocument::fromJson(r.out).array();
    }

    // Notes, schedules and audio notes over 2003 to 2006.
    void writeYears()
    {
        // Six odd months in four years give 4 * 6 * 2 = 48 days. The 15th has a note and an alarm
        // slot, in March a wave too, and 15 March 2004 is the source for paste and duplicate. 2003
        // and 2006 lie outside the range delete of 2004 to 2005.
        for (int year = 2003; year <= 2006; ++year) {
            for (int month = 1; month <= 12; month += 2) {
                test::WriteDay(dir(), QDate(year, month, 15),
                               QStringLiteral("note %1-%2").arg(year).arg(month),
                               {"meeting", "T", "bring slides"});
                test::WriteDay(dir(), QDate(year, month, 28), QStringLiteral("second"));
            }
            QVERIFY(test::writeFile(dir() + QStringLiteral("0315%1.wav").arg(year),
                                    "RIFF-wave-" + QByteArray::number(year)));
        }
        // The fixture's own writes are no history.
        QDir(journal()).removeRecursively();
    }

    // The text of the first difference between two listings, or empty.
    static QString difference(const QMap<QString, QByteArray> &a,
                              const QMap<QString, QByteArray> &b)
    {
        // The first listing is the expected state, so missing and extra are meant as seen from
        // there. This pass finds lost and changed files.
        for (auto it = a.cbegin(); it != a.cend(); ++it) {
            if (!b.contains(it.key()))
                return it.key() + QStringLiteral(" is missing");
            if (b.value(it.key()) != it.value())
                return it.key() + QStringLiteral(" differs");
        }
        // Names present in both were compared above, so just the names that the second listing
        // alone has are left to find.
        for (auto it = b.cbegin(); it != b.cend(); ++it) {
            if (!a.contains(it.key()))
                return it.key() + QStringLiteral(" is extra");
        }
        return {};
    }

private Q_SLOTS:
    void init()
    {
        QDir(m_tmp.path()).removeRecursively();
        QDir().mkpath(m_tmp.path());
        // boundsDropTheOldestSteps() lowers both values, so they are set again for each test and
        // data row.
        QCOMPARE(cli({"settings", "set", "Actions", "UndoSteps", "100"}).status, 0);
        QCOMPARE(cli({"settings", "set", "Actions", "UndoMB", "200"}).status, 0);
    }

    // Each kind of step: undo gives every file back byte for byte, redo the
    // state the step left.
    void undoAndRedoEachKind_data()
    {
        QTest::addColumn<QStringList>("command");
        QTest::addColumn<QString>("name");
        QTest::newRow("range delete over two years")
            << QStringList{"range-delete", "--from", "2004-01-01", "--to", "2005-12-31", "--yes"}
            << QStringLiteral("Range delete 1 Jan 2004 \u2013 31 Dec 2005");
        QTest::newRow("delete day")
            << QStringList{"delete-day", "2004-03-15"} << QStringLiteral("Delete day 15 Mar 2004");
        QTest::newRow("paste") << QStringList{"paste",      "--from", "2004-03-15", "--to",
                                              "2004-03-20", "--mode", "replace"}
                               << QStringLiteral("Paste 15 Mar \u2192 20 Mar");
        // Every third day, 40 times, reaches 120 days ahead to 13 July 2004, so one step covers
        // several schedule months.
        QTest::newRow("duplicate")
            << QStringList{"duplicate", "2004-03-15", "--times", "40",     "--every",
                           "3",         "--unit",     "days",    "--mode", "merge"}
            << QStringLiteral("Duplicate 15 Mar 2004, 40 copies");
        // Notes are stored by year and slots by month, and the step names follow: 2005 here, Jul
        // 2005 for the slot edit.
        QTest::newRow("committed note edit")
            << QStringList{"notes", "add", "2005-07-15", "call home"}
            << QStringLiteral("Edit notes 2005");
        QTest::newRow("slot edit with alarm")
            << QStringList{"sched",     "set",       "2005-07-15", "--row",   "10",
                           "--quarter", "1",         "--text",     "dentist", "--alarm",
                           "T",         "--message", "go"}
            << QStringLiteral("Edit schedule Jul 2005");
    }

    void undoAndRedoEachKind()
    {
        QFETCH(QStringList, command);
        QFETCH(QString, name);
        writeYears();
        const QMap<QString, QByteArray> before = files();
        const test::CliResult step = cli(command);
        QVERIFY2(step.status == 0, step.err.constData());
        const QMap<QString, QByteArray> after = files();
        // Without this, a command that changes nothing would pass the undo checks.
        QVERIFY(!difference(before, after).isEmpty());
        QCOMPARE(history().first().toObject().value("name").toString(), name);

        test::CliResult r = cli({"undo"});
        QVERIFY2(r.status == 0, r.err.constData());
        QCOMPARE(r.json().value("undone").toString(), name);
        QCOMPARE(difference(before, files()), QString());
        r = cli({"redo"});
        QVERIFY2(r.status == 0, r.err.constData());
        QCOMPARE(difference(after, files()), QString());
        // And back once more, from the redone state.
        QCOMPARE(cli({"undo"}).status, 0);
        QCOMPARE(difference(before, files()), QString());
    }

    // Several steps, newest first in the history, taken back one by one; a
    // new step empties the redo list.
    void fourStepsBackToTheStart()
    {
        writeYears();
        const QMap<QString, QByteArray> start = files();
        // The path is beside the temporary directory and not in it, so the calendar file stays out
        // of files().
        const QString ics = m_tmp.path() + QStringLiteral("-holidays.ics");
        QVERIFY(test::writeFile(ics, "BEGIN:VCALENDAR\r\nVERSION:2.0\r\nPRODID:-//test//EN\r\n"
                                     "BEGIN:VEVENT\r\nUID:1@test\r\nDTSTAMP:20040101T000000Z\r\n"
                                     "DTSTART;VALUE=DATE:20040401\r\nSUMMARY:Fools\r\n"
                                     "END:VEVENT\r\nEND:VCALENDAR\r\n"));
        // The steps overlap, so they have to be undone newest first. The 300 daily copies run to 9
        // January 2005: they replace the paste on 21 March, refill the deleted 15 May and put a
        // copy on 1 April, where the import then merges.
        const QList<QStringList> steps = {
            {"delete-day", "2004-05-15"},
            {"paste", "--from", "2004-03-15", "--to", "2004-03-21", "--mode", "merge"},
            {"duplicate", "2004-03-15", "--times", "300", "--every", "1", "--unit", "days",
             "--mode", "replace"},
            {"import-ics", ics, "--mode", "merge"},
        };
        for (const QStringList &s : steps) {
            const test::CliResult r = cli(s);
            QVERIFY2(r.status == 0, r.err.constData());
        }
        QCOMPARE(test::NotesOn(dir(), 2004, 4, 1).contains("Fools"), true);
        const QJsonArray h = history();
        QCOMPARE(h.size(), 4);
        QStringList names;
        for (const QJsonValue &v : h)
            names << v.toObject().value("name").toString();
        QCOMPARE(names, (QStringList{QStringLiteral("Import ") + QFileInfo(ics).fileName(),
                                     QStringLiteral("Duplicate 15 Mar 2004, 300 copies"),
                                     QStringLiteral("Paste 15 Mar \u2192 21 Mar"),
                                     QStringLiteral("Delete day 15 May 2004")}));
        for (int i = 0; i < 4; ++i)
            QCOMPARE(cli({"undo"}).status, 0);
        QCOMPARE(difference(start, files()), QString());
        const test::CliResult none = cli({"undo"});
        QCOMPARE(none.status, 1);
        QVERIFY2(none.err.contains("nothing to undo"), none.err.constData());

        // Redo two, then a new step: the other two are gone from the redo list.
        QCOMPARE(cli({"redo"}).status, 0);
        QCOMPARE(cli({"redo"}).status, 0);
        QCOMPARE(cli({"notes", "add", "2006-01-02", "new"}).status, 0);
        const test::CliResult noRedo = cli({"redo"});
        QCOMPARE(noRedo.status, 1);
        // Redo starts with the oldest undone step, so the delete and the paste are back; with the
        // new note that makes 3. The duplicate and the import are gone.
        QCOMPARE(history().size(), 3);
        for (const QJsonValue &v : history())
            QVERIFY(!v.toObject().value("undone").toBool());
    }

    // The largest duplicate (999 copies) killed at random moments once the journal is being
    // written: one undo brings back the files as they were.
    void killedDuplicateIsUndoneWhole()
    {
        writeYears();
        const QMap<QString, QByteArray> before = files();
        int killedMidway = 0;
        // Each round ends with the files as before, so the next starts from the same state. 999
        // daily copies from 15 March 2004 end on 9 December 2006, inside the years that
        // writeYears() fills.
        for (int run = 0; run < 4; ++run) {
            QProcess p;
            p.start(QStringLiteral(TELLARO_CLI),
                    {"--data-dir", dir(), "duplicate", "2004-03-15", "--times", "999", "--every",
                     "1", "--unit", "days", "--mode", "merge"});
            QVERIFY(p.waitForStarted());
            // The first record of the step is on disk once a "0.path" exists.
            QElapsedTimer waited;
            waited.start();
            bool recording = false;
            // The wait ends after 20 seconds or when the program exits; if recording is then still
            // false, the check below shows the program's error output.
            while (!recording && waited.elapsed() < 20000 && p.state() == QProcess::Running) {
                // The done marker rules out finished steps, so only one still being written
                // counts.
                for (const QString &step :
                     QDir(journal()).entryList(QDir::Dirs | QDir::NoDotAndDotDot))
                    recording |= QFileInfo::exists(journal() + step + "/0.path") &&
                                 !QFileInfo::exists(journal() + step + "/done");
                if (!recording)
                    QTest::qWait(2);
            }
            QVERIFY2(recording, p.readAllStandardError().constData());
            // The upper bound grows with the round: 0 to 4 ms in the first, 0 to 184 ms in the
            // last, so the kills are spread over the writing.
            QTest::qWait(int(QRandomGenerator::global()->bounded(5 + 60 * run)));
            // SIGKILL cannot be caught, so the program gets no chance to tidy up. A duplicate that
            // ended first is not counted, yet its undo is checked all the same.
            if (p.state() == QProcess::Running) {
                ::kill(pid_t(p.processId()), SIGKILL);
                ++killedMidway;
            }
            // The process must be gone before the journal and the files are read.
            p.waitForFinished(10000);
            // Read before the undo, to show that an interrupted step already carries its name.
            const QJsonObject newest = history().first().toObject();
            test::CliResult r = cli({"undo"});
            QVERIFY2(r.status == 0, r.err.constData());
            QCOMPARE(difference(before, files()), QString());
            QVERIFY(!newest.value("name").toString().isEmpty());
        }
        QVERIFY2(killedMidway >= 2, "the duplicate ended before it could be killed");
        // The interrupted steps stay listed as such, undone.
        const QJsonArray h = history();
        QVERIFY(!h.isEmpty());
        QVERIFY(h.first().toObject().value("undone").toBool());
    }

    // An undo of the largest duplicate killed at random moments: what it
    // began is finished by the next journal step, and redo then undo give
    // the files exactly as after and as before the duplicate.
    void killedUndoCompletesExactly()
    {
        writeYears();
        const QMap<QString, QByteArray> before = files();
        // With its audio notes: a step of a thousand files takes a while to put back.
        test::CliResult r =
            cli({"duplicate", "2004-03-15", "--times", "999", "--every", "1", "--unit", "days",
                 "--mode", "merge", "--what", "notes,schedules,alarms,audio"});
        QVERIFY2(r.status == 0, r.err.constData());
        const QMap<QString, QByteArray> after = files();
        QVERIFY(difference(before, after) != QString());
        QVERIFY(history().first().toObject().value("files").toArray().size() > 999);
        const qint64 id = history().first().toObject().value("id").toInteger();
        // Id 7 would give 000000000007/.
        const QString step =
            journal() + QString::number(id).rightJustified(12, QLatin1Char('0')) + QLatin1Char('/');
        QVERIFY2(QFileInfo::exists(step + "done"), qPrintable(step));
        int killedMidway = 0, killedPuttingBack = 0;
        // The rounds pair two moments with two ways to go on. Even rounds wait for 0.after, when
        // copies for a redo are being kept, odd ones for undoing, when files are being put back.
        // Once the undo has begun, rounds 0 and 1 go on with redo, 2 and 3 with undo.
        for (int run = 0; run < 4; ++run) {
            QProcess p;
            p.start(QStringLiteral(TELLARO_CLI), {"--data-dir", dir(), "undo"});
            QVERIFY(p.waitForStarted());
            // Killed while it keeps the step's result for a redo (nothing
            // changed yet), or once it puts the files back.
            const QString mark = step + (run % 2 ? "undoing" : "0.after");
            QElapsedTimer waited;
            waited.start();
            while (!QFileInfo::exists(mark) && waited.elapsed() < 20000 &&
                   p.state() == QProcess::Running)
                QThread::usleep(200);
            // The kill comes less than 5 ms after undoing appears, or less than 20 ms after
            // 0.after.
            QThread::usleep(QRandomGenerator::global()->bounded(run % 2 ? 5000 : 20000));
            if (p.state() == QProcess::Running) {
                ::kill(pid_t(p.processId()), SIGKILL);
                ++killedMidway;
            }
            p.waitForFinished(10000);
            // A file named undoing means the undo was cut short, undone that it had finished. With
            // neither, the data files must be untouched and the undo after the branches starts
            // afresh.
            const bool begun =
                QFileInfo::exists(step + "undoing") || QFileInfo::exists(step + "undone");
            if (QFileInfo::exists(step + "undoing"))
                ++killedPuttingBack;
            if (!begun) {
                // Killed before it changed anything.
                QCOMPARE(difference(after, files()), QString());
            } else if (run < 2) {
                // A redo first finishes the undo, then does the step again.
                r = cli({"redo"});
                QVERIFY2(r.status == 0, r.err.constData());
                QCOMPARE(difference(after, files()), QString());
            } else {
                // An undo asked again is the same undo: it finishes it and
                // takes back nothing more.
                r = cli({"undo"});
                QVERIFY2(r.status == 0, r.err.constData());
                QCOMPARE(difference(before, files()), QString());
                r = cli({"redo"});
                QVERIFY2(r.status == 0, r.err.constData());
                QCOMPARE(difference(after, files()), QString());
            }
            // Each branch above ends with the step done, so a whole undo and redo must work from
            // here, and the next round starts from the same state.
            r = cli({"undo"});
            QVERIFY2(r.status == 0, r.err.constData());
            QCOMPARE(difference(before, files()), QString());
            r = cli({"redo"});
            QVERIFY2(r.status == 0, r.err.constData());
            QCOMPARE(difference(after, files()), QString());
        }
        qInfo("killed %d times, %d of them while files were being put back", killedMidway,
              killedPuttingBack);
        // A round in which the kill came too late proves little, so a minimum of real
        // interruptions is asked for.
        QVERIFY2(killedMidway >= 2, "the undo ended before it could be killed");
        QVERIFY2(killedPuttingBack >= 1, "no kill came while the files were being put back");
    }

    // The history keeps the newest steps within both bounds.
    void boundsDropTheOldestSteps()
    {
        QCOMPARE(cli({"settings", "set", "Actions", "UndoSteps", "3"}).status, 0);
        // Five steps with a bound of 3 leave those of 3, 4 and 5 January. Three undos take these
        // back, the fourth is refused, and the note of 2 January stays. The fixed 0 in the date
        // holds for i up to 9.
        for (int i = 1; i <= 5; ++i)
            QCOMPARE(cli({"notes", "add", QStringLiteral("2004-01-0%1").arg(i), "x"}).status, 0);
        QJsonArray h = history();
        QCOMPARE(h.size(), 3);
        for (int i = 0; i < 3; ++i)
            QCOMPARE(cli({"undo"}).status, 0);
        QCOMPARE(cli({"undo"}).status, 1);
        QCOMPARE(test::NotesOn(dir(), 2004, 1, 2), QStringLiteral("x"));
        QCOMPARE(test::NotesOn(dir(), 2004, 1, 3), QString());

        // Bytes: two steps holding 700 KB each do not fit in 1 MB.
        QDir(journal()).removeRecursively();
        QCOMPARE(cli({"settings", "set", "Actions", "UndoSteps", "100"}).status, 0);
        QCOMPARE(cli({"settings", "set", "Actions", "UndoMB", "1"}).status, 0);
        // One wave is 716804 bytes and fits in 1 MB; two make 1433608 and do not, so the delete of
        // 1 February drops out.
        const QByteArray wave = "RIFF" + QByteArray(700 * 1024, 'w');
        for (const char *name : {"02012004.wav", "02022004.wav"})
            QVERIFY(test::writeFile(dir() + name, wave));
        QCOMPARE(cli({"delete-day", "2004-02-01"}).status, 0);
        QCOMPARE(cli({"delete-day", "2004-02-02"}).status, 0);
        h = history();
        QCOMPARE(h.size(), 1);
        QCOMPARE(h.first().toObject().value("name").toString(),
                 QStringLiteral("Delete day 2 Feb 2004"));
        // The step that was kept is still whole, while the first wave stays deleted.
        QCOMPARE(cli({"undo"}).status, 0);
        QCOMPARE(test::readFile(dir() + "02022004.wav"), wave);
        QVERIFY(!QFileInfo::exists(dir() + "02012004.wav"));
    }

    // A file changed by hand since the step: undo refuses and writes nothing.
    void refusesAfterAnOutsideChange()
    {
        writeYears();
        QCOMPARE(cli({"delete-day", "2004-03-15"}).status, 0);
        const QString notes = dir() + NotesYearFileName(2004);
        QFile f(notes);
        QVERIFY(f.open(QIODevice::Append));
        f.write("hand edit\r\n");
        f.close();
        const QMap<QString, QByteArray> edited = files();
        const test::CliResult r = cli({"undo"});
        QCOMPARE(r.status, 1);
        QVERIFY2(r.err.contains("Delete day 15 Mar 2004") && r.err.contains("changed") &&
                     r.err.contains(QFileInfo(notes).fileName().toUtf8()),
                 r.err.constData());
        // The step also deleted a slot and a wave. An undo that put those back before it met the
        // edited file would show up here.
        QCOMPARE(difference(edited, files()), QString());
        QVERIFY(!history().first().toObject().value("undone").toBool());
    }

    // The journal is its owner's alone.
    void journalIsPrivate()
    {
        writeYears();
        QCOMPARE(cli({"delete-day", "2004-03-15"}).status, 0);
        struct stat st
        {
        };
        QCOMPARE(::stat(QFile::encodeName(journal()).constData(), &st), 0);
        // The mask removes the file type bits; 0700 leaves nothing to group and others.
        QCOMPARE(int(st.st_mode & 0777), 0700);
        const QString step =
            journal() + QDir(journal()).entryList(QDir::Dirs | QDir::NoDotAndDotDot).first();
        QCOMPARE(::stat(QFile::encodeName(step).constData(), &st), 0);
        QCOMPARE(int(st.st_mode & 0777), 0700);
        for (const QFileInfo &f : QDir(step).entryInfoList(QDir::Files)) {
            QCOMPARE(::stat(QFile::encodeName(f.filePath()).constData(), &st), 0);
            QVERIFY2((st.st_mode & 0777) == 0600, qPrintable(f.fileName()));
        }
    }

    // A purge keeps no copy of what it deleted.
    void purgeClearsTheHistory()
    {
        writeYears();
        QCOMPARE(cli({"delete-day", "2006-03-15"}).status, 0);
        QCOMPARE(history().size(), 1);
        // The fixed date makes the result independent of the clock: one month back from 1 January
        // 2005 is 1 December 2004. The recorded step concerns 2006, which is not old enough for
        // this purge, and is dropped all the same.
        const test::CliResult r =
            cli({"purge", "--age", "1", "--unit", "months", "--today", "2005-01-01"});
        QVERIFY2(r.status == 0, r.err.constData());
        QVERIFY2(r.out.contains("cannot be undone"), r.out.constData());
        QCOMPARE(history().size(), 0);
        QVERIFY(!QFileInfo::exists(journal()));
    }
};

QTEST_GUILESS_MAIN(TestUndoCli)
#include "tst_undocli.moc"
