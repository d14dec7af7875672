/*
 * Exercises the deletion of a date range against real files in a temporary directory. A typical
 * test writes notes, schedule slots or audio files, runs the deletion on a fresh store, then loads
 * the files again to see what is left and checks the lists in the result. Tests about unsaved data
 * keep one store of their own instead, since the point there is what memory does to the files.
 * Kinds are chosen by digits: 0 notes, 1 schedule texts, 2 alarms with their messages, 3 audio.
 */
#include "testenv.h"

#include "core/operations/rangedelete.h"
#include "core/store/calendarstore.h"
#include "core/store/notesyear.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tellaro;

namespace {
const QByteArray Wave = "RIFF-wave";

QDate D(int y, int m, int d)
{
    return QDate(y, m, d);
}
} // namespace

Q_DECLARE_METATYPE(tellaro::ScheduleSlot)

// DeleteDateRange: both ends included, whole files only for the
// years strictly inside, the month note at a month's end, the three walks,
// the order of loading, a dry run and a stop.
class TestRangeDelete : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_tmp;
    QString dir() const { return m_tmp.path() + QLatin1Char('/'); }

    // Each entry goes through its own store: load the year, set one entry, save. Entries of one
    // year therefore add up in its file across calls. For a month note the day of the date is not
    // used, and the callers pass the first.
    void writeNotes(const QList<std::pair<QDate, QString>> &entries, bool monthNote = false)
    {
        for (const auto &[date, text] : entries) {
            CalendarStore store;
            store.setDataDir(dir());
            QVERIFY(store.SwitchNotesYear(date.year()));
            store.setNoteEntry(date.month(), monthNote ? NotesYear::MonthNote : date.day(), text);
            QVERIFY(store.saveNotesYear());
        }
    }
    // Uses the fixed place 9, 2 of the day, the same one slotOn() reads; the two have to change
    // together.
    void writeSlot(const QDate &date, const ScheduleSlot &slot)
    {
        CalendarStore store;
        store.setDataDir(dir());
        QVERIFY(store.SwitchScheduleMonth(date.month(), date.year()));
        store.setScheduleSlot(date.day(), 9, 2, slot);
        QVERIFY(store.saveScheduleMonth());
    }
    // Loads the year from disk again, so the answer reflects the files and not a store's memory. A
    // failed load gives a marker text that cannot be mistaken for a deleted, empty entry.
    QString notesOn(const QDate &date, bool monthNote = false) const
    {
        NotesYear notes;
        if (!LoadNotesYear(dir(), date.year(), &notes))
            return QStringLiteral("<unreadable>");
        return notes.entry(date.month(), monthNote ? NotesYear::MonthNote : date.day());
    }
    ScheduleSlot slotOn(const QDate &date) const
    {
        ScheduleMonth month;
        if (!LoadScheduleMonth(dir(), date.month(), date.year(), &month))
            return {QStringLiteral("<unreadable>"), {}, {}};
        return month.slot(date.day(), 9, 2);
    }
    bool exists(const QString &name) const { return QFile::exists(dir() + name); }

    // Works on a store not yet switched to any year or month, so the outcome depends on the files.
    // Tests that need a read-only store or unsaved changes call DeleteDateRange() directly.
    RangeDeleteResult run(const QDate &from, const QDate &to, const QString &digits,
                          bool dryRun = false, const OperationControl &control = OperationControl())
    {
        CalendarStore store;
        store.setDataDir(dir());
        RangeDeleteRequest r;
        r.from = from;
        r.to = to;
        r.kinds = KindChoice::fromDigits(digits);
        r.dryRun = dryRun;
        return DeleteDateRange(store, r, control);
    }

