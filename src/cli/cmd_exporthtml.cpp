/*
 * Turns command line options into one HtmlExportJob and runs the web calendar export on it.
 * Arguments are checked first, then the calendar directory is resolved, and only then are the
 * weekday names and holiday rules loaded into shared state and copied into the job. The job
 * carries its own settings, so the options change this run alone. Success prints the last page and
 * the written files as JSON; failure goes through the common result report.
 */
#include "cli/commands_p.h"
#include "cli/resultreport_p.h"
#include "cli/storeaccess_p.h"

#include "core/calendar/holidays.h"
#include "core/operations/htmlexport.h"
#include "core/platform/startuptexts.h"
#include "core/settings/sessionstate.h"
#include "core/settings/settings.h"

#include <QDateTime>
#include <QJsonArray>
#include <QJsonObject>

namespace tellaro::cli {

// export-html --from DATE --to DATE --dir DIR [--sched] [--audio] [--js]
// [--note-chars N]: the web calendar of the calendar's data, with the stored
// export settings except where an option says otherwise.
int RunExportHtml(Context &ctx)
{
    const QString usage = QStringLiteral("usage: export-html --from YYYY-MM-DD --to YYYY-MM-DD "
                                         "--dir DIR [--sched] [--audio] [--js] [--note-chars N]");
    QMultiHash<QString, QString> options;
    QStringList positional;
    int status = Ok;
    if (!ParseOptions(ctx, ctx.args,
                      {QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("dir"),
                       QStringLiteral("note-chars")},
                      &options, &positional, &status,
                      {QStringLiteral("sched"), QStringLiteral("audio"), QStringLiteral("js")}))
        return status;
    if (!positional.isEmpty())
        return Usage(ctx, usage);
    QDate from, to;
    if (!DateOption(ctx, options, QStringLiteral("from"), &from, &status) ||
        !DateOption(ctx, options, QStringLiteral("to"), &to, &status))
        return status;
    const QString dir = options.value(QStringLiteral("dir"));
    const bool sched = options.contains(QStringLiteral("sched"));
    const bool audio = options.contains(QStringLiteral("audio"));
    const bool js = options.contains(QStringLiteral("js"));
    // -1 means the option was not given. Zero can't serve for that, as "--note-chars 0" is a valid
    // request.
    int noteChars = -1;
    if (options.contains(QStringLiteral("note-chars")) &&
        !ParseCount(options.value(QStringLiteral("note-chars")), 0, 32767, &noteChars))
        return Usage(ctx, QStringLiteral("bad number of note characters \"%1\" (0 to 32767)")
                              .arg(options.value(QStringLiteral("note-chars"))));
    // Both dates start out invalid, so one that DateOption left unset is caught here with the full
    // usage text.
    if (!from.isValid() || !to.isValid() || dir.isEmpty())
        return Usage(ctx, usage);
    // Equal dates pass, so a single day can be exported.
    if (to < from)
        return Usage(ctx, QStringLiteral("the end date is before the start date"));

    FileError error;
    const QString dataDir = ResolveCalendar(ctx, &error);
    if (dataDir.isEmpty()) {
        ctx.err << "tellaro-cli: " << error.text() << Qt::endl;
        return Failed;
    }
    SessionState &app = sessionState();
    // Has to run before the job is filled, because the names are copied from the session state
    // into it below.
    app.weekdayNames = BuildWeekdayNames();
    // A problem with the holiday rules is only a warning; the export goes on with whatever
    // CurrentHolidayRules returns afterwards.
    const QString holidayWarning = LoadHolidayRules();
    if (!holidayWarning.isEmpty())
        ctx.err << "tellaro-cli: warning: " << holidayWarning << Qt::endl;

    HtmlExportJob job;
    job.start = from;
    job.end = to;
    job.dataDir = dataDir;
    job.exportDir = dir;
    job.imagesDir = app.appDir;
    job.settings = AppSettings();
    // These three are assigned on each run, so leaving out --sched turns schedules off whatever
    // the stored setting says. Only the number of note characters falls back to the stored value.
    job.settings.exchange.includeSchedules = sched;
    job.settings.exchange.includeAudio = audio;
    job.settings.exchange.scriptPopups = js;
    // The upper limit of 32767 accepted above is the largest qint16, so the cast can't overflow.
    if (noteChars >= 0)
        job.settings.exchange.noteCharsPerDay = qint16(noteChars);
    job.holidays = CurrentHolidayRules();
    job.weekdayNames = app.weekdayNames;
    job.versionText = VersionText();
    job.now = QDateTime::currentDateTime();

    const HtmlExportResult result = ExportHtmlCalendar(job, OperationControl());
    if (!result.succeeded())
        return ReportResult(ctx, result);
    QJsonObject o;
    o.insert(QStringLiteral("last"), result.lastPagePath);
    o.insert(QStringLiteral("written"), QJsonArray::fromStringList(result.written));
    PrintJson(ctx, o);
    return Ok;
}

} // namespace tellaro::cli
