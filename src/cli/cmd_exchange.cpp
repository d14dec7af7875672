// Exchange file commands: export-tld and import-tld, through the same core
// functions the calendar's export window uses.
#include "cli/commands_p.h"
#include "cli/storeaccess_p.h"

#include "core/operations/tldexport.h"
#include "core/operations/tldformat.h"
#include "core/operations/tldimport.h"

#include <QDate>
#include <QFileInfo>
#include <QJsonArray>
#include <QJsonObject>

#include <memory>

namespace tellaro::cli {

namespace {

const char kExportUsage[] = "usage: export-tld --from YYYY-MM-DD --to YYYY-MM-DD --file PATH "
                            "[--sched] [--audio] [--exclude-label 0-4] [--overwrite]";
const char kImportUsage[] = "usage: import-tld PATH --mode replace|merge";

// What an export or an import moved, as printed after it; file names the file.
template <typename Result>
QJsonObject Counts(const Result &result, const QString &file)
{
    // Serves both result types because it uses only fields that have the same name in each. The
    // path comes separately, since the export passes the one in its result and the import the one
    // it was asked to read.
    return {{QStringLiteral("file"), file},
            {QStringLiteral("days"), result.days},
            {QStringLiteral("noteLines"), result.noteLines},
            {QStringLiteral("scheduleDays"), result.scheduleDays},
            {QStringLiteral("audioFiles"), result.audioFiles},
            {QStringLiteral("failedFiles"), QJsonArray::fromStringList(result.failedFiles)}};
}

// Turns a result into the exit status. The message is printed only on failure; on success it is
// dropped.
int Finish(Context &ctx, bool succeeded, const QString &message)
{
    if (succeeded)
        return Ok;
    ctx.err << "tellaro-cli: " << message << Qt::endl;
    return Failed;
}

} // namespace

int RunExportTld(Context &ctx)
{
    QMultiHash<QString, QString> options;
    QStringList positional;
    int status = Ok;
    if (!ParseOptions(ctx, ctx.args,
                      {QStringLiteral("from"), QStringLiteral("to"), QStringLiteral("file"),
                       QStringLiteral("exclude-label")},
                      &options, &positional, &status,
                      {QStringLiteral("sched"), QStringLiteral("audio"), QStringLiteral("overwrite")}))
        return status;
    if (!positional.isEmpty() || !options.contains(QStringLiteral("from")) ||
        !options.contains(QStringLiteral("to")) || !options.contains(QStringLiteral("file")))
        return Usage(ctx, QLatin1String(kExportUsage));

    TldExportRequest request;
    // A text that is no ISO date gives an invalid QDate, which the loop below refuses together
    // with years outside the data range.
    request.start = QDate::fromString(options.value(QStringLiteral("from")), Qt::ISODate);
    request.end = QDate::fromString(options.value(QStringLiteral("to")), Qt::ISODate);
    for (const QDate &date : {request.start, request.end}) {
        if (!date.isValid() || date.year() < FirstDataYear || date.year() > LastDataYear)
            return Usage(ctx, QStringLiteral("bad date (use YYYY-MM-DD, years 1000 to 9999)"));
    }
    // The end is exclusive, unlike in range-delete: to export just 2024-05-01, give --to
    // 2024-05-02. Equal dates would cover no day at all.
    if (request.end <= request.start)
        return Usage(ctx, QStringLiteral("--to must be later than --from (the --to day itself "
                                         "is not exported)"));
    if (options.contains(QStringLiteral("exclude-label"))) {
        int label = 0;
        if (!ParseCount(options.value(QStringLiteral("exclude-label")), 0, 4, &label))
            return Usage(ctx, QStringLiteral("bad status label \"%1\" (0 to 4)")
                                  .arg(options.value(QStringLiteral("exclude-label"))));
        // Stored one higher than typed, so label 0 becomes 1 and label 4 becomes 5. That keeps an
        // excluded label 0 distinct from a field holding 0.
        request.excludedLabel = label + 1;
    }
    request.schedules = options.contains(QStringLiteral("sched"));
    request.audio = options.contains(QStringLiteral("audio"));
    // A relative path is resolved against the working directory here, so the messages and the
    // printed result show the full path.
    request.filePath = QFileInfo(options.value(QStringLiteral("file"))).absoluteFilePath();
    // The null lock pointer asks for no writer's lock: the export only reads the data directory.
    if (!OpenDataDir(ctx, nullptr, &request.dataDir, &status))
        return status;
    request.calendarDirectories = KnownCalendarDirectories();

    const bool overwrite = options.contains(QStringLiteral("overwrite"));
    // Supplies in advance the answers a user would give in a window. Only the overwrite answer
    // matters to an export; the import mode is a filler.
    FixedTldAnswers answers(overwrite, ImportMode::Cancel);
    const TldExportResult result = ExportTLD(request, answers, OperationControl());
    // Without --overwrite an existing target ends the export as declined. It is reported as a
    // usage error, because adding the option is what resolves it.
    if (result.outcome == TldExportResult::Outcome::Declined)
        return Usage(ctx, QStringLiteral("%1 exists; pass --overwrite to replace it")
                              .arg(request.filePath));
    // The counts are printed for a finished run, but the exit status follows succeeded(), which is
    // asked separately below.
    if (result.outcome == TldExportResult::Outcome::Done)
        PrintJson(ctx, Counts(result, result.filePath));
    return Finish(ctx, result.succeeded(), result.message());
}

int RunImportTld(Context &ctx)
{
    QMultiHash<QString, QString> options;
    QStringList positional;
    int status = Ok;
    if (!ParseOptions(ctx, ctx.args, {QStringLiteral("mode")}, &options, &positional, &status))
        return status;
    // A missing --mode gives an empty text, which equals neither word, so the test below catches
    // it without looking for the option itself.
    const QString modeText = options.value(QStringLiteral("mode"));
    if (positional.size() != 1 ||
        (modeText != QLatin1String("replace") && modeText != QLatin1String("merge")))
        return Usage(ctx, QLatin1String(kImportUsage));
    QString dataDir;
    std::unique_ptr<DataDirLock> lock;
    // An import writes, so here a lock is requested; it is held until the function returns.
    if (!OpenDataDir(ctx, &lock, &dataDir, &status))
        return status;

    // The usage check let only two words through, so whatever isn't "replace" is "merge".
    const ImportMode mode =
        modeText == QLatin1String("replace") ? ImportMode::Replace : ImportMode::Merge;
    // The mode is the answer an import needs. The overwrite answer is false, as no export file is
    // being written.
    FixedTldAnswers answers(false, mode);
    const QString path = QFileInfo(positional.first()).absoluteFilePath();
    const TldImportResult result = ImportTLD(dataDir, path, answers, OperationControl());
    // Adds the mode and the date range of the imported file to the common counts. Any other
    // outcome prints no JSON, only the message through Finish.
    if (result.outcome == TldImportResult::Outcome::Done) {
        QJsonObject printed = Counts(result, path);
        printed.insert(QStringLiteral("mode"), modeText);
        printed.insert(QStringLiteral("start"), result.startText);
        printed.insert(QStringLiteral("end"), result.endText);
        PrintJson(ctx, printed);
    }
    return Finish(ctx, result.succeeded(), result.message());
}

} // namespace tellaro::cli
