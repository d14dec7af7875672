// The calendar-wide bulk edits: duplicate a day (or month note) at regular
// intervals and delete a range of dates, through the same core routines as
// the calendar's "Duplicate" and "Range Delete" window.
#include "cli/commands_p.h"
#include "cli/resultreport_p.h"
#include "cli/storeaccess_p.h"

#include "core/operations/duplicateday.h"
#include "core/operations/rangedelete.h"
#include "core/settings/settings.h"
#include "core/store/notesyear.h"

#include <QJsonArray>
#include <QTextStream>

#include <csignal>
#include <unistd.h>

namespace tellaro::cli {

namespace {

const char kDuplicateUsage[] =
    "usage: duplicate DATE --times N --every N --unit days|weeks|months|quarters|years "
    "[--by-weekday] [--what notes,schedules,alarms,audio] [--mode replace|merge|ask]";
const char kRangeDeleteUsage[] =
    "usage: range-delete --from YYYY-MM-DD --to YYYY-MM-DD [--what notes,schedules,alarms,audio] "
    "[--yes]";

// The unit is the word's position in the list cast to DuplicateUnit, so the list has to keep the
// enum's order: "months" is found at 2 and becomes DuplicateUnit(2). The match is exact and
// case-sensitive. An unknown or empty word returns false and leaves *unit as it was.
bool ParseUnit(const QString &text, DuplicateUnit *unit)
{
    static const QStringList names = {QStringLiteral("days"), QStringLiteral("weeks"),
                                      QStringLiteral("months"), QStringLiteral("quarters"),
                                      QStringLiteral("years")};
    const qsizetype index = names.indexOf(text);
    if (index < 0)
        return false;
    *unit = DuplicateUnit(index);
    return true;
}

// Ask leaves the switch and shares the last return, which also gives a name to a value outside the
// enum. With no default label, a compiler can warn when a new method is added but not handled
// here.
QString MethodName(DuplicateMethod method)
{
    switch (method) {
    case DuplicateMethod::Merge:
        return QStringLiteral("merge");
    case DuplicateMethod::Replace:
        return QStringLiteral("replace");
    case DuplicateMethod::Ask:
        break;
    }
    return QStringLiteral("ask");
}

QString IsoDay(const QDate &date)
{
    return date.toString(Qt::ISODate);
}

// For month notes, which belong to no day: the date 2024-03-01 prints as "2024-03".
QString IsoMonth(const QDate &date)
{
    return date.toString(QStringLiteral("yyyy-MM"));
}

// With months set, each date stands for its whole month and loses the day. An empty list gives an
// empty array, so the key in the output still has a value.
QJsonArray Days(const QList<QDate> &dates, bool months = false)
{
    QJsonArray list;
    for (const QDate &d : dates)
        list.append(months ? IsoMonth(d) : IsoDay(d));
    return list;
}

// The kinds "--what" names, into *kinds; without it *kinds stays. False, with
// the usage error in *status, for a bad list.
bool ParseWhat(Context &ctx, const QMultiHash<QString, QString> &options, KindChoice *kinds,
               int *status)
{
    const QString what = options.value(QStringLiteral("what"));
    // Presence is tested first, so an absent option never reaches fromNames and the caller's
    // preset kinds survive. An option given with an empty text is present and does get parsed.
    if (!options.contains(QStringLiteral("what")) || KindChoice::fromNames(what, kinds))
        return true;
    *status = Usage(ctx, QStringLiteral("bad --what \"%1\" (notes, schedules, alarms, audio, "
                                        "separated by commas)")
                             .arg(what));
    return false;
}

// The question of a date whose data would collide, asked on the terminal.
MergeOrReplaceAnswer AskOnTerminal(Context &ctx, const QString &caption, const QString &text)
{
    // Opened once per question and kept through the repeats of the loop below.
    const std::unique_ptr<QTextStream> input = OpenInput(ctx);
    QTextStream &in = *input;
    for (;;) {
        // The prompt ends without a line break, so it has to be flushed by hand before readLine
        // waits for the answer.
        ctx.err << caption << ": " << text << Qt::endl
                << "[m]erge, [r]eplace or [c]ancel? " << Qt::flush;
        const QString line = in.readLine();
        // A fresh answer is also the cancelling one: choice is set only for merge and replace,
        // while cancel and end of input return the object as constructed.
        MergeOrReplaceAnswer answer;
        // readLine gives a null string at the end of input but an empty, non-null one for a bare
        // Enter. Testing isNull makes Enter repeat the question; without this exit a closed input
        // would keep the loop asking forever.
        if (line.isNull())
            return answer; // end of input: cancel
        // " Merge " becomes "merge" and matches. A word that matches none of the three tests below
        // falls through to the next round of the loop.
        const QString word = line.trimmed().toLower();
        if (word == QLatin1String("m") || word == QLatin1String("merge")) {
            answer.choice = TransferChoice::Merge;
            return answer;
        }
        if (word == QLatin1String("r") || word == QLatin1String("replace")) {
            answer.choice = TransferChoice::Replace;
            return answer;
        }
        if (word == QLatin1String("c") || word == QLatin1String("cancel"))
            return answer;
    }
}

// The day and the choices of a duplicate, checked; false with the usage
// error in *status. The method is chosen once the settings are loaded.
bool ReadDuplicateRequest(Context &ctx, const QMultiHash<QString, QString> &options,
                          const QString &dayText, DayArg *date, DuplicateRequest *request,
                          int *status)
{
    // Stores the usage status and returns false, so that each check below can report its message
    // and leave in a single return statement.
    const auto usage = [&ctx, status](const QString &message) {
        *status = Usage(ctx, message);
        return false;
    };
    // The last argument lets ParseDay accept a month without a day, which comes back with
    // NotesYear::MonthNote as its day. The year is read only after a successful parse, and one
    // before FirstDataYear gets the same date error.
    if (!ParseDay(dayText, date, true) || date->year < FirstDataYear) {
        *status = BadDate(ctx, dayText, true);
        return false;
    }
    const bool monthNote = date->day == NotesYear::MonthNote;
    request->year = date->year;
    request->month = date->month;
    request->day = date->day;
    // RunDuplicate has already made sure that times, every and unit are present, so an empty text
    // here was given as such and is refused like any other bad number.
    if (!ParseCount(options.value(QStringLiteral("times")), 1, 999, &request->count))
        return usage(QStringLiteral("bad --times \"%1\" (1 to 999)")
                         .arg(options.value(QStringLiteral("times"))));
    if (!ParseCount(options.value(QStringLiteral("every")), 1, 999, &request->interval))
        return usage(QStringLiteral("bad --every \"%1\" (1 to 999)")
                         .arg(options.value(QStringLiteral("every"))));
    if (!ParseUnit(options.value(QStringLiteral("unit")), &request->unit))
        return usage(QStringLiteral("bad --unit \"%1\" (days, weeks, months, quarters or years)")
                         .arg(options.value(QStringLiteral("unit"))));
    // Needs the unit parsed above. "2024-03 --unit weeks" is refused, since a step of weeks has no
    // meaning for a note that belongs to a whole month.
    if (monthNote && request->unit != DuplicateUnit::Months)
        return usage(QStringLiteral("the month note is duplicated by months only"));
    request->byWeekday = options.contains(QStringLiteral("by-weekday"));
    if (request->byWeekday && (monthNote || request->unit != DuplicateUnit::Months))
        return usage(QStringLiteral("--by-weekday goes with --unit months and a day"));
    request->kinds = KindChoice::all();
    // Taken out of the default before --what is read, so that the check after ParseWhat fails only
    // on an explicit wish. "2024-03" without --what goes on with the remaining kinds, while
    // "--what notes,alarms" is an error.
    if (monthNote)
        request->kinds.schedules = request->kinds.alarms = false;
    if (!ParseWhat(ctx, options, &request->kinds, status))
        return false;
    if (monthNote && (request->kinds.schedules || request->kinds.alarms))
        return usage(QStringLiteral("the month note has no schedules or alarms"));
    // Only the spelling is checked here. ChooseMethod relies on that: it takes each word other
    // than replace and merge for ask.
    const QString mode = options.value(QStringLiteral("mode"));
    if (options.contains(QStringLiteral("mode")) && mode != QLatin1String("replace") &&
        mode != QLatin1String("merge") && mode != QLatin1String("ask"))
        return usage(QStringLiteral("bad mode \"%1\" (replace, merge or ask)").arg(mode));
    return true;
}

// The method --mode names, else the calendar's dropAction setting. Asking
// needs a terminal; false with the usage error in *status without one.
bool ChooseMethod(Context &ctx, const QMultiHash<QString, QString> &options,
                  DuplicateMethod *method, int *status)
{
    const bool given = options.contains(QStringLiteral("mode"));
    const QString mode = options.value(QStringLiteral("mode"));
    // Without --mode the stored number is clamped to 0 to 2 before the cast, so a settings value
    // of 7 acts as 2 and -1 acts as 0, and the enum never receives a number outside that range.
    if (given)
        *method = mode == QLatin1String("replace") ? DuplicateMethod::Replace
                  : mode == QLatin1String("merge") ? DuplicateMethod::Merge
                                                   : DuplicateMethod::Ask;
    else
        *method = DuplicateMethod(qBound(0, int(AppSettings().actions.existingDataChoice), 2));
    // Merge and replace need no answers and pass with any input. Ask passes only when standard
    // input is a terminal, because AskOnTerminal would otherwise take its answers from a pipe or a
    // file. The two messages tell whether the option or the setting led here.
    if (*method != DuplicateMethod::Ask || ::isatty(STDIN_FILENO) == 1)
        return true;
    *status = Usage(ctx, given ? QStringLiteral("--mode ask needs a terminal to answer on; give "
                                                "--mode merge or --mode replace")
                               : QStringLiteral("the calendar asks what to do with existing data "
                                                "(dropAction 0), which needs a terminal; give "
                                                "--mode merge or --mode replace"));
    return false;
}

// The mode is given per copy, not once for the run, because under ask one date can be merged and
// another replaced. The three flags tell which data of that date changed.
QJsonArray CopiesJson(const QList<DuplicateCopy> &copies)
{
    QJsonArray list;
    for (const DuplicateCopy &c : copies)
        list.append(QJsonObject{
            {QStringLiteral("date"), c.monthNote ? IsoMonth(c.date) : IsoDay(c.date)},
            {QStringLiteral("mode"), c.mode == TransferMode::Merge ? QStringLiteral("merge")
                                                                   : QStringLiteral("replace")},
            {QStringLiteral("notes"), c.changed.notesChanged},
            {QStringLiteral("schedule"), c.changed.scheduleChanged},
            {QStringLiteral("audio"), c.changed.audioChanged}});
    return list;
}

} // namespace

// Arguments are checked completely before the store is opened, so a usage error in them costs no
// lock and touches no data. The method comes last, since its default is read from the settings
// that OpenStore loads.
int RunDuplicate(Context &ctx)
{
    QMultiHash<QString, QString> options;
    QStringList positional;
    int status = Ok;
    if (!ParseOptions(ctx, ctx.args,
                      {QStringLiteral("times"), QStringLiteral("every"), QStringLiteral("unit"),
                       QStringLiteral("what"), QStringLiteral("mode")},
                      &options, &positional, &status, {QStringLiteral("by-weekday")}))
        return status;
    // Everything after this may read the three required options and the first positional argument
    // without testing for them again.
    if (positional.size() != 1 || !options.contains(QStringLiteral("times")) ||
        !options.contains(QStringLiteral("every")) || !options.contains(QStringLiteral("unit")))
        return Usage(ctx, QLatin1String(kDuplicateUsage));

    DayArg date;
    DuplicateRequest request;
    if (!ReadDuplicateRequest(ctx, options, positional.first(), &date, &request, &status))
        return status;

    CalendarStore store;
    // Held until the function returns, so it covers the whole operation and the report as well.
    std::unique_ptr<DataDirLock> lock;
    if (!OpenStore(ctx, store, &lock, &status)) // loads the settings as stored
        return status;
    if (!ChooseMethod(ctx, options, &request.method, &status))
        return status;

    QStringList fileErrors;
    // Attached before the operation starts, so that errors met while it runs are in the list when
    // the outcome is examined below.
    CollectFileErrors(store, &fileErrors);
    const OperationControl control;
    DuplicateResult result;
    {
        // The block ends the signal handling as soon as DuplicateDay returns, before anything is
        // printed. Both get the same control, which is how a stop request reaches the running
        // operation.
        StopOnSignal stop(control, !ctx.inCalendar);
        result = DuplicateDay(
            store, request,
            [&ctx](const QString &caption, const QString &text) {
                return AskOnTerminal(ctx, caption, text);
            },
            control);
    }

    // Printed whatever the outcome, so a run that ended early still lists the copies it made and
    // the dates it skipped. The request is echoed as parsed, with the kinds and the method that
    // were really used.
    QJsonObject json{{QStringLiteral("date"), date.text},
                     {QStringLiteral("times"), request.count},
                     {QStringLiteral("every"), request.interval},
                     {QStringLiteral("unit"), options.value(QStringLiteral("unit"))},
                     {QStringLiteral("byWeekday"), request.byWeekday},
                     {QStringLiteral("what"), QJsonArray::fromStringList(request.kinds.names())},
                     {QStringLiteral("mode"), MethodName(request.method)},
                     {QStringLiteral("copies"), CopiesJson(result.copies)},
                     {QStringLiteral("skipped"), Days(result.skipped)},
                     {QStringLiteral("reachedLastYear"), result.reachedLastYear}};
    AddResultFields(result, &json);
    PrintJson(ctx, json);
    // The single file errors are printed only for a refused run, where they give the details
    // behind the refusal.
    if (result.outcome == DuplicateResult::Outcome::Refused)
        for (const QString &e : fileErrors)
            ctx.err << "tellaro-cli: " << e << Qt::endl;
    return ReportResult(ctx, result);
}

// Without --yes this takes the same path as a real deletion, but with no lock and a read-only
// store, so the preview comes from the routine that would do the deleting.
int RunRangeDelete(Context &ctx)
{
    QMultiHash<QString, QString> options;
    QStringList positional;
    int status = Ok;
    if (!ParseOptions(ctx, ctx.args, {QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("what")},
                      &options, &positional, &status, {QStringLiteral("yes")}))
        return status;
    if (!positional.isEmpty() || !options.contains(QStringLiteral("from")) ||
        !options.contains(QStringLiteral("to")))
        return Usage(ctx, QLatin1String(kRangeDeleteUsage));

    RangeDeleteRequest request;
    // Both ends go through the same checks. qstrcmp returns 0 for equal strings, so "from" fills
    // request.from and the other name fills request.to.
    for (const char *name : {"from", "to"}) {
        const QString text = options.value(QLatin1String(name));
        const QDate date = ParseIsoDate(text);
        if (!date.isValid())
            return BadDate(ctx, text, false);
        if (date.year() < FirstDataYear || date.year() > LastDataYear)
            return Usage(ctx, QStringLiteral("bad date \"%1\" (years 1000 to 9999)").arg(text));
        (qstrcmp(name, "from") == 0 ? request.from : request.to) = date;
    }
    // Both days belong to the range, yet equal dates are refused too, so the shortest range is two
    // days, such as 2024-05-01 to 2024-05-02.
    if (request.to <= request.from)
        return Usage(ctx, QStringLiteral("--to must be later than --from (both days are deleted)"));
    // Set before ParseWhat, which leaves the kinds alone when --what is absent; the default is
    // therefore to delete everything in the range.
    request.kinds = KindChoice::all();
    if (!ParseWhat(ctx, options, &request.kinds, &status))
        return status;
    request.dryRun = !options.contains(QStringLiteral("yes"));

    // Without --yes nothing is written, so no writer's lock is needed.
    CalendarStore store;
    std::unique_ptr<DataDirLock> lock;
    if (!OpenStore(ctx, store, request.dryRun ? nullptr : &lock, &status))
        return status;
    // Set after opening and before the delete routine gets the store. The text is the reason
    // attached to the read-only state.
    if (request.dryRun)
        store.setReadOnly(QStringLiteral("a range delete without --yes writes nothing"));
    QStringList fileErrors;
    CollectFileErrors(store, &fileErrors);
    const OperationControl control;
    RangeDeleteResult result;
    {
        StopOnSignal stop(control, !ctx.inCalendar);
        result = DeleteDateRange(store, request, control);
    }

    // Both runs print the same fields. With "removed" false, the lists name what a run with --yes
    // would take.
    QJsonObject json{{QStringLiteral("from"), IsoDay(request.from)},
                     {QStringLiteral("to"), IsoDay(request.to)},
                     {QStringLiteral("what"), QJsonArray::fromStringList(request.kinds.names())},
                     {QStringLiteral("removed"), !request.dryRun},
                     {QStringLiteral("dataFiles"), QJsonArray::fromStringList(result.dataFiles)},
                     {QStringLiteral("audioFiles"), QJsonArray::fromStringList(result.audioFiles)},
                     {QStringLiteral("notes"), Days(result.notes)},
                     {QStringLiteral("monthNotes"), Days(result.monthNotes, true)},
                     {QStringLiteral("schedules"), Days(result.schedules)},
                     {QStringLiteral("alarms"), Days(result.alarms)}};
    AddResultFields(result, &json);
    PrintJson(ctx, json);
    // Shown only after a completed preview, so that a refused or stopped one doesn't invite the
    // user to add --yes to a list that may be partial.
    if (result.outcome == RangeDeleteResult::Outcome::Done && request.dryRun)
        ctx.err << "tellaro-cli: nothing was removed; add --yes to remove what is listed"
                << Qt::endl;
    if (result.outcome == RangeDeleteResult::Outcome::Refused)
        for (const QString &e : fileErrors)
            ctx.err << "tellaro-cli: " << e << Qt::endl;
    return ReportResult(ctx, result);
}

} // namespace tellaro::cli
