#pragma once

#include <QtGlobal>

namespace tellaro {

// The one colour value of the program, as settings, profiles and data files
// keep it: red + 256 * green + 65536 * blue, or with the top bit set (a
// negative value) a reference to a system colour whose index is in the low
// bits, resolved against the desktop's palette when drawn (ResolveColour in
// ui/widgets/colours.h).
using Colour = qint32;

inline constexpr Colour SystemColourFlag = Colour(0x80000000u);

// The reference to the system colour of index.
constexpr Colour SystemColour(int index)
{
    return Colour(0x80000000u | quint32(index));
}

// True when colour refers to a system colour.
constexpr bool IsSystemColour(Colour colour)
{
    return colour < 0;
}

// The system-colour index of a reference.
constexpr int SystemColourIndex(Colour colour)
{
    return int(quint32(colour) & 0x00FFFFFFu);
}

// A plain colour's red, green and blue parts.
constexpr int ColourRed(Colour colour)
{
    return int(quint32(colour) & 0xFF);
}
constexpr int ColourGreen(Colour colour)
{
    return int((quint32(colour) >> 8) & 0xFF);
}
constexpr int ColourBlue(Colour colour)
{
    return int((quint32(colour) >> 16) & 0xFF);
}
constexpr Colour ColourFromRgb(int red, int green, int blue)
{
    return Colour(quint32(red & 0xFF) | (quint32(green & 0xFF) << 8) | (quint32(blue & 0xFF) << 16));
}

} // namespace tellaro
