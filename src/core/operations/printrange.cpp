/*
 * Checks a range of months before printing and words the message that goes with the verdict.
 * CheckPrintRange() tests From, To, their order and then the length, and the first test that fails
 * decides. The counts are filled in only after both months have proved valid, as monthsTo() does
 * not check them.
 */
#include "core/operations/printrange.h"

#include <QCoreApplication>

namespace tellaro {

namespace {
QString tr(const char *text)
{
    return QCoreApplication::translate("PrintRange", text);
}
} // namespace

bool PrintMonth::isValid() const
{
    return year >= FirstDataYear && year <= LastDataYear && month >= 1 && month <= 12;
}

PrintMonth PrintMonth::next() const
{
    // December of LastDataYear leads to a month that isValid() rejects.
    return month >= 12 ? PrintMonth{year + 1, 1} : PrintMonth{year, month + 1};
}

int PrintMonth::monthsTo(const PrintMonth &last) const
{
    // November 2023 to February 2024 gives 12 + (2 - 11) + 1 = 4, and a month to itself gives 1.
    const int span = (last.year - year) * 12 + (last.month - month) + 1;
    return span > 0 ? span : 0;
}

PrintRangeCheck CheckPrintRange(const PrintMonth &from, const PrintMonth &to)
{
    PrintRangeCheck c;
    if (!from.isValid()) {
        c.verdict = PrintRangeCheck::BadFrom;
        c.title = tr("Invalid date");
        c.text = tr("Sorry, your FROM date is not valid");
        return c;
    }
    if (!to.isValid()) {
        c.verdict = PrintRangeCheck::BadTo;
        c.title = tr("Invalid date");
        c.text = tr("Sorry, your TO date is not valid");
        return c;
    }
    c.months = from.monthsTo(to);
    if (c.months == 0) {
        c.verdict = PrintRangeCheck::Negative;
        c.title = tr("Negative date range");
        c.text = tr("Please select a TO date which comes after the FROM date");
        return c;
    }
    // Counts changes of year, not full years: December 2020 to January 2030 crosses 10 and asks
    // with 110 pages, while January 2020 to December 2029 crosses 9 and does not ask with 120.
    c.years = to.year - from.year;
    if (c.years > 9) {
        // The largest limit is tested first; 10 to 50 years keep this wording.
        QString amount = tr("a lot");
        if (c.years > 200)
            amount = tr("a massive number");
        else if (c.years > 100)
            amount = tr("a rather larger number");
        else if (c.years > 50)
            amount = tr("quite a lot");
        c.verdict = PrintRangeCheck::AskForPaper;
        c.title = tr("Have enough paper?");
        c.text = tr("That's %1 of pages (%2) printing %3 years of calendars. \n\n"
                    "Are you sure you want to print all that?")
                     .arg(amount)
                     .arg(c.months)
                     .arg(c.years);
    }
    return c;
}

} // namespace tellaro
