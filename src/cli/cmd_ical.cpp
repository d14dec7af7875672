/*
 * Exports a range of days to an iCalendar file and imports such a file into the calendar. Both
 * commands check their options first, then resolve the data directory, hand the work to ExportIcs
 * or ImportIcs, and print the counts as JSON along with what could not be carried over. Import
 * also takes the writing lock before it touches the data; export asks for none.
 */
#include "cli/commands_p.h"
#include "cli/storeaccess_p.h"

#include "core/operations/icalexchange.h"
#include "core/platform/clock.h"
#include "core/settings/settings.h"
#include "core/store/datadirlock.h"

#include <QJsonArray>
#include <QJsonObject>

namespace tellaro::cli {

// export-ics --from DATE --to DATE --file PATH
int RunExportIcs(Context &ctx)
{
    const QString usage =
        QStringLiteral("usage: export-ics --from YYYY-MM-DD --to YYYY-MM-DD --file PATH");
    QMultiHash<QString, QString> options;
    QStringList positional;
    int status = Ok;
    if (!ParseOptions(ctx, ctx.args,
                      {QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("file")},
                      &options, &positional, &status))
        return status;
    QDate from, to;
    // DateOption fails only for a date that is given and bad. One left out keeps the variable as
    // it was, here an invalid QDate that the check below turns into the usage text.
    if (!DateOption(ctx, options, QStringLiteral("from"), &from, &status) ||
        !DateOption(ctx, options, QStringLiteral("to"), &to, &status))
        return status;
    const QString file = options.value(QStringLiteral("file"));
    // Both ends are required and may be the same day, which exports that single day; an end before
    // the start is refused.
    if (!positional.isEmpty() || !from.isValid() || !to.isValid() || file.isEmpty() || to < from)
        return Usage(ctx, usage);
    FileError error;
    const QString dataDir = ResolveCalendar(ctx, &error);
    if (dataDir.isEmpty()) {
        ctx.err << "tellaro-cli: " << error.text() << Qt::endl;
        return Failed;
    }
    const IcsExportResult r = ExportIcs(dataDir, from, to, file, AppSettings(), OperationControl());
    if (!r.succeeded) {
        ctx.err << "tellaro-cli: " << r.error.text() << Qt::endl;
        return Failed;
    }
    // Entries in notWritten do not make the command fail: the status is still Ok and the caller
    // has to look at the list.
    PrintJson(ctx, {{QStringLiteral("file"), file},
                    {QStringLiteral("events"), r.events},
                    {QStringLiteral("notWritten"), QJsonArray::fromStringList(r.notWritten)}});
    return Ok;
}

// import-ics PATH --mode replace|merge [--from DATE --to DATE]
int RunImportIcs(Context &ctx)
{
    const QString usage = QStringLiteral(
        "usage: import-ics PATH --mode replace|merge [--from YYYY-MM-DD --to YYYY-MM-DD]");
    QMultiHash<QString, QString> options;
    QStringList positional;
    int status = Ok;
    if (!ParseOptions(ctx, ctx.args,
                      {QStringLiteral("mode"), QStringLiteral("from"), QStringLiteral("to")},
                      &options, &positional, &status))
        return status;
    // Events that repeat without end are written out over a range; without
    // one, this month and the next eleven, as the window offers (such a rule
    // over the calendar's whole span would fill thousands of years). A rule
    // with an end is written out whole.
    const QDate today = Clock::instance()->today();
    // Both defaults are worked out before the options are read. On 2024-05-17 they are 2024-05-01
    // and 2025-04-30, and giving --from alone leaves that end date where it is.
    QDate from(today.year(), today.month(), 1), to = from.addMonths(12).addDays(-1);
    if (!DateOption(ctx, options, QStringLiteral("from"), &from, &status) ||
        !DateOption(ctx, options, QStringLiteral("to"), &to, &status))
        return status;
    const QString mode = options.value(QStringLiteral("mode"));
    // The mode has no default, since replace and merge treat existing data differently; leaving it
    // out fails both comparisons and gives the usage text.
    if (positional.size() != 1 ||
        (mode != QLatin1String("replace") && mode != QLatin1String("merge")))
        return Usage(ctx, usage);
    const QString file = positional.first();
    FileError error;
    const QString dataDir = ResolveCalendar(ctx, &error);
    if (dataDir.isEmpty()) {
        ctx.err << "tellaro-cli: " << error.text() << Qt::endl;
        return Failed;
    }
    // Held until the function returns, so it covers the whole import. It needs the resolved
    // directory, and therefore comes after ResolveCalendar.
    std::unique_ptr<DataDirLock> lock;
    if (const int status = LockForWriting(ctx, dataDir, &lock); status != Ok)
        return status;
    const IcsImportResult r =
        ImportIcs(dataDir, file,
                  mode == QLatin1String("merge") ? IcsImportMode::Merge : IcsImportMode::Replace,
                  from, to, AppSettings(), OperationControl());
    if (!r.succeeded) {
        ctx.err << "tellaro-cli: " << r.message << Qt::endl;
        return Failed;
    }
    PrintJson(ctx,
              {{QStringLiteral("notes"), r.notes},
               {QStringLiteral("slots"), r.scheduleSlots},
               {QStringLiteral("alarms"), r.alarms},
               {QStringLiteral("notRepresented"), QJsonArray::fromStringList(r.notRepresented)}});
    return Ok;
}

} // namespace tellaro::cli
