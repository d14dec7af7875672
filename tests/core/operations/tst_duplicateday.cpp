/*
 * Tests the duplicating of one day's data at two levels. The date walk is checked on its own,
 * without files, by comparing lists of dates. The other tests write a source day and its targets
 * into a temporary directory, run the operation and read the files back. The source data has to be
 * on disk before a run, because the run helper opens a fresh store on that directory. Directory
 * and application settings are shared by the tests and are reset before each one.
 */
#include "dayfiles.h"
#include "scriptedprompter.h"
#include "testenv.h"

#include "core/operations/duplicateday.h"
#include "core/store/daydatakinds.h"
#include "core/settings/settings.h"
#include "core/store/calendarstore.h"
#include "core/store/notesyear.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tellaro;

namespace {
QDate D(int y, int m, int d)
{
    return QDate(y, m, d);
}

// "2004-02-29" for a copy, "-2004-07-27" for a step that copies nothing.
QStringList WalkText(const QList<DuplicateStep> &steps)
{
    QStringList out;
    for (const DuplicateStep &s : steps)
        out << (s.copies ? QString() : QStringLiteral("-")) + s.date.toString(Qt::ISODate);
    return out;
}

// A month note's copy is shown as year and month only, "2005-01", so a test also sees which sort
// of copy was made; a day's copy reads "2004-02-29".
QStringList CopyDates(const DuplicateResult &r)
{
    QStringList out;
    for (const DuplicateCopy &c : r.copies)
        out << c.date.toString(c.monthNote ? QStringLiteral("yyyy-MM") : QStringLiteral("yyyy-MM-dd"));
    return out;
}
} // namespace

// Makes the slot known to Qt's meta-type system, so that it can be a column type in
// theFourKinds_data(). The macro has to stand outside any namespace.
Q_DECLARE_METATYPE(tellaro::ScheduleSlot)

// DuplicateDay: the walks by date and by weekday, the four kinds
// through the day-transfer routine, the existing-data question, a stop, and
// what reaches the files.
class TestDuplicateDay : public QObject
{
    Q_OBJECT

private:
    // One directory serves the whole class; init() empties it between tests.
    QTemporaryDir m_tmp;
    // The slash at the end matters, since file paths are built by appending a bare file name to
    // this string.
    QString dir() const { return m_tmp.path() + QLatin1Char('/'); }

    // A month note has no calendar date, so it is written through the store with the MonthNote day
    // number instead of a QDate. A failed check returns from this helper only; the calling test
    // goes on but is marked as failed.
    void writeMonthNote(int year, int month, const QString &notes)
    {
        CalendarStore store;
        store.setDataDir(dir());
        // setNoteEntry() takes a month and a day but no year, so the year has to be switched to
        // first.
        QVERIFY(store.SwitchNotesYear(year));
        store.setNoteEntry(month, NotesYear::MonthNote, notes);
        QVERIFY(store.saveNotesYear());
    }
    // AudioNoteFileName() takes month, day, year, in the order of the digits in the name: 10 March
    // 2004 gives "03102004.wav". Day 32 is used here for a month note's audio.
    QByteArray audioOn(int year, int month, int day) const
    {
        return test::readFile(dir() + AudioNoteFileName(month, day, year));
    }

    // The date is split into year, month and day, so a test can afterwards set the day to
    // MonthNote, which no QDate can hold. All four kinds are ticked; tests that need fewer
    // overwrite that field.
    DuplicateRequest request(const QDate &source, int count, int interval, DuplicateUnit unit,
                             DuplicateMethod method = DuplicateMethod::Replace)
    {
        DuplicateRequest r;
        r.year = source.year();
        r.month = source.month();
        r.day = source.day();
        r.kinds = KindChoice::all();
        r.count = count;
        r.interval = interval;
        r.unit = unit;
        r.method = method;
        return r;
    }

    // Each call uses a new store, so the data comes from the files and nothing is left in memory
    // from an earlier run. With an empty ask, questions go to the application's prompt, which
    // tests answer through a ScriptedPrompter.
    DuplicateResult run(const DuplicateRequest &r, const DuplicateQuestion &ask = {},
                        const OperationControl &control = OperationControl())
    {
        CalendarStore store;
        store.setDataDir(dir());
        return DuplicateDay(store, r, ask, control);
    }

private Q_SLOTS:
    // Qt Test calls this before every test function and before every data row.
    void init()
    {
        // removeRecursively() deletes the directory itself too, hence the mkpath() after it.
        QDir(m_tmp.path()).removeRecursively();
        QDir().mkpath(m_tmp.path());
        // A question answered with "Stop Bugging Me!" stores its choice in these process-wide
        // settings. Without the reset it would change how later tests are asked.
        AppSettings() = Settings();
    }

    // ------------------------------------------------------------------ walks

