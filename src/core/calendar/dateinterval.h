#pragma once

#include <QDateTime>
#include <QLocale>
#include <QString>
#include <QStringList>

namespace tellaro {

// The date finder's units, in the order of its list (the setting increment).
enum class DateUnit { Hours = 0, Days, Weeks, Weekdays, Months, Quarters, Years };

// The units' names as the date finder lists them ("Hours" .. "Years").
QStringList DateUnitNames();

// start plus steps units in calendar arithmetic: weeks are 7 days, quarters 3
// months; a day the resulting month lacks becomes its last day; weekdays
// count Monday to Friday only (from a Saturday, +1 weekday is the Monday).
// False when the result (or a step on the way) leaves the years 1000 to 9999;
// *result is then left alone.
bool AddDateInterval(const QDateTime &start, int steps, DateUnit unit, QDateTime *result);

// What the date finder's "Find" makes of its three inputs.
struct DateFinderOutcome
{
    enum class Problem {
        None,
        NotADate,     // the start date is no date
        YearTooEarly, // the start date's year is below 1000
        BadInterval,  // the interval is no number strictly between -10000 and 10000
        OutOfRange,   // the result leaves the years 1000 to 9999
    };
    Problem problem = Problem::None;
    QDate start;
    int steps = 0; // the interval rounded to a whole number, halves to even
    QDateTime result;
};

// Reads the start date as typed (the locale's short date, the header formats,
// ISO dates) and the interval (a number in the locale's or the C form), then
// adds. The first problem found is returned; nothing else is set after it.
DateFinderOutcome FindDate(const QString &startText, const QString &intervalText, DateUnit unit,
                           const QLocale &locale = QLocale());
// The same for a start date already read (invalid: NotADate).
DateFinderOutcome FindDate(const QDate &start, const QString &intervalText, DateUnit unit,
                           const QLocale &locale = QLocale());

// The message the date finder shows for a problem (empty for None).
QString DateFinderMessage(DateFinderOutcome::Problem problem);

} // namespace tellaro
