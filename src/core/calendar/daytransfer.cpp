/*
 * Moves one day's notes, schedule slots and audio file to another day, or clears them. A DayCopy
 * is a snapshot of what the CalendarStore has loaded; TransferDay later combines it with the
 * target through MergeNotes and TransferSlot, and ClearDayData uses the same slot walk with blank
 * slots. Notes and schedule change in the store's memory first, then the schedule month is
 * written, then the audio file is handled, so a disk failure is reported without undoing the
 * memory changes. TransferDay refuses a target year that is not loaded, while ClearDayData skips
 * the parts it cannot reach.
 */
#include "core/calendar/daytransfer.h"

#include "core/store/datafile.h"
#include "core/store/daydatakinds.h"
#include "core/store/notesyear.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QRegularExpression>
#include <QSet>

#include <functional>

namespace tellaro {

namespace {

// The size daySlots must have before DayCopy::slot() reads from it.
constexpr int kSlots = ScheduleMonth::Hours * ScheduleMonth::Quarters;

// Hours count from 1 and quarters from 0: hour 1 quarter 0 is index 0, and with 4 quarters hour 9
// quarter 1 is 8 * 4 + 1 = 33. Nothing is checked here, so callers must stay in range.
int SlotIndex(int hour, int quarter)
{
    return (hour - 1) * ScheduleMonth::Quarters + quarter;
}

QString Tr(const char *text)
{
    return QCoreApplication::translate("tellaro::DayTransfer", text);
}

FileError ErrorAt(const QString &path, const QString &reason)
{
    FileError e;
    e.path = path;
    e.reason = reason;
    return e;
}

// The return value speaks for the notes year alone; the schedule month is answered through
// scheduleLoaded, which must not be null. Either can be loaded without the other.
bool IsLoaded(const CalendarStore &store, int month, int year, bool *scheduleLoaded)
{
    *scheduleLoaded = store.hasScheduleMonth() && store.scheduleMonth().month() == month &&
                      store.scheduleMonth().year() == year;
    return store.hasNotesYear() && store.notesYear().year() == year;
}

// A note's words: without its status marker and the blanks around them.
QString NoteWords(const QString &note)
{
    // A marker is four characters, "<C", any one character and ">", so "<C1> Dentist" gives
    // "Dentist". The size test keeps at(3) inside the string.
    const bool marked =
        note.size() >= 4 && note.startsWith(QLatin1String("<C")) && note.at(3) == QLatin1Char('>');
    return (marked ? note.mid(4) : note).trimmed();
}

// The slot a transfer leaves: the chosen fields replaced or merged, the
// others as the target has them.
ScheduleSlot TransferSlot(const ScheduleSlot &target, const ScheduleSlot &copied, TransferMode mode,
                          const TransferParts &parts)
{
    // Both modes first produce a complete slot; the part flags then decide which of its fields
    // reach the target.
    const ScheduleSlot taken =
        mode == TransferMode::Replace ? copied : MergeSlot(target, copied, parts.slotJoin);
    ScheduleSlot slot = target;
    if (parts.scheduleTexts)
        slot.text = taken.text;
    // One flag governs both fields, so a transfer of texts alone leaves the target's alarm and
    // message as they are.
    if (parts.alarms) {
        slot.alarm = taken.alarm;
        slot.message = taken.message;
    }
    return slot;
}

// Sets each slot of day to what a transfer of incoming(hour, quarter) leaves;
// true when any slot changed.
bool TransferDaySlots(ScheduleMonth &schedule, int day,
                      const std::function<ScheduleSlot(int, int)> &incoming, TransferMode mode,
                      const TransferParts &parts)
{
    bool changed = false;
    for (int h = 1; h <= ScheduleMonth::Hours; ++h) {
        for (int q = 0; q < ScheduleMonth::Quarters; ++q) {
            const ScheduleSlot old = schedule.slot(day, h, q);
            const ScheduleSlot slot = TransferSlot(old, incoming(h, q), mode, parts);
            // Writing just the slots that differ keeps the result false for a transfer without
            // effect, and the callers then skip both markChanged() and the file write.
            if (slot != old) {
                schedule.setSlot(day, h, q, slot);
                changed = true;
            }
        }
    }
    return changed;
}

QString AudioPath(const CalendarStore &store, int day, int month, int year)
{
    // AudioNoteFileName takes the month before the day, the reverse of the functions here.
    return ResolveDataFile(store.dataDir(), AudioNoteFileName(month, day, year));
}

// True when the target day holds exactly what the copy would write.
bool CopyEqualsDay(const CalendarStore &store, const DayCopy &copy, int day, int month,
                   const TransferParts &parts)
{
    if (parts.notes && store.notesYear().entry(month, day) != copy.notes)
        return false;
    if (!copy.hasSchedule || !parts.schedule())
        return true;
    // Slots are compared whole even when only texts or only alarms are chosen. A difference in a
    // field not chosen merely lets the transfer go on, and TransferSlot then leaves that field
    // alone.
    for (int h = 1; h <= ScheduleMonth::Hours; ++h)
        for (int q = 0; q < ScheduleMonth::Quarters; ++q)
            if (store.scheduleMonth().slot(day, h, q) != copy.slot(h, q))
                return false;
    return true;
}

} // namespace

ScheduleSlot DayCopy::slot(int hour, int quarter) const
{
    // A bad hour or quarter gives a blank slot, and so does a daySlots of the wrong size, since
    // the members are public and can be filled by hand.
    if (!hasSchedule || hour < 1 || hour > ScheduleMonth::Hours || quarter < 0 ||
        quarter >= ScheduleMonth::Quarters || daySlots.size() != std::size_t(kSlots))
        return {};
    return daySlots[std::size_t(SlotIndex(hour, quarter))];
}

DayCopy CopyDay(const CalendarStore &store, int day, int month, int year)
{
    // The date is kept even when nothing is loaded, because TransferDay finds the source's audio
    // file by it.
    DayCopy copy;
    copy.year = year;
    copy.month = month;
    copy.day = day;
    bool scheduleLoaded = false;
    if (IsLoaded(store, month, year, &scheduleLoaded))
        copy.notes = store.notesYear().entry(month, day);
    // The month note, day 32, has notes but no slots: hasSchedule stays false and a transfer from
    // it leaves the target's schedule alone.
    if (day >= 1 && day <= ScheduleMonth::Days && scheduleLoaded) {
        copy.hasSchedule = true;
        copy.daySlots.resize(kSlots);
        for (int h = 1; h <= ScheduleMonth::Hours; ++h)
            for (int q = 0; q < ScheduleMonth::Quarters; ++q)
                copy.daySlots[std::size_t(SlotIndex(h, q))] = store.scheduleMonth().slot(day, h, q);
    }
    return copy;
}

// Notes are compared by their words but appended as they came, marker included. A target holding
// "Dentist" that is given "<C1>Dentist" and "Pay rent" gains just "Pay rent".
QString MergeNotes(const QString &target, const QString &added)
{
    if (added.isEmpty())
        return target;
    const QString separator = NoteSeparator();
    // Splitting an empty entry would give one empty note, and the result would then begin with a
    // separator.
    QStringList notes = target.isEmpty() ? QStringList() : target.split(separator);
    QSet<QString> held;
    for (const QString &note : std::as_const(notes))
        held.insert(NoteWords(note));
    for (const QString &note : added.split(separator)) {
        const QString words = NoteWords(note);
        if (words.isEmpty() || held.contains(words))
            continue;
        // Remembering the words here also drops repeats within added itself.
        held.insert(words);
        notes.append(note);
    }
    return notes.join(separator);
}

// Only a whole part counts as already held. With join " + ", adding "Pay rent" to "Dentist + Pay
// rent" changes nothing, while adding "rent" gives "Dentist + Pay rent + rent".
QString MergeText(const QString &target, const QString &added, const QString &join)
{
    const QString words = added.trimmed();
    if (words.isEmpty())
        return target;
    if (target.isEmpty())
        return added;
    if (target.trimmed() == words)
        return target;
    // The two-character break comes first in the pattern so that it counts as one break, not two.
    static const QRegularExpression lineBreak(QStringLiteral("\r\n|\r|\n"));
    for (const QString &line : target.split(lineBreak)) {
        // An empty join cannot separate parts, so the line is then compared whole.
        const QStringList parts = join.isEmpty() ? QStringList{line} : line.split(join);
        for (const QString &part : parts)
            if (part.trimmed() == words)
                return target;
    }
    return target + join + added;
}

ScheduleSlot MergeSlot(const ScheduleSlot &target, const ScheduleSlot &copied, const QString &join)
{
    ScheduleSlot merged;
    // Text and message are merged independently of the alarm, so a target that keeps its own alarm
    // can still gain the copied message.
    merged.text = MergeText(target.text, copied.text, join);
    merged.message = MergeText(target.message, copied.message, join);
    // An alarm that is on stays, with its own wave: a merge never turns one off.
    merged.alarm = target.alarmOn() ? target.alarm : copied.alarm;
    return merged;
}

bool CopyAudioFile(const QString &from, const QString &to, FileError *error)
{
    return CopyDataFile(from, to, FileSharing::Private, error);
}

bool TransferDay(CalendarStore &store, const DayCopy &copy, int day, int month, int year,
                 TransferMode mode, TransferOutcome *outcome, FileError *error)
{
    return TransferDay(store, copy, day, month, year, mode, TransferParts(), outcome, error);
}

bool TransferDay(CalendarStore &store, const DayCopy &copy, int day, int month, int year,
                 TransferMode mode, const TransferParts &parts, TransferOutcome *outcome,
                 FileError *error)
{
    TransferOutcome done;
    // Cleared before the first return, so a caller reusing its outcome never reads the result of
    // an earlier call.
    if (outcome)
        *outcome = done;
    bool scheduleLoaded = false;
    if (copy.isEmpty() || !IsLoaded(store, month, year, &scheduleLoaded)) {
        if (error)
            *error = ErrorAt(store.dataDir(), Tr("the day to copy to is not loaded"));
        return false;
    }
    // A day pasted onto itself is skipped only while it still equals the copy. If it was edited
    // after copying, the transfer runs, and a replace brings the copied state back.
    const bool sameDay = copy.day == day && copy.month == month && copy.year == year;
    if (sameDay && CopyEqualsDay(store, copy, day, month, parts))
        return true;

    // Notes.
    const QString target = store.notesYear().entry(month, day);
    // Starting from the target's own entry makes the comparison below find no change when notes
    // are not chosen.
    QString notes = parts.notes ? copy.notes : target;
    if (parts.notes && mode == TransferMode::Merge)
        notes = MergeNotes(target, copy.notes);
    if (notes != target) {
        store.notesYear().setEntry(month, day, notes);
        done.notesChanged = true;
    }

    // Schedule: only a day of the loaded month takes one, and only from a day.
    if (parts.schedule() && copy.hasSchedule && day >= 1 && day <= ScheduleMonth::Days &&
        scheduleLoaded) {
        done.scheduleChanged = TransferDaySlots(
            store.scheduleMonth(), day, [&copy](int h, int q) { return copy.slot(h, q); }, mode,
            parts);
    }
    // Flagged before the write, so the change in memory is recorded even if saving the month
    // fails.
    if (done.notesChanged || done.scheduleChanged)
        store.markChanged();

    bool ok = true;
    FileError failure;
    if (done.scheduleChanged && parts.writeScheduleAtOnce && !store.saveScheduleMonth(&failure))
        ok = false;

    // Audio, as the source's file exists now.
    const QString from = AudioPath(store, copy.day, copy.month, copy.year);
    const QString to = AudioPath(store, day, month, year);
    const bool targetHasAudio = QFileInfo::exists(to);
    // canonicalFilePath() resolves links, which catches two paths to one file. It is empty for a
    // target that does not exist, so that target still counts as different from the existing
    // source.
    if (parts.audio && QFileInfo::exists(from) &&
        !(mode == TransferMode::Merge && targetHasAudio) &&
        QFileInfo(from).canonicalFilePath() != QFileInfo(to).canonicalFilePath()) {
        FileError audioError;
        if (CopyAudioFile(from, to, &audioError)) {
            done.audioChanged = true;
        } else if (ok) {
            // The first failure is the one reported; an earlier schedule error is not overwritten.
            ok = false;
            failure = audioError;
        }
    }
    if (done.audioChanged)
        store.markChanged();
    // Filled in on failure too, so the caller can see which parts did change.
    if (outcome)
        *outcome = done;
    if (!ok && error)
        *error = failure;
    return ok;
}

bool DeleteDayData(CalendarStore &store, int day, int month, int year,
                   const std::function<void(const QString &path)> &releaseAudio,
                   TransferOutcome *outcome, FileError *error)
{
    return ClearDayData(store, day, month, year, TransferParts(), releaseAudio, outcome, error);
}

bool ClearDayData(CalendarStore &store, int day, int month, int year, const TransferParts &parts,
                  const std::function<void(const QString &path)> &releaseAudio,
                  TransferOutcome *outcome, FileError *error)
{
    TransferOutcome done;
    bool scheduleLoaded = false;
    const bool notesLoaded = IsLoaded(store, month, year, &scheduleLoaded);
    // An entry that is already empty is left alone, so clearing a blank day does not mark the
    // store as changed.
    if (parts.notes && notesLoaded && !store.notesYear().entry(month, day).isEmpty()) {
        store.notesYear().setEntry(month, day, QString());
        done.notesChanged = true;
    }
    if (parts.schedule() && scheduleLoaded && day >= 1 && day <= ScheduleMonth::Days) {
        // Clearing is a replace with blank slots, and parts still limits which fields are blanked.
        done.scheduleChanged = TransferDaySlots(
            store.scheduleMonth(), day, [](int, int) { return ScheduleSlot(); },
            TransferMode::Replace, parts);
    }
    if (done.notesChanged || done.scheduleChanged)
        store.markChanged();

    bool ok = true;
    FileError failure;
    if (done.scheduleChanged && parts.writeScheduleAtOnce && !store.saveScheduleMonth(&failure))
        ok = false;

    const QString audio = AudioPath(store, day, month, year);
    if (parts.audio && QFileInfo::exists(audio)) {
        // The release must come before the removal, as Windows can refuse to delete a file that is
        // still open. An empty std::function would throw when called, hence the test.
        if (releaseAudio)
            releaseAudio(audio);
        FileError audioError;
        if (RemoveDataFile(audio, &audioError)) {
            done.audioChanged = true;
            store.markChanged();
        } else if (ok) {
            ok = false;
            failure = audioError;
        }
    }
    if (outcome)
        *outcome = done;
    if (!ok && error)
        *error = failure;
    return ok;
}

} // namespace tellaro