    void walks_data()
    {
        // The unit travels as an int and is cast back in walks(), so the enum needs no meta-type
        // of its own. A date in the wanted list with a leading "-" is a step that copies nothing.
        QTest::addColumn<QDate>("start");
        QTest::addColumn<int>("count");
        QTest::addColumn<int>("interval");
        QTest::addColumn<int>("unit");
        QTest::addColumn<bool>("byWeekday");
        QTest::addColumn<QStringList>("want");
        // Each step counts from the date the last one landed on, not from the start. From 31
        // January 2004 the first step is clamped to 29 February, and the next gives 29 March
        // rather than 31 March.
        const int days = int(DuplicateUnit::Days), weeks = int(DuplicateUnit::Weeks),
                  months = int(DuplicateUnit::Months), quarters = int(DuplicateUnit::Quarters),
                  years = int(DuplicateUnit::Years);

        // The cases a user meets first.
        QTest::newRow("31 January monthly: clamped, then the chain from the 29th")
            << D(2004, 1, 31) << 3 << 1 << months << false
            << QStringList{"2004-02-29", "2004-03-29", "2004-04-29"};
        // The 8th is the 2nd Tuesday, as (8 - 1) / 7 + 1 = 2. Each step finds the 2nd Tuesday of
        // the next month, so the day number moves while the rank stays.
        QTest::newRow("2nd Tuesday of June by weekday")
            << D(2004, 6, 8) << 3 << 1 << months << true
            << QStringList{"2004-07-13", "2004-08-10", "2004-09-14"};
        // July 2004 has Tuesdays on 6, 13, 20 and 27 only, so the step rests on the 4th and copies
        // nothing; August has a 5th on the 31st. The count limits steps, not copies: three steps
        // give one copy here.
        QTest::newRow("5th Tuesday: months without one copy nothing")
            << D(2004, 6, 29) << 3 << 1 << months << true
            << QStringList{"-2004-07-27", "2004-08-31", "-2004-09-28"};
        // More of the same rules.
        QTest::newRow("31 January monthly in a common year")
            << D(2005, 1, 31) << 2 << 1 << months << false
            << QStringList{"2005-02-28", "2005-03-28"};
        QTest::newRow("every 2 weeks") << D(2004, 12, 22) << 3 << 2 << weeks << false
                                       << QStringList{"2005-01-05", "2005-01-19", "2005-02-02"};
        QTest::newRow("every 3 days over the year's end")
            << D(2004, 12, 28) << 3 << 3 << days << false
            << QStringList{"2004-12-31", "2005-01-03", "2005-01-06"};
        // 2008 is a leap year, yet the step into it starts from 28 February 2007 and so stays on
        // the 28th.
        QTest::newRow("yearly from 29 February: clamped once, the chain stays on the 28th")
            << D(2004, 2, 29) << 5 << 1 << years << false
            << QStringList{"2005-02-28", "2006-02-28", "2007-02-28", "2008-02-28", "2009-02-28"};
        QTest::newRow("every 4 years from 29 February stays on it")
            << D(2004, 2, 29) << 2 << 4 << years << false
            << QStringList{"2008-02-29", "2012-02-29"};
        // A quarter is three months. 30 November leads to 30 February, clamped to the 28th, and
        // the chain goes on from there.
        QTest::newRow("quarterly from 30 November")
            << D(2004, 11, 30) << 3 << 1 << quarters << false
            << QStringList{"2005-02-28", "2005-05-28", "2005-08-28"};
        // 31 January 2004 is the 5th Saturday. March has only four, so the walk rests on the 27th
        // with a carry of 1, and 4 + 1 = 5 finds 29 May. The step to 31 July then needs no carry.
        QTest::newRow("5th Saturday every 2 months: the carry keeps it the 5th")
            << D(2004, 1, 31) << 3 << 2 << months << true
            << QStringList{"-2004-03-27", "2004-05-29", "2004-07-31"};
        // Two months in a row lack a 5th Friday. The carry must survive the second miss as well;
        // otherwise the 4th Friday of February would count as a real target and be copied to.
        QTest::newRow("last weekday carried over a year's end")
            << D(2004, 12, 31) << 2 << 1 << months << true // 5th Friday
            << QStringList{"-2005-01-28", "-2005-02-25"};
        QTest::newRow("1st Monday by weekday") << D(2004, 3, 1) << 2 << 1 << months << true
                                               << QStringList{"2004-04-05", "2004-05-03"};
        QTest::newRow("by weekday is for months only: weeks go by date")
            << D(2004, 6, 8) << 2 << 1 << weeks << true
            << QStringList{"2004-06-15", "2004-06-22"};
        // By date, 31 January plus three months is clamped to 30 April. By weekday it would have
        // looked for a 5th Saturday, which April 2004 does not have.
        QTest::newRow("by weekday is for months only: quarters go by date")
            << D(2004, 1, 31) << 1 << 1 << quarters << true << QStringList{"2004-04-30"};
        // From the 1st no month is too short, so clamping can't shift this chain.
        QTest::newRow("month note every 2 months (from the 1st)")
            << D(2004, 3, 1) << 3 << 2 << months << false
            << QStringList{"2004-05-01", "2004-07-01", "2004-09-01"};
        // The third step would fall in January 10000. The walk ends early instead, and the list is
        // shorter than the count: two steps of five.
        QTest::newRow("the 9999 end: steps past it are not taken")
            << D(9999, 10, 15) << 5 << 1 << months << false
            << QStringList{"9999-11-15", "9999-12-15"};
        QTest::newRow("the 9999 end by weekday")
            << D(9999, 11, 9) << 3 << 1 << months << true << QStringList{"9999-12-14"};
        // 9000 + 999 = 9999 is still allowed; the second step would reach 10998.
        QTest::newRow("the 9999 end with a long interval")
            << D(9000, 1, 1) << 3 << 999 << years << false << QStringList{"9999-01-01"};
    }

