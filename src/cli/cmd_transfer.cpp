// Moving a day's data around: paste one day onto another, delete a day, and
// drop text files onto a day as notes, through the same core routines the
// calendar window uses.
#include "cli/commands_p.h"
#include "cli/storeaccess_p.h"
#include "core/calendar/transfersteps.h"
#include "core/store/storestep.h"

#include "core/calendar/daytransfer.h"
#include "core/calendar/textfiledrop.h"
#include "core/platform/prompter.h"
#include "core/store/notesyear.h"

#include <QDir>
#include <QJsonArray>

namespace tellaro::cli {

namespace {

// No one answers questions here: each is answered with its escape button
// (No, Cancel), so nothing is replaced or taken without being asked for on
// the command line; messages and questions are kept for the report.
class CommandLinePrompter final : public Prompter
{
public:
    // The prompter in place before is remembered first, since setInstance replaces it for the
    // whole process.
    CommandLinePrompter()
        : m_previous(Prompter::instance())
    {
        Prompter::setInstance(this);
    }
    // Puts the earlier prompter back. Objects of this class must therefore end in the reverse
    // order of their creation, which a local variable ensures.
    ~CommandLinePrompter() override { Prompter::setInstance(m_previous); }

    PromptResult prompt(const PromptRequest &request) override
    {
        PromptResult r;
        // Without an escape button the last one is taken: three buttons give 2. The lower bound of
        // 0 covers a request with no buttons, which would otherwise give -1.
        r.button = request.escapeButton >= 0 ? request.escapeButton
                                              : int(std::max<qsizetype>(0, request.buttons.size() - 1));
        // More than one button means there was a choice to make, so the text counts as a question;
        // with one button or none it is only a message. RunDropFiles reports the two differently.
        if (request.buttons.size() > 1)
            questions << request.text;
        else
            messages << request.text;
        return r;
    }

