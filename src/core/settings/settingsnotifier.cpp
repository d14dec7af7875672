#include "core/settings/settingsnotifier.h"

namespace tellaro {

SettingsNotifier *SettingsNotifier::instance()
{
    // Never destroyed: windows may still disconnect from it at exit.
    static SettingsNotifier *notifier = new SettingsNotifier;
    return notifier;
}

void SettingsNotifier::announce(const QStringList &sections)
{
    if (!sections.isEmpty())
        Q_EMIT changed(sections);
}

} // namespace tellaro