    void walks()
    {
        QFETCH(QDate, start);
        QFETCH(int, count);
        QFETCH(int, interval);
        QFETCH(int, unit);
        QFETCH(bool, byWeekday);
        QFETCH(QStringList, want);
        QCOMPARE(WalkText(DuplicateWalk(start, count, interval, DuplicateUnit(unit), byWeekday)),
                 want);
    }

    // Takes single steps, so the test itself hands date and carry from one step to the next, as a
    // walk has to do.
    void walkCarry()
    {
        // The step into a month without the 5th Tuesday lands on its 4th and carries 1.
        const DuplicateStep none = NextDuplicateStep(D(2004, 6, 29), 0, 1, DuplicateUnit::Months, true);
        QCOMPARE(none.date, D(2004, 7, 27));
        QCOMPARE(none.carry, 1);
        QVERIFY(!none.copies);
        // The landing date alone says "4th Tuesday"; the carry of 1 turns that back into the 5th.
        // August 2004 has one on the 31st, so the step copies and the carry returns to 0.
        const DuplicateStep back = NextDuplicateStep(none.date, none.carry, 1, DuplicateUnit::Months, true);
        QCOMPARE(back.date, D(2004, 8, 31));
        QCOMPARE(back.carry, 0);
        QVERIFY(back.copies);
        // Without the carry the 4th Tuesday would stay the 4th.
        QCOMPARE(NextDuplicateStep(D(2004, 7, 27), 0, 1, DuplicateUnit::Months, true).date,
                 D(2004, 8, 24));
    }

    // ------------------------------------------------------------ the copies

    void theWalkReachesTheFiles()
    {
        // The three strings of a slot are its text, its alarm and its alarm message. With notes
        // and the wave file below, the source holds all four kinds.
        test::WriteDay(dir(), D(2004, 1, 31), "<C1>pay rent", {"bank", "T", "go"});
        QVERIFY(test::writeFile(dir() + "01312004.wav", test::SourceWave));
        const DuplicateResult r = run(request(D(2004, 1, 31), 3, 1, DuplicateUnit::Months));
        QCOMPARE(r.outcome, DuplicateResult::Outcome::Done);
        QCOMPARE(CopyDates(r), (QStringList{"2004-02-29", "2004-03-29", "2004-04-29"}));
        for (const QDate &d : {D(2004, 2, 29), D(2004, 3, 29), D(2004, 4, 29)}) {
            // The notes come back with their "<C1>" label, so the copy takes the stored text as it
            // is.
            QCOMPARE(test::NotesOn(dir(), d.year(), d.month(), d.day()),
                     QStringLiteral("<C1>pay rent"));
            QCOMPARE(test::SlotOn(dir(), d), ScheduleSlot({"bank", "T", "go"}));
            QCOMPARE(audioOn(d.year(), d.month(), d.day()), test::SourceWave);
        }
        // Neighbours and the source stay as they were.
        QCOMPARE(test::NotesOn(dir(), 2004, 2, 28), QString());
        QCOMPARE(test::NotesOn(dir(), 2004, 1, 31), QStringLiteral("<C1>pay rent"));
        // 29 May would be the fourth step of this chain, and the count ends the walk at three.
        QVERIFY(!QFile::exists(dir() + "05292004.wav"));
    }

    void byWeekdaySkipsMonthsWithoutTheNthWeekday()
    {
        test::WriteDay(dir(), D(2004, 6, 29), "fifth tuesday");
        const DuplicateRequest r = [&] {
            DuplicateRequest q = request(D(2004, 6, 29), 3, 1, DuplicateUnit::Months);
            q.byWeekday = true;
            return q;
        }();
        const DuplicateResult result = run(r);
        QCOMPARE(CopyDates(result), QStringList{"2004-08-31"});
        // The skipped dates are where the walk rested, the 4th Tuesdays of July and September.
        // They are reported to the caller, and the checks below show that no notes were put there.
        QCOMPARE(result.skipped, (QList<QDate>{D(2004, 7, 27), D(2004, 9, 28)}));
        QCOMPARE(test::NotesOn(dir(), 2004, 8, 31), QStringLiteral("fifth tuesday"));
        QCOMPARE(test::NotesOn(dir(), 2004, 7, 27), QString());
        QCOMPARE(test::NotesOn(dir(), 2004, 9, 28), QString());
    }

