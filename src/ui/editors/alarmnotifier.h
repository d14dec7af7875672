#pragma once

#include "core/calendar/alarmcheck.h"

#include <QObject>

namespace tellaro {

class DesktopNotifier;

// Tells the desktop's notification service of each due alarm while
// AlarmNotify is on, so it stays in the notification centre for a user who
// was away. The notification's action ("Open schedule") comes back as the
// very alarm it was sent for.
class AlarmNotifier : public QObject
{
    Q_OBJECT
public:
    explicit AlarmNotifier(QObject *parent = nullptr);
    ~AlarmNotifier() override;

    // The notifier on the session bus (object name DesktopNotifier).
    DesktopNotifier *desktop() const { return m_desktop; }

public Q_SLOTS:
    void notify(const tellaro::DueAlarm &alarm);

Q_SIGNALS:
    // The user clicked the notification of this alarm.
    void openScheduleRequested(const tellaro::DueAlarm &alarm);

private:
    DesktopNotifier *m_desktop;
};

} // namespace tellaro
