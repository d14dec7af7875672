/*
 * Runs one sync pass with the CalDAV collection, or stores the account for it when the first
 * argument is setup. Both ways share the option parsing and open the data directory under a lock
 * that lasts until the command returns. Setup then reads the password and calls SetUpSync, while a
 * plain pass works out its date range, calls SyncCalendar and prints the counts.
 */
#include "cli/commands_p.h"
#include "cli/resultreport_p.h"
#include "cli/storeaccess_p.h"

#include "core/operations/caldavsync.h"
#include "core/platform/clock.h"
#include "core/settings/settings.h"

#include <QJsonObject>

namespace tellaro::cli {

// sync: one two-way pass with the calendar's CalDAV collection.
// sync setup --url URL --user USER [--cert PEM] [--allow-plain]: the password
// comes from standard input, never from the command line.
int RunSync(Context &ctx)
{
    const bool setup = ctx.args.value(0) == QLatin1String("setup");
    QMultiHash<QString, QString> options;
    QStringList positional;
    int status = Ok;
    const QStringList args = setup ? ctx.args.mid(1) : ctx.args;
    // The setup options are known only after the word setup, so a plain sync given --url does not
    // have it in its list of options.
    if (!ParseOptions(ctx, args,
                      setup ? QStringList{QStringLiteral("url"), QStringLiteral("user"),
                                          QStringLiteral("cert")}
                            : QStringList{},
                      &options, &positional, &status,
                      setup ? QStringList{QStringLiteral("allow-plain")} : QStringList{}))
        return status;
    // The URL must have a value, but the user only has to be given: an empty --user passes this
    // check.
    if (!positional.isEmpty() || (setup && (options.value(QStringLiteral("url")).isEmpty() ||
                                            !options.contains(QStringLiteral("user")))))
        return Usage(ctx, QStringLiteral("usage: sync | sync setup --url URL --user USER "
                                         "[--cert PEM] [--allow-plain] (password on standard "
                                         "input)"));
    std::unique_ptr<DataDirLock> lock;
    QString dataDir;
    if (!OpenDataDir(ctx, &lock, &dataDir, &status))
        return status;
    const OperationControl control;
    if (setup) {
        SyncAccount account;
        account.url = options.value(QStringLiteral("url"));
        account.user = options.value(QStringLiteral("user"));
        account.certificate = options.value(QStringLiteral("cert"));
        account.allowPlain = options.contains(QStringLiteral("allow-plain"));
        // Read only once the arguments are accepted and the data directory is open, so that no one
        // is asked for a password in vain.
        account.password = ReadPassword(ctx, QStringLiteral("CalDAV password: "));
        FileError error;
        if (!SetUpSync(dataDir, account, control, &error)) {
            ctx.err << "tellaro-cli: " << error.text() << Qt::endl;
            return Failed;
        }
        PrintJson(ctx, {{QStringLiteral("url"), account.url}});
        return Ok;
    }
    QDate from, to;
    SyncRange(AppSettings(), Clock::instance()->today(), &from, &to);
    // Lives until the return and so covers the whole pass. Inside the running calendar it is
    // passed false, as the signals there belong to the whole program and not to this command.
    const StopOnSignal stopOnSignal(control, !ctx.inCalendar);
    const SyncResult r = SyncCalendar(dataDir, from, to, AppSettings(), control);
    // ReportResult both reports the failure and supplies the exit status; the counts below are
    // printed only for a pass that succeeded.
    if (!r.succeeded())
        return ReportResult(ctx, r);
    QJsonObject counts{{QStringLiteral("sent"), r.sent},
                       {QStringLiteral("received"), r.received},
                       {QStringLiteral("deleted"), r.deleted},
                       {QStringLiteral("conflicts"), r.conflicts}};
    AddResultFields(r, &counts);
    PrintJson(ctx, counts);
    return Ok;
}

} // namespace tellaro::cli
