/*
 * Copies the notes, schedule, alarms and audio of one day, or one month note, to a series of later
 * dates at a fixed interval. The target dates are worked out first as a list of steps, and then
 * one loop brings each target's year and month into the store, settles whether to merge or
 * replace, and transfers the source. The source is read once, before the loop, and the chosen
 * method is carried from step to step so that a remembered answer holds for the rest. A failure, a
 * stop or a cancelled question ends the loop early, but control still reaches the final restore,
 * which the copies already made depend on.
 */
#include "core/operations/duplicateday.h"
#include "core/store/storestep.h"

#include "core/operations/storewalk_p.h"
#include "core/store/calendarstore.h"
#include "core/store/datafile.h"
#include "core/store/daydatakinds.h"
#include "core/store/notesyear.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace tellaro {

namespace {

QString Tr(const char *text)
{
    return QCoreApplication::translate("tellaro::DuplicateDay", text);
}

// The first `weekday` (1 Monday .. 7 Sunday) of a month.
QDate FirstWeekdayOf(int year, int month, int weekday)
{
    const QDate first(year, month, 1);
    // Adding 7 before the remainder keeps the offset in 0..6 when the month starts later in the
    // week than the weekday wanted. For a Monday (1) in a month starting on Thursday (4), (1 - 4 +
    // 7) % 7 = 4, which gives the 5th.
    return first.addDays((weekday - first.dayOfWeek() + 7) % 7);
}

// An invalid date counts as past the end, so date arithmetic that leaves the valid range stops a
// walk in the same way as a year that is too late.
bool PastLastYear(const QDate &date)
{
    return !date.isValid() || date.year() > LastDataYear;
}

// A schedule whose slots are all empty counts as none, so it is neither copied nor able to raise a
// conflict question at the target.
bool SourceHasSchedule(const DayCopy &copy)
{
    if (!copy.hasSchedule)
        return false;
    for (const ScheduleSlot &slot : copy.daySlots) {
        if (!slot.isEmpty())
            return true;
    }
    return false;
}

// What each copy carries: the kinds asked for that the source holds (audio
// is looked for at each copy).
TransferParts CopiedParts(const DuplicateRequest &request, const DayCopy &source, bool monthNote)
{
    // Notes and schedule are narrowed to what the source really holds, while audio only records
    // that the kind was ticked. Callers must therefore test for the audio file themselves. A month
    // note never carries a schedule or alarms.
    TransferParts parts;
    parts.notes = request.kinds.notes && !source.notes.isEmpty();
    const bool sourceSchedule = !monthNote && SourceHasSchedule(source);
    parts.scheduleTexts = request.kinds.schedules && sourceSchedule;
    parts.alarms = request.kinds.alarms && sourceSchedule;
    parts.audio = request.kinds.audio;
    parts.slotJoin = QStringLiteral(" +");
    parts.writeScheduleAtOnce = false; // each month is written when the walk leaves it
    return parts;
}

// How the copy into day of c goes in: as *method says, or, for Ask, as the
// question answers when the date holds data the copy would meet; a
// remembered answer becomes *method. False when the question was cancelled.
bool ChooseCopyMode(CalendarStore &store, const TransferParts &parts, const QString &sourceAudio,
                    int day, const QDate &c, const QString &dateText, const DuplicateQuestion &ask,
                    DuplicateMethod *method, TransferMode *mode)
{
    *mode = *method == DuplicateMethod::Merge ? TransferMode::Merge : TransferMode::Replace;
    if (*method != DuplicateMethod::Ask)
        return true;
    // Cleared before the target is examined, because the question below quotes keptKindsText and
    // must not name kinds left from an earlier date.
    store.clearKeptKindsText();
    const int held = store.DayDataKinds(day, c.month(), c.year());
    // A kind conflicts only when it is both being copied and already present at the target.
    // Existing notes raise no question when only the schedule is copied, and ticked audio counts
    // only if the source file exists. Without a conflict the mode stays Replace.
    const bool conflict = (parts.notes && (held & KindNotes)) ||
                          (parts.schedule() && (held & KindSchedule)) ||
                          (parts.audio && (held & KindAudio) && QFileInfo::exists(sourceAudio));
    if (!conflict)
        return true;
    const QString caption = Tr("Copying data into ") + dateText;
    const QString text = Tr("There is existing data ") + store.keptKindsText() +
                         Tr(" in the date you are copying to.  Please select the "
                            "method of moving data to this new date.");
    const MergeOrReplaceAnswer answer =
        ask ? ask(caption, text) : AskDuplicateConflict(caption, text);
    if (answer.choice == TransferChoice::Cancel)
        return false;
    *mode = answer.choice == TransferChoice::Merge ? TransferMode::Merge : TransferMode::Replace;
    // The caller's method stops being Ask here, so later calls return before looking at the
    // target.
    if (answer.remembered)
        *method = *mode == TransferMode::Merge ? DuplicateMethod::Merge : DuplicateMethod::Replace;
    return true;
}

// What a copy changed, shown as the walk's progress.
void ReportCopy(const OperationControl &control, const DuplicateCopy &copy, const QString &dateText,
                int i, int count)
{
    // One copy may send up to three reports with the same i, and sends none when it changed
    // nothing.
    if (copy.changed.notesChanged)
        control.report(Tr("Copying notes to - ") + dateText, i, count);
    if (copy.changed.scheduleChanged)
        control.report(Tr("Copying schedule to - ") + dateText, i, count);
    if (copy.changed.audioChanged)
        control.report(Tr("Copying audio file to - ") + dateText, i, count);
}

} // namespace

