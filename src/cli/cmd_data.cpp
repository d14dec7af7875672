// Data commands: notes, schedule slots, data kinds and purge, all through the
// calendar's own store so files come out exactly as the calendar writes them.
#include "cli/commands_p.h"
#include "cli/resultreport_p.h"
#include "cli/storeaccess_p.h"

#include "core/platform/clock.h"
#include "core/store/calendarstore.h"
#include "core/store/datadirlock.h"
#include "core/store/daydatakinds.h"
#include "core/store/purge.h"

#include <QDate>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLoggingCategory>
#include <QRegularExpression>

#include <memory>

namespace tellaro::cli {

namespace {

// The verb, the number of arguments and the date are all checked before the store is opened, so a
// usage error takes no lock and writes nothing. Both verbs that write share one path: build the
// day's full list of notes, join it into one entry, then save the year.
int NotesCommand(Context &ctx)
{
    const QString verb = ctx.args.value(0);
    QMultiHash<QString, QString> options;
    QStringList positional;
    int status = Ok;
    const QStringList known =
        verb == QLatin1String("set") ? QStringList{QStringLiteral("note")} : QStringList{};
    if (!ParseOptions(ctx, ctx.args.mid(1), known, &options, &positional, &status))
        return status;

    // add takes the date and the text, get and set the date alone: "add DATE Dentist" gives two
    // positionals. An unknown verb gets 1 here too, but the verb test below turns it away whatever
    // the count.
    const int wanted = verb == QLatin1String("add") ? 2 : 1;
    if ((verb != QLatin1String("get") && verb != QLatin1String("set") &&
         verb != QLatin1String("add")) ||
        positional.size() != wanted)
        return Usage(ctx,
                     QStringLiteral("usage: notes get DATE | notes set DATE [--note TEXT]... | "
                                    "notes add DATE TEXT"));
    // The flag passed to ParseDay is repeated in the call to BadDate; keep the two alike, so that
    // the message fits the way the date was parsed.
    DayArg date;
    if (!ParseDay(positional.first(), &date, true))
        return BadDate(ctx, positional.first(), true);

    CalendarStore store;
    const bool write = verb != QLatin1String("get");
    // Lives until the function returns, and so past saveNotesYear; a narrower scope would give up
    // the lock before the file is written. For get, OpenStore is handed null instead and nothing
    // is locked.
    std::unique_ptr<DataDirLock> lock;
    if (!OpenStore(ctx, store, write ? &lock : nullptr, &status))
        return status;
    FileError error;
    // The entry is read from, set in and saved with the year made current here, so this has to
    // come first, and a failed load ends the command before any change.
    if (!store.SwitchNotesYear(date.year, &error))
        return LoadFailed(ctx, error);

    const QString entry = store.notesYear().entry(date.month, date.day);
    if (!write) {
        PrintJson(ctx, {{QStringLiteral("date"), date.text},
                        {QStringLiteral("notes"), QJsonArray::fromStringList(SplitNotes(entry))}});
        return Ok;
    }
    // add starts from the stored notes, set from the options alone. On a day holding A, "add DATE
    // B" gives A and B, while "set DATE --note B" gives just B; set without --note starts from no
    // notes at all, which drops what the day had.
    QStringList notes = verb == QLatin1String("add") ? SplitNotes(entry) : Values(options, "note");
    if (verb == QLatin1String("add"))
        notes.append(positional.at(1));
    store.setNoteEntry(date.month, date.day, JoinNotes(notes));
    if (!store.saveNotesYear(&error))
        return SaveFailed(ctx, error);
    return Ok;
}

// get lists the day's slots that are in use; set changes one slot, named by row and quarter, by
// laying the given fields over what is stored there.
int SchedCommand(Context &ctx)
{
    const QString verb = ctx.args.value(0);
    QMultiHash<QString, QString> options;
    QStringList positional;
    int status = Ok;
    const QStringList known =
        verb == QLatin1String("set")
            ? QStringList{QStringLiteral("row"), QStringLiteral("quarter"), QStringLiteral("text"),
                          QStringLiteral("alarm"), QStringLiteral("message")}
            : QStringList{};
    if (!ParseOptions(ctx, ctx.args.mid(1), known, &options, &positional, &status))
        return status;
    if ((verb != QLatin1String("get") && verb != QLatin1String("set")) || positional.size() != 1)
        return Usage(ctx,
                     QStringLiteral("usage: sched get DATE | sched set DATE --row H --quarter Q "
                                    "[--text T] [--alarm FIELD2] [--message M]"));
    DayArg date;
    if (!ParseDay(positional.first(), &date, false))
        return BadDate(ctx, positional.first(), false);

    // Rows count from 1 and quarters from 0, so the starting values 0 and -1 name no slot. They
    // are replaced for set, which needs both options, and get doesn't use them.
    int row = 0;
    int quarter = -1;
    const bool write = verb == QLatin1String("set");
    if (write) {
        // A missing --row reaches ParseCount as an empty string, the same as an empty value. The
        // range comes from ScheduleMonth but the message spells it out, so the two must be changed
        // together.
        if (!ParseCount(options.value(QStringLiteral("row")), 1, ScheduleMonth::Hours, &row))
            return Usage(ctx, QStringLiteral("bad row \"%1\" (1 to 24)")
                                  .arg(options.value(QStringLiteral("row"))));
        if (!ParseCount(options.value(QStringLiteral("quarter")), 0,
                        ScheduleMonth::Quarters - 1, &quarter))
            return Usage(ctx, QStringLiteral("bad quarter \"%1\" (0 to 3)")
                                  .arg(options.value(QStringLiteral("quarter"))));
        // Only the first letter is tested, and case counts: "t" is refused. An option left out and
        // one given as empty both pass as an empty string; they are told apart further down with
        // contains.
        const QString alarm = options.value(QStringLiteral("alarm"));
        if (!alarm.isEmpty() && !alarm.startsWith(QLatin1Char('T')) &&
            !alarm.startsWith(QLatin1Char('F')))
            return Usage(ctx,
                         QStringLiteral("bad alarm \"%1\" (empty, F, T or T followed by a wave "
                                        "file path)")
                             .arg(alarm));
    }

    CalendarStore store;
    std::unique_ptr<DataDirLock> lock;
    if (!OpenStore(ctx, store, write ? &lock : nullptr, &status))
        return status;
    FileError error;
    if (!store.SwitchScheduleMonth(date.month, date.year, &error))
        return LoadFailed(ctx, error);
    // A read-only view of the month just switched to; changes go through store.setScheduleSlot.
    const ScheduleMonth &month = store.scheduleMonth();

    if (!write) {
        QJsonArray slotList;
        // Prints the same row and quarter numbers that set accepts, in order of time. Unused slots
        // are left out, so a free day gives an empty array.
        for (int h = 1; h <= ScheduleMonth::Hours; ++h) {
            for (int q = 0; q < ScheduleMonth::Quarters; ++q) {
                const ScheduleSlot s = month.slot(date.day, h, q);
                if (s.isEmpty())
                    continue;
                slotList.append(QJsonObject{{QStringLiteral("row"), h},
                                            {QStringLiteral("quarter"), q},
                                            {QStringLiteral("text"), s.text},
                                            {QStringLiteral("alarm"), s.alarm},
                                            {QStringLiteral("message"), s.message}});
            }
        }
        PrintJson(ctx, {{QStringLiteral("date"), date.text}, {QStringLiteral("slots"), slotList}});
        return Ok;
    }

    // Fields not given keep their text; an empty value clears one.
    ScheduleSlot slot = month.slot(date.day, row, quarter);
    // contains decides, not the value, because value() is empty both for a missing option and for
    // an empty one. With text "Call" and alarm "T" stored, "--alarm F" alone leaves "Call" and
    // changes the alarm to "F".
    if (options.contains(QStringLiteral("text")))
        slot.text = options.value(QStringLiteral("text"));
    if (options.contains(QStringLiteral("alarm")))
        slot.alarm = options.value(QStringLiteral("alarm"));
    if (options.contains(QStringLiteral("message")))
        slot.message = options.value(QStringLiteral("message"));
    store.setScheduleSlot(date.day, row, quarter, slot);
    if (!store.saveScheduleMonth(&error))
        return SaveFailed(ctx, error);
    return Ok;
}

} // namespace

int RunNotes(Context &ctx)
{
    return NotesCommand(ctx);
}

int RunSched(Context &ctx)
{
    return SchedCommand(ctx);
}

// Only reads, so OpenStore is given no lock to take.
int RunKinds(Context &ctx)
{
    if (ctx.args.size() != 1)
        return Usage(ctx, QStringLiteral("usage: kinds DATE"));
    DayArg date;
    if (!ParseDay(ctx.args.first(), &date, true))
        return BadDate(ctx, ctx.args.first(), true);
    CalendarStore store;
    int status = Ok;
    if (!OpenStore(ctx, store, nullptr, &status))
        return status;
    FileError error;
    // Both the year and the month are made current before the day's kinds are asked for. If the
    // first switch fails the second is not tried, so error still holds the first reason.
    if (!store.SwitchNotesYear(date.year, &error) ||
        !store.SwitchScheduleMonth(date.month, date.year, &error))
        return LoadFailed(ctx, error);
    // A set of bits: the raw value is printed along with one boolean for each kind, so a day with
    // notes and audio shows true, false, true.
    const int value = store.DayDataKinds(date.day, date.month, date.year);
    PrintJson(ctx, {{QStringLiteral("value"), value},
                    {QStringLiteral("notes"), (value & KindNotes) != 0},
                    {QStringLiteral("schedule"), (value & KindSchedule) != 0},
                    {QStringLiteral("audio"), (value & KindAudio) != 0}});
    return Ok;
}

// Works out and checks the cut-off day first, then purges under the writer's lock and prints one
// JSON object with the outcome.
int RunPurge(Context &ctx)
{
    QMultiHash<QString, QString> options;
    QStringList positional;
    int status = Ok;
    if (!ParseOptions(ctx, ctx.args,
                      {QStringLiteral("age"), QStringLiteral("unit"), QStringLiteral("today")},
                      &options, &positional, &status))
        return status;
    const QString usage = QStringLiteral("usage: purge --age N --unit days|weeks|months "
                                         "[--today YYYY-MM-DD]");
    // Age and unit have no defaults: without both, nothing is purged.
    if (!positional.isEmpty() || !options.contains(QStringLiteral("age")) ||
        !options.contains(QStringLiteral("unit")))
        return Usage(ctx, usage);

    int age = 0;
    if (!ParseCount(options.value(QStringLiteral("age")), 1, 99, &age))
        return Usage(
            ctx,
            QStringLiteral("bad age \"%1\" (1 to 99)").arg(options.value(QStringLiteral("age"))));
    const QString unitText = options.value(QStringLiteral("unit"));
    // Left unset on purpose of the chain below: each branch either assigns it or returns, and a
    // new branch must do the same.
    PurgeUnit unit;
    if (unitText == QLatin1String("days"))
        unit = PurgeUnit::Days;
    else if (unitText == QLatin1String("weeks"))
        unit = PurgeUnit::Weeks;
    else if (unitText == QLatin1String("months"))
        unit = PurgeUnit::Months;
    else
        return Usage(ctx, QStringLiteral("bad unit \"%1\" (days, weeks or months)").arg(unitText));

    // The day the age is counted back from; --today replaces the clock's date.
    QDate today = Clock::instance()->today();
    if (options.contains(QStringLiteral("today"))) {
        DayArg day;
        if (!ParseDay(options.value(QStringLiteral("today")), &day, false))
            return BadDate(ctx, options.value(QStringLiteral("today")), false);
        today = QDate(day.year, day.month, day.day);
    }
    const QDate cutOff = PurgeCutOff(today, age, unit);
    // An invalid QDate reports year 0, so this also stops a cut-off that could not be computed,
    // before the store is opened.
    if (cutOff.year() < 100)
        return Usage(ctx, QStringLiteral("the cut-off day lies before the year 100"));

    CalendarStore store;
    std::unique_ptr<DataDirLock> lock;
    if (!OpenStore(ctx, store, &lock, &status))
        return status;
    QStringList messages;
    QStringList errors;
    // Set up before the purge starts, so that file errors met along the way are gathered and can
    // be printed once it is over.
    CollectFileErrors(store, &errors);
    // The callback holds messages by reference, so messages must be declared before control and
    // outlive it.
    const OperationControl control(
        [&messages](const OperationProgress &p) { messages.append(p.status); });
    PurgeResult result;
    {
        // The block limits stop to the purge itself. Its second argument is false inside the
        // running calendar, where the process is the calendar's own and not the command's.
        StopOnSignal stop(control, !ctx.inCalendar);
        result = PurgeOldData(store, cutOff, control);
    }
    // Errors go to standard error, which leaves standard output as plain JSON.
    for (const QString &e : errors)
        ctx.err << "tellaro-cli: " << e << Qt::endl;
    QJsonObject json{{QStringLiteral("cutoff"), cutOff.toString(Qt::ISODate)},
                     {QStringLiteral("messages"), QJsonArray::fromStringList(messages)}};
    // The JSON is printed whether or not the purge succeeded; the exit status comes from
    // ReportResult afterwards.
    AddResultFields(result, &json);
    PrintJson(ctx, json);
    return ReportResult(ctx, result);
}

} // namespace tellaro::cli
