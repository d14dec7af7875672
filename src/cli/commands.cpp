#include "cli/cli.h"
#include "cli/commands_p.h"

namespace tellaro::cli {

const QList<Command> &Commands()
{
    static const QList<Command> commands = {
        {"settings", "settings get SECTION KEY | settings set SECTION KEY VALUE | settings set \"Import Export\" INSPass (password on standard input)", &RunSettings},
        {"notes", "notes get DATE | notes set DATE [--note TEXT]... | notes add DATE TEXT", &RunNotes},
        {"sched", "sched get DATE | sched set DATE --row H --quarter Q [--text T] [--alarm FIELD2] [--message M]", &RunSched},
        {"kinds", "kinds DATE", &RunKinds},
        {"purge", "purge --age N --unit days|weeks|months [--today YYYY-MM-DD]", &RunPurge},
        {"holidays", "holidays list | holidays show YYYY-MM [--set NAME]", &RunHolidays},
        {"export-html", "export-html --from DATE --to DATE --dir DIR [--sched] [--audio] [--js] [--note-chars N]",
         &RunExportHtml},
        {"upload", "upload [--dir DIR] [--verbose]", &RunUpload},
        {"export-ics", "export-ics --from DATE --to DATE --file PATH", &RunExportIcs},
        {"import-ics", "import-ics PATH --mode replace|merge [--from DATE --to DATE]", &RunImportIcs},
        {"find", "find TEXT [--case] [--in all|notes|sched] [--month YYYY-MM | --all-dates] [--label N]", &RunFind},
        {"date-add", "date-add DATE N hours|days|weeks|weekdays|months|quarters|years", &RunDateAdd},
        {"paste", "paste --from DATE --to DATE --mode replace|merge", &RunPaste},
        {"delete-day", "delete-day DATE", &RunDeleteDay},
        {"drop-files", "drop-files DATE FILE... [--mode replace|merge]", &RunDropFiles},
        {"duplicate", "duplicate DATE --times N --every N --unit days|weeks|months|quarters|years "
                      "[--by-weekday] [--what notes,schedules,alarms,audio] [--mode replace|merge|ask]",
         &RunDuplicate},
        {"range-delete", "range-delete --from YYYY-MM-DD --to YYYY-MM-DD "
                         "[--what notes,schedules,alarms,audio] [--yes]", &RunRangeDelete},
        {"export-tld", "export-tld --from YYYY-MM-DD --to YYYY-MM-DD (not included) --file PATH "
                       "[--sched] [--audio] [--exclude-label 0-4] [--overwrite]", &RunExportTld},
        {"import-tld", "import-tld PATH --mode replace|merge", &RunImportTld},
        {"wallpaper", "wallpaper make [--size WxH] [--month YYYY-MM] | wallpaper clear", &RunWallpaper, true},
        {"print", "print --pdf FILE (--month YYYY-MM | --from YYYY-MM --to YYYY-MM) [--blank] [--yes]", &RunPrint, true},
        {"undo", "undo", &RunUndo},
        {"redo", "redo", &RunRedo},
        {"history", "history", &RunHistory},
    };
    return commands;
}

int Usage(Context &ctx, const QString &message)
{
    ctx.err << "tellaro-cli: " << message << Qt::endl;
    return UsageError;
}

} // namespace tellaro::cli