// By weekday, a date keeps its place in the month, such as the fifth Monday. From Monday 29
// January 2024, n = 1 + 28 / 7 = 5; February has no fifth Monday, so the step lands on the 26th
// with copies false and carry 1. From there n = 1 + 3 + 1 = 5 again, March fails likewise on the
// 25th, and April gives the 29th as a real copy. Without carry the walk would slip to fourth
// Mondays for good.
DuplicateStep NextDuplicateStep(const QDate &date, int carry, int interval, DuplicateUnit unit,
                                bool byWeekday)
{
    DuplicateStep step;
    if (!byWeekday || unit != DuplicateUnit::Months) {
        switch (unit) {
        case DuplicateUnit::Days:
            step.date = date.addDays(interval);
            break;
        case DuplicateUnit::Weeks:
            // Widened before multiplying, so a large interval does not overflow int.
            step.date = date.addDays(7 * qint64(interval));
            break;
        case DuplicateUnit::Months:
            step.date = date.addMonths(interval);
            break;
        case DuplicateUnit::Quarters:
            step.date = date.addMonths(3 * interval);
            break;
        case DuplicateUnit::Years:
            step.date = date.addYears(interval);
            break;
        }
        return step;
    }
    const int weekday = date.dayOfWeek();
    const int n =
        1 + int(FirstWeekdayOf(date.year(), date.month(), weekday).daysTo(date) / 7) + carry;
    // addMonths shortens the day to fit the month, so this always falls in the intended month;
    // only its month and year are used from here on.
    const QDate moved = date.addMonths(interval);
    // Checked before the weekday search, which needs a valid year and month.
    if (PastLastYear(moved)) {
        step.date = moved;
        return step;
    }
    const QDate target =
        FirstWeekdayOf(moved.year(), moved.month(), weekday).addDays(7 * qint64(n - 1));
    if (target.month() != moved.month() || target.year() != moved.year()) {
        // That month has no n-th such weekday: its last one, and nothing copied.
        step.date = target.addDays(-7);
        step.carry = 1;
        step.copies = false;
    } else {
        step.date = target;
    }
    return step;
}

// Each step starts from the previous one, not from start, so a monthly walk from 31 January 2024
// goes to 29 February and then 29 March. Steps that copy nothing use up count as well. The list is
// shorter than count when the next date would pass the last year.
QList<DuplicateStep> DuplicateWalk(const QDate &start, int count, int interval, DuplicateUnit unit,
                                   bool byWeekday)
{
    QList<DuplicateStep> steps;
    DuplicateStep at{start, 0, true};
    for (int i = 0; i < count; ++i) {
        at = NextDuplicateStep(at.date, at.carry, interval, unit, byWeekday);
        if (PastLastYear(at.date))
            break;
        steps << at;
    }
    return steps;
}

MergeOrReplaceAnswer AskDuplicateConflict(const QString &caption, const QString &text)
{
    return AskMergeOrReplaceRemembered(caption, text, true, 2);
}

DuplicateResult::DuplicateResult()
{
    // Refused is the starting value that DuplicateDay turns into Done only at its very end, so a
    // path that returns early cannot pass for a success.
    outcome = Outcome::Refused;
    unitOne = Tr("copy");
    unitMany = Tr("copies");
    verb = Tr("duplicate");
}

namespace {

QString SourceText(const DuplicateRequest &request, const QDate &date)
{
    return request.day == NotesYear::MonthNote ? JournalMonthText(date.month(), date.year())
                                               : JournalDayText(date);
}

} // namespace

