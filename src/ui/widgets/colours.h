#pragma once

#include "core/platform/colour.h"

#include <QColor>

namespace tellaro {

// The colour a value stands for now. References resolve through the
// application palette (window background, button face, highlight, text ...);
// an unknown index gives black.
QColor ResolveColour(Colour value);

// The desktop's colour of a system-colour index (15 button face, ...).
QColor ResolveSystemColour(int index);

// The plain colour value of a colour (alpha dropped).
Colour ColourValue(const QColor &colour);

} // namespace tellaro
