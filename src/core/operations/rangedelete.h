#pragma once

#include "core/operations/kindchoice.h"
#include "core/platform/fileerror.h"
#include "core/platform/operationcontrol.h"
#include "core/platform/operationresult.h"
#include "core/store/datalayout.h"

#include <QDate>
#include <QList>
#include <QStringList>

namespace tellaro {

class CalendarStore;

struct RangeDeleteRequest
{
    QDate from; // first day deleted
    QDate to;   // last day deleted; at least one day after from
    KindChoice kinds;
    // The window's short waits after its status texts (0.01 s, and 0.1 s
    // before each schedule file deleted whole), so the user can read them.
    bool pauses = false;
    // Walk and list what would go, changing nothing (tellaro-cli without --yes).
    bool dryRun = false;
};

// How a range delete ended: done and total count the days of the walk;
// Stopped for the stop mark (what was deleted before stays deleted), Failed
// when a file could not be read, written or deleted, NothingToDo when no
// kind is chosen or the range holds none of them, Refused for a bad range or
// a read-only store.
struct RangeDeleteResult : OperationResult
{
    RangeDeleteResult();

    QStringList dataFiles;  // notes years and schedule months deleted whole (file names)
    QStringList audioFiles; // audio notes deleted (file names)
    QList<QDate> notes;      // days whose notes were emptied
    QList<QDate> monthNotes; // months (their 1st day) whose month note was emptied
    QList<QDate> schedules;  // days whose slot texts were emptied
    QList<QDate> alarms;     // days whose alarms or alarm messages were emptied
    bool anything() const
    {
        return !dataFiles.isEmpty() || !audioFiles.isEmpty() || !notes.isEmpty() ||
               !monthNotes.isEmpty() || !schedules.isEmpty() || !alarms.isEmpty();
    }
};

// Deletes the chosen kinds of data from every day from request.from to
// request.to, both included, in three walks, each
// skipping decades, years and months without files:
// - notes: the day's entry, and on a month's last day its month note; the
//   notes file of a year strictly between the two years is deleted whole;
// - schedules (field 1) and alarms (fields 2 and 3) of every slot; with both
//   chosen, the month files of the years strictly between are deleted whole;
// - audio: the day's audio note, and on a month's last day the month's.
// Before the notes walk the year of From is loaded and before the schedule
// walk its month (which writes what the store held), so nothing the store
// had in memory is saved over a deleted file later; at the end the year and
// month the store had loaded are loaded again. Every file name is matched
// in any case; only names with digits where the date stands count.
// The stop mark is checked before every step; a stop keeps what was done
// consistent (the loaded year and month are written as usual).
RangeDeleteResult DeleteDateRange(CalendarStore &store, const RangeDeleteRequest &request,
                                  const OperationControl &control = OperationControl());

} // namespace tellaro
