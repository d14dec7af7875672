#pragma once

#include <QDate>
#include <QLocale>
#include <QString>

namespace tellaro {

// The calendar window's selected day: year 100 to 9999, month 1 to 12 and day
// 1 to the month's length, or 32 for the month-note area of that month.
struct SelectedDate
{
    int year = 2000;
    int month = 1;
    int day = 1;

    static SelectedDate fromDate(const QDate &date);
    // The date shown for the selection; day 32 shows as the month's last day.
    QDate toDate() const;
    bool sameMonth(const SelectedDate &o) const { return year == o.year && month == o.month; }
    bool operator==(const SelectedDate &o) const = default;
};

// Days in a month of the proleptic Gregorian calendar; 0 for a bad month.
int MonthLength(int year, int month);

// Where an arrow key moves the selection (Qt::Key_Left, Key_Right, Key_Up,
// Key_Down); other keys and moves that would leave the years 100 to 9999 keep
// the date unchanged.
SelectedDate ArrowKeyMove(const SelectedDate &from, int key);

// The month buttons: delta -1 ("<") or +1 (">"). Day 32 first becomes the
// month's last day, a day the new month lacks becomes its last day. Returns
// false (and leaves *to alone) going back from January 100 or forward from
// December 9999.
bool MonthButtonMove(const SelectedDate &from, int delta, SelectedDate *to);

// The year spinner: the same month in year (clamped to 100..9999); a day the
// month lacks, or 32, becomes the month's last day.
SelectedDate YearSpinnerMove(const SelectedDate &from, int year);

// Header formats (the DatePickFormat setting) and 99, which shows "Month, Year"
// without storing it.
enum HeaderFormat {
    LongDateFormat = 0,
    ShortDateFormat = 1,
    MonthYearFormat = 3,
    MiniMonthYearFormat = 99
};

// The format text of a header format: the locale's long date, its short date
// with a four-digit year, or "MMMM yyyy".
QString HeaderFormatText(int format, const QLocale &locale = QLocale());

// The header text of a date in a header format.
QString HeaderText(int format, const QDate &date, const QLocale &locale = QLocale());

// Reads a typed date: the three header formats, the locale's short date (two
// or four-digit year) and ISO dates. A text naming a day its month lacks, or a
// year outside 100 to 9999, gives an invalid date. A month and year alone give
// the 1st of that month.
QDate ParseTypedDate(const QString &text, const QLocale &locale = QLocale());

} // namespace tellaro
