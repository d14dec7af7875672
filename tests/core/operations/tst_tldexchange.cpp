#include "storetest.h"
#include "testenv.h"

#include "core/operations/tldexport.h"
#include "core/operations/tldformat.h"
#include "core/operations/tldimport.h"
#include "core/store/calendarstore.h"
#include "core/store/daydatakinds.h"
#include "core/store/windows1252.h"

#include <QCryptographicHash>
#include <QDir>
#include <QDirIterator>
#include <QTemporaryDir>
#include <QTest>

using namespace tellaro;

namespace {


// Every file under dir by name, with a hash of its bytes.
QMap<QString, QByteArray> DirectoryHashes(const QString &dir)
{
    // Keys are paths relative to dir, so the maps of two different directories compare equal when
    // their files have the same names and bytes. A file that is missing or extra shows up as a
    // difference too.
    QMap<QString, QByteArray> hashes;
    // Hidden files count as well, so a leftover with a leading dot would make a comparison fail.
    QDirIterator it(dir, QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString path = it.next();
        // The undo history is no data of the calendar's.
        if (QDir(dir).relativeFilePath(path).startsWith(QLatin1String(".tellaro-undo/")))
            continue;
        hashes.insert(QDir(dir).relativeFilePath(path),
                      QCryptographicHash::hash(test::readFile(path), QCryptographicHash::Sha256));
    }
    return hashes;
}

// Records the questions asked and answers them from a script.
class ScriptedAnswers final : public TldQuestions
{
public:
    // The defaults let an operation go ahead: overwrite, and replace what is in the calendar.
    // Tests change only the answer they are about.
    bool overwrite = true;
    ImportMode mode = ImportMode::Replace;
    QStringList asked;
    bool confirmOverwrite(const QString &path) override
    {
        // Only the file name is recorded, so the entry does not depend on the temporary
        // directory's path.
        asked << QStringLiteral("overwrite ") + QFileInfo(path).fileName();
        return overwrite;
    }
    ImportMode chooseImportMode(const QString &start, const QString &end) override
    {
        asked << QStringLiteral("mode %1 %2").arg(start, end);
        return mode;
    }
};

} // namespace

// The exchange file written and read back through the core functions.
class TestTldExchange : public QObject
{
    Q_OBJECT

private:
    // One temporary directory serves the whole test object, so what a test leaves outside the
    // three directories that init() empties stays until the object is destroyed.
    QTemporaryDir m_tmp;
    QString m_data;   // the calendar exported from
    QString m_export; // where files go
    QString m_target; // the calendar imported into

    QString tld() const { return m_export + QStringLiteral("out.tld"); }

    // Writes the listed entries of one year as a notes file in dir. The year has to be switched to
    // before entries are set and saved afterwards. Day 32 is not a date but the place of the
    // month's own note. A failed QVERIFY leaves only this helper, so the calling test runs on,
    // already marked as failed.
    void setNotes(const QString &dir, int year, const QList<std::tuple<int, int, QString>> &entries)
    {
        CalendarStore store;
        store.setDataDir(dir);
        QVERIFY(store.SwitchNotesYear(year));
        for (const auto &[month, day, text] : entries)
            store.setNoteEntry(month, day, text);
        QVERIFY(store.saveNotesYear());
    }
    // Sets one quarter hour of a day and saves that month. Hours run from 1 to 24 and quarters
    // from 0 to 3. Each call opens its own store, so a test may call it for several months in
    // turn.
    void setSlot(const QString &dir, const QDate &day, int hour, int quarter,
                 const ScheduleSlot &slot)
    {
        CalendarStore store;
        store.setDataDir(dir);
        QVERIFY(store.SwitchScheduleMonth(day.month(), day.year()));
        store.setScheduleSlot(day.day(), hour, quarter, slot);
        QVERIFY(store.saveScheduleMonth());
    }
    // Exports from m_data to tld() and answers yes to overwriting, so a test can export twice in a
    // row. The range stops before end: 1 March to 1 April is the 31 days of March. An excluded
    // value of 0 leaves no label out.
    TldExportResult exportRange(const QDate &start, const QDate &end, bool schedules, bool audio,
                                int excluded = 0)
    {
        TldExportRequest request;
        request.dataDir = m_data;
        request.filePath = tld();
        request.start = start;
        request.end = end;
        request.schedules = schedules;
        request.audio = audio;
        request.excludedLabel = excluded;
        FixedTldAnswers answers(true, ImportMode::Cancel);
        return ExportTLD(request, answers, OperationControl());
    }
    QList<QByteArray> exportedLines() const { return test::FileLines(test::readFile(tld())); }

private Q_SLOTS:
    // Qt Test runs this before each test function and again for each data row, so no row sees the
    // files of the one before.
    void init()
    {
        for (const char *name : {"data", "export", "target"}) {
            QDir(m_tmp.path() + QLatin1Char('/') + QLatin1String(name)).removeRecursively();
            QDir(m_tmp.path()).mkpath(QLatin1String(name));
        }
        // The closing slash matters, because file names are appended to these paths directly.
        m_data = m_tmp.path() + QStringLiteral("/data/");
        m_export = m_tmp.path() + QStringLiteral("/export/");
        m_target = m_tmp.path() + QStringLiteral("/target/");
    }