    void theFourKinds_data()
    {
        // The digits choose the kinds: 0 notes, 1 schedules, 2 alarms, 3 audio. Schedules and
        // alarms share one slot: the text belongs to 1, the alarm and its message to 2. In the
        // audio column "S" means the source's wave and "T" the target's.
        QTest::addColumn<QString>("digits");
        QTest::addColumn<bool>("merge");
        QTest::addColumn<QString>("wantNotes");
        QTest::addColumn<ScheduleSlot>("wantSlot");
        QTest::addColumn<QString>("wantAudio");
        // Source 10 March: notes "copy", slot {"call", "T/snd/bell.wav", "now"}, audio S.
        // Target 20 March: notes "day", slot {"lunch", "", "go"}, audio T.
        const QString day = QStringLiteral("day");
        const ScheduleSlot target{"lunch", "", "go"};
        QTest::newRow("replace notes") << "0" << false << "copy" << target << "T";
        QTest::newRow("replace schedules: field 1 only")
            << "1" << false << day << ScheduleSlot{"call", "", "go"} << "T";
        QTest::newRow("replace alarms: fields 2 and 3 only")
            << "2" << false << day << ScheduleSlot{"lunch", "T/snd/bell.wav", "now"} << "T";
        QTest::newRow("replace audio") << "3" << false << day << target << "S";
        QTest::newRow("replace all")
            << "0123" << false << "copy" << ScheduleSlot{"call", "T/snd/bell.wav", "now"} << "S";
        QTest::newRow("merge notes: after the separator")
            << "0" << true << QString("day" + test::NotesSep + "copy") << target << "T";
        // The target's text comes first: "lunch" and "call" give "lunch +call".
        QTest::newRow("merge schedules: joined with \" +\"")
            << "1" << true << day << ScheduleSlot{"lunch +call", "", "go"} << "T";
        // The target has no alarm of its own, so it takes the copied one. Both sides have a
        // message, so these are joined: "go" and "now" give "go +now".
        QTest::newRow("merge alarms: the copied alarm, messages joined")
            << "2" << true << day << ScheduleSlot{"lunch", "T/snd/bell.wav", "go +now"} << "T";
        // Two recordings are not joined: when the target already has one, a merge leaves it in
        // place.
        QTest::newRow("merge audio: the target's stays") << "3" << true << day << target << "T";
        QTest::newRow("merge all")
            << "0123" << true << QString("day" + test::NotesSep + "copy")
            << ScheduleSlot{"lunch +call", "T/snd/bell.wav", "go +now"} << "T";
    }

    void theFourKinds()
    {
        QFETCH(QString, digits);
        QFETCH(bool, merge);
        QFETCH(QString, wantNotes);
        QFETCH(ScheduleSlot, wantSlot);
        QFETCH(QString, wantAudio);
        test::WriteDay(dir(), D(2004, 3, 10), "copy", {"call", "T/snd/bell.wav", "now"});
        test::WriteDay(dir(), D(2004, 3, 20), "day", {"lunch", "", "go"});
        QVERIFY(test::writeFile(dir() + "03102004.wav", test::SourceWave));
        QVERIFY(test::writeFile(dir() + "03202004.wav", test::TargetWave));
        // One step of 10 days from 10 March lands exactly on the prepared target, 20 March.
        DuplicateRequest r = request(D(2004, 3, 10), 1, 10, DuplicateUnit::Days,
                                     merge ? DuplicateMethod::Merge : DuplicateMethod::Replace);
        r.kinds = KindChoice::fromDigits(digits);
        const DuplicateResult result = run(r);
        QCOMPARE(result.outcome, DuplicateResult::Outcome::Done);
        QCOMPARE(test::NotesOn(dir(), 2004, 3, 20), wantNotes);
        QCOMPARE(test::SlotOn(dir(), D(2004, 3, 20)), wantSlot);
        QCOMPARE(audioOn(2004, 3, 20), wantAudio == "S" ? test::SourceWave : test::TargetWave);
        // The source keeps its data.
        QCOMPARE(test::NotesOn(dir(), 2004, 3, 10), QStringLiteral("copy"));
        QCOMPARE(audioOn(2004, 3, 10), test::SourceWave);
    }

    void mergeRulesOfTheSlot()
    {
        // An alarm that is on stays; an empty copied message leaves the target's.
        test::WriteDay(dir(), D(2004, 3, 10), "", {"", "T/snd/bell.wav", ""});
        // The source brings an alarm but no message. The target's "T" is already an alarm, so it
        // wins over the copied wave path, and "own" is kept rather than emptied.
        test::WriteDay(dir(), D(2004, 3, 11), "", {"", "T", "own"});
        DuplicateRequest r = request(D(2004, 3, 10), 1, 1, DuplicateUnit::Days,
                                     DuplicateMethod::Merge);
        QCOMPARE(run(r).outcome, DuplicateResult::Outcome::Done);
        QCOMPARE(test::SlotOn(dir(), D(2004, 3, 11)), ScheduleSlot({"", "T", "own"}));
        // A copied empty text keeps the target's text.
        test::WriteDay(dir(), D(2004, 3, 12), "", {"keep", "", ""});
        // With an interval of 2 the same source now reaches 12 March and leaves the 11th out. That
        // target has no alarm yet, so here the wave path does come across.
        r.interval = 2;
        QCOMPARE(run(r).outcome, DuplicateResult::Outcome::Done);
        QCOMPARE(test::SlotOn(dir(), D(2004, 3, 12)), ScheduleSlot({"keep", "T/snd/bell.wav", ""}));
    }

