#include "ui/widgets/colours.h"

#include <QGuiApplication>
#include <QPalette>

#include <array>

namespace tellaro {

namespace {
struct PaletteColour
{
    QPalette::ColorGroup group;
    QPalette::ColorRole role;
};

// The desktop's colours by their old system-colour index, as near as the
// palette has them.
const PaletteColour kSystemColours[] = {
    {QPalette::Active, QPalette::Button},          // 0 scroll bar
    {QPalette::Active, QPalette::Dark},            // 1 desktop
    {QPalette::Active, QPalette::Highlight},       // 2 active caption
    {QPalette::Inactive, QPalette::Mid},           // 3 inactive caption
    {QPalette::Active, QPalette::Window},          // 4 menu
    {QPalette::Active, QPalette::Base},            // 5 window
    {QPalette::Active, QPalette::Shadow},          // 6 window frame
    {QPalette::Active, QPalette::WindowText},      // 7 menu text
    {QPalette::Active, QPalette::Text},            // 8 window text
    {QPalette::Active, QPalette::HighlightedText}, // 9 caption text
    {QPalette::Active, QPalette::Window},          // 10 active border
    {QPalette::Inactive, QPalette::Window},        // 11 inactive border
    {QPalette::Active, QPalette::Mid},             // 12 application workspace
    {QPalette::Active, QPalette::Highlight},       // 13 highlight
    {QPalette::Active, QPalette::HighlightedText}, // 14 highlight text
    {QPalette::Active, QPalette::Button},          // 15 button face
    {QPalette::Active, QPalette::Dark},            // 16 button shadow
    {QPalette::Disabled, QPalette::Text},          // 17 grey text
    {QPalette::Active, QPalette::ButtonText},      // 18 button text
    {QPalette::Disabled, QPalette::WindowText},    // 19 inactive caption text
    {QPalette::Active, QPalette::Light},           // 20 button highlight
    {QPalette::Active, QPalette::Shadow},          // 21 3-D dark shadow
    {QPalette::Active, QPalette::Midlight},        // 22 3-D light
    {QPalette::Active, QPalette::ToolTipText},     // 23 info text
    {QPalette::Active, QPalette::ToolTipBase},     // 24 info background
    {QPalette::Active, QPalette::NoRole},          // 25 unused
    {QPalette::Active, QPalette::Link},            // 26 hot light
    {QPalette::Active, QPalette::Highlight},       // 27 active caption gradient
    {QPalette::Inactive, QPalette::Mid},           // 28 inactive caption gradient
    {QPalette::Active, QPalette::Highlight},       // 29 menu highlight
    {QPalette::Active, QPalette::Window},          // 30 menu bar
};
} // namespace

QColor ResolveColour(Colour value)
{
    if (!IsSystemColour(value))
        return QColor(ColourRed(value), ColourGreen(value), ColourBlue(value));
    const auto index = std::size_t(SystemColourIndex(value));
    if (index >= std::size(kSystemColours) || kSystemColours[index].role == QPalette::NoRole)
        return QColor(Qt::black);
    const PaletteColour &s = kSystemColours[index];
    return QGuiApplication::palette().color(s.group, s.role);
}

QColor ResolveSystemColour(int index)
{
    return ResolveColour(SystemColour(index));
}

Colour ColourValue(const QColor &colour)
{
    const QColor c = colour.toRgb();
    return ColourFromRgb(c.red(), c.green(), c.blue());
}

std::function<Colour(Colour)> PaletteColourResolver()
{
    std::array<Colour, std::size(kSystemColours)> table{};
    for (std::size_t i = 0; i < table.size(); ++i)
        table[i] = ColourValue(ResolveColour(SystemColour(int(i))));
    return [table](Colour value) -> Colour {
        if (!IsSystemColour(value))
            return value & 0xFFFFFF;
        const auto index = std::size_t(SystemColourIndex(value));
        return index < table.size() ? table[index] : ColourFromRgb(0, 0, 0);
    };
}

} // namespace tellaro
