// Find and the date finder without a window: the same core routines the
// find window and the date finder call.
#include "cli/commands_p.h"
#include "cli/storeaccess_p.h"

#include "core/calendar/dateinterval.h"
#include "core/operations/search.h"

#include <QJsonArray>
#include <QJsonObject>

namespace tellaro::cli {

namespace {

const char kFindUsage[] =
    "usage: find TEXT [--case] [--in all|notes|sched] [--month YYYY-MM | --all-dates] [--label N]";

// Reads the arguments of "find"; false (with the usage error printed) on a
// bad one.
bool ParseFindArgs(Context &ctx, SearchOptions *options, int *status)
{
    QMultiHash<QString, QString> given;
    QStringList phrase;
    if (!ParseOptions(ctx, ctx.args,
                      {QStringLiteral("in"), QStringLiteral("month"), QStringLiteral("label")}, &given,
                      &phrase, status, {QStringLiteral("case"), QStringLiteral("all-dates")}))
        return false;
    for (const QString &name :
         {QStringLiteral("in"), QStringLiteral("month"), QStringLiteral("label")}) {
        // value() would return just one of several entries and silently ignore the rest, so a
        // repeated option is refused instead.
        if (given.count(name) > 1) {
            *status = Usage(ctx, QStringLiteral("give --%1 once").arg(name));
            return false;
        }
    }
    // An unquoted phrase arrives as separate arguments: find team lunch gives two, and the message
    // then asks for quotes. With none at all, the full usage is shown.
    if (phrase.size() != 1) {
        *status = Usage(ctx, phrase.isEmpty()
                                 ? QString::fromLatin1(kFindUsage)
                                 : QStringLiteral("give the phrase as one argument (quote it)"));
        return false;
    }
    options->phrase = phrase.first();
    options->matchCase = given.contains(QStringLiteral("case"));

    if (given.contains(QStringLiteral("in"))) {
        static const QStringList scopes = {QStringLiteral("all"), QStringLiteral("notes"),
                                           QStringLiteral("sched")};
        // The position in the list is cast to SearchScope, so the words must stay in the enum's
        // order; "sched" is 2. A new scope has to be added in both places.
        const qsizetype scope = scopes.indexOf(given.value(QStringLiteral("in")));
        if (scope < 0) {
            *status = Usage(ctx, QStringLiteral("--in takes all, notes or sched"));
            return false;
        }
        options->scope = SearchScope(scope);
    }
    if (given.contains(QStringLiteral("month"))) {
        // Only --month narrows the search. --all-dates sets nothing by itself: it spells out what
        // happens without --month, and is looked at only to refuse the contradiction.
        if (given.contains(QStringLiteral("all-dates"))) {
            *status = Usage(ctx, QStringLiteral("give either --month or --all-dates"));
            return false;
        }
        DayArg month;
        // ParseDay accepts a full date as well as a month here, and marks a month without a day
        // with day 32. "2024-05" passes, while "2024-05-10" parses but is refused for its day.
        if (!ParseDay(given.value(QStringLiteral("month")), &month, true) || month.day != 32) {
            *status = Usage(ctx, QStringLiteral("bad month \"%1\" (use YYYY-MM)")
                                     .arg(given.value(QStringLiteral("month"))));
            return false;
        }
        options->currentMonthOnly = true;
        options->year = month.year;
        options->month = month.month;
    }
    if (given.contains(QStringLiteral("label"))) {
        // The number goes straight into the options. The separate labelFilter flag is needed
        // because 0 is a real label and can't mean "no filter".
        if (!ParseCount(given.value(QStringLiteral("label")), 0, 4, &options->label)) {
            *status = Usage(ctx, QStringLiteral("--label takes a status label 0 to 4"));
            return false;
        }
        options->labelFilter = true;
    }
    return true;
}

QJsonObject MatchJson(const SearchResult &r)
{
    const bool notes = r.kind == SearchResult::Kind::Notes;
    // Numbers are padded with zeros to ISO form: year 2024, month 5 and day 7 give "2024-05-07".
    // Day 32 marks a month note, so the date stops at "2024-05" and the kind becomes
    // "month-notes".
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
    // An empty phrase can get this far, since find "" counts as one argument.
    if (options.phrase.isEmpty())
        return Usage(ctx, QStringLiteral("Nothing to find!"));
    // The search reads the files itself; the store only resolves the directory.
    CalendarStore store;
    // No lock is requested, as a search only reads.
    if (!OpenStore(ctx, store, nullptr, &status))
        return status;

    const SearchOutcome outcome = RunSearch(store.dataDir(), options, OperationControl());
    QJsonArray matches;
    for (const SearchResult &r : outcome.results)
        matches.append(MatchJson(r));
    PrintJson(ctx, {{QStringLiteral("matches"), matches},
                    {QStringLiteral("count"), int(outcome.results.size())}});
    // Finding nothing is not a failure: the JSON with a count of 0 has been printed and the status
    // stays Ok.
    if (outcome.results.isEmpty())
        ctx.err << "No matches found" << Qt::endl;
    // Unreadable files don't hide the matches from the others, which are already printed. They do
    // turn the status into Failed, so a script can tell that the list may be incomplete.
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
    // The size is tested first, so at(2) is never read beyond the list. The arguments are taken by
    // position, in the order date, number, unit.
    if (ctx.args.size() != 3 || !units.contains(ctx.args.at(2)))
        return Usage(ctx, QStringLiteral("usage: date-add DATE N hours|days|weeks|weekdays|"
                                         "months|quarters|years"));
    const QDate start = ParseIsoDate(ctx.args.at(0));
    if (!start.isValid())
        return BadDate(ctx, ctx.args.at(0), false);
    // The index becomes the DateUnit, so the list above must follow the enum's order; "weekdays"
    // is 3. The usage test has already ruled out -1.
    const DateUnit unit = DateUnit(units.indexOf(ctx.args.at(2)));
    int steps = 0;
    // N may be negative to count backwards. Text that is no number, or one beyond 9999 either way,
    // gets the message the date finder has for a bad interval.
    if (!ParseCount(ctx.args.at(1), -9999, 9999, &steps))
        return Usage(ctx, DateFinderMessage(DateFinderOutcome::Problem::BadInterval));
    // N as a script writes it, whatever the desktop's number format.
    const DateFinderOutcome outcome = FindDate(start, QString::number(steps), unit, QLocale::c());
    if (outcome.problem != DateFinderOutcome::Problem::None)
        return Usage(ctx, DateFinderMessage(outcome.problem));
    // Only a step in hours can end at a time within the day, so only then is the time printed; the
    // other units print the date alone.
    ctx.out << outcome.result.toString(unit == DateUnit::Hours ? QStringLiteral("yyyy-MM-ddTHH:mm")
                                                               : QStringLiteral("yyyy-MM-dd"))
            << Qt::endl;
    return Ok;
}

} // namespace tellaro::cli
