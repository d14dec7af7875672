#pragma once

#include "core/calendar/alarmcheck.h"

#include <QList>
#include <QObject>
#include <QPointer>

class QWidget;

namespace tellaro {

class AlarmAlertWindow;
class AlarmService;

// Shows an alarm window over the calendar window for every due alarm the
// service announces, and returns at once: a window waiting for its answer
// holds neither the clock nor the next alarm. Several open windows cascade;
// the newest one's sound is heard, and when one is answered while others
// still wait and LoopAlarm is on, the newest of them sounds again. Each
// window deletes itself once answered.
class AlarmAlerts : public QObject
{
    Q_OBJECT
public:
    AlarmAlerts(AlarmService *alarms, QWidget *calendarWindow);
    ~AlarmAlerts() override;

    // The windows still waiting for an answer, oldest first.
    QList<AlarmAlertWindow *> openWindows() const;

public Q_SLOTS:
    void show(const tellaro::DueAlarm &alarm);

Q_SIGNALS:
    // A window for an alarm has just been shown.
    void alertShown(tellaro::AlarmAlertWindow *window);

private:
    void answered(AlarmAlertWindow *window);

    QPointer<AlarmService> m_alarms;
    QPointer<QWidget> m_window;
    QList<QPointer<AlarmAlertWindow>> m_open;
};

} // namespace tellaro