    // Both runs replace with all four kinds ticked. A ticked kind that the source does not hold is
    // left out, so an empty source never clears what the target has.
    void kindsTheSourceLacksAreLeftAlone()
    {
        // No notes on the source: a replace keeps the target's notes.
        test::WriteDay(dir(), D(2004, 3, 10), "", {"call", "", ""});
        test::WriteDay(dir(), D(2004, 3, 11), "keep me", {"", "", ""});
        QCOMPARE(run(request(D(2004, 3, 10), 1, 1, DuplicateUnit::Days)).outcome,
                 DuplicateResult::Outcome::Done);
        QCOMPARE(test::NotesOn(dir(), 2004, 3, 11), QStringLiteral("keep me"));
        QCOMPARE(test::SlotOn(dir(), D(2004, 3, 11)).text, QStringLiteral("call"));
        // No schedule on the source: a replace keeps the target's schedule.
        test::WriteDay(dir(), D(2004, 3, 20), "notes only");
        test::WriteDay(dir(), D(2004, 3, 21), "", {"stay", "T", "x"});
        QCOMPARE(run(request(D(2004, 3, 20), 1, 1, DuplicateUnit::Days)).outcome,
                 DuplicateResult::Outcome::Done);
        QCOMPARE(test::SlotOn(dir(), D(2004, 3, 21)), ScheduleSlot({"stay", "T", "x"}));
        QCOMPARE(test::NotesOn(dir(), 2004, 3, 21), QStringLiteral("notes only"));
    }

    void monthNoteEveryTwoMonths()
    {
        writeMonthNote(2004, 11, "<C2>budget");
        // Data on an ordinary day of the same month, which must not travel with the month note.
        // The slot would give itself away by creating a schedule file for January 2005.
        test::WriteDay(dir(), D(2004, 11, 30), "last day", {"slot", "T", ""});
        // The month note's recording has 32 in the day's place of its file name.
        QVERIFY(test::writeFile(dir() + "11322004.wav", test::SourceWave));
        DuplicateRequest r = request(D(2004, 11, 1), 3, 2, DuplicateUnit::Days);
        r.day = NotesYear::MonthNote; // the unit becomes months
        r.byWeekday = true;           // ignored for the month note
        const DuplicateResult result = run(r);
        QCOMPARE(result.outcome, DuplicateResult::Outcome::Done);
        // Two months after November is month 13, that is January of the next year, so the copies
        // go into a different notes file from the source's.
        QCOMPARE(CopyDates(result), (QStringList{"2005-01", "2005-03", "2005-05"}));
        for (int month : {1, 3, 5}) {
            QCOMPARE(test::NotesOn(dir(), 2005, month, NotesYear::MonthNote),
                     QStringLiteral("<C2>budget"));
            QCOMPARE(audioOn(2005, month, 32), test::SourceWave);
            QCOMPARE(test::NotesOn(dir(), 2005, month, 1), QString());
        }
        QCOMPARE(test::NotesOn(dir(), 2005, 2, NotesYear::MonthNote), QString());
        // No schedule month was written for the month notes.
        QVERIFY(!QFile::exists(dir() + "012005.dat"));
    }

