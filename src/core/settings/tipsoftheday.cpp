/*
 * Serves a fixed table of hints by number. The three functions share one 1-based numbering and
 * each handles a number outside the table itself, so a caller can pass a remembered number without
 * checking it first. The same number gives the text, the help topic that goes with it and the
 * number to show next. No state is kept between calls, so the caller has to remember which tip is
 * current.
 */
#include "core/settings/tipsoftheday.h"

#include <QCoreApplication>

namespace tellaro {

namespace {

// The text is held as untranslated source strings; TipText() translates them at each call, so a
// tip follows the translator installed at that moment.
struct Tip
{
    // Unused places are nullptr and must come last: TipText() stops at the first one, so a
    // paragraph behind a gap would never be shown. A tip that fills all three needs no end mark.
    const char *paragraphs[3];
    HelpTopic topic;
};

// The position is the tip's number: entry 0 is tip 1, so reordering changes what a remembered
// number shows. TipCount must change together with the table. One entry too many does not compile,
// but one too few leaves a zero-filled entry whose text is empty.
const Tip kTips[TipCount] = {
    {{"Did you know you can display today's notes schedules or audio at startup?",
      "Go to Options -> Preferences -> Actions and check the appropriate boxes under 'Automatic "
      "Actions'.",
      nullptr},
     HelpTopic::Actions},
    {{"Did you know you can have audio notes play automatically when you click on a date with "
      "recorded audio?",
      "Go to Options -> Preferences -> Sounds and check 'Autoplay audio notes on day select'.",
      nullptr},
     HelpTopic::Sounds},
    {{"Did you know the calendar has 2 display modes?",
      "'Mini' mode (activated when the calendar is less than 1/3 screen size) removes the menus "
      "and note display for a very simple 'date pad' to select dates.  Switch between standard "
      "and mini modes by double-clicking in any empty (no date) calendar cell.",
      nullptr},
     HelpTopic::WindowModes},
    {{"Not only can you change the font, color and size of status labels, but you can change "
      "their displayed names as well.",
      "In Options -> Status Labels, just select the status label from the dropdown list and type "
      "a new title in the box.",
      nullptr},
     HelpTopic::StatusLabels},
    {{"You can customize the calendar to use your name or company name in the title bar (and "
      "html and printed calendars).",
      "Go to Options -> Preferences -> Display and put whatever you like in the 'calendar title' "
      "box.",
      nullptr},
     HelpTopic::Display},
    {{"You can add recurring events quickly by duplicating any day's notes, schedule or audio by "
      "day, week, month, quarter or year.",
      "Just right-click on a day which contains a note, schedule or audio and select "
      "'duplicate'.",
      nullptr},
     HelpTopic::Duplicate},
    {{"You can quickly export your calendar to both internet and intranet web sites!",
      "Choose File -> Export -> Export to Web.", nullptr},
     HelpTopic::Exporting},
    {{"Did you know you can exclude certain data when exporting or uploading your calendar?",
      "In either TLD or Web export dialogs, check the 'exclude notes marked with...' option.",
      nullptr},
     HelpTopic::Exporting},
    {{"You can create wallpaper from your calendar automatically when the calendar starts or "
      "exits.",
      "Go to Options -> Preferences -> Actions and select 'Create Wallpaper' in the Automatic "
      "Actions area.",
      nullptr},
     HelpTopic::Actions},
    {{"Did you know you can add 'month notes' or 'month audio' (not associated with a day)?",
      "Just double-click or right-click in the blank space at the end of the calendar.", nullptr},
     HelpTopic::CalendarData},
    {{"Tip: When restoring data from a CD backup, be sure to unset the 'read only' file "
      "attribute or the calendar will never save data!",
      "Do this in your file manager by selecting all files in the Tellaro folder, "
      "right-clicking, choosing Properties and allowing the owner to read and write them",
      nullptr},
     HelpTopic::CalendarData},
    {{"Need to remove a lot of data at once?",
      "Use Range Delete (Edit -> Range Delete) to independently remove notes, schedules, alarms "
      "or audio from any range of dates.",
      nullptr},
     HelpTopic::RangeDelete},
    {{"Don't need notes from last year (or last month)?",
      "Use the built in purge option (Options -> Preferences -> Actions -> Purge Data...) to "
      "remove old data at calendar startup or exit.",
      nullptr},
     HelpTopic::Actions},
    {{"Need multiple Calendars?",
      "You can change the directory the calendar stores it's data in on the command line using "
      "'/Dfdir [full path]'.  This lets you create multiple shortcuts to as many calendars as you "
      "want.",
      "Just create a launcher for the calendar on your desktop or in your menu, then add "
      "'/dfdir ~/[some folder]' to its command."},
     HelpTopic::CalendarData},
    {{"Want to print out blank calendars to fill in later by hand?",
      "Just select \"File -> Print Range\" and you can print blank calendars for any number of "
      "months (or years) all at once.",
      nullptr},
     HelpTopic::Printing},
};

} // namespace

QString TipText(int number)
{
    // Keeps the index below within 0 to TipCount - 1.
    if (number < 1 || number > TipCount)
        return {};
    const Tip &tip = kTips[number - 1];
    QString text;
    for (const char *paragraph : tip.paragraphs) {
        if (!paragraph)
            break;
        // The separator goes in front of every paragraph but the first, so the text never ends in
        // blank lines.
        if (!text.isEmpty())
            text += QStringLiteral("\r\n\r\n");
        // The English text is itself the lookup key within the "TipOfTheDay" context. Rewording a
        // tip therefore loses its translation until the catalogue follows, and the English text is
        // shown meanwhile.
        text += QCoreApplication::translate("TipOfTheDay", paragraph);
    }
    return text;
}

HelpTopic TipHelpTopic(int number)
{
    // The range is tested before the table is indexed: 15 reads kTips[14], while 0 and 16 never
    // reach it.
    return number >= 1 && number <= TipCount ? kTips[number - 1].topic : HelpTopic::Overview;
}

int NextTipNumber(int number)
{
    // The upper bound is strict here, unlike in the other two functions: 14 gives 15, but 15 must
    // wrap to 1. The result is a valid tip number for any input.
    return number >= 1 && number < TipCount ? number + 1 : 1;
}

} // namespace tellaro
