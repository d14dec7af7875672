#pragma once

#include "core/platform/fileerror.h"
#include "core/store/calendarstore.h"

#include <QString>
#include <functional>
#include <vector>

namespace tellaro {

// What a copy of a day carries: its whole notes entry (all notes, status
// markers included) and, for days 1 to 31, its 24 x 4 schedule slots. The
// audio note is not carried: a transfer copies the source date's wave file as
// it exists at that moment (so a copy whose audio was deleted since pastes
// none).
struct DayCopy
{
    int year = 0;
    int month = 0;
    int day = 0; // 1..31, 32 the month note; 0 when nothing is copied
    QString notes;
    bool hasSchedule = false;
    std::vector<ScheduleSlot> daySlots; // hour 1..24 x quarter 0..3, when hasSchedule

    bool isEmpty() const { return day == 0; }
    ScheduleSlot slot(int hour, int quarter) const;
};

// A copy of (day, month, year). The caller has that year and month loaded in
// the store; a year or month that is not loaded contributes nothing.
DayCopy CopyDay(const CalendarStore &store, int day, int month, int year);

enum class TransferMode { Replace, Merge };

// Which parts of a day a transfer or a clear touches, and how a merge joins
// texts. Every part is on by default, as paste, drop and delete want it; the
// duplicate and the range delete choose their kinds.
struct TransferParts
{
    bool notes = true;         // the notes entry (or the month note)
    bool scheduleTexts = true; // field 1 of each slot
    bool alarms = true;        // fields 2 and 3 of each slot (alarm with its wave, message)
    bool audio = true;         // the wave file
    // What a merge puts between a target's and a copied slot text (fields 1 and 3).
    QString slotJoin = QStringLiteral(" + ");
    // Write a changed schedule month to its file at once (so the alarm check
    // sees it). A walk that saves each month as it leaves it turns this off.
    bool writeScheduleAtOnce = true;

    bool schedule() const { return scheduleTexts || alarms; }
};

// What a transfer or a delete changed.
struct TransferOutcome
{
    bool notesChanged = false;
    bool scheduleChanged = false;
    bool audioChanged = false;

    bool anything() const { return notesChanged || scheduleChanged || audioChanged; }
};

// Writes copy into the day (day, month, year), which the caller has loaded in
// the store:
// - Replace: the notes entry becomes the copied one; for a target day 1 to 31
//   and a copy with a schedule, every slot becomes the copied slot.
// - Merge: the copied notes become further notes of the target (MergeNotes);
//   schedule fields 1 and 3 become target + " + " + copied when both are not
//   empty, the copied text when only it is, and stay when the target already
//   holds the copied text (MergeText); the alarm field stays while the
//   target's alarm is on and takes the copied one otherwise.
// - Audio: when the source date's wave file exists it is copied over the
//   target's (written to a temporary file and renamed, so a failed copy leaves
//   the target's as it was). A merge keeps a target's existing audio note, and
//   a file is never copied onto itself.
// A copy of the target day that equals its present data changes nothing. When
// the schedule changed the month file is written at once, so the alarm check,
// which reads the file, sees the new alarms. Notes and schedule change in
// memory even when the audio copy or that write fails; false with *error
// (path and reason) then.
bool TransferDay(CalendarStore &store, const DayCopy &copy, int day, int month, int year,
                 TransferMode mode, TransferOutcome *outcome = nullptr, FileError *error = nullptr);
// The same for the parts chosen: notes only when parts.notes; of each slot
// field 1 only when parts.scheduleTexts and fields 2 and 3 only when
// parts.alarms (a replace sets the chosen fields to the copied ones, a merge
// merges them as above, joined with parts.slotJoin); the wave file only when
// parts.audio.
bool TransferDay(CalendarStore &store, const DayCopy &copy, int day, int month, int year,
                 TransferMode mode, const TransferParts &parts, TransferOutcome *outcome = nullptr,
                 FileError *error = nullptr);

// Empties the notes entry of (day, month, year), for days 1 to 31 every slot
// of its schedule, and deletes its wave file. releaseAudio (when set) is
// called with the wave file's path before it is deleted, so a window playing
// it lets it go. When the schedule changed the month file is written at once
// (alarms). Notes and schedule are cleared even when the wave file cannot be
// deleted or the month cannot be written; false with *error then.
bool DeleteDayData(CalendarStore &store, int day, int month, int year,
                   const std::function<void(const QString &path)> &releaseAudio = {},
                   TransferOutcome *outcome = nullptr, FileError *error = nullptr);
// DeleteDayData for the parts chosen: the notes entry (parts.notes), field 1
// (parts.scheduleTexts) and fields 2 and 3 (parts.alarms) of every slot, the
// wave file (parts.audio). The month is written at once only while
// parts.writeScheduleAtOnce. A part whose year or month is not loaded is left.
bool ClearDayData(CalendarStore &store, int day, int month, int year, const TransferParts &parts,
                  const std::function<void(const QString &path)> &releaseAudio = {},
                  TransferOutcome *outcome = nullptr, FileError *error = nullptr);

// The one merge rule of notes, for paste, drag, drop, duplicate and the
// imports: each note of `added` (notes joined by the separator, status
// markers included) becomes a note of its own after the target's notes,
// unless the target already holds a note of the same words (its status
// marker and surrounding blanks aside); an empty added entry changes nothing.
QString MergeNotes(const QString &target, const QString &added);
// The merge rule of a slot's text or alarm message: target + join + added,
// added alone when target is empty, and target unchanged when added is empty
// or the target already holds it word for word (whole, or as one of the
// parts an earlier merge joined with join or a line break).
QString MergeText(const QString &target, const QString &added, const QString &join);
// The merge of one schedule slot (see TransferDay); join goes between two
// texts that are both not empty.
ScheduleSlot MergeSlot(const ScheduleSlot &target, const ScheduleSlot &copied,
                       const QString &join = QStringLiteral(" + "));

// Copies a calendar's wave file over another (CopyDataFile): never through a
// link; the two paths naming the same file is no failure and changes
// nothing. False with *error (the failing path and the system's reason).
bool CopyAudioFile(const QString &from, const QString &to, FileError *error = nullptr);

} // namespace tellaro
