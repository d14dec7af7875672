// tellaro-cli print: months of the calendar as printed pages in a PDF file,
// painted as the calendar prints them.
#include "cli/commands_p.h"
#include "cli/storeaccess_p.h"

#include "core/calendar/holidays.h"
#include "core/operations/printrange.h"
#include "core/store/calendarstore.h"
#include "core/store/outputtarget.h"
#include "ui/calendar/calendarprint.h"

#include <QDir>
#include <QJsonObject>

namespace tellaro::cli {

namespace {

// "YYYY-MM" as a month; an invalid PrintMonth when the text is no such month.
PrintMonth ParseMonth(const QString &text)
{
    // ParseDay also takes full dates, so the test for day 32, its mark for a month without a day,
    // is what refuses 2024-05-07 here.
    DayArg day;
    if (!ParseDay(text, &day, true) || day.day != 32)
        return {};
    return {day.year, day.month};
}

} // namespace

int RunPrint(Context &ctx)
{
    QMultiHash<QString, QString> options;
    QStringList positional;
    int status = Ok;
    if (!ParseOptions(ctx, ctx.args,
                      {QStringLiteral("pdf"), QStringLiteral("month"), QStringLiteral("from"),
                       QStringLiteral("to")},
                      &options, &positional, &status,
                      {QStringLiteral("blank"), QStringLiteral("yes")}))
        return status;
    if (!positional.isEmpty())
        return Usage(ctx, QStringLiteral("print: unexpected argument %1").arg(positional.first()));
    const QString pdf = options.value(QStringLiteral("pdf"));
    const QString month = options.value(QStringLiteral("month"));
    const QString from = options.value(QStringLiteral("from"));
    const QString to = options.value(QStringLiteral("to"));
    const bool blank = options.contains(QStringLiteral("blank"));
    const bool yes = options.contains(QStringLiteral("yes"));
    if (pdf.isEmpty())
        return Usage(ctx, QStringLiteral("print: --pdf FILE is required"));
    // One end is enough to count as a range; the missing one is left for CheckPrintRange to judge.
    const bool range = !from.isEmpty() || !to.isEmpty();
    // The two sides are equal when both forms are given or neither is. With --month and --from
    // both are true, with no dates both are false, and either way the command stops.
    if (range == !month.isEmpty())
        return Usage(ctx, QStringLiteral("print: give either --month or both --from and --to"));

    PrintJob job;
    job.blank = blank;
    // The month the snapshot is taken for: the first of a range, or the one named by --month.
    PrintMonth shown;
    if (range) {
        job.start = ParseMonth(from);
        job.end = ParseMonth(to);
        const PrintRangeCheck check = CheckPrintRange(job.start, job.end);
        // A range that needs confirming is refused unless --yes was given, as there is no one to
        // ask. The blank line in the text becomes a space so that the message stays on one line.
        if (check.verdict == PrintRangeCheck::AskForPaper && !yes)
            return Usage(ctx, QStringLiteral("print: %1 (add --yes to print it)")
                                  .arg(QString(check.text).replace(QLatin1String("\n\n"),
                                                                   QLatin1String(" "))));
        // AskForPaper gets this far only with --yes, so it counts as accepted here; other verdicts
        // end the command.
        if (check.verdict != PrintRangeCheck::Ok && check.verdict != PrintRangeCheck::AskForPaper)
            return Usage(ctx, QStringLiteral("print: %1").arg(check.text));
        shown = job.start;
    } else {
        // job.start and job.end keep their defaults in this branch, so the single month reaches
        // the printing only through the snapshot.
        shown = ParseMonth(month);
        if (!shown.isValid())
            return Usage(ctx, QStringLiteral("print: %1 is no month from 1000-01 to 9999-12 "
                                             "(YYYY-MM)")
                                  .arg(month));
    }

    FileError error;
    const QString dataDir = ResolveCalendar(ctx, &error);
    if (dataDir.isEmpty()) {
        ctx.err << "tellaro-cli: " << error.text() << Qt::endl;
        return Failed;
    }
    // A warning about the rules is reported, but the pages are still printed.
    const QString warning = LoadHolidayRules();
    if (!warning.isEmpty())
        ctx.err << "tellaro-cli: " << warning << Qt::endl;
    CalendarStore store;
    store.setDataDir(dataDir);
    // The snapshot takes a date, so the month is given by its first day: 2024-05 becomes
    // 2024-05-01.
    const PrintSnapshot snapshot = PrintSnapshot::take(store, QDate(shown.year, shown.month, 1));
    // A relative name counts from the current directory, and the JSON reports the full path.
    const QString path = QDir::current().absoluteFilePath(pdf);
    // True means the target is refused, with the reason in error. This has to come before
    // PrintCalendarToPdf, which is the call that writes to the path.
    if (RefuseOutputTarget(path, OutputTarget::File, {ctx.home, dataDir}, &error))
        return Usage(ctx, QStringLiteral("print: %1").arg(error.text()));
    const PrintOutcome outcome = PrintCalendarToPdf(path, snapshot, job, OperationControl());
    if (!outcome.printed()) {
        ctx.err << "tellaro-cli: " << QString(outcome.message).replace(QLatin1Char('\n'), QLatin1Char(' '))
                << Qt::endl;
        return Failed;
    }
    QJsonObject o;
    o.insert(QStringLiteral("file"), path);
    o.insert(QStringLiteral("pages"), outcome.pages);
    PrintJson(ctx, o);
    return Ok;
}

} // namespace tellaro::cli