private Q_SLOTS:
    // QtTest calls this before each test function and each data row. Removing the tree takes the
    // directory itself too, so it has to be made again under the same path.
    void init()
    {
        QDir(m_tmp.path()).removeRecursively();
        QDir().mkpath(m_tmp.path());
    }

    void bothEndsIncludedNeighboursKept()
    {
        writeNotes({{D(2004, 3, 14), "before"}, {D(2004, 3, 15), "first"},
                    {D(2004, 4, 10), "last"}, {D(2004, 4, 11), "after"}});
        // March 31 lies in the range, April 30 does not.
        writeNotes({{D(2004, 3, 1), "march note"}, {D(2004, 4, 1), "april note"}}, true);
        const RangeDeleteResult r = run(D(2004, 3, 15), D(2004, 4, 10), "0");
        QCOMPARE(r.outcome, RangeDeleteResult::Outcome::Done);
        QCOMPARE(notesOn(D(2004, 3, 14)), QStringLiteral("before"));
        QCOMPARE(notesOn(D(2004, 3, 15)), QString());
        QCOMPARE(notesOn(D(2004, 4, 10)), QString());
        QCOMPARE(notesOn(D(2004, 4, 11)), QStringLiteral("after"));
        QCOMPARE(notesOn(D(2004, 3, 1), true), QString());
        QCOMPARE(notesOn(D(2004, 4, 1), true), QStringLiteral("april note"));
        QCOMPARE(r.notes, (QList<QDate>{D(2004, 3, 15), D(2004, 4, 10)}));
        // The result lists a month note under the first of its month, though the month's last day
        // decides whether it goes.
        QCOMPARE(r.monthNotes, QList<QDate>{D(2004, 3, 1)});
        QVERIFY(r.dataFiles.isEmpty());
    }

    // From 2003 to 2006 only 2004 and 2005 lie strictly inside, so their files go whole. The end
    // years lose single notes up to the boundary day: in 2003 June 9 stays and June 10 goes, in
    // 2006 February 3 goes and February 4 stays.
    void wholeNotesYearsOnlyStrictlyInside()
    {
        writeNotes({{D(2003, 6, 9), "kept"}, {D(2003, 6, 10), "gone"}, {D(2004, 1, 1), "a"},
                    {D(2005, 12, 31), "b"}, {D(2006, 2, 3), "gone"}, {D(2006, 2, 4), "kept"}});
        QVERIFY(QFile::rename(dir() + "TL2005.DAT", dir() + "tl2005.dat")); // any case
        const RangeDeleteResult r = run(D(2003, 6, 10), D(2006, 2, 3), "0");
        QCOMPARE(r.outcome, RangeDeleteResult::Outcome::Done);
        // The names are given as they stand on disk, so the lower-case one is reported in lower
        // case.
        QCOMPARE(r.dataFiles, (QStringList{"TL2004.DAT", "tl2005.dat"}));
        QVERIFY(!exists("TL2004.DAT") && !exists("tl2005.dat"));
        QCOMPARE(notesOn(D(2003, 6, 9)), QStringLiteral("kept"));
        QCOMPARE(notesOn(D(2003, 6, 10)), QString());
        QCOMPARE(notesOn(D(2006, 2, 3)), QString());
        QCOMPARE(notesOn(D(2006, 2, 4)), QStringLiteral("kept"));
    }

    void schedulesAndAlarms_data()
    {
        QTest::addColumn<QString>("digits");
        QTest::addColumn<bool>("wholeFiles");
        // A schedule file holds texts and alarms together, so it can go whole only when both kinds
        // are chosen. With one kind the files inside the range are edited slot by slot, like those
        // at the ends.
        QTest::newRow("alarms only keep every text") << "2" << false;
        QTest::newRow("schedules only keep every alarm") << "1" << false;
        QTest::newRow("both delete the files of the years inside") << "12" << true;
    }

    void schedulesAndAlarms()
    {
        QFETCH(QString, digits);
        QFETCH(bool, wholeFiles);
        const ScheduleSlot full{"text", "T/snd/bell.wav", "message"};
        for (const QDate &d : {D(2003, 6, 9), D(2003, 6, 10), D(2004, 5, 5), D(2005, 11, 30),
                               D(2006, 2, 3), D(2006, 2, 4)})
            writeSlot(d, full);
        const RangeDeleteResult r = run(D(2003, 6, 10), D(2006, 2, 3), digits);
        QCOMPARE(r.outcome, RangeDeleteResult::Outcome::Done);
        const bool texts = digits.contains('1');
        const bool alarms = digits.contains('2');
        // What a deleted day should look like: the chosen parts empty, the others untouched. The
        // message belongs to the alarm, so digit 2 takes it too, and digit 1 alone leaves it.
        const ScheduleSlot left{texts ? QString() : full.text, alarms ? QString() : full.alarm,
                                alarms ? QString() : full.message};
        QCOMPARE(slotOn(D(2003, 6, 9)), full);
        QCOMPARE(slotOn(D(2003, 6, 10)), left);
        QCOMPARE(slotOn(D(2006, 2, 3)), left);
        QCOMPARE(slotOn(D(2006, 2, 4)), full);
        QCOMPARE(exists("052004.dat"), !wholeFiles);
        QCOMPARE(exists("112005.dat"), !wholeFiles);
        if (wholeFiles) {
            QCOMPARE(r.dataFiles, (QStringList{"052004.dat", "112005.dat"}));
        } else {
            QVERIFY(r.dataFiles.isEmpty());
            QCOMPARE(slotOn(D(2004, 5, 5)), left);
            QCOMPARE(slotOn(D(2005, 11, 30)), left);
        }
        // Days in files that went whole are reported through dataFiles only. With both kinds, May
        // 5, 2004 and November 30, 2005 are therefore missing from the day lists.
        const QList<QDate> days = wholeFiles
                                      ? QList<QDate>{D(2003, 6, 10), D(2006, 2, 3)}
                                      : QList<QDate>{D(2003, 6, 10), D(2004, 5, 5),
                                                     D(2005, 11, 30), D(2006, 2, 3)};
        QCOMPARE(r.schedules, texts ? days : QList<QDate>());
        QCOMPARE(r.alarms, alarms ? days : QList<QDate>());
    }

    // The names are month, day and year. Day 32 stands for the month note and follows the month's
    // last day: 03322004 goes because March 31 is in the range, 04322004 stays because April 30 is
    // not. The extension matches in either case.
    void audioWalk()
    {
        for (const char *name : {"03142004.wav", "03152004.wav", "03322004.wav", "04102004.wav",
                                 "04112004.wav", "04322004.wav", "07042005.wav", "03202004.WAV"})
            QVERIFY(test::writeFile(dir() + name, Wave));
        RangeDeleteResult r = run(D(2004, 3, 15), D(2004, 4, 10), "3");
        QCOMPARE(r.outcome, RangeDeleteResult::Outcome::Done);
        QCOMPARE(r.audioFiles,
                 (QStringList{"03152004.wav", "03202004.WAV", "03322004.wav", "04102004.wav"}));
        for (const char *gone : {"03152004.wav", "03202004.WAV", "03322004.wav", "04102004.wav"})
            QVERIFY2(!exists(gone), gone);
        for (const char *kept : {"03142004.wav", "04112004.wav", "04322004.wav", "07042005.wav"})
            QVERIFY2(exists(kept), kept);
        // The audio of years inside the range goes file by file.
        r = run(D(2003, 1, 1), D(2006, 1, 1), "3");
        QCOMPARE(r.audioFiles,
                 (QStringList{"03142004.wav", "04112004.wav", "04322004.wav", "07042005.wav"}));
        // The first run took four of the eight files and this one the other four, so the directory
        // must now be empty.
        QVERIFY(QDir(dir()).entryList(QDir::Files).isEmpty());
    }

    void theFirstYearAndMonthAreLoadedBeforeAnythingIsDeleted()
    {
        // The calendar shows March 2005 with data not yet in any file; 2005
        // lies inside the range, so its files go whole. Loading From's year
        // and month first writes them, so they go too, and nothing of 2005
        // comes back from memory afterwards.
        writeNotes({{D(2004, 1, 1), "2004"}});
        CalendarStore store;
        store.setDataDir(dir());
        // Switching makes 2005 the loaded year, and the set calls below change memory only, as the
        // check for missing files confirms before the deletion starts.
        QVERIFY(store.SwitchNotesYear(2005));
        QVERIFY(store.SwitchScheduleMonth(3, 2005));
        store.setNoteEntry(3, 15, "unsaved");
        store.setScheduleSlot(15, 9, 2, {"unsaved", "T", ""});
        QVERIFY(!exists("TL2005.DAT") && !exists("032005.dat"));
        RangeDeleteRequest r;
        r.from = D(2004, 6, 1);
        r.to = D(2006, 1, 31);
        r.kinds = KindChoice::fromDigits(QStringLiteral("012"));
        const RangeDeleteResult result = DeleteDateRange(store, r);
        QCOMPARE(result.outcome, RangeDeleteResult::Outcome::Done);
        QCOMPARE(result.dataFiles, (QStringList{"TL2005.DAT", "032005.dat"}));
        QVERIFY(!exists("TL2005.DAT") && !exists("032005.dat"));
        QCOMPARE(store.notesYear().year(), 2005);
        QCOMPARE(store.notesYear().entry(3, 15), QString());
        QCOMPARE(store.scheduleMonth().month(), 3);
        QVERIFY(store.scheduleMonth().slot(15, 9, 2).isEmpty());
        // Saving again must not bring the files back: both calls succeed and the directory stays
        // without them.
        QVERIFY(store.saveNotesYear());
        QVERIFY(store.saveScheduleMonth());
        QVERIFY(!exists("TL2005.DAT") && !exists("032005.dat"));
        QCOMPARE(notesOn(D(2004, 1, 1)), QStringLiteral("2004"));
    }

    void theSelectedYearInsideTheRangeKeepsNothing()
    {
        // The same for the year of From itself, loaded and changed in memory only.
        CalendarStore store;
        store.setDataDir(dir());
        QVERIFY(store.SwitchNotesYear(2004));
        store.setNoteEntry(6, 2, "unsaved");
        RangeDeleteRequest r;
        r.from = D(2004, 6, 1);
        r.to = D(2004, 6, 30);
        r.kinds = KindChoice::fromDigits(QStringLiteral("0"));
        const RangeDeleteResult result = DeleteDateRange(store, r);
        // Both ends lie in 2004, so the loaded year is edited rather than dropped. The unsaved
        // note counts as a deletion and is reported, and no file is left for the emptied year.
        QCOMPARE(result.notes, QList<QDate>{D(2004, 6, 2)});
        QCOMPARE(store.notesYear().entry(6, 2), QString());
        QVERIFY(!exists("TL2004.DAT"));
    }

    void aDryRunListsAndChangesNothing()
    {
        writeNotes({{D(2003, 6, 10), "a"}, {D(2004, 1, 1), "b"}, {D(2005, 3, 3), "c"}});
        writeNotes({{D(2003, 6, 1), "june"}}, true);
        writeSlot(D(2003, 7, 1), {"x", "T", ""});
        writeSlot(D(2004, 7, 1), {"y", "", ""});
        QVERIFY(test::writeFile(dir() + "08082004.wav", Wave));
        QDir d(dir());
        QMap<QString, QByteArray> before;
        // Names and full bytes are kept, so a file that is added, removed or given other content
        // shows up in the comparison.
        for (const QString &f : d.entryList(QDir::Files))
            before.insert(f, test::readFile(dir() + f));

        CalendarStore store;
        store.setDataDir(dir());
        // A real deletion is refused on a read-only store, as refusals() checks, but a dry run has
        // to finish on it.
        store.setReadOnly(QStringLiteral("dry run"));
        RangeDeleteRequest r;
        r.from = D(2003, 6, 10);
        r.to = D(2005, 3, 3);
        r.kinds = KindChoice::all();
        r.dryRun = true;
        const RangeDeleteResult dry = DeleteDateRange(store, r);
        QCOMPARE(dry.outcome, RangeDeleteResult::Outcome::Done);
        QMap<QString, QByteArray> after;
        for (const QString &f : d.entryList(QDir::Files))
            after.insert(f, test::readFile(dir() + f));
        QCOMPARE(after, before);

        // The real run must come after the comparison, on files the dry run left alone. Each list
        // of the dry run has to match it, so the preview names exactly what would go.
        const RangeDeleteResult real = run(r.from, r.to, QStringLiteral("0123"));
        QCOMPARE(dry.dataFiles, real.dataFiles);
        QCOMPARE(dry.audioFiles, real.audioFiles);
        QCOMPARE(dry.notes, real.notes);
        QCOMPARE(dry.monthNotes, real.monthNotes);
        QCOMPARE(dry.schedules, real.schedules);
        QCOMPARE(dry.alarms, real.alarms);
        // 2004 is the only year strictly inside June 10, 2003 to March 3, 2005, so its two files
        // go whole and its slot is absent from the day lists below.
        QCOMPARE(real.dataFiles, (QStringList{"TL2004.DAT", "072004.dat"}));
        QCOMPARE(real.audioFiles, QStringList{"08082004.wav"});
        QCOMPARE(real.notes, (QList<QDate>{D(2003, 6, 10), D(2005, 3, 3)}));
        // June 30 is in the range, so the June note goes although the range starts on the 10th.
        QCOMPARE(real.monthNotes, QList<QDate>{D(2003, 6, 1)});
        QCOMPARE(real.schedules, QList<QDate>{D(2003, 7, 1)});
        QCOMPARE(real.alarms, QList<QDate>{D(2003, 7, 1)});
    }

    void aStopMarkEndsTheWalkCleanly()
    {
        writeNotes({{D(2004, 3, 31), "march"}, {D(2004, 4, 1), "first"}, {D(2004, 4, 2), "second"}});
        writeSlot(D(2004, 4, 2), {"kept", "T", ""});
        QVERIFY(test::writeFile(dir() + "04022004.wav", Wave));
        // Stopped as the walk enters April: April 1 is the step in hand.
        const OperationControl *self = nullptr;
        const OperationControl control([&self](const OperationProgress &p) {
            // The text is compared exactly, so a change of wording in the status would leave the
            // run without a stop and fail this test.
            if (p.status == QLatin1String("Deleting notes from - April 2004"))
                self->cancel();
        });
        self = &control;
        const RangeDeleteResult r = run(D(2004, 3, 1), D(2004, 4, 30), "0123", false, control);
        QCOMPARE(r.outcome, RangeDeleteResult::Outcome::Stopped);
        QCOMPARE(notesOn(D(2004, 3, 31)), QString());
        QCOMPARE(notesOn(D(2004, 4, 1)), QString());
        QCOMPARE(notesOn(D(2004, 4, 2)), QStringLiteral("second"));
        // The walks after the stop do not run.
        QCOMPARE(slotOn(D(2004, 4, 2)), ScheduleSlot({"kept", "T", ""}));
        QVERIFY(exists("04022004.wav"));
    }

    void decadesWithoutFilesAreSkipped()
    {
        writeNotes({{D(1995, 6, 1), "a"}, {D(2031, 2, 28), "b"}, {D(2031, 3, 2), "c"}});
        QElapsedTimer t;
        t.start();
        // 1995 and 2031 are the end years, so their notes go one by one, and the empty decades
        // between must not end the walk early. March 2 is one day past the end.
        RangeDeleteResult r = run(D(1995, 6, 1), D(2031, 3, 1), "0");
        QCOMPARE(r.notes, (QList<QDate>{D(1995, 6, 1), D(2031, 2, 28)}));
        QCOMPARE(notesOn(D(2031, 3, 2)), QStringLiteral("c"));
        // The whole calendar, to the year 9999: decades without files are skipped.
        writeNotes({{D(9989, 12, 31), "late"}});
        r = run(D(1000, 1, 1), D(9999, 12, 31), "0123");
        QCOMPARE(r.outcome, RangeDeleteResult::Outcome::Done);
        // TL2031.DAT still held the note of March 2. 1995 is not listed, its only note having gone
        // in the first run, and 9989 lies inside because the range ends in 9999.
        QCOMPARE(r.dataFiles, (QStringList{"TL2031.DAT", "TL9989.DAT"}));
        QVERIFY(t.elapsed() < 20000);
    }

    void refusals()
    {
        writeNotes({{D(2004, 3, 15), "stays"}});
        QCOMPARE(run(D(2004, 3, 15), D(2004, 3, 16), "").outcome,
                 RangeDeleteResult::Outcome::NothingToDo);
        // A range without the chosen kinds: nothing to do, and said so.
        const RangeDeleteResult empty = run(D(2005, 3, 1), D(2005, 3, 31), "0123");
        QCOMPARE(empty.text(),
                 QStringLiteral("Nothing to delete: the range holds none of the chosen kinds"));
        // Equal ends are refused, although both ends count in an accepted range; the next call is
        // refused for a start in the year 999.
        QCOMPARE(run(D(2004, 3, 15), D(2004, 3, 15), "0").outcome,
                 RangeDeleteResult::Outcome::Refused);
        QCOMPARE(run(D(999, 3, 15), D(2004, 3, 16), "0").outcome,
                 RangeDeleteResult::Outcome::Refused);
        CalendarStore store;
        store.setDataDir(dir());
        store.setReadOnly(QStringLiteral("held"));
        RangeDeleteRequest r;
        r.from = D(2004, 3, 1);
        r.to = D(2004, 3, 31);
        r.kinds = KindChoice::all();
        // The note read from disk afterwards shows that none of the calls in this test touched it,
        // although several of the ranges cover March 15.
        QCOMPARE(DeleteDateRange(store, r).outcome, RangeDeleteResult::Outcome::Refused);
        QCOMPARE(notesOn(D(2004, 3, 15)), QStringLiteral("stays"));
    }
};

TELLARO_CORE_TEST_MAIN(TestRangeDelete)
#include "tst_rangedelete.moc"
