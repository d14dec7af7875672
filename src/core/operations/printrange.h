#pragma once

#include "core/store/datalayout.h"
#include <QString>

namespace tellaro {

// A month of a printed range: the 1st of month `month` (1..12) of `year`.
struct PrintMonth
{
    int year = 0;
    int month = 0;

    bool isValid() const;
    // The month after this one (December rolls into January of the next year).
    PrintMonth next() const;
    // Months from this one to `last`, counting both; 0 when `last` is earlier.
    int monthsTo(const PrintMonth &last) const;
    bool operator==(const PrintMonth &other) const = default;
};

// The verdict on a range chosen for printing.
struct PrintRangeCheck
{
    enum Verdict {
        Ok,          // print it
        BadFrom,     // the From month is no valid date (or outside the years)
        BadTo,       // the To month likewise
        Negative,    // To lies before From
        AskForPaper  // more than nine year boundaries: ask first
    };
    Verdict verdict = Ok;
    int months = 0; // pages the range prints
    int years = 0;  // calendar year boundaries it crosses
    QString title;  // the message box's title (empty for Ok)
    QString text;   // the message or question (empty for Ok)
};

// Checks a range as the Print Range dialog and the command line do: From and
// To must be months of years FirstDataYear..LastDataYear, To not before
// From; a range crossing more than nine year boundaries must be confirmed
// with the "Have enough paper?" question in `text`.
PrintRangeCheck CheckPrintRange(const PrintMonth &from, const PrintMonth &to);

} // namespace tellaro
