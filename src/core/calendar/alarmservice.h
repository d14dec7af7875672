#pragma once

#include "core/calendar/alarmcheck.h"
#include "core/platform/fileerror.h"
#include "core/store/schedulemonth.h"

#include <QDateTime>
#include <QList>
#include <QObject>
#include <QPointer>

namespace tellaro {

class CalendarStore;

// The calendar's alarms: the quarter check, snoozing, and the answers the
// alarm window gives (remove, move), all through the calendar's store.
//
// checkUpTo() is called by the calendar's clock on every tick. It checks each
// quarter-hour boundary passed since the previous call exactly once, reading
// the alarm's month file afresh, and emits alarmDue() for every alarm that is
// on, oldest first. It never waits for anyone: whoever shows an alarm does so
// without holding the clock, so a second alarm fires on time while the first
// is still unanswered. A month file that cannot be read leaves its alarms
// unfired (logged).
class AlarmService : public QObject
{
    Q_OBJECT
public:
    // Quarters are checked from now on; one that began in the last two
    // seconds is still due.
    explicit AlarmService(CalendarStore *store, QObject *parent = nullptr);
    ~AlarmService() override;

    // Wall-clock time up to which quarters have been checked.
    QDateTime lastCheck() const { return m_mark; }
    void setLastCheck(const QDateTime &wallClock) { m_mark = wallClock; }

    // The quarter check up to now (local time, as the clock gives it), then
    // the snoozed alarms whose time has come.
    void checkUpTo(const QDateTime &now);

    // Shows the alarm again `minutes` after the clock's now, without
    // changing any file. When that time comes the alarm's slot is read
    // again: an alarm switched off or removed meanwhile does not come back;
    // otherwise it comes back with the slot's fields as they then are.
    void snooze(const DueAlarm &alarm, int minutes);
    int snoozedCount() const { return int(m_snoozed.size()); }

    // Empties the alarm's fields 2 and 3 in its month file (and in the
    // loaded month when it is the same). False with *error when the store
    // refused or the write failed; the file is then unchanged.
    bool removeAlarm(const DueAlarm &alarm, FileError *error = nullptr);
    // True when the slot of the alarm's quarter number at (day, hour) of the
    // alarm's month holds an alarm that is on or a message.
    bool slotTaken(const DueAlarm &alarm, int day, int hour) const;
    // Moves the alarm's fields 2 and 3 to the same quarter at (day, hour) of
    // its month, replacing what is there, and empties them at the alarm.
    // Moving onto itself changes nothing. Failures as for removeAlarm().
    bool moveAlarm(const DueAlarm &alarm, int day, int hour, FileError *error = nullptr);

Q_SIGNALS:
    // An alarm to show: once for its quarter, and again after each snooze.
    void alarmDue(const tellaro::DueAlarm &alarm);

private:
    struct Snoozed
    {
        DueAlarm alarm;
        QDateTime at;
    };
    // The slot of a quarter as its month file holds it now; false when the
    // file cannot be read.
    bool readSlot(const QDate &rowDate, int hour, int quarter, ScheduleSlot *slot) const;

    QPointer<CalendarStore> m_store;
    QDateTime m_mark;
    QList<Snoozed> m_snoozed;
};

} // namespace tellaro
