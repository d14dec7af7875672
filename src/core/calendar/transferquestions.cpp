/*
 * Decides how data enters a day that may already hold some, and words the questions about it. The
 * two Choose functions first ask the store whether the day has data; an empty day gives Replace
 * without a question. Otherwise the stored choice decides or the merge/replace box is shown.
 * AskMergeOrReplaceRemembered is the one place that shows this box and writes the stored choice,
 * which ByDropAction reads on later calls.
 */
#include "core/calendar/transferquestions.h"

#include "core/platform/prompter.h"
#include "core/settings/settings.h"
#include "core/store/calendarstore.h"

#include <QCoreApplication>
#include <QDate>
#include <QLocale>

namespace tellaro {

namespace {

QString Tr(const char *text)
{
    return QCoreApplication::translate("tellaro::TransferQuestions", text);
}

// Values other than 1 and 2 ask. The check box is offered here, so ticking it lets the next call
// return at once.
TransferChoice ByDropAction(const QString &caption, const QString &text)
{
    switch (AppSettings().actions.existingDataChoice) {
    case 2:
        return TransferChoice::Replace;
    case 1:
        return TransferChoice::Merge;
    default:
        return AskMergeOrReplace(caption, text, true, 2);
    }
}

} // namespace

TransferChoice AskMergeOrReplace(const QString &caption, const QString &text, bool showCheckBox,
                                 int defaultButton, bool plainText)
{
    return AskMergeOrReplaceRemembered(caption, text, showCheckBox, defaultButton, plainText)
        .choice;
}

MergeOrReplaceAnswer AskMergeOrReplaceRemembered(const QString &caption, const QString &text,
                                                 bool showCheckBox, int defaultButton,
                                                 bool plainText)
{
    PromptRequest r;
    r.kind = PromptKind::OwnExistingData;
    r.title = caption.isEmpty() ? Tr("Existing Data") : caption;
    r.text = text;
    r.buttons = {Tr("&Merge"), Tr("&Replace"), Tr("&Cancel")};
    // A number outside 0 to 2 falls back to Cancel, the choice that changes nothing.
    r.defaultButton = defaultButton >= 0 && defaultButton <= 2 ? defaultButton : 2;
    r.escapeButton = 2;
    r.plainText = plainText;
    if (showCheckBox)
        r.checkBoxText = Tr("Stop Bugging Me!");
    const PromptResult answer = Prompt(r);
    MergeOrReplaceAnswer result;
    // The numbers follow the order of r.buttons. Returning here leaves result at its default,
    // Cancel, and skips the setting, so a tick together with Cancel is not remembered.
    if (answer.button != 0 && answer.button != 1)
        return result;
    if (showCheckBox && answer.checked) {
        // Shifted by one, because 0 in the setting means ask: Merge, button 0, is stored as 1 and
        // Replace, button 1, as 2.
        AppSettings().actions.existingDataChoice = answer.button == 0 ? 1 : 2;
        result.remembered = true;
    }
    result.choice = answer.button == 0 ? TransferChoice::Merge : TransferChoice::Replace;
    return result;
}

QString TransferDateText(int day, int month, int year)
{
    const QLocale locale;
    // Day 32 is no real date, so the first of the month stands in and the format leaves the day
    // out.
    if (day == 32)
        return locale.toString(QDate(year, month, 1), QStringLiteral("MMMM yyyy"));
    return locale.toString(QDate(year, month, day), QLocale::ShortFormat);
}

TransferChoice ChoosePasteMode(CalendarStore &store, int day, int month, int year)
{
    // Keep the order: clear the text, call DayDataKinds, then read keptKindsText for the question.
    store.clearKeptKindsText();
    if (store.DayDataKinds(day, month, year) == 0)
        return TransferChoice::Replace;
    const QString caption = Tr("Pasting into ") + TransferDateText(day, month, year);
    const QString text = Tr("There is data ") + store.keptKindsText() +
                         Tr(" in the date you are copying to.  Please select how to move data "
                            "to this new date.");
    // confirmPaste goes before the stored choice, so the box appears even when existingDataChoice
    // is 1 or 2.
    if (AppSettings().actions.confirmPaste)
        return AskMergeOrReplace(caption, text, true, 2);
    return ByDropAction(caption, text);
}

TransferChoice ChooseDayDropMode(CalendarStore &store, int day, int month, int year)
{
    store.clearKeptKindsText();
    if (store.DayDataKinds(day, month, year) == 0)
        return TransferChoice::Replace;
    return ByDropAction(Tr("Dropping data into ") + TransferDateText(day, month, year),
                        Tr("There is existing data ") + store.keptKindsText() +
                            Tr(" in the date you are copying to.  Please select the method of "
                               "moving data to this new date."));
}

// Needs a real day of the month; unlike TransferDateText it has no case for 32.
QString QuestionDateText(int day, int month, int year)
{
    return QLocale().toString(QDate(year, month, day), QStringLiteral("d MMM yyyy"));
}

// Yes is the default button and Escape means No. With confirmDelete off it returns true without
// asking, so the caller can delete straight away.
bool ConfirmDeleteDay(int day, int month, int year)
{
    if (!AppSettings().actions.confirmDelete)
        return true;
    PromptRequest r;
    r.kind = PromptKind::OwnYesNo;
    r.title = Tr("Delete calendar items");
    r.text = Tr("Remove all data from %1?").arg(QuestionDateText(day, month, year));
    r.buttons = {Tr("&Yes"), Tr("&No")};
    r.defaultButton = 0;
    r.escapeButton = 1;
    return Prompt(r).button == 0;
}

} // namespace tellaro
