/*
 * Lists the holiday sets, or the holidays of one month, as JSON. RunHolidays picks the subcommand,
 * and both go through load, which resolves the calendar, may switch the set in the settings held
 * in memory, and then loads the rules. That order matters, because list and show take their
 * answers afterwards from the same process-wide settings and rules.
 */
#include "cli/commands_p.h"
#include "cli/storeaccess_p.h"

#include "core/settings/sessionstate.h"
#include "core/platform/startuptexts.h"
#include "core/calendar/holidays.h"
#include "core/settings/settings.h"

#include <QDate>
#include <QJsonArray>
#include <QJsonObject>

namespace tellaro::cli {

namespace {

// Reads the holidays file as the calendar does at start-up into the
// process-wide rules. setName, when given, chooses the set in place of the
// setting HolidayDisp.
int load(Context &ctx, const QString &setName)
{
    SessionState &app = sessionState();
    app.weekdayNames = BuildWeekdayNames();

    FileError error;
    if (ResolveCalendar(ctx, &error).isEmpty()) {
        ctx.err << "tellaro-cli: " << error.text() << Qt::endl;
        return Failed;
    }
    if (!setName.isEmpty()) {
        const QStringList names = HolidayTable::load(app.dataDir, app.appDir, 0).setNames();
        // The search starts at 1 because position 0 stands for no set, which show reports as None.
        // A name at position 2 gives 2; a name found only at position 0 gives -1 and ends as a
        // usage error.
        const qsizetype index = names.indexOf(setName, 1);
        if (index < 0)
            return Usage(ctx, QStringLiteral("holidays: no set named \"%1\"").arg(setName));
        // Has to be set before LoadHolidayRules runs; show also reads it back to name the set in
        // its output.
        AppSettings().holidays.display = qint16(index);
    }
    // A broken rule is reported, and the other rules still count, as in the calendar.
    const QString warning = LoadHolidayRules();
    if (!warning.isEmpty())
        ctx.err << "tellaro-cli: warning: " << warning << Qt::endl;
    return Ok;
}

int list(Context &ctx)
{
    if (ctx.args.size() != 1)
        return Usage(ctx, QStringLiteral("usage: holidays list"));
    const int status = load(ctx, {});
    if (status != Ok)
        return status;
    QJsonObject o;
    o.insert(QStringLiteral("file"), CurrentHolidayRules().filePath());
    o.insert(QStringLiteral("chosen"), AppSettings().holidays.display);
    o.insert(QStringLiteral("sets"), QJsonArray::fromStringList(HolidaySetNames()));
    PrintJson(ctx, o);
    return Ok;
}

int show(Context &ctx)
{
    const QString usage = QStringLiteral("usage: holidays show YYYY-MM [--set NAME]");
    QMultiHash<QString, QString> options;
    QStringList args;
    int status = Ok;
    if (!ParseOptions(ctx, ctx.args.mid(1), {QStringLiteral("set")}, &options, &args, &status))
        return status;
    const QString setName = options.value(QStringLiteral("set"));
    DayArg day;
    // Day 32 marks a date given as a month alone, so 2024-05 passes and 2024-05-07 does not. A
    // repeated --set is refused as well.
    if (args.size() != 1 || options.count(QStringLiteral("set")) > 1 ||
        !ParseDay(args.first(), &day, true) || day.day != 32)
        return Usage(ctx, usage);
    const int year = day.year;
    const int month = day.month;

    status = load(ctx, setName);
    if (status != Ok)
        return status;

    const QStringList names = HolidaySetNames();
    const int disp = AppSettings().holidays.display;
    const QDate first(year, month, 1);
    QJsonArray days;
    for (int d = 1; d <= first.daysInMonth(); ++d) {
        const QString title = HolidayTitleFor(d, month, year);
        if (title.isEmpty())
            continue;
        QJsonObject day;
        day.insert(QStringLiteral("date"), QDate(year, month, d).toString(Qt::ISODate));
        day.insert(QStringLiteral("title"), title);
        days.append(day);
    }
    QJsonObject o;
    // The stored number may lie outside the list: with 3 names, 1 and 2 name a set, while 0, 3 or
    // a negative number gives None.
    o.insert(QStringLiteral("set"),
             disp > 0 && disp < names.size() ? names.at(disp) : QStringLiteral("None"));
    o.insert(QStringLiteral("month"), args.first());
    o.insert(QStringLiteral("holidays"), days);
    PrintJson(ctx, o);
    return Ok;
}

} // namespace

int RunHolidays(Context &ctx)
{
    // Without arguments value(0) is an empty string, which matches neither name and ends in the
    // usage text.
    const QString sub = ctx.args.value(0);
    if (sub == QLatin1String("list"))
        return list(ctx);
    if (sub == QLatin1String("show"))
        return show(ctx);
    return Usage(ctx, QStringLiteral("usage: holidays list | holidays show YYYY-MM [--set NAME]"));
}

} // namespace tellaro::cli
