#pragma once

#include <QObject>
#include <QStringList>

namespace tellaro {

// Tells every window that shows a preference when AppSettings() changed, so
// the one that changed it (a preferences dialog) needs to know none of them.
// Sections are named as in the settings file ("Display", "Holidays", ...).
class SettingsNotifier : public QObject
{
    Q_OBJECT
public:
    static SettingsNotifier *instance();

    // Called after the values of these sections of AppSettings() changed.
    void announce(const QStringList &sections);

Q_SIGNALS:
    void changed(const QStringList &sections);

private:
    SettingsNotifier() = default;
};

} // namespace tellaro