    // Pins the whole layout for one month: five head lines, a line for each day, the month note
    // after the month's last day, then the schedule lines day by day.
    void monthByteLayout()
    {
        setNotes(m_data, 2004,
                 {{3, 1, QStringLiteral("first")},
                  {3, 2, QStringLiteral("line one\r\nline two\r\n")},
                  {3, 3, QStringLiteral("<C2>hidden") + test::NotesSep + QStringLiteral("too")},
                  {3, 4, QStringLiteral("kept") + test::NotesSep + QStringLiteral("<C2>labelled")},
                  {3, 31, QStringLiteral("last")},
                  {3, 32, QStringLiteral("march note")},
                  {4, 1, QStringLiteral("april, not exported")}});
        setSlot(m_data, QDate(2004, 3, 15), 14, 2, {QStringLiteral("meet"), QStringLiteral("T"),
                                                    QStringLiteral("go")});
        // The last argument, 3, is one more than the digit in the mark it hides: the entry of 3
        // March, which starts with <C2>, is the one left out.
        const TldExportResult result =
            exportRange(QDate(2004, 3, 1), QDate(2004, 4, 1), true, false, 3);
        QVERIFY2(result.succeeded(), qPrintable(result.message()));
        QCOMPARE(result.days, 31);

        const QByteArray bytes = test::readFile(tld());
        const QList<QByteArray> lines = test::FileLines(bytes);
        // A day takes 288 schedule lines whether used or not: 24 hours of 4 quarters with 3 fields
        // each. This fixed count is what lets a reader find a slot by its position.
        QCOMPARE(lines.size(), 8965); // 5 + 31 + 1 + 31 * 288
        // Equal to the number of lines, so the break inside the note of 2 March was not written as
        // CR LF. Inside a text it is the byte B7 followed by a lone LF, which cannot be taken for
        // the end of a line.
        QCOMPARE(bytes.count("\r\n"), 8965);
        QCOMPARE(lines.mid(0, 5), (QList<QByteArray>{"Tellaro Export Datafile v1.6", "3/1/2004",
                                                     "4/1/2004", "SCHEDULE", "NOAUDIO"}));
        QCOMPARE(lines.at(5), QByteArray("first"));
        QCOMPARE(lines.at(6), QByteArray("line one\xB7\nline two")); // the notes file kept no trailing break
        // An excluded entry still takes its line, left empty, so that the days after it keep their
        // places. The second note of that day goes with the first.
        QCOMPARE(lines.at(7), QByteArray()); // first note carries the excluded label 2
        // The same label on a later note does not hide the entry. The first note decides.
        QCOMPARE(lines.at(8), QByteArray("kept\xA6\xB6\xA6<C2>labelled"));
        QCOMPARE(lines.at(35), QByteArray("last"));
        QCOMPARE(lines.at(36), QByteArray("march note"));
        // Schedule of 15 March, 14:30: day index 14, hour 14, quarter 2.
        const int slot = 37 + 14 * 288 + ((14 - 1) * 4 + 2) * 3;
        QCOMPARE(lines.mid(slot, 3), (QList<QByteArray>{"meet", "T", "go"}));
        // The line before belongs to 14:15, which is empty. This catches a slot written one line
        // too early.
        QCOMPARE(lines.at(slot - 1), QByteArray());
        QCOMPARE(bytes.count("april"), 0);
    }

    void rangeEdgesAndYearBoundary()
    {
        setNotes(m_data, 2004, {{12, 31, QStringLiteral("eve")}, {12, 32, QStringLiteral("dec")}});
        setNotes(m_data, 2005, {{1, 1, QStringLiteral("new")}});
        QVERIFY(exportRange(QDate(2004, 12, 30), QDate(2005, 1, 2), false, false).succeeded());
        // The four lines are 30 December, 31 December, the note of December and 1 January. The
        // month note comes straight after the month's last day, even in the middle of a range.
        QCOMPARE(exportedLines().mid(5),
                 (QList<QByteArray>{"", "eve", "dec", "new"}));
        // One day: no month note when the day is not the month's last.
        QVERIFY(exportRange(QDate(2005, 1, 1), QDate(2005, 1, 2), true, false).succeeded());
        QCOMPARE(exportedLines().size(), 5 + 1 + 288);
        // An empty or backward range and years beyond 9999 write nothing.
        QFile::remove(tld());
        QCOMPARE(exportRange(QDate(2005, 1, 1), QDate(2005, 1, 1), false, false).outcome,
                 TldExportResult::Outcome::Failed);
        QCOMPARE(exportRange(QDate(999, 1, 1), QDate(2005, 1, 1), false, false).outcome,
                 TldExportResult::Outcome::Failed);
        QVERIFY(!QFile::exists(tld()));
    }

