/*
 * Turns a transparency percentage into a window opacity, with a less transparent variant for
 * dialogs. ApplyDialogTransparency decides from the settings whether it applies, and
 * SetTransparency reads the level itself and sets the result.
 */
#include "ui/widgets/transparency.h"

#include "core/settings/sessionstate.h"
#include "core/settings/settings.h"

#include <QWidget>

#include <algorithm>
#include <cmath>

namespace tellaro {

namespace {

// The preferences store only 0 to 85; a hand-edited settings file may hold
// more, which would make the window vanish.
constexpr int MostTransparent = 85;

} // namespace

double TransparencyOpacity(int percent, bool dialog)
{
    percent = std::clamp(percent, 0, MostTransparent);
    // For 20 percent, alpha is 255 - 51 = 204; a dialog adds 51 / 4, rounded to 13, and gets 217.
    int alpha = int(std::nearbyint(255 - percent * 2.55));
    if (dialog)
        alpha += int(std::nearbyint((255 - alpha) / 4.0));
    return alpha / 255.0;
}

void SetTransparency(QWidget *window, bool on, bool dialog)
{
    if (!window || !sessionState().layeredWindowsAvailable)
        return;
    const int level = AppSettings().display.transparencyPercent;
    // Off or level 0 sets full opacity, which also undoes an earlier transparency.
    window->setWindowOpacity(on && level > 0 ? TransparencyOpacity(level, dialog) : 1.0);
}

void ApplyDialogTransparency(QWidget *window)
{
    const Settings &s = AppSettings();
    SetTransparency(window,
                    s.display.transparentWindows == QLatin1String("All") &&
                        s.display.transparencyPercent > 0,
                    true);
}

} // namespace tellaro
