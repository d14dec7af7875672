/*
 * Adds a number of hours, days or larger units to a date, and wraps this for typed input with a
 * message for each problem. The FindDate for text reads the start date and passes it to the one
 * for dates, which checks the start, then the interval, and stops at the first problem. It then
 * rounds the interval and leaves the calendar arithmetic and the check of the result to
 * AddDateInterval.
 */
#include "core/calendar/dateinterval.h"

#include "core/store/datalayout.h"

#include "core/calendar/selecteddate.h"

#include <QCoreApplication>

#include <cmath>

namespace tellaro {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("DateFinder", text);
}

bool InRange(const QDate &date)
{
    return date.isValid() && date.year() >= FirstDataYear && date.year() <= LastDataYear;
}

// Walks one day at a time and counts only Monday to Friday: from a Friday, +1 passes Saturday and
// Sunday and ends on Monday. Zero steps return the date unchanged, even on a weekend. An invalid
// date ends the walk.
QDate AddWeekdays(QDate date, int steps)
{
    const int direction = steps < 0 ? -1 : 1;
    for (int left = std::abs(steps); left > 0 && date.isValid();) {
        date = date.addDays(direction);
        if (date.dayOfWeek() <= 5)
            --left;
    }
    return date;
}

bool ParseInterval(const QString &text, const QLocale &locale, double *value)
{
    const QString trimmed = text.trimmed();
    bool ok = false;
    // The locale's reading wins, and the C form is tried only when it fails: under a German locale
    // "1.500" is 1500.
    double v = locale.toDouble(trimmed, &ok);
    if (!ok)
        v = QLocale::c().toDouble(trimmed, &ok);
    // NaN would pass both comparisons, so isfinite() has to catch it. The limits apply before
    // rounding.
    if (!ok || !std::isfinite(v) || v <= -10000 || v >= 10000)
        return false;
    *value = v;
    return true;
}

} // namespace

QStringList DateUnitNames()
{
    return {tr("Hours"),  tr("Days"),     tr("Weeks"), tr("Weekdays"),
            tr("Months"), tr("Quarters"), tr("Years")};
}

bool AddDateInterval(const QDateTime &start, int steps, DateUnit unit, QDateTime *result)
{
    const QDate day = start.date();
    // The time of day is taken over into UTC, where no daylight-saving change can shift the result
    // of adding hours.
    QDateTime out(day, start.time(), Qt::UTC);
    switch (unit) {
    case DateUnit::Hours:
        // Widened before multiplying, because the seconds of a large step count would overflow an
        // int.
        out = out.addSecs(qint64(steps) * 3600);
        break;
    case DateUnit::Days:
        out.setDate(day.addDays(steps));
        break;
    case DateUnit::Weeks:
        out.setDate(day.addDays(qint64(steps) * 7));
        break;
    case DateUnit::Weekdays:
        out.setDate(AddWeekdays(day, steps));
        break;
    case DateUnit::Months:
        out.setDate(day.addMonths(steps));
        break;
    case DateUnit::Quarters:
        out.setDate(day.addMonths(steps * 3));
        break;
    case DateUnit::Years:
        // 29 February plus one year gives 28 February.
        out.setDate(day.addYears(steps));
        break;
    }
    if (!out.isValid() || !InRange(out.date()))
        return false;
    *result = out;
    return true;
}

DateFinderOutcome FindDate(const QString &startText, const QString &intervalText, DateUnit unit,
                           const QLocale &locale)
{
    return FindDate(ParseTypedDate(startText, locale), intervalText, unit, locale);
}

DateFinderOutcome FindDate(const QDate &start, const QString &intervalText, DateUnit unit,
                           const QLocale &locale)
{
    using Problem = DateFinderOutcome::Problem;
    DateFinderOutcome outcome;
    outcome.start = start;
    if (!outcome.start.isValid()) {
        outcome.problem = Problem::NotADate;
        return outcome;
    }
    // Only the early limit is tested on the start; at the late end the result decides.
    if (outcome.start.year() < 1000) {
        outcome.problem = Problem::YearTooEarly;
        return outcome;
    }
    double interval = 0;
    if (!ParseInterval(intervalText, locale, &interval)) {
        outcome.problem = Problem::BadInterval;
        return outcome;
    }
    // 2.5 gives 2 and 3.5 gives 4 in the default rounding mode.
    outcome.steps = int(std::nearbyint(interval)); // halves to the even neighbour
    // Counting starts at midnight, so 36 hours from 1 March end at 12:00 on 2 March.
    if (!AddDateInterval(QDateTime(outcome.start, QTime(0, 0), Qt::UTC), outcome.steps, unit,
                         &outcome.result))
        outcome.problem = Problem::OutOfRange;
    return outcome;
}

QString DateFinderMessage(DateFinderOutcome::Problem problem)
{
    using Problem = DateFinderOutcome::Problem;
    switch (problem) {
    case Problem::None:
        return {};
    case Problem::NotADate:
        return tr("Please enter a") +
               tr(" valid date between January 1, 1000 A.D. and December 31, 9999 A.D.");
    case Problem::YearTooEarly:
        return tr("Please enter a date between Jan 1, 1000 and Dec 31, 9999.");
    case Problem::BadInterval:
        return tr("Please enter a") + tr(" number between -9999 and 9999");
    case Problem::OutOfRange:
        return tr("Sorry, the resulting date is out of range.  I can only calculate dates "
                  "between January 1, 1000 A.D. and December 31, 9999 A.D.");
    }
    return {};
}

} // namespace tellaro
