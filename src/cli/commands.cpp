/*
 * Ties command words to the functions that carry them out. One table serves several readers: main
 * lists its usage texts for --help, looks up needsGui to choose the application object and passes
 * the entry to HandToRunningCalendar, while RunCommand calls the entry's function in this process.
 * Usage and OpenInput are the small helpers the commands share for refusing bad arguments and for
 * reading their input. A new command needs a row here and its declaration in commands_p.h.
 */
#include "cli/cli.h"
#include "cli/commands_p.h"

namespace tellaro::cli {

// The list is built on the first call and stays unchanged until the program ends, so references
// and pointers to its entries remain valid. main calls this before the application object exists,
// so building a row must not depend on one.
const QList<Command> &Commands()
{
    // Each row holds the word, the usage text, the function, whether a QGuiApplication is needed,
    // and how a running calendar treats the command. Rows that stop after the function, such as
    // date-add and undo, take the defaults of Command for the rest.
    static const QList<Command> commands = {
        {"settings", "settings get SECTION KEY | settings set SECTION KEY VALUE | settings set \"Import Export\" INSPass (password on standard input)", &RunSettings, false, InCalendar::Handed},
        {"notes", "notes get DATE | notes set DATE [--note TEXT]... | notes add DATE TEXT", &RunNotes, false, InCalendar::Handed},
        {"sched", "sched get DATE | sched set DATE --row H --quarter Q [--text T] [--alarm FIELD2] [--message M]", &RunSched, false, InCalendar::Handed},
        {"kinds", "kinds DATE", &RunKinds, false, InCalendar::Handed},
        {"purge", "purge --age N --unit days|weeks|months [--today YYYY-MM-DD]", &RunPurge, false, InCalendar::Handed},
        {"holidays", "holidays list | holidays show YYYY-MM [--set NAME]", &RunHolidays, false, InCalendar::AfterSave},
        {"export-html", "export-html --from DATE --to DATE --dir DIR [--sched] [--audio] [--js] [--note-chars N]",
         &RunExportHtml, false, InCalendar::AfterSave},
        {"upload", "upload [--dir DIR] [--verbose]", &RunUpload, false, InCalendar::AfterSave},
        {"export-ics", "export-ics --from DATE --to DATE --file PATH", &RunExportIcs, false, InCalendar::AfterSave},
        {"import-ics", "import-ics PATH --mode replace|merge [--from DATE --to DATE]", &RunImportIcs, false, InCalendar::Handed},
        {"find", "find TEXT [--case] [--in all|notes|sched] [--month YYYY-MM | --all-dates] [--label N]", &RunFind, false, InCalendar::Handed},
        {"date-add", "date-add DATE N hours|days|weeks|weekdays|months|quarters|years", &RunDateAdd},
        {"paste", "paste --from DATE --to DATE --mode replace|merge", &RunPaste, false, InCalendar::Handed},
        {"delete-day", "delete-day DATE", &RunDeleteDay, false, InCalendar::Handed},
        {"drop-files", "drop-files DATE FILE... [--mode replace|merge]", &RunDropFiles, false, InCalendar::Handed},
        {"duplicate", "duplicate DATE --times N --every N --unit days|weeks|months|quarters|years "
                      "[--by-weekday] [--what notes,schedules,alarms,audio] [--mode replace|merge|ask]",
         &RunDuplicate, false, InCalendar::Handed},
        {"range-delete", "range-delete --from YYYY-MM-DD --to YYYY-MM-DD "
                         "[--what notes,schedules,alarms,audio] [--yes]", &RunRangeDelete, false, InCalendar::Handed},
        {"export-tld", "export-tld --from YYYY-MM-DD --to YYYY-MM-DD (not included) --file PATH "
                       "[--sched] [--audio] [--exclude-label 0-4] [--overwrite]", &RunExportTld, false, InCalendar::AfterSave},
        {"import-tld", "import-tld PATH --mode replace|merge", &RunImportTld, false, InCalendar::Handed},
        {"wallpaper", "wallpaper make [--size WxH] [--month YYYY-MM] | wallpaper clear", &RunWallpaper, true, InCalendar::Handed},
        {"sync", "sync | sync setup --url URL --user USER [--cert PEM] [--allow-plain] (password on standard input)", &RunSync, false, InCalendar::Handed},
        {"print", "print --pdf FILE (--month YYYY-MM | --from YYYY-MM --to YYYY-MM) [--blank] [--yes]", &RunPrint, true, InCalendar::AfterSave},
        {"undo", "undo", &RunUndo},
        {"redo", "redo", &RunRedo},
        {"history", "history", &RunHistory},
    };
    return commands;
}

// The match is exact and case-sensitive, so "Undo" finds nothing. The result points into the
// static table and is not to be deleted; it is null for an unknown word.
const Command *FindCommand(const QString &name)
{
    for (const Command &c : Commands()) {
        if (name == QLatin1String(c.name))
            return &c;
    }
    return nullptr;
}

int RunCommand(Context &ctx, const QString &name, const QStringList &args)
{
    // main lets an unknown word through to this point, so it is refused here with the usage
    // status.
    const Command *c = FindCommand(name);
    if (!c)
        return Usage(ctx, QStringLiteral("unknown command %1 (try --help)").arg(name));
    // args comes without the command word, so a command's own first argument, such as "make" for
    // wallpaper, is args[0].
    ctx.args = args;
    return c->run(ctx);
}

std::unique_ptr<QTextStream> OpenInput(const Context &ctx)
{
    // The stream reads from ctx.input without owning it, so that input must outlive the returned
    // stream. When it is null, the process's standard input is read instead.
    if (ctx.input)
        return std::make_unique<QTextStream>(ctx.input, QIODevice::ReadOnly);
    return std::make_unique<QTextStream>(stdin);
}

// Returning the status lets a command print its message and leave in one statement, as in "return
// Usage(ctx, ...)".
int Usage(Context &ctx, const QString &message)
{
    ctx.err << "tellaro-cli: " << message << Qt::endl;
    return UsageError;
}

} // namespace tellaro::cli
