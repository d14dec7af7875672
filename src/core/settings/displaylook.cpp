#include "core/settings/displaylook.h"

namespace tellaro {

DisplayItemFields FieldsOf(Settings &s, DisplayItem item)
{
    switch (item) {
    case DisplayItem::Month:
        return {&s.MonthFontName, &s.MonthFontSize, &s.MonthFontBold, &s.MonthFontItal, &s.MonthFontCol, nullptr};
    case DisplayItem::Weekdays:
        return {&s.WdayFontName, &s.WdayFontSize, &s.WdayFontBold, &s.WdayFontItal, &s.WdayFontCol, nullptr};
    case DisplayItem::Dates:
        return {&s.CdayFontName, &s.CdayFontSize, &s.CdayFontBold, &s.CdayFontItal, &s.CdayFontCol, nullptr};
    case DisplayItem::Highlights:
        return {nullptr, nullptr, nullptr, nullptr, &s.CdayHilitCol, &s.CdayBKCol};
    case DisplayItem::Notes:
        return {&s.CalNFontName, &s.CalNFontSize, &s.CalNFontBold, &s.CalNFontItal, &s.CalNFontCol, nullptr};
    case DisplayItem::Background:
        return {nullptr, nullptr, nullptr, nullptr, &s.CalBKCol, nullptr};
    case DisplayItem::Editor:
        return {&s.EditFontName, &s.EditFontSize, &s.EditFontBold, &s.EditFontItal, &s.EditFontCol, nullptr};
    case DisplayItem::Today:
        return {nullptr, nullptr, nullptr, nullptr, &s.TodayFontCol, &s.TodayBKCol};
    }
    return {};
}

QList<int> DisplayItemSizes(DisplayItem item)
{
    int first = 0, last = -1;
    switch (item) {
    case DisplayItem::Month: first = 8, last = 18; break;
    case DisplayItem::Weekdays: first = 12, last = 36; break;
    case DisplayItem::Dates:
    case DisplayItem::Notes: first = 6, last = 36; break;
    case DisplayItem::Editor: first = 8, last = 36; break;
    default: break;
    }
    QList<int> sizes;
    for (int n = first; n <= last; n += 2)
        sizes.append(n);
    return sizes;
}

DisplayLook CaptureDisplayLook(const Settings &s)
{
    return {s};
}

void RestoreDisplayLook(Settings &s, const DisplayLook &look)
{
    Settings from = look.values;
    for (int i = 0; i < DisplayItemCount; ++i) {
        DisplayItemFields to = FieldsOf(s, DisplayItem(i));
        DisplayItemFields was = FieldsOf(from, DisplayItem(i));
        if (to.fontName) {
            *to.fontName = *was.fontName;
            *to.fontSize = *was.fontSize;
            *to.bold = *was.bold;
            *to.italic = *was.italic;
        }
        *to.colour = *was.colour;
        if (to.back)
            *to.back = *was.back;
    }
    s.WdayAlign = from.WdayAlign;
    s.CalendarTitle = from.CalendarTitle;
    s.WeekStartDay = from.WeekStartDay;
    s.TranspLevel = from.TranspLevel;
    s.TranspWind = from.TranspWind;
    s.ShowIcon = from.ShowIcon;
    s.DispNote = from.DispNote;
    s.NSOnTop = from.NSOnTop;
    s.DoWordWrap = from.DoWordWrap;
    s.DoTBar = from.DoTBar;
    s.cDrwBox = from.cDrwBox;
    s.cDrw3DL = from.cDrw3DL;
}

void ResetDisplayFonts(Settings &s, Colour windowColour)
{
    for (QString *name : {&s.MonthFontName, &s.WdayFontName, &s.CdayFontName, &s.CalNFontName, &s.EditFontName})
        *name = QStringLiteral("Arial");
    for (Colour *c : {&s.CdayFontCol, &s.MonthFontCol, &s.TodayFontCol, &s.CalNFontCol, &s.EditFontCol})
        *c = SystemWindowTextColour;
    s.WdayFontCol = 0;
    s.CdayHilitCol = SystemHighlightTextColour;
    s.CalBKCol = s.CdayBKCol = s.TodayBKCol = windowColour;
    s.CalNFontSize = s.EditFontSize = s.CdayFontSize = s.WdayFontSize = 12;
    s.MonthFontSize = 10;
    s.WdayFontBold = s.MonthFontBold = s.CdayFontBold = true;
    s.CalNFontBold = s.EditFontBold = false;
    s.WdayFontItal = s.MonthFontItal = s.CdayFontItal = s.CalNFontItal = s.EditFontItal = false;
}

TransparencyRange CheckTransparency(int percent)
{
    if (percent < 0)
        return TransparencyRange::BelowZero;
    if (percent > MaximumTransparency)
        return TransparencyRange::AboveMaximum;
    return TransparencyRange::Valid;
}

} // namespace tellaro
