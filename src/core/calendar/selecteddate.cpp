/*
 * Moves the calendar's selected day, formats it for the header and reads typed dates. Day 32, the
 * month-note area, is no real date, so each move either treats it as a place after the month's
 * last day or replaces it with that last day before building a QDate. MonthLength() supplies the
 * limit for this, and the years 100 to 9999 bound the moves. HeaderFormatText() and
 * ParseTypedDate() share fourDigitYear(), so a short date shown in the header can be typed back.
 */
#include "core/calendar/selecteddate.h"

#include "core/platform/clock.h"

#include <QStringList>
#include <Qt>
#include <algorithm>

namespace tellaro {

namespace {
constexpr int MinYear = 100;
constexpr int MaxYear = 9999;

bool inRange(const QDate &d)
{
    return d.isValid() && d.year() >= MinYear && d.year() <= MaxYear;
}

// A short date pattern with a four-digit year, so the header never loses the century.
QString fourDigitYear(QString pattern)
{
    // The check keeps a pattern that already has "yyyy" from being doubled; "M/d/yy" becomes
    // "M/d/yyyy".
    if (!pattern.contains(QLatin1String("yyyy")))
        pattern.replace(QLatin1String("yy"), QLatin1String("yyyy"));
    return pattern;
}
} // namespace

SelectedDate SelectedDate::fromDate(const QDate &date)
{
    return {date.year(), date.month(), date.day()};
}

QDate SelectedDate::toDate() const
{
    const int length = MonthLength(year, month);
    // The inner max keeps the upper bound at 1 or more when MonthLength() gives 0, since
    // std::clamp needs ordered bounds.
    return QDate(year, month, std::clamp(day, 1, std::max(1, length)));
}

int MonthLength(int year, int month)
{
    if (month < 1 || month > 12)
        return 0;
    return QDate(year, month, 1).daysInMonth();
}

SelectedDate ArrowKeyMove(const SelectedDate &from, int key)
{
    const int length = MonthLength(from.year, from.month);
    SelectedDate to = from;
    // Stays null while the move remains in the month, in which case the result is in to; it is set
    // only when the move leaves the month.
    QDate target;
    switch (key) {
    case Qt::Key_Left:
        if (from.day == 32)
            to.day = length;
        else if (from.day > 1)
            to.day = from.day - 1;
        else
            target = QDate(from.year, from.month, 1).addDays(-1);
        break;
    case Qt::Key_Right:
        if (from.day < length)
            to.day = from.day + 1;
        else if (from.day == length)
            to.day = 32;
        else
            target = QDate(from.year, from.month, 1).addMonths(1);
        break;
    case Qt::Key_Up:
        // Day 32 takes this branch too and goes to 25.
        if (from.day >= 8)
            to.day = from.day - 7;
        else
            target = QDate(from.year, from.month, from.day).addDays(-7);
        break;
    case Qt::Key_Down:
        // True when day + 7 still fits: in a 31-day month 24 goes to 31, while 25 goes on to the
        // 1st of the next month. Day 32 steps as if it were the 32nd day plus 7, so from January
        // it reaches February 8.
        if (from.day < length - 6)
            to.day = from.day + 7;
        else if (from.day == 32)
            target = QDate(from.year, from.month, 1).addDays(38);
        else
            target = QDate(from.year, from.month, from.day).addDays(7);
        break;
    default:
        break;
    }
    if (target.isNull())
        return to;
    // A move past either end of the year range returns the selection as it was, including day 32.
    return inRange(target) ? SelectedDate::fromDate(target) : from;
}

bool MonthButtonMove(const SelectedDate &from, int delta, SelectedDate *to)
{
    if (delta < 0 && from.year <= MinYear && from.month == 1)
        return false;
    if (delta > 0 && from.year >= MaxYear && from.month == 12)
        return false;
    // Day 32 is resolved against the old month first and shortened for the new one below: 32 in
    // January 2023 becomes 31, then February 28.
    int day = from.day == 32 ? MonthLength(from.year, from.month) : from.day;
    int month = from.month + (delta < 0 ? -1 : 1);
    int year = from.year;
    if (month < 1) {
        month = 12;
        --year;
    } else if (month > 12) {
        month = 1;
        ++year;
    }
    day = std::min(day, MonthLength(year, month));
    *to = {year, month, day};
    return true;
}

SelectedDate YearSpinnerMove(const SelectedDate &from, int year)
{
    SelectedDate to = from;
    to.year = std::clamp(year, MinYear, MaxYear);
    const int length = MonthLength(to.year, to.month);
    // February 29, 2024 moved to 2023 becomes February 28.
    if (to.day == 32 || to.day > length)
        to.day = length;
    return to;
}

QString HeaderFormatText(int format, const QLocale &locale)
{
    switch (format) {
    case LongDateFormat:
        return locale.dateFormat(QLocale::LongFormat);
    case ShortDateFormat:
        return fourDigitYear(locale.dateFormat(QLocale::ShortFormat));
    default:
        return QStringLiteral("MMMM yyyy");
    }
}

QString HeaderText(int format, const QDate &date, const QLocale &locale)
{
    return locale.toString(date, HeaderFormatText(format, locale));
}

QDate ParseTypedDate(const QString &typed, const QLocale &locale)
{
    const QString text = typed.simplified();
    if (text.isEmpty())
        return {};
    const QString shortPattern = locale.dateFormat(QLocale::ShortFormat);
    const QStringList fullYear = {
        locale.dateFormat(QLocale::LongFormat),
        fourDigitYear(shortPattern),
        QStringLiteral("MMMM d, yyyy"),
        QStringLiteral("MMM d, yyyy"),
        QStringLiteral("MMMM d yyyy"),
        QStringLiteral("d MMMM yyyy"),
        QStringLiteral("d MMM yyyy"),
        QStringLiteral("dddd, MMMM d, yyyy"),
        QStringLiteral("ddd, MMM d, yyyy"),
        QStringLiteral("yyyy-MM-dd"),
        QStringLiteral("M/d/yyyy"),
        QStringLiteral("MMMM yyyy"),
        QStringLiteral("MMM yyyy"),
        QStringLiteral("MMMM, yyyy"),
    };
    for (const QString &pattern : fullYear) {
        const QDate d = locale.toDate(text, pattern);
        // The first pattern that matches decides. A year outside the range ends the search here,
        // so no later pattern can read the same text differently.
        if (d.isValid())
            return inRange(d) ? d : QDate();
    }
    // A two-digit year reads as 1930 to 2029, as the system's short date does.
    if (!shortPattern.contains(QLatin1String("yyyy"))) {
        // Needed only for a two-digit short pattern; a four-digit one was already tried in the
        // list above.
        QDate d = locale.toDate(text, shortPattern);
        if (d.isValid()) {
            // Only the last two digits are kept, so the century the parser picked does not matter:
            // 29 gives 2029 and 30 gives 1930.
            const int yy = d.year() % 100;
            return QDate(yy < 30 ? 2000 + yy : 1900 + yy, d.month(), d.day());
        }
    }
    // Month and day alone: this year.
    const int thisYear = Clock::instance()->today().year();
    for (const QString &pattern : {QStringLiteral("MMMM d"), QStringLiteral("d MMMM"),
                                   QStringLiteral("MMM d"), QStringLiteral("d MMM")}) {
        // The year is added to both text and pattern so that the day is checked against this year:
        // "February 29" is accepted only in a leap year.
        const QDate md = locale.toDate(text + QStringLiteral(" %1").arg(thisYear),
                                       pattern + QStringLiteral(" yyyy"));
        if (md.isValid())
            return md;
    }
    return {};
}

} // namespace tellaro
