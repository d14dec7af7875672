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
    l.CalBKCol = c(s.CalBKCol);
    l.CdayBKCol = c(s.CdayBKCol);
    l.TodayBKCol = c(s.TodayBKCol);
    l.CdayFontCol = c(s.CdayFontCol);
    l.CdayHilitCol = c(s.CdayHilitCol);
    l.TodayFontCol = c(s.TodayFontCol);
    l.CalNFontCol = c(s.CalNFontCol);
    l.WdayFontCol = c(s.WdayFontCol);
    l.CdayFontName = s.CdayFontName;
    l.CdayFontSize = s.CdayFontSize;
    l.CdayFontBold = s.CdayFontBold;
    l.CdayFontItal = s.CdayFontItal;
    l.CalNFontName = s.CalNFontName;
    l.CalNFontSize = s.CalNFontSize;
    l.CalNFontBold = s.CalNFontBold;
    l.CalNFontItal = s.CalNFontItal;
    l.WdayFontName = s.WdayFontName;
    l.WdayFontSize = s.WdayFontSize;
    l.WdayFontBold = s.WdayFontBold;
    l.WdayFontItal = s.WdayFontItal;
    l.WdayAlign = s.WdayAlign;
    l.WeekStartDay = ((s.WeekStartDay % 7) + 7) % 7;
    l.ShowIcon = s.ShowIcon;
    l.DispNote = s.DispNote;
    l.cDrwBox = s.cDrwBox;
    l.cDrw3DL = s.cDrw3DL;
    l.DoWordWrap = s.DoWordWrap;
    l.UseWeekBar = s.UseWeekBar;
    l.HolidayShowTitle = s.HolidayShowTitle;
    l.HolidayUL = s.HolidayUL;
    l.HolidayShowBorder = s.HolidayShowBorder;
    l.HolidayChangeBack = s.HolidayChangeBack;
    l.HolTitlColor = c(s.HolTitlColor);
    l.HolBordColor = c(s.HolBordColor);
    l.HolBackColor = c(s.HolBackColor);
    l.MonthFontName = s.MonthFontName;
    l.MonthFontSize = s.MonthFontSize;
    l.MonthFontCol = c(s.MonthFontCol);
    l.MonthFontBold = s.MonthFontBold;
    l.MonthFontItal = s.MonthFontItal;
    for (int i = 0; i < 5; ++i) {
        LabelStyle &ls = l.labels[i];
        ls.fontName = s.StatFont[i];
        ls.size = s.StatSize[i];
        ls.fore = c(s.StatCol[i]);
        ls.back = c(s.StatbkCol[i]);
        ls.bold = s.StatBold[i];
        ls.italic = s.StatItalic[i];
    }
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
        if (day > length && day != 32)
            continue;
        if (notesHere)
            d.notes[day] = notes.entry(month, day);
        int kinds = 0;
        if (schedHere) {
            kinds = store.DayDataKinds(day, month, year);
            if (!notesHere)
                kinds &= ~KindNotes;
        } else if (!d.notes[day].isEmpty()) {
            kinds = KindNotes;
        }
        d.kinds[day] = kinds;
        if (day <= 31)
            d.holidays[day] = HolidayTitleFor(day, month, year);
    }
    return d;
}

} // namespace tellaro
