#pragma once

class QWidget;

namespace tellaro {

// The opacity TranspLevel percent of transparency gives a window: alpha =
// 255 - percent * 2.55, rounded; editors and dialogs (dialog = true) are a
// quarter of the way back towards opaque.
double TransparencyOpacity(int percent, bool dialog);

// Makes window transparent at the stored TranspLevel (on) or opaque (off).
// Does nothing without layered windows.
void SetTransparency(QWidget *window, bool on, bool dialog = false);

// The rule for editors and dialogs: transparent (as a dialog) with TranspWind
// "All" and TranspLevel above 0, opaque otherwise.
void ApplyDialogTransparency(QWidget *window);

} // namespace tellaro