    // The target starts empty, so each file in it at the end comes from the import. Equal hashes
    // then mean that export and import together lose nothing of notes, labels, line breaks,
    // schedules or audio.
    void roundTripGivesIdenticalFiles()
    {
        setNotes(m_data, 2004,
                 {{1, 1, QStringLiteral("new year")},
                  {2, 29, QStringLiteral("<C1>leap\r\nday") + test::NotesSep + QStringLiteral("second")},
                  {2, 32, QStringLiteral("february note")},
                  {12, 31, QStringLiteral("caf\u00E9")},
                  {12, 32, QStringLiteral("december")}});
        // Hour 24, quarter 3 is the last slot of a day, on a leap day. An index off by one would
        // push it into the next day.
        setSlot(m_data, QDate(2004, 2, 29), 24, 3,
                {QStringLiteral("midnight"), QStringLiteral("T/tmp/ring.wav"),
                 QStringLiteral("two\r\nlines")});
        setSlot(m_data, QDate(2004, 12, 1), 1, 0, {QStringLiteral("early"), {}, {}});
        test::writeFile(m_data + AudioNoteFileName(2, 29, 2004), "RIFF-day");
        test::writeFile(m_data + AudioNoteFileName(12, 32, 2004), "RIFF-month");
        QVERIFY(exportRange(QDate(2004, 1, 1), QDate(2005, 1, 1), true, true).succeeded());
        // Audio notes are not inside the exchange file but lie beside it, named by month, day and
        // year. Day 32 stands for the month note here too, which gives 12322004.wav.
        QVERIFY(QFile::exists(m_export + QStringLiteral("02292004.wav")));
        QVERIFY(QFile::exists(m_export + QStringLiteral("12322004.wav")));

        ScriptedAnswers answers;
        const TldImportResult result = ImportTLD(m_target, tld(), answers, OperationControl());
        QVERIFY2(result.succeeded(), qPrintable(result.message()));
        // A single question: the import asks how to treat the range and passes its dates as the
        // file spells them.
        QCOMPARE(answers.asked, QStringList{QStringLiteral("mode 1/1/2004 1/1/2005")});
        QCOMPARE(result.audioFiles, 2);
        QCOMPARE(DirectoryHashes(m_target), DirectoryHashes(m_data));
    }

    // The older file has no version in its first line, years of two digits, no month notes and one
    // slot an hour. What it has no line for must survive an import, even in replace mode.
    void olderLayoutFillsQuarterZeroOnly()
    {
        QByteArray file = "Tellaro Export Datafile\r\n3/30/04\r\n4/1/04\r\nSCHEDULE\r\nNOAUDIO\r\n";
        file += "old note\r\n\r\n"; // 30 and 31 March, no month-note line
        // Two days of 24 hours with 3 lines each, 72 lines a day. Day 1 of the loop is 31 March,
        // so the only filled slot is 9:00 on that day.
        for (int day = 0; day < 2; ++day) {
            for (int hour = 1; hour <= 24; ++hour)
                file += hour == 9 && day == 1 ? "nine\r\nT\r\nwake\r\n" : "\r\n\r\n\r\n";
        }
        test::writeFile(tld(), file);
        setNotes(m_target, 2004, {{3, 32, QStringLiteral("kept month note")}});
        setSlot(m_target, QDate(2004, 3, 31), 9, 1, {QStringLiteral("quarter past"), {}, {}});
        FixedTldAnswers replace(false, ImportMode::Replace);
        const TldImportResult result = ImportTLD(m_target, tld(), replace, OperationControl());
        QVERIFY2(result.succeeded(), qPrintable(result.message()));

        CalendarStore store;
        store.setDataDir(m_target);
        QVERIFY(store.SwitchNotesYear(2004));
        QVERIFY(store.SwitchScheduleMonth(3, 2004));
        QCOMPARE(store.notesYear().entry(3, 30), QStringLiteral("old note"));
        // Although the range covers 31 March, no line of this layout stands for the month note, so
        // replacing does not clear it.
        QCOMPARE(store.notesYear().entry(3, 32), QStringLiteral("kept month note"));
        QCOMPARE(store.scheduleMonth().slot(31, 9, 0),
                 (ScheduleSlot{QStringLiteral("nine"), QStringLiteral("T"), QStringLiteral("wake")}));
        // Quarter 1 of the same hour stays for the same reason: the hour's three lines go to
        // quarter 0 alone.
        QCOMPARE(store.scheduleMonth().slot(31, 9, 1).text, QStringLiteral("quarter past"));
    }

