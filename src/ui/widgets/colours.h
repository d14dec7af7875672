#pragma once

#include "core/platform/colour.h"

#include <QColor>

#include <functional>

namespace tellaro {

// The colour a value stands for now. References resolve through the
// application palette (window background, button face, highlight, text ...);
// an unknown index gives black.
QColor ResolveColour(Colour value);

// The desktop's colour of a system-colour index (15 button face, ...).
QColor ResolveSystemColour(int index);

// The plain colour value of a colour (alpha dropped).
Colour ColourValue(const QColor &colour);

// A resolver that gives the plain colour value of a stored colour as
// ResolveColour would now: the palette is read once, here on the GUI thread,
// so the function may be called later from any thread (a core operation on a
// worker, such as the web calendar export).
std::function<Colour(Colour)> PaletteColourResolver();

} // namespace tellaro
