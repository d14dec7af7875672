// Find and the date finder without a window: the same core routines the
// find window and the date finder call.
#include "cli/commands_p.h"

#include "core/calendar/dateinterval.h"
#include "core/operations/search.h"

#include <QFileInfo>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QRegularExpression>

namespace tellaro::cli {

namespace {

QString SearchDataDir(const Context &ctx)
{
    QString error;
    const QString dir = ResolveCalendar(ctx, &error);
    return dir.isEmpty() ? (ctx.dataDir.isEmpty() ? ctx.home : ctx.dataDir) : dir;
}

// Reads the options of "find"; false (with the usage printed) on a bad one.
bool ParseFindArgs(Context &ctx, SearchOptions *options, int *status)
{
    QStringList phrase;
    bool monthGiven = false;
    bool allGiven = false;
    const QStringList &args = ctx.args;
    for (qsizetype i = 0; i < args.size(); ++i) {
        const QString &a = args.at(i);
        auto value = [&](QString *out) {
            if (i + 1 >= args.size()) {
                *status = Usage(ctx, QStringLiteral("option %1 needs a value").arg(a));
                return false;
            }
            *out = args.at(++i);
            return true;
        };
        QString v;
        if (a == QLatin1String("--case")) {
            options->matchCase = true;
        } else if (a == QLatin1String("--all-dates")) {
            allGiven = true;
        } else if (a == QLatin1String("--in")) {
            if (!value(&v))
                return false;
            static const QStringList scopes = {QStringLiteral("all"), QStringLiteral("notes"),
                                               QStringLiteral("sched")};
            const qsizetype scope = scopes.indexOf(v);
            if (scope < 0) {
                *status = Usage(ctx, QStringLiteral("--in takes all, notes or sched"));
                return false;
            }
            options->scope = SearchScope(scope);
        } else if (a == QLatin1String("--month")) {
            if (!value(&v))
                return false;
            static const QRegularExpression re(QStringLiteral("^(\\d{4})-(\\d{2})$"));
            const QRegularExpressionMatch m = re.match(v);
            const int month = m.hasMatch() ? m.captured(2).toInt() : 0;
            if (month < 1 || month > 12) {
                *status = Usage(ctx, QStringLiteral("bad month \"%1\" (use YYYY-MM)").arg(v));
                return false;
            }
            options->currentMonthOnly = true;
            options->year = m.captured(1).toInt();
            options->month = month;
            monthGiven = true;
        } else if (a == QLatin1String("--label")) {
            if (!value(&v))
                return false;
            bool ok = false;
            options->label = v.toInt(&ok);
            if (!ok || options->label < 0 || options->label > 4) {
                *status = Usage(ctx, QStringLiteral("--label takes a status label 0 to 4"));
                return false;
            }
            options->labelFilter = true;
        } else if (a.startsWith(QLatin1String("--")) && a != QLatin1String("--")) {
            *status = Usage(ctx, QStringLiteral("unknown option %1").arg(a));
            return false;
        } else {
            phrase.append(a == QLatin1String("--") && i + 1 < args.size() ? args.at(++i) : a);
        }
    }
    if (monthGiven && allGiven) {
        *status = Usage(ctx, QStringLiteral("give either --month or --all-dates"));
        return false;
    }
    if (phrase.size() > 1) {
        *status = Usage(ctx, QStringLiteral("give the phrase as one argument (quote it)"));
        return false;
    }
    options->phrase = phrase.value(0);
    return true;
}

QJsonObject MatchJson(const SearchResult &r)
{
    const bool notes = r.kind == SearchResult::Kind::Notes;
    QString date = QStringLiteral("%1-%2")
                       .arg(r.year, 4, 10, QLatin1Char('0'))
                       .arg(r.month, 2, 10, QLatin1Char('0'));
    if (r.day != 32)
        date += QStringLiteral("-%1").arg(r.day, 2, 10, QLatin1Char('0'));
    return {
        {QStringLiteral("kind"),
         notes ? (r.day == 32 ? QStringLiteral("month-notes") : QStringLiteral("notes"))
               : QStringLiteral("schedule")},
        {QStringLiteral("date"), date},
        {QStringLiteral("note"), r.note},
        {QStringLiteral("hour"), r.hour},
        {QStringLiteral("line"), SearchResultLine(r)},
    };
}

} // namespace

int RunFind(Context &ctx)
{
    SearchOptions options;
    int status = Ok;
    if (!ParseFindArgs(ctx, &options, &status))
        return status;
    if (options.phrase.isEmpty())
        return Usage(ctx, QStringLiteral("Nothing to find!"));
    const QString dir = SearchDataDir(ctx);
    if (!QFileInfo(dir).isDir())
        return Usage(ctx, QStringLiteral("cannot read the data directory %1").arg(dir));

    const SearchOutcome outcome = RunSearch(dir, options, OperationControl());
    QJsonArray matches;
    for (const SearchResult &r : outcome.results)
        matches.append(MatchJson(r));
    const QJsonObject json{{QStringLiteral("matches"), matches},
                           {QStringLiteral("count"), int(outcome.results.size())}};
    ctx.out << QString::fromUtf8(QJsonDocument(json).toJson(QJsonDocument::Compact)) << Qt::endl;
    if (outcome.results.isEmpty())
        ctx.err << "No matches found" << Qt::endl;
    for (const FileError &e : outcome.unreadable)
        ctx.err << "tellaro-cli: cannot read " << e.text() << Qt::endl;
    return outcome.unreadable.isEmpty() ? Ok : Failed;
}

int RunDateAdd(Context &ctx)
{
    static const QStringList units = {QStringLiteral("hours"),  QStringLiteral("days"),
                                      QStringLiteral("weeks"),  QStringLiteral("weekdays"),
                                      QStringLiteral("months"), QStringLiteral("quarters"),
                                      QStringLiteral("years")};
    if (ctx.args.size() != 3 || !units.contains(ctx.args.at(2)))
        return Usage(ctx, QStringLiteral("usage: date-add DATE N hours|days|weeks|weekdays|"
                                         "months|quarters|years"));
    const DateUnit unit = DateUnit(units.indexOf(ctx.args.at(2)));
    const DateFinderOutcome outcome = FindDate(ctx.args.at(0), ctx.args.at(1), unit);
    if (outcome.problem != DateFinderOutcome::Problem::None)
        return Usage(ctx, DateFinderMessage(outcome.problem));
    ctx.out << outcome.result.toString(unit == DateUnit::Hours ? QStringLiteral("yyyy-MM-ddTHH:mm")
                                                               : QStringLiteral("yyyy-MM-dd"))
            << Qt::endl;
    return Ok;
}

} // namespace tellaro::cli
