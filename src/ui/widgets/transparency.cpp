#include "ui/widgets/transparency.h"

#include "core/settings/sessionstate.h"
#include "core/settings/settings.h"

#include <QWidget>

#include <cmath>

namespace tellaro {

double TransparencyOpacity(int percent, bool dialog)
{
    int alpha = int(std::nearbyint(255 - percent * 2.55));
    if (dialog)
        alpha += int(std::nearbyint((255 - alpha) / 4.0));
    return alpha / 255.0;
}

void SetTransparency(QWidget *window, bool on, bool dialog)
{
    if (!window || !sessionState().layeredWindowsAvailable)
        return;
    const int level = AppSettings().TranspLevel;
    window->setWindowOpacity(on && level > 0 ? TransparencyOpacity(level, dialog) : 1.0);
}

} // namespace tellaro

namespace tellaro {

void ApplyDialogTransparency(QWidget *window)
{
    const Settings &s = AppSettings();
    SetTransparency(window, s.TranspWind == QLatin1String("All") && s.TranspLevel > 0, true);
}

} // namespace tellaro
