#pragma once

#include <QString>

namespace tellaro {

class CalendarStore;

// What to do with data already in the day that receives a paste or a drop.
enum class TransferChoice { Replace, Merge, Cancel };

// Asks through the Prompter in the program's own merge/replace box ("&Merge",
// "&Replace", "&Cancel"). With the check box shown and ticked, "&Merge" sets
// the setting dropAction to 1 and "&Replace" to 2, so the question is not
// asked again. defaultButton: 0 merge, 1 replace, 2 cancel. Any answer the box
// does not know counts as cancel. An empty caption means "Existing Data".
TransferChoice AskMergeOrReplace(const QString &caption, const QString &text, bool showCheckBox,
                                 int defaultButton, bool plainText = false);

// The answer of that box, with whether "Stop Bugging Me!" was ticked with
// "&Merge" or "&Replace" (dropAction then already holds the choice).
struct MergeOrReplaceAnswer
{
    TransferChoice choice = TransferChoice::Cancel;
    bool remembered = false;
};
MergeOrReplaceAnswer AskMergeOrReplaceRemembered(const QString &caption, const QString &text,
                                                 bool showCheckBox, int defaultButton,
                                                 bool plainText = false);

// The date as the questions name it: the locale's short date, or for day 32
// the month and year ("March 2004").
QString TransferDateText(int day, int month, int year);

// How a paste goes into (day, month, year) of the store's loaded year and
// month: replace when the day holds no data; else asked when confP is on;
// else by dropAction (2 replace, 1 merge, 0 asked).
TransferChoice ChoosePasteMode(CalendarStore &store, int day, int month, int year);

// How a day dropped onto (day, month, year) goes in: replace when the day
// holds no data; else by dropAction (2 replace, 1 merge, 0 asked). confP
// plays no part.
TransferChoice ChooseDayDropMode(CalendarStore &store, int day, int month, int year);

// A day as every question about it names it: "17 Dec 2026".
QString QuestionDateText(int day, int month, int year);

// The delete question for the day, asked only while confD is on. True when
// the day is to be deleted.
bool ConfirmDeleteDay(int day, int month, int year);

} // namespace tellaro
