#pragma once

#include "core/calendar/daytransfer.h"
#include "core/calendar/transferquestions.h"
#include "core/operations/kindchoice.h"
#include "core/platform/fileerror.h"
#include "core/platform/operationcontrol.h"
#include "core/platform/operationresult.h"
#include "core/store/datalayout.h"

#include <QDate>
#include <QList>
#include <QString>

#include <functional>

namespace tellaro {

class CalendarStore;

// The interval unit of a duplicate, numbered as the setting DV and the
// window's unit list.
enum class DuplicateUnit { Days = 0, Weeks = 1, Months = 2, Quarters = 3, Years = 4 };

// One step of the walk: the date it reaches and the carry of the walk by
// weekday. copies is false for a step by weekday into a month that has no
// n-th weekday (the date is then that month's last such weekday, carry 1).
struct DuplicateStep
{
    QDate date;
    int carry = 0;
    bool copies = true;
};

// The next date after `date` in a duplicate's walk. By date
// (every unit, and months unless byWeekday): date plus interval units, a day
// missing in the month reached becoming its last day (31 January + 1 month =
// 29 February 2004; the next step starts there). By weekday (unit months
// only; byWeekday is ignored for the other units): the n-th weekday of the
// month `interval` months on, n counted in date's month plus the carry; a
// month without it gives its last such weekday, carry 1 and no copy.
DuplicateStep NextDuplicateStep(const QDate &date, int carry, int interval, DuplicateUnit unit,
                                bool byWeekday);

// The steps of `count` copies from start (the source day; for the month note
// the 1st of its month with unit months). Ends early at the first step past
// LastDataYear, which is not listed.
QList<DuplicateStep> DuplicateWalk(const QDate &start, int count, int interval, DuplicateUnit unit,
                                   bool byWeekday);

// What to do with data already in a date copied to: the setting dropAction
// (0 ask, 1 merge, 2 replace).
enum class DuplicateMethod { Ask = 0, Merge = 1, Replace = 2 };

struct DuplicateRequest
{
    // The source: a day, or day 32 for the month note of (month, year).
    int year = 0;
    int month = 0;
    int day = 0;
    KindChoice kinds;  // the month note copies notes and audio only
    int count = 1;     // DN, 1..999
    int interval = 1;  // DI, 1..999
    DuplicateUnit unit = DuplicateUnit::Days; // months for the month note
    bool byWeekday = false; // DupeDOW; only for a day copied by months
    DuplicateMethod method = DuplicateMethod::Ask;
};

// The question asked when a date copied to holds data that would collide:
// caption "Copying data into ..." and text "There is existing data (...) in
// the date you are copying to. ...". The answer's remembered flag makes the
// rest of the run use that choice without asking.
using DuplicateQuestion =
    std::function<MergeOrReplaceAnswer(const QString &caption, const QString &text)>;

// Asks through the Prompter in the program's merge/replace box, with "Stop
// Bugging Me!" and "&Cancel" the default (which stores dropAction when
// ticked). For a duplicate run on the thread the boxes live on.
MergeOrReplaceAnswer AskDuplicateConflict(const QString &caption, const QString &text);

// One date the walk copied to (changed says what it changed there).
struct DuplicateCopy
{
    QDate date;        // for the month note: the 1st of its month
    bool monthNote = false;
    TransferMode mode = TransferMode::Replace;
    TransferOutcome changed;
};

// How a duplicate ended: done and total count the steps of the walk (a copy
// each, or a step by weekday that copies nothing); Stopped for the stop
// mark, Declined for "&Cancel" in the existing-data question (the copies
// before stay in both), Failed when a file could not be read or written,
// NothingToDo when no kind is chosen or the source holds none of them,
// Refused for a read-only store or a bad request.
struct DuplicateResult : OperationResult
{
    DuplicateResult();

    QList<DuplicateCopy> copies;
    // Steps by weekday into months without the n-th weekday: the month's
    // last such weekday (nothing was copied there).
    QList<QDate> skipped;
    // The walk stopped short at the year 9999 (the outcome is Done).
    bool reachedLastYear = false;
};

// Copies the chosen kinds of the source day (or month note) to the dates of
// its walk, through the day-transfer routine:
// notes merged by appending the source's notes after the separator, slot
// texts and messages merged with " +", an alarm that is on kept, an existing
// audio note kept on a merge. Only kinds the source has are copied. With
// method Ask a date whose data would collide asks `ask` (the default asks
// through the Prompter); a date that holds nothing, or nothing that collides,
// is replaced.
//
// Works through store: what it had loaded is written first and loaded again
// at the end; every year and month the walk leaves is written, and the last
// ones at the end, so the copies (alarms among them) are in their files when
// it returns, also after a stop, a "&Cancel" or a failure. The stop mark is
// checked before every copy. A read-only store is refused.
DuplicateResult DuplicateDay(CalendarStore &store, const DuplicateRequest &request,
                             const DuplicateQuestion &ask = {},
                             const OperationControl &control = OperationControl());

} // namespace tellaro