DuplicateResult DuplicateDay(CalendarStore &store, const DuplicateRequest &request,
                             const DuplicateQuestion &ask, const OperationControl &control)
{
    DuplicateResult result;
    result.total = request.count;
    const bool monthNote = request.day == NotesYear::MonthNote;
    // A month note has no day of its own, so the 1st stands in to give a valid date to step from.
    const QDate sourceDate(request.year, request.month, monthNote ? 1 : request.day);
    if (store.isReadOnly()) {
        result.setRefused(Tr("The calendar is open read-only, so nothing was copied."));
        return result;
    }
    if (!sourceDate.isValid() || request.count < 1 || request.interval < 1) {
        result.setRefused(Tr("Nothing was copied: the day, count or interval is not valid."));
        return result;
    }
    if (!request.kinds.any()) {
        result.setNothingToDo(Tr("no kind of data is ticked"));
        return result;
    }

    // A month note can only move by whole months, whatever unit was requested, and the weekday
    // rule does not apply to it.
    const DuplicateUnit unit = monthNote ? DuplicateUnit::Months : request.unit;
    const bool byWeekday = !monthNote && unit == DuplicateUnit::Months && request.byWeekday;
    StoreStep step(store, request.count == 1
                              ? QStringLiteral("Duplicate %1").arg(SourceText(request, sourceDate))
                              : QStringLiteral("Duplicate %1, %2 copies")
                                    .arg(SourceText(request, sourceDate))
                                    .arg(request.count));
    StoreWalk walk(store);
    bool ended = false; // by a failure, a stop or a "&Cancel"
    auto fail = [&result, &ended](const FileError &error) {
        result.setFailed(error);
        ended = true;
    };

    // The source as its files hold it (what was loaded is written first).
    FileError error;
    DayCopy source;
    if (!walk.year(request.year, &error) ||
        (!monthNote && !walk.month(request.month, request.year, &error))) {
        fail(error);
    } else {
        // Taken as a separate copy while the source month is loaded, since the walk then moves the
        // store on to other months.
        source = CopyDay(store, request.day, request.month, request.year);
    }
    const QString sourceAudio = ResolveDataFile(
        store.dataDir(), AudioNoteFileName(request.month, request.day, request.year));

    const TransferParts parts = CopiedParts(request, source, monthNote);
    const bool sourceAudioThere = parts.audio && QFileInfo::exists(sourceAudio);
    if (!ended && !parts.notes && !parts.schedule() && !sourceAudioThere) {
        // Looks at all the source holds, ticked or not, only to choose between "empty" and "none
        // of the ticked kinds" in the message.
        const bool empty =
            source.notes.isEmpty() && !SourceHasSchedule(source) && !QFileInfo::exists(sourceAudio);
        result.setNothingToDo(
            empty ? (monthNote ? Tr("the month note is empty") : Tr("the day is empty"))
                  : (monthNote ? Tr("the month holds none of the ticked kinds")
                               : Tr("the day holds none of the ticked kinds")));
        ended = true;
    }

    // A local copy, because a remembered answer overwrites it and the request is const.
    DuplicateMethod method = request.method;
    const QList<DuplicateStep> steps =
        DuplicateWalk(sourceDate, request.count, request.interval, unit, byWeekday);
    int i = 0;
    for (const DuplicateStep &at : steps) {
        if (ended)
            break;
        // Tested only between steps, so a stop never cuts a single copy in half.
        if (control.isCancelled()) {
            result.outcome = DuplicateResult::Outcome::Stopped;
            ended = true;
            break;
        }
        // Counted before the work, while result.done follows only once the step is complete; a
        // failed step is thus left out of done.
        ++i;
        if (!at.copies) {
            result.skipped << at.date;
            result.done = i;
            control.report(Tr("No copy in ") +
                               TransferDateText(32, at.date.month(), at.date.year()),
                           i, request.count);
            continue;
        }
        const QDate c = at.date;
        const int day = monthNote ? NotesYear::MonthNote : c.day();
        const QString dateText = TransferDateText(day, c.month(), c.year());
        // The target must be loaded before ChooseCopyMode asks the store what the date holds. A
        // month note needs only the year.
        if (!walk.year(c.year(), &error) ||
            (!monthNote && !walk.month(c.month(), c.year(), &error))) {
            fail(error);
            break;
        }

        TransferMode mode;
        if (!ChooseCopyMode(store, parts, sourceAudio, day, c, dateText, ask, &method, &mode)) {
            result.outcome = DuplicateResult::Outcome::Declined;
            ended = true;
            break;
        }

        DuplicateCopy copy;
        copy.date = c;
        copy.monthNote = monthNote;
        copy.mode = mode;
        const bool ok = TransferDay(store, source, day, c.month(), c.year(), mode, parts,
                                    &copy.changed, &error);
        // Added even when the transfer failed, so that whatever it changed before the error is
        // still listed.
        result.copies << copy;
        ReportCopy(control, copy, dateText, i, request.count);
        if (!ok) {
            fail(error);
            break;
        }
        result.done = i;
    }

    // The walk stopped short at the last year the files can hold.
    if (!ended && i == steps.size() && steps.size() < request.count) {
        // Reached only when every step ran and there were fewer than requested. With no steps at
        // all, i and the size are both 0, so a source already too late for a first copy is
        // reported here too.
        result.reachedLastYear = true;
        result.summary = Tr("Finished after %1: the next copy would fall after the year %2")
                             .arg(result.progressText())
                             .arg(LastDataYear);
    }

    // Every copy goes to its file now, whatever ended the walk.
    FileError restoreError;
    // The restore must stay the first operand, or it would be skipped after a failure. Its own
    // error is reported only if nothing failed before, which keeps the first cause, but it does
    // override a stop or a cancelled question.
    if (!walk.restore(&restoreError) && result.outcome != DuplicateResult::Outcome::Failed)
        fail(restoreError);
    // Only an outcome still at its starting value becomes Done, so Stopped, Declined and Failed
    // remain as set.
    if (!ended && result.outcome == DuplicateResult::Outcome::Refused)
        result.outcome = DuplicateResult::Outcome::Done;
    return result;
}

} // namespace tellaro