    void damagedFilesChangeNothing_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<QString>("error");
        // From 1 March up to but not including 3 March is two days, so without schedules this head
        // calls for exactly two note lines. The rows below give one line too few or one too many.
        const QByteArray head = "Tellaro Export Datafile v1.6\r\n3/1/2004\r\n3/3/2004\r\n";
        QTest::newRow("garbage") << QByteArray("\x89PNG\r\n\x1a\n garbage") << "not a Tellaro";
        QTest::newRow("truncated") << head + "NOSCHED\r\nNOAUDIO\r\nday one\r\n" << "ends early";
        // Both notes are there, but two days of schedule need 576 lines and only 200 follow.
        QTest::newRow("truncated schedules")
            << head + "SCHEDULE\r\nNOAUDIO\r\na\r\nb\r\n" + QByteArray(200, '\n') << "ends early";
        QTest::newRow("bad date") << QByteArray("Tellaro Export Datafile v1.6\r\n3/1/2004\r\n"
                                                "13/45/2004\r\nNOSCHED\r\nNOAUDIO\r\na\r\n")
                                  << "damaged";
        QTest::newRow("end before start")
            << QByteArray("Tellaro Export Datafile v1.6\r\n3/3/2004\r\n3/1/2004\r\nNOSCHED\r\n"
                          "NOAUDIO\r\na\r\nb\r\n")
            << "damaged";
        QTest::newRow("too many lines") << head + "NOSCHED\r\nNOAUDIO\r\na\r\nb\r\nc\r\n"
                                        << "damaged";
        // Empty bytes mean that no file is written at all. As init() has emptied the directory,
        // the import finds nothing to open.
        QTest::newRow("missing") << QByteArray() << "Cannot open File";
    }

    void damagedFilesChangeNothing()
    {
        QFETCH(QByteArray, file);
        QFETCH(QString, error);
        setNotes(m_target, 2004, {{3, 1, QStringLiteral("mine")}});
        setSlot(m_target, QDate(2004, 3, 1), 8, 0, {QStringLiteral("breakfast"), {}, {}});
        if (!file.isEmpty())
            test::writeFile(tld(), file);
        const auto before = DirectoryHashes(m_target);
        ScriptedAnswers answers;
        const TldImportResult result = ImportTLD(m_target, tld(), answers, OperationControl());
        QCOMPARE(result.outcome, TldImportResult::Outcome::Failed);
        QVERIFY2(result.message().contains(error), qPrintable(result.message()));
        // The whole file has to be checked before the user is asked, so that nobody chooses how to
        // import something that cannot be read.
        QVERIFY(answers.asked.isEmpty()); // refused before the question
        QCOMPARE(DirectoryHashes(m_target), before);
    }

    void mergeAndReplace()
    {
        setNotes(m_target, 2004,
                 {{3, 1, QStringLiteral("old one")}, {3, 2, QStringLiteral("<C0>old two")}});
        setSlot(m_target, QDate(2004, 3, 1), 1, 0, {QStringLiteral("tea"), QStringLiteral("T"), {}});
        // Three days, 1 to 3 March: one line of notes for each, then 3 * 288 schedule lines. Only
        // the first three are filled, which is 1 March, hour 1, quarter 0.
        QByteArray file = "Tellaro Export Datafile v1.6\r\n3/1/2004\r\n3/4/2004\r\nSCHEDULE\r\n"
                          "NOAUDIO\r\n<C1>new one\r\n<C3>new two\r\n<C1>fresh\r\n";
        const QList<QByteArray> firstSlot{"coffee", "Tx.wav", "now"};
        for (int day = 0; day < 3; ++day) {
            for (int line = 0; line < 288; ++line)
                file += (day == 0 && line < 3 ? firstSlot.at(line) : QByteArray()) + "\r\n";
        }
        test::writeFile(tld(), file);

        ScriptedAnswers merge;
        merge.mode = ImportMode::Merge;
        QVERIFY(ImportTLD(m_target, tld(), merge, OperationControl()).succeeded());
        CalendarStore store;
        store.setDataDir(m_target);
        QVERIFY(store.SwitchNotesYear(2004));
        QVERIFY(store.SwitchScheduleMonth(3, 2004));
        // Each read note is a note of its own, with its own label.
        QCOMPARE(store.notesYear().entry(3, 1), "old one" + test::NotesSep + "<C1>new one");
        QCOMPARE(store.notesYear().entry(3, 2), "<C0>old two" + test::NotesSep + "<C3>new two");
        QCOMPARE(store.notesYear().entry(3, 3), QStringLiteral("<C1>fresh"));
        // The alarm that was on stays on, with no wave path glued to it.
        QCOMPARE(store.scheduleMonth().slot(1, 1, 0),
                 (ScheduleSlot{QStringLiteral("tea\r\ncoffee"), QStringLiteral("T"),
                               QStringLiteral("now")}));

        // The same file merged again adds nothing: every note and text is there.
        const auto merged = DirectoryHashes(m_target);
        QVERIFY(ImportTLD(m_target, tld(), merge, OperationControl()).succeeded());
        QCOMPARE(DirectoryHashes(m_target), merged);

        // Replace: empty lines clear what was there.
        test::writeFile(tld(), "Tellaro Export Datafile v1.6\r\n3/1/2004\r\n3/3/2004\r\nNOSCHED\r\n"
                               "NOAUDIO\r\n\r\nonly\r\n");
        ScriptedAnswers replace;
        QVERIFY(ImportTLD(m_target, tld(), replace, OperationControl()).succeeded());
        // The import wrote to disk behind this store, which still holds the year as it was after
        // the merge. Without reloading, the checks below would read old entries.
        QVERIFY(store.reloadNotesYear());
        QCOMPARE(store.notesYear().entry(3, 1), QString());
        QCOMPARE(store.notesYear().entry(3, 2), QStringLiteral("only"));
        // 3 March is the end date and so outside the range. Replacing clears only days within it.
        QCOMPARE(store.notesYear().entry(3, 3), QStringLiteral("<C1>fresh"));

        // Cancel at the question changes nothing.
        const auto before = DirectoryHashes(m_target);
        ScriptedAnswers cancel;
        cancel.mode = ImportMode::Cancel;
        // Declining is an outcome of its own, distinct from a failure and from a stopped
        // operation.
        QCOMPARE(ImportTLD(m_target, tld(), cancel, OperationControl()).outcome,
                 TldImportResult::Outcome::Declined);
        QCOMPARE(DirectoryHashes(m_target), before);
    }

    // Stops the import at the latest point before it writes: the file is read and the question
    // answered with Replace, so only the stop mark can keep the calendar unchanged.
    void cancelledImportSaysWhereItStopped()
    {
        test::writeFile(tld(), "Tellaro Export Datafile v1.6\r\n3/1/2004\r\n3/3/2004\r\nNOSCHED\r\n"
                               "NOAUDIO\r\none\r\ntwo\r\n");
        setNotes(m_target, 2004, {{3, 1, QStringLiteral("mine")}});
        const auto before = DirectoryHashes(m_target);
        // The stop mark is set while the question is on the screen.
        OperationControl control;
        struct StopWhenAsked final : TldQuestions
        {
            OperationControl control;
            bool confirmOverwrite(const QString &) override { return false; }
            ImportMode chooseImportMode(const QString &, const QString &) override
            {
                control.cancel();
                return ImportMode::Replace;
            }
        } questions;
        // The question cancels through its own copy, yet the import is given the other object.
        // This works only because copies of a control share one stop mark.
        questions.control = control;
        const TldImportResult result = ImportTLD(m_target, tld(), questions, control);
        QCOMPARE(result.outcome, TldImportResult::Outcome::Stopped);
        // The date named is the first day of the range, since no day had been imported yet.
        QVERIFY2(result.message().contains(QStringLiteral("cancelled at 3/1/2004")),
                 qPrintable(result.message()));
        QCOMPARE(DirectoryHashes(m_target), before);
    }

    void mergeAlarmIntoEmptySlotKeepsItOn()
    {
        // The first argument is the field's number: 1 for the text, 2 for the alarm, 3 for the
        // last field. An empty alarm or one that is off takes the incoming value, wave path
        // included.
        QCOMPARE(MergeScheduleField(2, QString(), QStringLiteral("T")), QStringLiteral("T"));
        QCOMPARE(MergeScheduleField(2, QStringLiteral("F"), QStringLiteral("T/a.wav")),
                 QStringLiteral("T/a.wav"));
        QCOMPARE(MergeScheduleField(1, QString(), QStringLiteral("x")), QStringLiteral("x"));
        // A text already present as a line of the old one is not added again, which is what makes
        // a repeated merge harmless.
        QCOMPARE(MergeScheduleField(3, QStringLiteral("a\r\nx"), QStringLiteral("x")),
                 QStringLiteral("a\r\nx"));
        // An empty incoming entry leaves the old one as it is, without a separator at its end. In
        // replace mode the same empty line would clear the day.
        QCOMPARE(MergeNotesEntry(QStringLiteral("a"), QString()), QStringLiteral("a"));
    }

    void twoDigitYearsStillRead()
    {
        QCOMPARE(ParseExchangeDate(QStringLiteral("3/1/2004")), QDate(2004, 3, 1));
        // Two digits are placed in a century: 04 becomes 2004 and 95 becomes 1995. Years written
        // out in full are taken as they stand, back to 1000.
        QCOMPARE(ParseExchangeDate(QStringLiteral("3/1/04")), QDate(2004, 3, 1));
        QCOMPARE(ParseExchangeDate(QStringLiteral("3/1/95")), QDate(1995, 3, 1));
        QCOMPARE(ParseExchangeDate(QStringLiteral("1/1/1000")), QDate(1000, 1, 1));
        QCOMPARE(FormatExchangeDate(QDate(1066, 10, 14)), QStringLiteral("10/14/1066"));
    }

    void exportDirectoryRules()
    {
        setNotes(m_data, 2004, {{3, 1, QStringLiteral("x")}});
        TldExportRequest request;
        request.dataDir = m_data;
        request.start = QDate(2004, 3, 1);
        request.end = QDate(2004, 3, 2);
        request.audio = true;
        // Says yes to overwriting, so a refusal below comes from the rule about directories and
        // not from a declined question.
        FixedTldAnswers yes(true, ImportMode::Cancel);
        // Into the calendar's own directory, by another spelling, or any calendar's.
        QDir().mkpath(m_tmp.path() + QStringLiteral("/copy"));
        // This directory is on no list given to the export. The notes file in it is what marks it
        // as a calendar's.
        test::writeFile(m_tmp.path() + QStringLiteral("/copy/TL1999.DAT"), "x\r\n");
        const QStringList refused{m_data + QStringLiteral("x.tld"),
                                  m_data + QStringLiteral("../data/x.tld"),
                                  m_target + QStringLiteral("x.tld"),
                                  m_tmp.path() + QStringLiteral("/copy/x.tld")};
        for (const QString &path : refused) {
            request.filePath = path;
            // m_target is empty in this test, so nothing on disk shows that it belongs to a
            // calendar. It is refused because it is listed here.
            request.calendarDirectories = {m_target};
            const TldExportResult r = ExportTLD(request, yes, OperationControl());
            QCOMPARE(r.outcome, TldExportResult::Outcome::Failed);
            QVERIFY(r.error.text().contains(QStringLiteral("data directory")));
            QVERIFY2(!QFile::exists(path), qPrintable(path));
        }

        // An existing file is kept when the user declines.
        request.filePath = tld();
        request.calendarDirectories.clear();
        test::writeFile(tld(), "keep me");
        FixedTldAnswers no(false, ImportMode::Cancel);
        QCOMPARE(ExportTLD(request, no, OperationControl()).outcome,
                 TldExportResult::Outcome::Declined);
        QCOMPARE(test::readFile(tld()), QByteArray("keep me"));

        // A stop mark leaves the old file whole and no temporary file behind.
        OperationControl stopped;
        stopped.cancel();
        // The answer is yes here, so without the stop mark the old file would have been replaced.
        QCOMPARE(ExportTLD(request, yes, stopped).outcome, TldExportResult::Outcome::Stopped);
        QCOMPARE(test::readFile(tld()), QByteArray("keep me"));
        QCOMPARE(QDir(m_export).entryList(QDir::Files), QStringList{QStringLiteral("out.tld")});
    }

    // Schedule months are copied as bytes only when that gives what the store
    // would write; every other file comes out through the store's reading.
    void scheduleLinesAsTheStoreWritesThem_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("utf8Out");
        const QByteArray header = "\xA6TLS\xA6\r\n";
        QByteArray full = header;
        for (int i = 0; i < 8928; ++i)
            full += i == 5 ? "caf\xE9 one\xB7\ntwo\r\n" : i == 7 ? "a\xB7" "b\r\n" : "\r\n";
        QByteArray stored = full;
        // The stray dot, one with no LF after it, is taken out here, which gives the form the
        // store itself would write.
        stored.replace("a\xB7" "b", "ab");
        QTest::newRow("1252 as stored") << stored << false;
        QTest::newRow("1252 with a stray middle dot") << full << false;
        QTest::newRow("utf-8") << QByteArray("\xC2\xA6TLS\xC2\xA6\r\n\xE6\x97\xA5\xE6\x9C\xAC\r\n")
                               << true;
        QByteArray old; // no header: quarter 0 only
        // One slot an hour: 31 days of 24 hours with 3 lines make 2232.
        for (int i = 0; i < 2232; ++i)
            old += i == 4 ? "old\r\n" : "\r\n";
        QTest::newRow("older layout") << old << false;
        QTest::newRow("ends early") << header + QByteArray("x\r\ny") << false;
        QByteArray lone = full;
        lone.replace(header.size() + 2 * 10, 2, "\r\r");
        QTest::newRow("lone CR") << lone << false;
        QByteArray atBlockEnd = stored; // files are read 64 bytes at a time
        atBlockEnd.replace("ab\r\n", "abc\r\n");
        QCOMPARE(atBlockEnd.at(63), '\r');
        // Replaces the LF that belonged to the CR at 63. Whether that CR stands alone can now be
        // told only from the first byte of the next block.
        atBlockEnd[64] = 'x';
        QTest::newRow("lone CR ending a block") << atBlockEnd << false;
        QByteArray endsWithLf = stored;
        endsWithLf.replace("caf\xE9 one\xB7\ntwo", "caf\xE9 one\xB7\ntwo\n");
        QTest::newRow("text with a dot ending in LF") << endsWithLf << false;
        QByteArray plainLf = stored;
        plainLf.replace("ab\r\n", "ab\n\r\n");
        QTest::newRow("text without a dot ending in LF") << plainLf << false;
    }

    void scheduleLinesAsTheStoreWritesThem()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, utf8Out);
        test::writeFile(m_data + QStringLiteral("032004.dat"), file);
        // The store's own reading of the same file gives the expected lines, so the rows need not
        // spell out what a damaged or older file means.
        ScheduleMonth month;
        QVERIFY(LoadScheduleMonth(m_data, 3, 2004, &month));
        QVERIFY(exportRange(QDate(2004, 3, 1), QDate(2004, 4, 1), true, false).succeeded());
        const QByteArray bytes = test::readFile(tld());
        QCOMPARE(bytes.contains("\xE6\x97\xA5"), utf8Out); // written in UTF-8
        // No CR without its LF may reach the exchange file, whatever the month file held.
        QCOMPARE(bytes.count('\r'), bytes.count("\r\n"));
        const QStringList lines = DecodeDataFileLines(bytes);
        QCOMPARE(lines.size(), 5 + 32 + 31 * 288);
        QStringList expected;
        // Day, hour, quarter, field, from the outside in, is the order of the lines in the file.
        // The comparison depends on this nesting.
        for (int day = 1; day <= 31; ++day)
            for (int hour = 1; hour <= 24; ++hour)
                for (int quarter = 0; quarter < 4; ++quarter)
                    for (int field = 1; field <= 3; ++field)
                        expected << EncodeLineBreaks(month.field(day, hour, quarter, field));
        // Skips the 5 head lines, 31 days of notes and the month note.
        QCOMPARE(lines.mid(37), expected);
    }

    // The same for notes years: the lines of a file copied as bytes must be
    // the lines the store's reading gives.
    void notesLinesAsTheStoreWritesThem_data()
    {
        QTest::addColumn<QByteArray>("file");
        QTest::addColumn<bool>("utf8Out");
        QList<QByteArray> entries(NotesYear::Months * NotesYear::Entries);
        // March is the third month, so 2 * 32 entries come before it. Its day 1 is entry 64 and
        // its month note, day 32, is entry 95.
        const auto march = [&entries](int day) -> QByteArray & { return entries[2 * 32 + day - 1]; };
        march(1) = "first";
        march(2) = "caf\xE9 one\xB7\ntwo";
        march(3) = "<C2>hidden\xA6\xB6\xA6too"; // the excluded label
        march(4) = "<C1>shown";
        march(5) = "line\n"; // an LF of the text, no dot
        march(31) = "last";
        march(32) = "march note";
        const auto file = [](const QByteArray &header, const QList<QByteArray> &lines) {
            return QByteArray(header + lines.join("\r\n") + "\r\n");
        };
        const QByteArray header = "Tellaro vs 1.81.00\r\n";
        QTest::newRow("1252 as stored") << file(header, entries) << false;
        QList<QByteArray> changed = entries;
        changed[2 * 32] = "a\xB7" "b";
        QTest::newRow("a stray middle dot") << file(header, changed) << false;
        changed = entries;
        changed[2 * 32 + 1] += "\n";
        QTest::newRow("text with a dot ending in LF") << file(header, changed) << false;
        changed = entries;
        changed[2 * 32] = "\xE6\x97\xA5\xE6\x9C\xAC";
        QTest::newRow("utf-8") << file(header, changed) << true;
        // No header and 31 entries a month, so without a place for month notes. The texts land on
        // other days than in the rows above, which does no harm, as the expected lines come from
        // reading the same file.
        QTest::newRow("older layout") << file({}, entries.mid(0, 12 * 31)) << false;
        // The added line makes up for the header: the count of lines equals that of a proper file,
        // so the count alone cannot tell the two layouts apart.
        QTest::newRow("no header, as many lines")
            << file({}, entries + QList<QByteArray>{"x"}) << false;
        // Entry 69 is 6 March, so the rest of the month, its last day and its note are missing
        // from the file and must come out as the store reads them.
        QTest::newRow("ends early") << file(header, entries.mid(0, 70)) << false;
        QTest::newRow("one line more") << file(header, entries + QList<QByteArray>{"x"}) << false;
        QByteArray lone = file(header, entries);
        lone.replace("first\r\n", "first\r");
        QTest::newRow("lone CR") << lone << false;
    }

    void notesLinesAsTheStoreWritesThem()
    {
        QFETCH(QByteArray, file);
        QFETCH(bool, utf8Out);
        test::writeFile(m_data + QStringLiteral("TL2004.DAT"), file);
        NotesYear notes;
        QVERIFY(LoadNotesYear(m_data, 2004, &notes));
        const TldExportResult result =
            exportRange(QDate(2004, 3, 1), QDate(2004, 4, 1), false, false, 3);
        QVERIFY2(result.succeeded(), qPrintable(result.message()));
        const QByteArray bytes = test::readFile(tld());
        QCOMPARE(bytes.contains("\xE6\x97\xA5"), utf8Out);
        QCOMPARE(bytes.count('\r'), bytes.count("\r\n"));
        QStringList expected;
        for (int day = 1; day <= 32; ++day) {
            const QString entry = notes.entry(3, day);
            // The exclusion is applied by the same number, 3, that the export was given. An
            // excluded day stays in the list as an empty line.
            expected << (IsExcludedEntry(entry, 3) ? QString() : EncodeLineBreaks(entry));
        }
        QCOMPARE(DecodeDataFileLines(bytes).mid(5), expected);
        // Only lines with something on them are counted, so empty days and excluded ones do not
        // add to the number reported.
        QCOMPARE(result.noteLines, int(expected.size() - expected.count(QString())));
    }

    // A notes year or schedule month that is a link is refused, as the store
    // refuses it.
    void linkedDataFilesAreRefused()
    {
        setNotes(m_target, 2004, {{3, 1, QStringLiteral("x")}});
        setSlot(m_target, QDate(2004, 3, 1), 9, 0, {QStringLiteral("y"), {}, {}});
        for (const QString &name : {QStringLiteral("TL2004.DAT"), QStringLiteral("032004.dat")}) {
            // The link points to a good file in the other calendar, so its contents cannot be the
            // reason for the refusal.
            QVERIFY(QFile::link(m_target + name, m_data + name));
            const TldExportResult result =
                exportRange(QDate(2004, 3, 1), QDate(2004, 3, 2), true, false);
            QCOMPARE(result.outcome, TldExportResult::Outcome::Failed);
            QVERIFY2(result.error.text().contains(name), qPrintable(result.error.text()));
            QVERIFY(!QFile::exists(tld()));
            QVERIFY(QFile::remove(m_data + name));
            // A plain copy takes the link's place. In the second round the notes year is therefore
            // in order, and only the linked schedule month can cause the failure.
            QVERIFY(QFile::copy(m_target + name, m_data + name));
        }
        // With both links replaced by copies of the same bytes the export goes through, which
        // shows that it was the links that were refused.
        QVERIFY(exportRange(QDate(2004, 3, 1), QDate(2004, 3, 2), true, false).succeeded());
    }

    void audioFailuresAreNamed()
    {
        test::writeFile(m_data + QStringLiteral("03012004.wav"), "RIFF");
        test::writeFile(m_data + QStringLiteral("03022004.wav"), "RIFF");
        test::writeFile(m_export + QStringLiteral("03032004.wav"), "stale");
        // A directory with the name of the audio file stands in the way of the copy for 2 March.
        QDir(m_export).mkpath(QStringLiteral("03022004.wav")); // cannot be replaced
        const TldExportResult result =
            exportRange(QDate(2004, 3, 1), QDate(2004, 3, 4), false, true);
        QCOMPARE(result.outcome, TldExportResult::Outcome::Done);
        // The exchange file itself was written, hence Done, but a failed audio file keeps
        // succeeded() from being true. A caller that looks at the outcome alone would miss it.
        QVERIFY(!result.succeeded());
        QCOMPARE(result.audioFiles, 1);
        QCOMPARE(result.failedFiles.size(), 1);
        QVERIFY(result.message().contains(QStringLiteral("03022004.wav")));
        // 3 March has no audio note in the calendar. A file left there under its name would be
        // taken for one by a later import, so the export removes it.
        QVERIFY(!QFile::exists(m_export + QStringLiteral("03032004.wav"))); // stale one gone
        QCOMPARE(test::readFile(m_export + QStringLiteral("03012004.wav")), QByteArray("RIFF"));
    }
};

TELLARO_CORE_TEST_MAIN(TestTldExchange)
#include "tst_tldexchange.moc"
