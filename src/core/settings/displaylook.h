#pragma once

#include "core/platform/colour.h"
#include "core/settings/settings.h"

#include <QList>
#include <QString>

namespace tellaro {

// The screen items the display preferences edit, in list order.
enum class DisplayItem {
    Month,
    Weekdays,
    Dates,
    Highlights,
    Notes,
    Background,
    Editor,
    Today
};
inline constexpr int DisplayItemCount = 8;

// The settings one item edits. Pointers are null where the item has no such
// value (no font for highlights, background and today; no back colour but for
// highlights and today).
struct DisplayItemFields
{
    QString *fontName = nullptr;
    double *fontSize = nullptr;
    bool *bold = nullptr;
    bool *italic = nullptr;
    Colour *colour = nullptr;
    Colour *back = nullptr;
};
DisplayItemFields FieldsOf(Settings &s, DisplayItem item);

// The font sizes offered for item: steps of 2 from its first to its last
// size; empty for items without a font.
QList<int> DisplayItemSizes(DisplayItem item);

// Every value the display preferences window edits, as found at its opening.
struct DisplayLook
{
    Settings values; // only the edited fields are read back
};
DisplayLook CaptureDisplayLook(const Settings &s);
// Puts back every edited value of look into s, leaving all others alone.
void RestoreDisplayLook(Settings &s, const DisplayLook &look);

// "Reset to defaults": fonts, sizes, bold, italic and colours of the items;
// title, options, week start, alignment and transparency are kept.
// windowColour is the system window colour's current value.
void ResetDisplayFonts(Settings &s, Colour windowColour);

// Whether a transparency percentage may be stored.
enum class TransparencyRange { Valid, BelowZero, AboveMaximum };
inline constexpr int MaximumTransparency = 85;
TransparencyRange CheckTransparency(int percent);

} // namespace tellaro
