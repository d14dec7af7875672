/*
 * Sends a web calendar directory through UploadHtmlCalendar and reports the outcome as one JSON
 * object on standard output. The options are parsed first, then ResolveCalendar runs, and after
 * that the default directory, the password check and the upload settings are taken from
 * AppSettings(). Errors, warnings and the --verbose lines go to standard error, so a script can
 * read the JSON alone.
 */
#include "cli/commands_p.h"
#include "cli/storeaccess_p.h"

#include "core/operations/ftpupload.h"
#include "core/settings/sessionstate.h"
#include "core/settings/settings.h"
#include "core/settings/storedpassword.h"

#include <QJsonArray>
#include <QJsonObject>

namespace tellaro::cli {

// upload [--dir DIR] [--verbose]: sends the web calendar in DIR (the HTML
// export directory by default) to the upload server of the calendar.
int RunUpload(Context &ctx)
{
    QMultiHash<QString, QString> options;
    QStringList positional;
    int status = Ok;
    if (!ParseOptions(ctx, ctx.args, {QStringLiteral("dir")}, &options, &positional, &status,
                      {QStringLiteral("verbose")}))
        return status;
    if (!positional.isEmpty())
        return Usage(ctx, QStringLiteral("usage: upload [--dir DIR] [--verbose]"));
    // When --dir is given twice, value() returns the one inserted last, so the later one wins.
    QString dir = options.value(QStringLiteral("dir"));
    const bool verbose = options.contains(QStringLiteral("verbose"));
    FileError error;
    if (ResolveCalendar(ctx, &error).isEmpty()) {
        ctx.err << "tellaro-cli: " << error.text() << Qt::endl;
        return Failed;
    }
    if (dir.isEmpty())
        dir = AppSettings().exchange.webDir;
    // A stored password that cannot be read is said so, not sent as empty.
    if (AppSettings().exchange.ftpPassword.isEmpty()) {
        const SessionState &app = sessionState();
        const QString problem = CalendarPasswordReadProblem(app.dataDir, app.activeCalendarName);
        if (!problem.isEmpty()) {
            ctx.err << "tellaro-cli: " << problem << Qt::endl;
            return Failed;
        }
    }

    const auto say = [&ctx](const QString &line) { ctx.err << line << Qt::endl; };
    // The reporter holds say by reference, so say must be declared before control and outlive it.
    // Without --verbose both callbacks are empty functions.
    const OperationControl control(
        verbose ? OperationControl::Reporter([&say](const OperationProgress &p) { say(p.status); })
                : OperationControl::Reporter());
    const UploadResult result =
        UploadHtmlCalendar(UploadSettingsFrom(AppSettings()), dir, control,
                           verbose ? std::function<void(const QString &)>(say)
                                   : std::function<void(const QString &)>());
    if (!result.succeeded) {
        ctx.err << "tellaro-cli: " << result.text << Qt::endl;
        return Failed;
    }
    // A remark does not make the upload a failure: it is shown as a warning, repeated in the JSON,
    // and the status stays Ok.
    if (!result.remark.isEmpty())
        ctx.err << "tellaro-cli: warning: " << result.remark << Qt::endl;
    QJsonObject o;
    o.insert(QStringLiteral("result"), result.text);
    if (!result.remark.isEmpty())
        o.insert(QStringLiteral("remark"), result.remark);
    o.insert(QStringLiteral("sent"), QJsonArray::fromStringList(result.sent));
    PrintJson(ctx, o);
    return Ok;
}

} // namespace tellaro::cli
