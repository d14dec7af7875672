#pragma once

#include "core/store/notesyear.h"
#include "core/store/schedulemonth.h"

namespace tellaro {

// Three-way merges for a file another program changed while the calendar
// held unsaved changes of it: base is the file as the calendar last read or
// wrote it, theirs the file now, *mine what the calendar holds, which takes
// the result. Nothing of either side is dropped:
// - a day (or slot) only the file changed takes the file's;
// - one both changed keeps the calendar's and adds the file's after it: the
//   file's notes that the day does not already hold follow its notes; the
//   file's slot text follows the slot's text on a line of its own (the
//   calendar's alarm and message stay).
// Both return how many days or slots both sides changed.
int MergeOutsideNotes(const NotesYear &base, const NotesYear &theirs, NotesYear *mine);
int MergeOutsideSchedule(const ScheduleMonth &base, const ScheduleMonth &theirs,
                         ScheduleMonth *mine);

} // namespace tellaro
