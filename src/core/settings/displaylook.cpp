/*
 * Gives the display preferences one way to reach, save, restore and reset the look of the
 * calendar's screen items. Each item is mapped to pointers into a settings record, and restoring
 * walks all items through that map, then copies the values that belong to no single item. The
 * capture must be taken before editing starts, since restoring can bring back no more than what it
 * holds. The offered font sizes and the transparency limits are worked out here too.
 */
#include "core/settings/displaylook.h"

namespace tellaro {

// The pointers lead straight into s, so writing through them changes the record, and they are good
// only while s lives. Callers must test the font and back pointers for null; colour is set for
// each listed item.
DisplayItemFields FieldsOf(Settings &s, DisplayItem item)
{
    switch (item) {
    case DisplayItem::Month:
        return {&s.display.monthTitleFont.name,   &s.display.monthTitleFont.size,
                &s.display.monthTitleFont.bold,   &s.display.monthTitleFont.italic,
                &s.display.monthTitleFont.colour, nullptr};
    case DisplayItem::Weekdays:
        return {&s.display.weekdayFont.name,   &s.display.weekdayFont.size,
                &s.display.weekdayFont.bold,   &s.display.weekdayFont.italic,
                &s.display.weekdayFont.colour, nullptr};
    case DisplayItem::Dates:
        return {&s.display.dayNumberFont.name,   &s.display.dayNumberFont.size,
                &s.display.dayNumberFont.bold,   &s.display.dayNumberFont.italic,
                &s.display.dayNumberFont.colour, nullptr};
    case DisplayItem::Highlights:
        return {nullptr,
                nullptr,
                nullptr,
                nullptr,
                &s.display.selectedDayText,
                &s.display.selectedDayBackground};
    case DisplayItem::Notes:
        return {&s.display.gridNoteFont.name,   &s.display.gridNoteFont.size,
                &s.display.gridNoteFont.bold,   &s.display.gridNoteFont.italic,
                &s.display.gridNoteFont.colour, nullptr};
    case DisplayItem::Background:
        return {nullptr, nullptr, nullptr, nullptr, &s.display.gridBackground, nullptr};
    case DisplayItem::Editor:
        return {&s.display.editorFont.name,   &s.display.editorFont.size,
                &s.display.editorFont.bold,   &s.display.editorFont.italic,
                &s.display.editorFont.colour, nullptr};
    case DisplayItem::Today:
        return {
            nullptr, nullptr, nullptr, nullptr, &s.display.todayText, &s.display.todayBackground};
    }
    // Reached only by a value outside the enumeration; here colour is null as well.
    return {};
}

QList<int> DisplayItemSizes(DisplayItem item)
{
    // An item that sets no range keeps 0 to -1, so the loop below never runs and the list stays
    // empty.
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
    // Month runs from 8 to 18 and so gives 8, 10, 12, 14, 16 and 18.
    for (int n = first; n <= last; n += 2)
        sizes.append(n);
    return sizes;
}

DisplayLook CaptureDisplayLook(const Settings &s)
{
    // Copies the whole record, so later edits to s do not reach the capture.
    return {s};
}

void RestoreDisplayLook(Settings &s, const DisplayLook &look)
{
    // FieldsOf needs a record it may change, so the constant capture is copied first.
    Settings from = look.values;
    for (int i = 0; i < DisplayItemCount; ++i) {
        // Both sides ask for the same item, so their null pointers agree and testing one side is
        // enough.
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
    // These values belong to no display item, so the loop above misses them. A new preference of
    // this sort must be added here or cancelling would not bring it back.
    s.display.weekdayAlignment = from.display.weekdayAlignment;
    s.display.calendarTitle = from.display.calendarTitle;
    s.display.weekStartDay = from.display.weekStartDay;
    s.display.transparencyPercent = from.display.transparencyPercent;
    s.display.transparentWindows = from.display.transparentWindows;
    s.display.indicatorIcons = from.display.indicatorIcons;
    s.display.showGridNotes = from.display.showGridNotes;
    s.display.windowsOnTop = from.display.windowsOnTop;
    s.display.wrapGridNotes = from.display.wrapGridNotes;
    s.interface.hideInTray = from.interface.hideInTray;
    s.display.boxDayNumbers = from.display.boxDayNumbers;
    s.display.raisedGridLines = from.display.raisedGridLines;
}

// Works on the record in memory only; nothing is stored here. The values are not those of the
// settings table, which starts the weekday font at size 20 and the month title without bold.
void ResetDisplayFonts(Settings &s, Colour windowColour)
{
    for (QString *name :
         {&s.display.monthTitleFont.name, &s.display.weekdayFont.name,
          &s.display.dayNumberFont.name, &s.display.gridNoteFont.name, &s.display.editorFont.name})
        *name = QStringLiteral("Arial");
    for (Colour *c :
         {&s.display.dayNumberFont.colour, &s.display.monthTitleFont.colour, &s.display.todayText,
          &s.display.gridNoteFont.colour, &s.display.editorFont.colour})
        *c = SystemWindowTextColour;
    s.display.weekdayFont.colour = 0;
    s.display.selectedDayText = SystemHighlightTextColour;
    s.display.gridBackground = s.display.selectedDayBackground = s.display.todayBackground =
        windowColour;
    s.display.gridNoteFont.size = s.display.editorFont.size = s.display.dayNumberFont.size =
        s.display.weekdayFont.size = 12;
    s.display.monthTitleFont.size = 10;
    s.display.weekdayFont.bold = s.display.monthTitleFont.bold = s.display.dayNumberFont.bold =
        true;
    s.display.gridNoteFont.bold = s.display.editorFont.bold = false;
    s.display.weekdayFont.italic = s.display.monthTitleFont.italic =
        s.display.dayNumberFont.italic = s.display.gridNoteFont.italic =
            s.display.editorFont.italic = false;
}

TransparencyRange CheckTransparency(int percent)
{
    // Both ends are allowed: 0 and 85 are valid, -1 is below and 86 is above.
    if (percent < 0)
        return TransparencyRange::BelowZero;
    if (percent > MaximumTransparency)
        return TransparencyRange::AboveMaximum;
    return TransparencyRange::Valid;
}

} // namespace tellaro
