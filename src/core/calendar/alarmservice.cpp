/*
 * Turns clock ticks into alarmDue signals and carries out the answers to them. checkUpTo moves the
 * mark, collects the alarms of the quarters passed and then the snoozed ones whose time has come,
 * and emits them all at the end. The answers come back through snooze, which only adds to a list
 * in memory, or through removeAlarm and moveAlarm, which change the month file through the store.
 * The store is held by a guarded pointer, so each method tests it before use.
 */
#include "core/calendar/alarmservice.h"

#include "core/platform/clock.h"
#include "core/store/calendarstore.h"
#include "core/store/changejournal.h"

#include <QHash>
#include <QLoggingCategory>

namespace tellaro {

Q_LOGGING_CATEGORY(lcAlarms, "tellaro.calendar.alarms")

AlarmService::AlarmService(CalendarStore *store, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_mark(WallClock(Clock::instance()->now()).addSecs(-2))
{
    setObjectName(QStringLiteral("AlarmService"));
    // Registration lets the signal's argument travel through queued connections.
    qRegisterMetaType<tellaro::DueAlarm>();
}

AlarmService::~AlarmService() = default;

void AlarmService::checkUpTo(const QDateTime &now)
{
    const QDateTime wallNow = WallClock(now);
    const QDateTime previous = m_mark;
    // The mark moves before anything is emitted, so a receiver that calls checkUpTo again does not
    // get the same quarters twice. It also moves when there is no store or data directory, so
    // quarters passed in that time are not caught up later.
    m_mark = NextCheckMark(m_mark, wallNow);

    // What is due is collected first and emitted afterwards, so a receiver
    // that checks again (or snoozes) meets a finished check.
    QList<DueAlarm> due;
    if (m_store && !m_store->dataDir().isEmpty()) {
        // Each month file is read once per check.
        QHash<int, ScheduleMonth> months;
        const auto lookup = [&](const QDate &d, int hour, int slot) {
            // Year and month make one key, 200403 for March 2004, because a check that spans a
            // month's end needs two files.
            const int key = d.year() * 100 + d.month();
            auto it = months.find(key);
            if (it == months.end()) {
                ScheduleMonth m;
                FileError error;
                if (!m_store->loadScheduleMonthCopy(d.month(), d.year(), &m, &error))
                    qCWarning(lcAlarms).noquote() << "alarm month not read:" << error.text();
                // A month that failed to load is kept too, so the read is tried and the warning
                // logged once per check, not once per quarter.
                it = months.insert(key, m);
            }
            return it->slot(d.day(), hour, slot);
        };
        due = DueAlarms(previous, wallNow, lookup);
    }

    for (auto it = m_snoozed.begin(); it != m_snoozed.end();) {
        // Compared with now as passed in, not with its wall-clock form, because snooze() takes its
        // times straight from the clock.
        if (now < it->at) {
            ++it;
            continue;
        }
        // The quarter is copied because erase() destroys the entry. The entry goes before its slot
        // is read, so a snoozed alarm whose month cannot be read is dropped, not tried again.
        const AlarmQuarter q = it->alarm.quarter;
        it = m_snoozed.erase(it);
        ScheduleSlot s;
        if (readSlot(q.rowDate, q.hour, q.slot, &s) && AlarmIsOn(s.alarm))
            due.append({q, {s.alarm, s.message}, s.text});
        else
            qCInfo(lcAlarms).noquote() << "snoozed alarm gone from its slot"
                                       << q.rowDate.toString(Qt::ISODate) << q.hour << q.slot;
    }

    // A receiver may delete this service while handling the signal. The list is local, and the
    // test after each emit leaves before any member is touched.
    QPointer<AlarmService> self(this);
    for (const DueAlarm &d : due) {
        qCInfo(lcAlarms).noquote() << "alarm due" << d.quarter.rowDate.toString(Qt::ISODate)
                                   << d.quarter.hour << d.quarter.slot;
        Q_EMIT alarmDue(d);
        if (!self)
            return;
    }
}

void AlarmService::snooze(const DueAlarm &alarm, int minutes)
{
    // Zero or negative minutes count as one.
    m_snoozed.append({alarm, Clock::instance()->now().addSecs(qMax(1, minutes) * 60)});
}

// When it returns false, *slot is left as it was. Each call loads the month anew, so the answer
// reflects changes made since the alarm fired.
bool AlarmService::readSlot(const QDate &rowDate, int hour, int quarter, ScheduleSlot *slot) const
{
    if (!m_store || m_store->dataDir().isEmpty())
        return false;
    ScheduleMonth m;
    FileError error;
    if (!m_store->loadScheduleMonthCopy(rowDate.month(), rowDate.year(), &m, &error)) {
        qCWarning(lcAlarms).noquote() << "alarm month not read:" << error.text();
        return false;
    }
    *slot = m.slot(rowDate.day(), hour, quarter);
    return true;
}

bool AlarmService::removeAlarm(const DueAlarm &alarm, FileError *error)
{
    if (!m_store)
        return Fail(error,
                    FileError::make(FileError::Failed, {}, {}, tr("the calendar is closed")));
    const AlarmQuarter &q = alarm.quarter;
    // The step needs a name: an unnamed temporary would end before changeAlarms runs, while this
    // one lives until the function returns.
    const JournalStep step(m_store->dataDir(), tr("Remove alarm %1 %2")
                                                   .arg(JournalDayText(q.rowDate),
                                                        AlarmEditorTimeLabel(q.hour, q.slot)));
    return m_store->changeAlarms(q.rowDate.month(), q.rowDate.year(),
                                 {{q.rowDate.day(), q.hour, q.slot, {}, {}}}, error);
}

bool AlarmService::slotTaken(const DueAlarm &alarm, int day, int hour) const
{
    const QDate target(alarm.quarter.rowDate.year(), alarm.quarter.rowDate.month(), day);
    ScheduleSlot s;
    // False also stands for a day the month lacks, such as 31 April, and for a month that cannot
    // be read.
    if (!target.isValid() || !readSlot(target, hour, alarm.quarter.slot, &s))
        return false;
    return s.alarmOn() || !s.message.isEmpty();
}

bool AlarmService::moveAlarm(const DueAlarm &alarm, int day, int hour, FileError *error)
{
    const AlarmQuarter &q = alarm.quarter;
    // Tested before the store, so a move onto itself succeeds even when the calendar is closed.
    if (day == q.rowDate.day() && hour == q.hour)
        return true;
    if (!m_store)
        return Fail(error,
                    FileError::make(FileError::Failed, {}, {}, tr("the calendar is closed")));
    // The alarm as its slot holds it now (the editor may have changed it
    // since it fired); when the slot was emptied meanwhile, what was shown.
    AlarmFields moved = alarm.fields;
    ScheduleSlot now;
    if (readSlot(q.rowDate, q.hour, q.slot, &now) &&
        (!now.alarm.isEmpty() || !now.message.isEmpty()))
        moved = {now.alarm, now.message};
    const JournalStep step(
        m_store->dataDir(),
        tr("Reschedule alarm %1 %2 \u2192 %3 %4")
            .arg(JournalDayText(q.rowDate, false), AlarmEditorTimeLabel(q.hour, q.slot),
                 JournalDayText(QDate(q.rowDate.year(), q.rowDate.month(), day), false),
                 AlarmEditorTimeLabel(hour, q.slot)));
    // Filling the target and emptying the source go in one call, as both lie in the same month.
    // With two calls, a failure of the second could leave the alarm in both places or in neither.
    return m_store->changeAlarms(q.rowDate.month(), q.rowDate.year(),
                                 {{day, hour, q.slot, moved.state, moved.message},
                                  {q.rowDate.day(), q.hour, q.slot, {}, {}}},
                                 error);
}

} // namespace tellaro
