/*
 * Merges a file's outside changes into unsaved data, one day entry or schedule slot at a time.
 * Comparing each with base shows which side changed it: the file's value is taken when only the
 * file did, and the two are combined when both did. The result goes straight into *mine.
 */
#include "core/store/outsidemerge.h"

namespace tellaro {

int MergeOutsideNotes(const NotesYear &base, const NotesYear &theirs, NotesYear *mine)
{
    int both = 0;
    for (int month = 1; month <= 12; ++month) {
        for (int day = 1; day <= 32; ++day) {
            const QString was = base.entry(month, day);
            const QString file = theirs.entry(month, day);
            const QString held = mine->entry(month, day);
            if (file == was || file == held)
                continue;
            if (held == was) {
                mine->setEntry(month, day, file);
                continue;
            }
            ++both;
            // Base plays no part in combining: held notes a, c and file notes a, b give a, c, b. A
            // note deleted from the held day but still in the changed file therefore comes back.
            QStringList notes = held.isEmpty() ? QStringList() : SplitNotes(held);
            for (const QString &note : file.isEmpty() ? QStringList() : SplitNotes(file)) {
                if (!notes.contains(note))
                    notes.append(note);
            }
            mine->setEntry(month, day, JoinNotes(notes));
        }
    }
    return both;
}

int MergeOutsideSchedule(const ScheduleMonth &base, const ScheduleMonth &theirs,
                         ScheduleMonth *mine)
{
    int both = 0;
    for (int day = 1; day <= ScheduleMonth::Days; ++day) {
        for (int hour = 1; hour <= ScheduleMonth::Hours; ++hour) {
            for (int quarter = 0; quarter < ScheduleMonth::Quarters; ++quarter) {
                const ScheduleSlot was = base.slot(day, hour, quarter);
                const ScheduleSlot file = theirs.slot(day, hour, quarter);
                ScheduleSlot held = mine->slot(day, hour, quarter);
                if (file == was || file == held)
                    continue;
                if (held == was) {
                    mine->setSlot(day, hour, quarter, file);
                    continue;
                }
                ++both;
                // Equal text is not doubled when the slots differ only in alarm or message. Held
                // "Lunch" and "Call" in the file become two lines, "Lunch" first.
                if (!file.text.isEmpty() && file.text != held.text)
                    held.text = held.text.isEmpty()
                                    ? file.text
                                    : held.text + QStringLiteral("\r\n") + file.text;
                // The file's alarm, like its message below, only fills a gap, since a slot has
                // room for one of each.
                if (held.alarm.isEmpty())
                    held.alarm = file.alarm;
                if (held.message.isEmpty())
                    held.message = file.message;
                mine->setSlot(day, hour, quarter, held);
            }
        }
    }
    return both;
}

} // namespace tellaro