    QStringList messages;
    QStringList questions;

private:
    Prompter *m_previous;
};

// Takes the two words exactly as written, in lower case. On false, *mode is left untouched, so the
// caller must not read it unless it had set a value before.
bool ParseMode(const QString &text, TransferMode *mode)
{
    if (text == QLatin1String("replace"))
        *mode = TransferMode::Replace;
    else if (text == QLatin1String("merge"))
        *mode = TransferMode::Merge;
    else
        return false;
    return true;
}

QJsonObject OutcomeJson(const TransferOutcome &outcome)
{
    return {{QStringLiteral("notes"), outcome.notesChanged},
            {QStringLiteral("schedule"), outcome.scheduleChanged},
            {QStringLiteral("audio"), outcome.audioChanged}};
}

// The store works on one notes year and one schedule month at a time, so this must come before
// reading or changing a day. If the year cannot be loaded, the month is not tried.
bool SwitchTo(CalendarStore &store, const DayArg &date, FileError *error)
{
    return store.SwitchNotesYear(date.year, error) &&
           store.SwitchScheduleMonth(date.month, date.year, error);
}

// Saves the year and month the command changed; the first failure is kept.
bool SaveBoth(CalendarStore &store, FileError *error)
{
    // Both saves are tried even when the first one fails, so a problem with the notes does not
    // also lose the schedule. The second uses its own error, which is passed on only if the notes
    // were saved; otherwise it would hide the first failure.
    const bool notes = store.saveNotesYear(error);
    FileError scheduleError;
    const bool schedule = store.saveScheduleMonth(&scheduleError);
    if (notes && !schedule && error)
        *error = scheduleError;
    return notes && schedule;
}

// These words are the result values in the JSON of drop-files, so changing one changes what
// scripts read.
QString ResultName(DroppedFileResult result)
{
    switch (result) {
    case DroppedFileResult::Replaced:
        return QStringLiteral("replaced");
    case DroppedFileResult::Merged:
        return QStringLiteral("merged");
    case DroppedFileResult::Empty:
        return QStringLiteral("empty");
    case DroppedFileResult::Skipped:
        return QStringLiteral("skipped");
    case DroppedFileResult::Unsupported:
        return QStringLiteral("unsupported");
    case DroppedFileResult::TooLarge:
        return QStringLiteral("too-large");
    case DroppedFileResult::Unreadable:
        return QStringLiteral("unreadable");
    case DroppedFileResult::NotTaken:
        return QStringLiteral("not-taken");
    }
    // Reached only for a value the switch does not list, which then shows as an empty result.
    return {};
}

} // namespace

int RunPaste(Context &ctx)
{
    QMultiHash<QString, QString> options;
    QStringList positional;
    int status = Ok;
    if (!ParseOptions(ctx, ctx.args,
                      {QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("mode")},
                      &options, &positional, &status))
        return status;
    if (!positional.isEmpty() || !options.contains(QStringLiteral("from")) ||
        !options.contains(QStringLiteral("to")) || !options.contains(QStringLiteral("mode")))
        return Usage(ctx, QStringLiteral("usage: paste --from DATE --to DATE --mode replace|merge"));
    DayArg from;
    DayArg to;
    // The last argument lets a month stand for a date; such a date carries day 32 into the copy
    // and the step name.
    if (!ParseDay(options.value(QStringLiteral("from")), &from, true))
        return BadDate(ctx, options.value(QStringLiteral("from")), true);
    if (!ParseDay(options.value(QStringLiteral("to")), &to, true))
        return BadDate(ctx, options.value(QStringLiteral("to")), true);
    TransferMode mode;
    if (!ParseMode(options.value(QStringLiteral("mode")), &mode))
        return Usage(ctx, QStringLiteral("bad mode \"%1\" (replace or merge)")
                              .arg(options.value(QStringLiteral("mode"))));

    CalendarStore store;
    std::unique_ptr<DataDirLock> lock;
    if (!OpenStore(ctx, store, &lock, &status))
        return status;
    FileError error;
    if (!SwitchTo(store, from, &error))
        return LoadFailed(ctx, error);
    // Must be taken before the store switches to the target, because the source year and month may
    // no longer be loaded after that.
    const DayCopy copy = CopyDay(store, from.day, from.month, from.year);
    if (!SwitchTo(store, to, &error))
        return LoadFailed(ctx, error);

    TransferOutcome outcome;
    FileError transferError;
    // Begun before the data changes and finished only after both saves, so that the step spans the
    // whole paste. If a save fails, finish is not called.
    StoreStep step(store,
                   PasteStepName(from.day, from.month, from.year, to.day, to.month, to.year));
    // A failure here does not end the command at once: what was transferred is still saved and
    // printed, and only then is the error reported with status Failed. Returning early would drop
    // the parts that did succeed.
    const bool transferred =
        TransferDay(store, copy, to.day, to.month, to.year, mode, &outcome, &transferError);
    if (!SaveBoth(store, &error) || !step.finish(&error))
        return SaveFailed(ctx, error);
    QJsonObject json = OutcomeJson(outcome);
    json.insert(QStringLiteral("from"), from.text);
    json.insert(QStringLiteral("to"), to.text);
    json.insert(QStringLiteral("mode"), options.value(QStringLiteral("mode")));
    PrintJson(ctx, json);
    if (!transferred) {
        ctx.err << "tellaro-cli: cannot copy " << transferError.text() << Qt::endl;
        return Failed;
    }
    return Ok;
}

int RunDeleteDay(Context &ctx)
{
    if (ctx.args.size() != 1)
        return Usage(ctx, QStringLiteral("usage: delete-day DATE"));
    DayArg date;
    if (!ParseDay(ctx.args.first(), &date, true))
        return BadDate(ctx, ctx.args.first(), true);
    CalendarStore store;
    int status = Ok;
    std::unique_ptr<DataDirLock> lock;
    if (!OpenStore(ctx, store, &lock, &status))
        return status;
    FileError error;
    if (!SwitchTo(store, date, &error))
        return LoadFailed(ctx, error);
    TransferOutcome outcome;
    FileError deleteError;
    // Follows the same order as RunPaste: begin the step, change the day, save both parts, finish
    // the step.
    StoreStep step(store, DeleteDayStepName(date.day, date.month, date.year));
    // As with a paste, a deletion that fails partway is still saved and its outcome printed before
    // the command returns Failed.
    const bool deleted =
        DeleteDayData(store, date.day, date.month, date.year, {}, &outcome, &deleteError);
    if (!SaveBoth(store, &error) || !step.finish(&error))
        return SaveFailed(ctx, error);
    QJsonObject json = OutcomeJson(outcome);
    json.insert(QStringLiteral("date"), date.text);
    PrintJson(ctx, json);
    if (!deleted) {
        ctx.err << "tellaro-cli: cannot delete " << deleteError.text() << Qt::endl;
        return Failed;
    }
    return Ok;
}

int RunDropFiles(Context &ctx)
{
    QMultiHash<QString, QString> options;
    QStringList positional;
    int status = Ok;
    if (!ParseOptions(ctx, ctx.args, {QStringLiteral("mode")}, &options, &positional, &status))
        return status;
    // At least two are needed, the date and one file.
    if (positional.size() < 2)
        return Usage(ctx, QStringLiteral("usage: drop-files DATE FILE... [--mode replace|merge]"));
    DayArg date;
    if (!ParseDay(positional.first(), &date, true))
        return BadDate(ctx, positional.first(), true);
    TextDropOptions dropOptions;
    // The starting value only keeps the variable defined; it is used further down only when --mode
    // was given, and by then ParseMode has set it.
    TransferMode mode = TransferMode::Replace;
    if (options.contains(QStringLiteral("mode")) &&
        !ParseMode(options.value(QStringLiteral("mode")), &mode))
        return Usage(ctx, QStringLiteral("bad mode \"%1\" (replace or merge)")
                              .arg(options.value(QStringLiteral("mode"))));

    CalendarStore store;
    std::unique_ptr<DataDirLock> lock;
    if (!OpenStore(ctx, store, &lock, &status)) // loads the settings as stored
        return status;
    // Read only now because the stored settings are not loaded until OpenStore has run. The
    // override has to follow, or this assignment would undo it: merge gives 1 and replace gives 2,
    // while without --mode the stored choice stands.
    dropOptions = TextDropOptions::fromSettings();
    if (options.contains(QStringLiteral("mode")))
        dropOptions.dropAction = mode == TransferMode::Merge ? 1 : 2;
    FileError error;
    // Only the notes year is switched and later saved, since dropped files become notes and leave
    // the schedule alone. DropTextFiles is given no year, so the year loaded here decides where
    // the notes go.
    if (!store.SwitchNotesYear(date.year, &error))
        return LoadFailed(ctx, error);

    QStringList paths;
    for (const QString &p : positional.mid(1))
        paths << QDir::current().absoluteFilePath(p);
    // Must exist before DropTextFiles, which may ask questions, and stays in place until the
    // function returns so that its lists can be reported below.
    CommandLinePrompter prompter;
    StoreStep step(store, DropFilesStepName(paths, date.day, date.month, date.year));
    const TextDropReport report = DropTextFiles(store, date.day, date.month, paths, dropOptions);
    if (!store.saveNotesYear(&error) || !step.finish(&error))
        return SaveFailed(ctx, error);

    QJsonArray files;
    // paths and results run in parallel: the result at position i belongs to the path at position
    // i.
    for (qsizetype i = 0; i < report.paths.size(); ++i)
        files.append(QJsonObject{{QStringLiteral("path"), report.paths.at(i)},
                                 {QStringLiteral("result"), ResultName(report.results.at(i))}});
    PrintJson(ctx, {{QStringLiteral("date"), date.text},
                    {QStringLiteral("files"), files},
                    {QStringLiteral("notes"), QJsonArray::fromStringList(SplitNotes(
                                                  store.notesYear().entry(date.month, date.day)))}});
    for (const QString &m : prompter.messages)
        ctx.err << "tellaro-cli: " << m << Qt::endl;
    for (const FileError &e : report.errors)
        ctx.err << "tellaro-cli: cannot read " << e.text() << Qt::endl;
    // A question may span several lines; simplified() folds its line breaks and runs of spaces
    // into single spaces to keep the report to one line.
    for (const QString &q : prompter.questions)
        ctx.err << "tellaro-cli: not asked, answered no: " << q.simplified() << Qt::endl;
    // The hint appears only when it can help: a question was raised, no mode was given, and at
    // least one file was not taken.
    if (!prompter.questions.isEmpty() && !options.contains(QStringLiteral("mode")) &&
        report.results.contains(DroppedFileResult::NotTaken))
        ctx.err << "tellaro-cli: give --mode merge or --mode replace for a day that has notes"
                << Qt::endl;
    // A read error or a file not taken makes the status Failed, even if other files went in.
    // Results such as skipped or empty do not by themselves change it, so the JSON has to be read
    // for those.
    return report.errors.isEmpty() && !report.results.contains(DroppedFileResult::NotTaken)
               ? Ok
               : Failed;
}

} // namespace tellaro::cli