    void theQuestionOnCollidingData()
    {
        // The prompter has to exist before the run. It hands out its answers in the order they
        // were queued: button 0 merges, 1 replaces and 2 cancels.
        test::ScriptedPrompter prompter;
        test::WriteDay(dir(), D(2004, 3, 10), "copy", {"call", "", ""});
        test::WriteDay(dir(), D(2004, 3, 11), "first");
        test::WriteDay(dir(), D(2004, 3, 12), "", {"busy", "", ""});
        test::WriteDay(dir(), D(2004, 3, 13), "third");
        QVERIFY(test::writeFile(dir() + "03142004.wav",
                                test::TargetWave)); // audio not chosen: no collision
        // Five daily steps cover 11 to 15 March. Only the first three targets hold notes or a
        // schedule, the kinds chosen in the next line.
        DuplicateRequest r = request(D(2004, 3, 10), 5, 1, DuplicateUnit::Days, DuplicateMethod::Ask);
        r.kinds = KindChoice::fromDigits(QStringLiteral("01"));
        prompter.answer(0);       // 11th: merge
        prompter.answer(1);       // 12th: replace
        prompter.answer(0, true); // 13th: merge, "Stop Bugging Me!"
        const DuplicateResult result = run(r);
        QCOMPARE(result.outcome, DuplicateResult::Outcome::Done);
        // Three questions for five targets: the 14th and 15th were copied to without one.
        QCOMPARE(prompter.asked.size(), 3);
        const PromptRequest &first = prompter.asked.first();
        QCOMPARE(first.kind, PromptKind::OwnExistingData);
        QCOMPARE(first.title, QStringLiteral("Copying data into 3/11/04"));
        QCOMPARE(first.text, QStringLiteral("There is existing data (Notes) in the date you are "
                                            "copying to.  Please select the method of moving "
                                            "data to this new date."));
        QCOMPARE(first.checkBoxText, QStringLiteral("Stop Bugging Me!"));
        // Button 2 is Cancel, so accepting the default copies nothing.
        QCOMPARE(first.defaultButton, 2);
        // The text names the kind that collides on this very date: Notes for the 11th, Schedule
        // for the 12th.
        QVERIFY(prompter.asked.at(1).text.startsWith(
            QStringLiteral("There is existing data (Schedule) in the date")));
        QCOMPARE(test::NotesOn(dir(), 2004, 3, 11), "first" + test::NotesSep + "copy");
        QCOMPARE(test::SlotOn(dir(), D(2004, 3, 12)).text, QStringLiteral("call"));
        QCOMPARE(test::NotesOn(dir(), 2004, 3, 13), "third" + test::NotesSep + "copy");
        // The ticked box makes the choice permanent: 1 stands for merge. The cancel test below
        // expects 0, the value when nothing was remembered.
        QCOMPARE(AppSettings().actions.existingDataChoice, 1);
        // After "Stop Bugging Me!" the rest merge without asking; the 14th's
        // audio is no kind chosen and stays.
        QCOMPARE(test::NotesOn(dir(), 2004, 3, 14), QStringLiteral("copy"));
        QCOMPARE(audioOn(2004, 3, 14), test::TargetWave);
        // Index 3 is the copy on the 14th. It is a merge although nothing there collided, since
        // the remembered choice now holds for the rest of the walk.
        QCOMPARE(result.copies.at(3).mode, TransferMode::Merge);
        QCOMPARE(result.copies.at(1).mode, TransferMode::Replace);
    }

    void cancelInTheQuestionKeepsTheEarlierCopies()
    {
        test::ScriptedPrompter prompter;
        test::WriteDay(dir(), D(2004, 3, 10), "copy");
        // The 11th and 12th are empty and get their copies without a question, so the single
        // queued answer is used on the 13th.
        test::WriteDay(dir(), D(2004, 3, 13), "taken");
        prompter.answer(2); // "&Cancel"
        const DuplicateResult result =
            run(request(D(2004, 3, 10), 5, 1, DuplicateUnit::Days, DuplicateMethod::Ask));
        // A cancelled question gives Declined, while a stop mark gives Stopped. Both keep the
        // copies already made and count them against the number asked for.
        QCOMPARE(result.outcome, DuplicateResult::Outcome::Declined);
        QCOMPARE(result.text(), QStringLiteral("Stopped after 2 of 5 copies"));
        QCOMPARE(CopyDates(result), (QStringList{"2004-03-11", "2004-03-12"}));
        QCOMPARE(test::NotesOn(dir(), 2004, 3, 11), QStringLiteral("copy"));
        QCOMPARE(test::NotesOn(dir(), 2004, 3, 12), QStringLiteral("copy"));
        QCOMPARE(test::NotesOn(dir(), 2004, 3, 13), QStringLiteral("taken"));
        // Cancel ends the whole walk and does not merely skip the 13th, so the empty 14th gets
        // nothing.
        QCOMPARE(test::NotesOn(dir(), 2004, 3, 14), QString());
        QCOMPARE(AppSettings().actions.existingDataChoice, 0);
    }

    void aStopMarkEndsTheWalkCleanly()
    {
        test::WriteDay(dir(), D(2004, 1, 15), "copy", {"s", "T", ""});
        const OperationControl control;
        int asked = 0;
        // The question of the third copy sets the stop mark and answers merge;
        // that copy is made, the next is not.
        test::WriteDay(dir(), D(2004, 3, 15), "there");
        // This callback is asked in place of the prompt. 15 February is empty and is copied
        // without a question, so the first one comes at 15 March, the second copy. The stop mark
        // set here doesn't break off that copy; it takes effect before the next, which gives 2 of
        // 10.
        const DuplicateQuestion ask = [&](const QString &, const QString &) {
            ++asked;
            control.cancel();
            return MergeOrReplaceAnswer{TransferChoice::Merge, false};
        };
        const DuplicateResult result = run(
            request(D(2004, 1, 15), 10, 1, DuplicateUnit::Months, DuplicateMethod::Ask), ask,
            control);
        QCOMPARE(asked, 1);
        QCOMPARE(result.outcome, DuplicateResult::Outcome::Stopped);
        QCOMPARE(result.text(), QStringLiteral("Stopped after 2 of 10 copies"));
        QCOMPARE(CopyDates(result), (QStringList{"2004-02-15", "2004-03-15"}));
        QCOMPARE(test::SlotOn(dir(), D(2004, 2, 15)), ScheduleSlot({"s", "T", ""}));
        QCOMPARE(test::SlotOn(dir(), D(2004, 3, 15)), ScheduleSlot({"s", "T", ""}));
        QCOMPARE(test::NotesOn(dir(), 2004, 3, 15), "there" + test::NotesSep + "copy");
        // A schedule file for April would show that a further copy had been started after the
        // stop.
        QVERIFY(!QFile::exists(dir() + "042004.dat"));

        // A stop mark set before the walk copies nothing.
        const OperationControl stopped;
        stopped.cancel();
        const DuplicateResult none =
            run(request(D(2004, 1, 15), 3, 1, DuplicateUnit::Days), {}, stopped);
        QCOMPARE(none.outcome, DuplicateResult::Outcome::Stopped);
        QCOMPARE(none.text(), QStringLiteral("Stopped after 0 of 3 copies"));
        QVERIFY(none.copies.isEmpty());
    }

