#pragma once

#include <QColor>
#include <QtGlobal>

namespace tellaro {

// Colours are kept as 32-bit values: red + 256 * green + 65536 * blue, or a
// system-colour reference (top bit set, the system colour's index in the low
// byte) that follows the desktop's palette.
inline constexpr quint32 SystemColourFlag = 0x80000000u;

// The colour a value stands for now. References resolve through the
// application palette (window background, button face, highlight, text ...);
// an unknown index gives black.
QColor ResolveColour(quint32 value);

// The plain 32-bit value of a colour (alpha dropped).
quint32 ColourValue(const QColor &colour);

// True when value is a system-colour reference.
bool IsSystemColour(quint32 value);

} // namespace tellaro
