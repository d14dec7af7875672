#include "cli/commands_p.h"
#include "cli/storeaccess_p.h"

#include "core/operations/icalexchange.h"
#include "core/platform/clock.h"
#include "core/settings/settings.h"
#include "core/store/datadirlock.h"

#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>

namespace tellaro::cli {

namespace {

void printJson(Context &ctx, const QJsonObject &o)
{
    ctx.out << QString::fromUtf8(QJsonDocument(o).toJson(QJsonDocument::Compact)) << Qt::endl;
}

} // namespace

// export-ics --from DATE --to DATE --file PATH
int RunExportIcs(Context &ctx)
{
    QDate from, to;
    QString file;
    for (qsizetype i = 0; i + 1 < ctx.args.size(); i += 2) {
        const QString &a = ctx.args.at(i);
        if (a == QLatin1String("--from"))
            from = ParseIsoDate(ctx.args.at(i + 1));
        else if (a == QLatin1String("--to"))
            to = ParseIsoDate(ctx.args.at(i + 1));
        else if (a == QLatin1String("--file"))
            file = ctx.args.at(i + 1);
        else
            return Usage(ctx, QStringLiteral("export-ics: unknown option %1").arg(a));
    }
    if (ctx.args.size() % 2 || !from.isValid() || !to.isValid() || file.isEmpty() || to < from)
        return Usage(
            ctx, QStringLiteral("usage: export-ics --from YYYY-MM-DD --to YYYY-MM-DD --file PATH"));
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
    printJson(ctx, {{QStringLiteral("file"), file},
                    {QStringLiteral("events"), r.events},
                    {QStringLiteral("notWritten"), QJsonArray::fromStringList(r.notWritten)}});
    return Ok;
}

// import-ics PATH --mode replace|merge [--from DATE --to DATE]
int RunImportIcs(Context &ctx)
{
    QString file, mode;
    // Events that repeat without end are written out over a range; without
    // one, this month and the next eleven, as the window offers (such a rule
    // over the calendar's whole span would fill thousands of years). A rule
    // with an end is written out whole.
    const QDate today = Clock::instance()->today();
    QDate from(today.year(), today.month(), 1), to = from.addMonths(12).addDays(-1);
    for (qsizetype i = 0; i < ctx.args.size(); ++i) {
        const QString &a = ctx.args.at(i);
        const bool hasValue = i + 1 < ctx.args.size();
        if (a == QLatin1String("--mode") && hasValue)
            mode = ctx.args.at(++i);
        else if (a == QLatin1String("--from") && hasValue)
            from = ParseIsoDate(ctx.args.at(++i));
        else if (a == QLatin1String("--to") && hasValue)
            to = ParseIsoDate(ctx.args.at(++i));
        else if (file.isEmpty() && !a.startsWith(QLatin1String("--")))
            file = a;
        else
            return Usage(ctx, QStringLiteral("import-ics: unexpected %1").arg(a));
    }
    if (file.isEmpty() || (mode != QLatin1String("replace") && mode != QLatin1String("merge")) ||
        !from.isValid() || !to.isValid())
        return Usage(
            ctx,
            QStringLiteral(
                "usage: import-ics PATH --mode replace|merge [--from YYYY-MM-DD --to YYYY-MM-DD]"));
    FileError error;
    const QString dataDir = ResolveCalendar(ctx, &error);
    if (dataDir.isEmpty()) {
        ctx.err << "tellaro-cli: " << error.text() << Qt::endl;
        return Failed;
    }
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
    printJson(ctx,
              {{QStringLiteral("notes"), r.notes},
               {QStringLiteral("slots"), r.scheduleSlots},
               {QStringLiteral("alarms"), r.alarms},
               {QStringLiteral("notRepresented"), QJsonArray::fromStringList(r.notRepresented)}});
    return Ok;
}

} // namespace tellaro::cli