    void nothingToDuplicateIsSaid_data()
    {
        // Each row leads to a different sentence, so the user learns whether the day is empty, no
        // kind is ticked, or the two don't meet.
        QTest::addColumn<QString>("notes");
        QTest::addColumn<QString>("slot");
        QTest::addColumn<QString>("kinds");
        QTest::addColumn<bool>("monthNote");
        QTest::addColumn<QString>("want");
        QTest::newRow("empty day") << "" << "" << "0123" << false
                                   << "Nothing to duplicate: the day is empty";
        QTest::newRow("no kind ticked") << "n" << "s" << "" << false
                                        << "Nothing to duplicate: no kind of data is ticked";
        // The source has a slot text only, while 0 and 3 ask for notes and audio.
        QTest::newRow("none of the ticked kinds")
            << "" << "s" << "03" << false
            << "Nothing to duplicate: the day holds none of the ticked kinds";
        QTest::newRow("empty month note") << "" << "" << "03" << true
                                          << "Nothing to duplicate: the month note is empty";
    }
    void nothingToDuplicateIsSaid()
    {
        QFETCH(QString, notes);
        QFETCH(QString, slot);
        QFETCH(QString, kinds);
        QFETCH(bool, monthNote);
        QFETCH(QString, want);
        // Data on another day of the month must not make the source count as filled. It also puts
        // files into the directory, so the comparison below has contents to compare.
        test::WriteDay(dir(), D(2004, 3, 1), "elsewhere");
        if (!notes.isEmpty() || !slot.isEmpty())
            test::WriteDay(dir(), D(2004, 3, 10), notes, {slot, "", ""});
        // Names and bytes of all files are kept, so a changed, added or deleted file would fail
        // the last check.
        const QMap<QString, QByteArray> before = test::AllFiles(dir());
        DuplicateRequest r = request(D(2004, 3, 10), 3, 1, DuplicateUnit::Days);
        r.kinds = KindChoice::fromDigits(kinds);
        if (monthNote)
            r.day = NotesYear::MonthNote;
        const DuplicateResult result = run(r);
        // Having nothing to do has an outcome of its own, yet it counts as success.
        QCOMPARE(result.outcome, DuplicateResult::Outcome::NothingToDo);
        QVERIFY(result.succeeded());
        QCOMPARE(result.text(), want);
        QVERIFY(result.copies.isEmpty());
        QCOMPARE(test::AllFiles(dir()), before);
    }

    void mergingTwiceDoublesNothing()
    {
        // The source holds two notes, and the target on the 17th already has the first of them.
        // The merge therefore has to compare note by note, not the joined text as a whole.
        test::WriteDay(dir(), D(2004, 3, 10), "Pay rent" + test::NotesSep + "<C1>Gym",
                       {"Dentist", "", "Bring card"});
        test::WriteDay(dir(), D(2004, 3, 17), "Pay rent", {"Lunch", "", ""});
        const DuplicateRequest r =
            request(D(2004, 3, 10), 2, 1, DuplicateUnit::Weeks, DuplicateMethod::Merge);
        QCOMPARE(run(r).outcome, DuplicateResult::Outcome::Done);
        QCOMPARE(test::NotesOn(dir(), 2004, 3, 17), "Pay rent" + test::NotesSep + "<C1>Gym");
        // "Lunch" and "Dentist" are joined, but the target's message was empty, so "Bring card"
        // stands alone without a leading " +".
        QCOMPARE(test::SlotOn(dir(), D(2004, 3, 17)),
                 ScheduleSlot({"Lunch +Dentist", "", "Bring card"}));
        // The second run meets targets that already hold everything, both the merged 17th and the
        // 24th, which was empty at first. The files must stay the same byte for byte; a plain
        // append would give "Lunch +Dentist +Dentist".
        const QMap<QString, QByteArray> once = test::AllFiles(dir());
        QCOMPARE(run(r).outcome, DuplicateResult::Outcome::Done);
        QCOMPARE(test::AllFiles(dir()), once);
    }

