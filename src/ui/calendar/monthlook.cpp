/*
 * Takes snapshots for the month painter: one function flattens the settings into a look, the other
 * collects one month's notes, kinds and holiday titles. Both return plain values with no link
 * back, so a later change of settings, system colours or stored data shows after another call.
 * Neither switches the store: the caller must first have moved it to the wanted year and month.
 */
#include "ui/calendar/monthlook.h"

#include "core/settings/sessionstate.h"
#include "core/platform/startuptexts.h"
#include "ui/widgets/colours.h"
#include "core/calendar/holidays.h"
#include "core/settings/settings.h"
#include "core/store/calendarstore.h"
#include "core/store/daydatakinds.h"

namespace tellaro {

MonthLook MonthLookFromSettings()
{
    const Settings &s = AppSettings();
    auto c = [](Colour v) { return ResolveColour(v); };
    MonthLook l;
    l.CalBKCol = c(s.display.gridBackground);
    l.CdayBKCol = c(s.display.selectedDayBackground);
    l.TodayBKCol = c(s.display.todayBackground);
    l.CdayFontCol = c(s.display.dayNumberFont.colour);
    l.CdayHilitCol = c(s.display.selectedDayText);
    l.TodayFontCol = c(s.display.todayText);
    l.CalNFontCol = c(s.display.gridNoteFont.colour);
    l.WdayFontCol = c(s.display.weekdayFont.colour);
    l.CdayFontName = s.display.dayNumberFont.name;
    l.CdayFontSize = s.display.dayNumberFont.size;
    l.CdayFontBold = s.display.dayNumberFont.bold;
    l.CdayFontItal = s.display.dayNumberFont.italic;
    l.CalNFontName = s.display.gridNoteFont.name;
    l.CalNFontSize = s.display.gridNoteFont.size;
    l.CalNFontBold = s.display.gridNoteFont.bold;
    l.CalNFontItal = s.display.gridNoteFont.italic;
    l.WdayFontName = s.display.weekdayFont.name;
    l.WdayFontSize = s.display.weekdayFont.size;
    l.WdayFontBold = s.display.weekdayFont.bold;
    l.WdayFontItal = s.display.weekdayFont.italic;
    l.WdayAlign = s.display.weekdayAlignment;
    // Brings whatever number was stored into 0..6, negative ones too, because % keeps the sign in
    // C++: -1 becomes 6, 9 becomes 2.
    l.WeekStartDay = ((s.display.weekStartDay % 7) + 7) % 7;
    l.ShowIcon = s.display.indicatorIcons;
    l.DispNote = s.display.showGridNotes;
    l.cDrwBox = s.display.boxDayNumbers;
    l.cDrw3DL = s.display.raisedGridLines;
    l.DoWordWrap = s.display.wrapGridNotes;
    l.UseWeekBar = s.interface.showWeekdayBar;
    l.HolidayShowTitle = s.holidays.showTitle;
    l.HolidayUL = s.holidays.underlineTitle;
    l.HolidayShowBorder = s.holidays.showBorder;
    l.HolidayChangeBack = s.holidays.changeBackground;
    l.HolTitlColor = c(s.holidays.titleColour);
    l.HolBordColor = c(s.holidays.borderColour);
    l.HolBackColor = c(s.holidays.backgroundColour);
    l.MonthFontName = s.display.monthTitleFont.name;
    l.MonthFontSize = s.display.monthTitleFont.size;
    l.MonthFontCol = c(s.display.monthTitleFont.colour);
    l.MonthFontBold = s.display.monthTitleFont.bold;
    l.MonthFontItal = s.display.monthTitleFont.italic;
    for (int i = 0; i < 5; ++i) {
        LabelStyle &ls = l.labels[i];
        ls.fontName = s.statusLabels[i].fontName;
        ls.size = s.statusLabels[i].size;
        ls.fore = c(s.statusLabels[i].colour);
        ls.back = c(s.statusLabels[i].background);
        ls.bold = s.statusLabels[i].bold;
        ls.italic = s.statusLabels[i].italic;
    }
    // The session's names are taken if there are exactly seven; otherwise, for instance with an
    // empty list, they are built anew.
    l.weekdayNames = sessionState().weekdayNames.size() == 7 ? sessionState().weekdayNames : BuildWeekdayNames();
    l.buttonFace = ResolveSystemColour(15);
    l.infoText = ResolveSystemColour(23);
    l.highlight = ResolveSystemColour(13);
    l.light3D = ResolveSystemColour(22);
    return l;
}

MonthData MonthDataFromStore(CalendarStore &store, int year, int month)
{
    MonthData d;
    d.year = year;
    d.month = month;
    const NotesYear &notes = store.notesYear();
    const ScheduleMonth &sched = store.scheduleMonth();
    const bool notesHere = notes.year() == year;
    const bool schedHere = sched.year() == year && sched.month() == month;
    const int length = QDate(year, month, 1).daysInMonth();
    for (int day = 1; day <= 32; ++day) {
        // Slot 32 is the month note and is filled in every month, while days past the month's end
        // keep their defaults: in April 31 is skipped and 32 is not.
        if (day > length && day != 32)
            continue;
        if (notesHere)
            d.notes[day] = notes.entry(month, day);
        int kinds = 0;
        if (schedHere) {
            kinds = store.DayDataKinds(day, month, year);
            // Without the year's notes d.notes stays empty, so the notes bit is cleared to keep
            // kinds and text in agreement.
            if (!notesHere)
                kinds &= ~KindNotes;
        } else if (!d.notes[day].isEmpty()) {
            // With the year's notes but another month's schedule loaded, such as April asked for
            // while March is loaded, a non-empty entry is the one sign of data left.
            kinds = KindNotes;
        }
        d.kinds[day] = kinds;
        // The month note belongs to no date, so it has no holiday title.
        if (day <= 31)
            d.holidays[day] = HolidayTitleFor(day, month, year);
    }
    return d;
}

} // namespace tellaro
