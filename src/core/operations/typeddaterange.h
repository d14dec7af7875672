#pragma once

#include <QDate>
#include <QString>

namespace tellaro {

// A range of dates typed into a window's From and To boxes, as the export,
// range delete and iCalendar import windows check it before they run. Each
// window words the problem its own way; the rule is this one.
struct TypedDateRange
{
    enum class Box { None, Start, End };
    enum class Problem {
        None,
        Empty,      // the box is empty
        NotADate,   // no date can be read from it
        OutOfRange, // a date outside the years 1000..9999 (a year of 1 to 3 digits included)
        EndTooEarly // the end does not come late enough after the start
    };
    // Whether the end may be the start's own day (an inclusive range) or
    // must lie at least one day after it (a range that ends before the end).
    enum class End { AfterStart, NotBeforeStart };

    Box box = Box::None;
    Problem problem = Problem::None;
    QDate start;
    QDate end;

    bool ok() const { return problem == Problem::None; }
};

// The first problem of the range, start box first, then the end box, then
// their order; the dates read on the way.
TypedDateRange CheckTypedDateRange(const QString &startText, const QString &endText,
                                   TypedDateRange::End endRule);

// A date typed into a box: the forms ParseExchangeDate reads, and also a year
// of fewer than four digits, so that "3/1/999" reads as the year 999 (to be
// refused as out of range) rather than as no date at all.
QDate ReadTypedDate(const QString &text);

} // namespace tellaro