    void alarmsIntoTheShownMonthReachItsFileAtOnce()
    {
        // The calendar's store shows March with a change not yet saved; the
        // duplicate writes it first and leaves March loaded and in its file.
        CalendarStore store;
        store.setDataDir(dir());
        // The test calls DuplicateDay() on its own store, since run() would open a new one that
        // knows nothing of the unsaved changes below.
        QVERIFY(store.SwitchNotesYear(2004));
        QVERIFY(store.SwitchScheduleMonth(3, 2004));
        store.setScheduleSlot(10, 7, 1, {"wake", "T", "up"});
        store.setNoteEntry(3, 1, "unsaved note elsewhere");
        DuplicateRequest r = request(D(2004, 3, 10), 3, 7, DuplicateUnit::Days);
        // Only alarms are copied, so the targets get "T" and "up" but not the text "wake".
        r.kinds = KindChoice::fromDigits(QStringLiteral("2"));
        const DuplicateResult result = DuplicateDay(store, r);
        QCOMPARE(result.outcome, DuplicateResult::Outcome::Done);
        // Loading into a separate object shows what is in the file, not what the store has in
        // memory. Steps of 7 days from the 10th give 17, 24 and 31.
        ScheduleMonth onDisk;
        QVERIFY(LoadScheduleMonth(dir(), 3, 2004, &onDisk));
        for (int day : {17, 24, 31})
            QCOMPARE(onDisk.slot(day, 7, 1), ScheduleSlot({"", "T", "up"}));
        QCOMPARE(store.scheduleMonth().month(), 3);
        QCOMPARE(store.scheduleMonth().slot(31, 7, 1).alarm, QStringLiteral("T"));
        // The unsaved note is on disk as well, although notes were not among the chosen kinds:
        // pending changes are written whatever is ticked.
        QCOMPARE(test::NotesOn(dir(), 2004, 3, 1), QStringLiteral("unsaved note elsewhere"));
    }

    void theYear9999Ends()
    {
        test::WriteDay(dir(), D(9999, 11, 20), "late");
        // 20 December is the last date that fits, so one copy of five is made. The outcome is
        // still Done, and reachedLastYear tells the caller why the number is smaller.
        const DuplicateResult result = run(request(D(9999, 11, 20), 5, 1, DuplicateUnit::Months));
        QCOMPARE(result.outcome, DuplicateResult::Outcome::Done);
        QVERIFY(result.reachedLastYear);
        QCOMPARE(CopyDates(result), QStringList{"9999-12-20"});
        QCOMPARE(test::NotesOn(dir(), 9999, 12, 20), QStringLiteral("late"));
    }

    void aReadOnlyStoreIsRefused()
    {
        test::WriteDay(dir(), D(2004, 3, 10), "copy");
        CalendarStore store;
        store.setDataDir(dir());
        // A read-only store is refused as a whole, with an outcome of its own, and the first
        // target stays empty.
        store.setReadOnly(QStringLiteral("held elsewhere"));
        const DuplicateResult result = DuplicateDay(store, request(D(2004, 3, 10), 2, 1, DuplicateUnit::Days));
        QCOMPARE(result.outcome, DuplicateResult::Outcome::Refused);
        QCOMPARE(test::NotesOn(dir(), 2004, 3, 11), QString());
    }

    void kindChoiceDigitsNamesAndSentence()
    {
        // fromDigits() is lenient: it passes over the unknown "x", and digits() gives the rest
        // back in ascending order whatever the input order.
        QCOMPARE(KindChoice::fromDigits(QStringLiteral("31x0")).digits(), QStringLiteral("013"));
        // In the sentence "and" appears only before audio, the last kind. A list that ends with
        // another kind has commas alone, as "notes, schedules" shows.
        QCOMPARE(KindChoice::fromDigits(QStringLiteral("023")).sentenceList(),
                 QStringLiteral("notes, alarms and audio"));
        QCOMPARE(KindChoice::fromDigits(QStringLiteral("01")).sentenceList(),
                 QStringLiteral("notes, schedules"));
        QCOMPARE(KindChoice::fromDigits(QStringLiteral("3")).sentenceList(), QStringLiteral("audio"));
        QCOMPARE(KindChoice::all().sentenceList(),
                 QStringLiteral("notes, schedules, alarms and audio"));
        KindChoice k;
        // fromNames() is strict where fromDigits() is not: a repeated name, an unknown name and an
        // empty string each make it return false.
        QVERIFY(KindChoice::fromNames(QStringLiteral("audio,notes"), &k));
        QCOMPARE(k.digits(), QStringLiteral("03"));
        QVERIFY(!KindChoice::fromNames(QStringLiteral("notes,notes"), &k));
        QVERIFY(!KindChoice::fromNames(QStringLiteral("notes,memo"), &k));
        QVERIFY(!KindChoice::fromNames(QString(), &k));
    }
};

// The moc file is included below because the Q_OBJECT class is defined in this source file; its
// generated code needs to see the class definition. Qt Test finds the test functions through that
// meta-object.
TELLARO_CORE_TEST_MAIN(TestDuplicateDay)
#include "tst_duplicateday.moc"
