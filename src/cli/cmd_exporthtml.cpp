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
#include <QJsonDocument>
#include <QJsonObject>

namespace tellaro::cli {

// export-html --from DATE --to DATE --dir DIR [--sched] [--audio] [--js]
// [--note-chars N]: the web calendar of the calendar's data, with the stored
// export settings except where an option says otherwise.
int RunExportHtml(Context &ctx)
{
    const QString usage = QStringLiteral(
        "usage: export-html --from YYYY-MM-DD --to YYYY-MM-DD --dir DIR [--sched] [--audio] [--js] [--note-chars N]");
    QDate from, to;
    QString dir;
    bool sched = false, audio = false, js = false;
    int noteChars = -1;
    for (qsizetype i = 0; i < ctx.args.size(); ++i) {
        const QString &a = ctx.args.at(i);
        const bool hasValue = i + 1 < ctx.args.size();
        if (a == QLatin1String("--from") && hasValue) {
            if (!(from = ParseIsoDate(ctx.args.at(++i))).isValid())
                return Usage(ctx, QStringLiteral("bad date \"%1\" (use YYYY-MM-DD)").arg(ctx.args.at(i)));
        } else if (a == QLatin1String("--to") && hasValue) {
            if (!(to = ParseIsoDate(ctx.args.at(++i))).isValid())
                return Usage(ctx, QStringLiteral("bad date \"%1\" (use YYYY-MM-DD)").arg(ctx.args.at(i)));
        } else if (a == QLatin1String("--dir") && hasValue) {
            dir = ctx.args.at(++i);
        } else if (a == QLatin1String("--note-chars") && hasValue) {
            bool ok = false;
            noteChars = ctx.args.at(++i).toInt(&ok);
            if (!ok || noteChars < 0 || noteChars > 32767)
                return Usage(ctx, QStringLiteral("bad number of note characters \"%1\"").arg(ctx.args.at(i)));
        } else if (a == QLatin1String("--sched")) {
            sched = true;
        } else if (a == QLatin1String("--audio")) {
            audio = true;
        } else if (a == QLatin1String("--js")) {
            js = true;
        } else {
            return Usage(ctx, usage);
        }
    }
    if (!from.isValid() || !to.isValid() || dir.isEmpty())
        return Usage(ctx, usage);
    if (to < from)
        return Usage(ctx, QStringLiteral("the end date is before the start date"));

    FileError error;
    const QString dataDir = ResolveCalendar(ctx, &error);
    if (dataDir.isEmpty()) {
        ctx.err << "tellaro-cli: " << error.text() << Qt::endl;
        return Failed;
    }
    SessionState &app = sessionState();
    app.weekdayNames = BuildWeekdayNames();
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
    job.settings.htmISched = sched;
    job.settings.htmIAudio = audio;
    job.settings.htmIJavascript = js;
    if (noteChars >= 0)
        job.settings.htmNoteChars = qint16(noteChars);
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
    ctx.out << QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)) << Qt::endl;
    return Ok;
}

} // namespace tellaro::cli
