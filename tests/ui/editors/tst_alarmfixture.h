#pragma once

// The alarm route as the calendar window holds it, over a SchedFixture's
// store: the core alarm service, the ticker that feeds it, and the alarm
// windows it opens.

#include "core/calendar/alarmservice.h"
#include "tst_schedfixture.h"
#include "ui/editors/alarmalerts.h"
#include "ui/editors/alarmalertwindow.h"
#include "ui/editors/alarmtimer.h"

#include <QComboBox>
#include <QPushButton>
#include <QWidget>

namespace tellaro::test {

struct AlarmRig
{
    explicit AlarmRig(CalendarStore *store)
        : alarms(store)
        , timer(&alarms, &calendar)
        , alerts(&alarms, &calendar)
    {
        QObject::connect(&alarms, &AlarmService::alarmDue, &alerts, &AlarmAlerts::show);
    }
    ~AlarmRig()
    {
        for (AlarmAlertWindow *w : alerts.openWindows())
            delete w;
    }

    // The one alarm window waiting, or null.
    AlarmAlertWindow *window() const
    {
        const QList<AlarmAlertWindow *> open = alerts.openWindows();
        return open.size() == 1 ? open.first() : nullptr;
    }

    QWidget calendar;
    AlarmService alarms;
    AlarmTimer timer;
    AlarmAlerts alerts;
};

inline QPushButton *button(QWidget *w, const char *name)
{
    return w->findChild<QPushButton *>(QLatin1String(name));
}

// Reschedule, the target day and hour in the lists, then Move.
inline void moveTo(AlarmAlertWindow *w, int day, int hour)
{
    button(w, "Command1_2")->click();
    w->findChild<QComboBox *>(QStringLiteral("Combo1"))->setCurrentIndex(day - 1);
    w->findChild<QComboBox *>(QStringLiteral("Combo2"))->setCurrentIndex(hour - 1);
    button(w, "Command2_0")->click();
}

} // namespace tellaro::test
