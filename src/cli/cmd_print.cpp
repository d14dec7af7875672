// tellaro-cli print: months of the calendar as printed pages in a PDF file,
// painted as the calendar prints them.
#include "cli/commands_p.h"

#include "core/calendar/holidays.h"
#include "core/operations/printrange.h"
#include "core/store/calendarstore.h"
#include "ui/calendar/calendarprint.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace tellaro::cli {

namespace {

// "YYYY-MM" as a month; an invalid PrintMonth when the text is no such month.
PrintMonth ParseMonth(const QString &text)
{
    static const QRegularExpression form(QStringLiteral("^(\\d{1,5})-(\\d{1,2})$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return {};
    return {m.captured(1).toInt(), m.captured(2).toInt()};
}

} // namespace

int RunPrint(Context &ctx)
{
    QString pdf, month, from, to;
    bool blank = false, yes = false;
    QStringList args = ctx.args;
    while (!args.isEmpty()) {
        const QString a = args.takeFirst();
        if (a == QLatin1String("--blank")) {
            blank = true;
        } else if (a == QLatin1String("--yes")) {
            yes = true;
        } else if ((a == QLatin1String("--pdf") || a == QLatin1String("--month") ||
                    a == QLatin1String("--from") || a == QLatin1String("--to")) &&
                   !args.isEmpty()) {
            const QString v = args.takeFirst();
            (a == QLatin1String("--pdf")     ? pdf
             : a == QLatin1String("--month") ? month
             : a == QLatin1String("--from")  ? from
                                             : to) = v;
        } else {
            return Usage(ctx, QStringLiteral("print: unexpected argument %1").arg(a));
        }
    }
    if (pdf.isEmpty())
        return Usage(ctx, QStringLiteral("print: --pdf FILE is required"));
    const bool range = !from.isEmpty() || !to.isEmpty();
    if (range == !month.isEmpty())
        return Usage(ctx, QStringLiteral("print: give either --month or both --from and --to"));

    PrintJob job;
    job.blank = blank;
    PrintMonth shown;
    if (range) {
        job.start = ParseMonth(from);
        job.end = ParseMonth(to);
        const PrintRangeCheck check = CheckPrintRange(job.start, job.end);
        if (check.verdict == PrintRangeCheck::AskForPaper && !yes)
            return Usage(ctx, QStringLiteral("print: %1 (add --yes to print it)")
                                  .arg(QString(check.text).replace(QLatin1String("\n\n"),
                                                                   QLatin1String(" "))));
        if (check.verdict != PrintRangeCheck::Ok && check.verdict != PrintRangeCheck::AskForPaper)
            return Usage(ctx, QStringLiteral("print: %1").arg(check.text));
        shown = job.start;
    } else {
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
    const QString warning = LoadHolidayRules();
    if (!warning.isEmpty())
        ctx.err << "tellaro-cli: " << warning << Qt::endl;
    CalendarStore store;
    store.setDataDir(dataDir);
    const PrintSnapshot snapshot = PrintSnapshot::take(store, QDate(shown.year, shown.month, 1));
    const QString path = QDir::current().absoluteFilePath(pdf);
    const PrintOutcome outcome = PrintCalendarToPdf(path, snapshot, job, OperationControl());
    if (!outcome.printed()) {
        ctx.err << "tellaro-cli: " << QString(outcome.message).replace(QLatin1Char('\n'), QLatin1Char(' '))
                << Qt::endl;
        return Failed;
    }
    QJsonObject o;
    o.insert(QStringLiteral("file"), path);
    o.insert(QStringLiteral("pages"), outcome.pages);
    ctx.out << QJsonDocument(o).toJson(QJsonDocument::Indented);
    ctx.out.flush();
    return Ok;
}

} // namespace tellaro::cli
