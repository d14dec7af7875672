/*
 * Finds the quarter-hours that began between two checks, keeps those whose alarm is on, and builds
 * the texts that show them. DueAlarms takes the boundaries from QuartersPassed, which lets
 * QuarterAt turn each into a schedule row, and reads each row through the caller's lookup. Nothing
 * is remembered here: the caller keeps the mark of the last check and gets the next one from
 * NextCheckMark.
 */
#include "core/calendar/alarmcheck.h"

#include <QCoreApplication>
#include <QLocale>

namespace tellaro {

namespace {

constexpr qint64 QuarterMs = 15 * 60 * 1000;
constexpr qint64 ClockResetMs = 60 * 60 * 1000;

QString tr(const char *text)
{
    return QCoreApplication::translate("tellaro::Alarm", text);
}

QString twoDigits(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

} // namespace

QDateTime WallClock(const QDateTime &localTime)
{
    // Only the zone label changes, nothing is converted: 14:30 local becomes 14:30 UTC. Applying
    // it to a wall-clock time again changes nothing, so callers may pass either form.
    return QDateTime(localTime.date(), localTime.time(), Qt::UTC);
}

// The time must lie on a quarter boundary. 14:45 gives hour 14, slot 3; 00:15 on 1 March gives
// hour 24, slot 1 of the last day of February.
AlarmQuarter QuarterAt(const QDateTime &wallBoundary)
{
    AlarmQuarter q;
    const QTime t = wallBoundary.time();
    q.due = wallBoundary;
    q.slot = t.minute() / 15;
    if (t.hour() == 0) {
        // The hour after midnight is the last row of the day before.
        q.rowDate = wallBoundary.date().addDays(-1);
        q.hour = 24;
    } else {
        q.rowDate = wallBoundary.date();
        q.hour = t.hour();
    }
    return q;
}

QList<AlarmQuarter> QuartersPassed(const QDateTime &previousCheck, const QDateTime &now)
{
    QList<AlarmQuarter> out;
    if (!previousCheck.isValid() || !now.isValid())
        return out;
    const qint64 a = WallClock(previousCheck).toMSecsSinceEpoch();
    const qint64 b = WallClock(now).toMSecsSinceEpoch();
    if (b <= a)
        return out;
    // First boundary strictly after a: a boundary equal to a was checked already.
    qint64 t = a - (((a % QuarterMs) + QuarterMs) % QuarterMs) + QuarterMs;
    // For a at 14:07, t starts at 14:15; for a at exactly 14:15 it starts at 14:30. The doubled
    // remainder keeps this right for times before 1970, where a is negative.
    for (; t <= b; t += QuarterMs)
        out.append(QuarterAt(QDateTime::fromMSecsSinceEpoch(t, Qt::UTC)));
    return out;
}

QDateTime NextCheckMark(const QDateTime &previousCheck, const QDateTime &now)
{
    if (!previousCheck.isValid())
        return WallClock(now);
    const qint64 back = WallClock(previousCheck).msecsTo(WallClock(now));
    // With the mark at 03:00 and the clock set back to 02:10, the mark stays at 03:00, so no
    // quarter is reported until the clock has passed 03:00 again.
    if (back < 0 && -back <= ClockResetMs)
        return WallClock(previousCheck);
    return WallClock(now);
}

QList<DueAlarm> DueAlarms(const QDateTime &previousCheck, const QDateTime &now,
                          const AlarmLookup &lookup)
{
    QList<DueAlarm> due;
    if (!lookup)
        return due;
    for (const AlarmQuarter &q : QuartersPassed(previousCheck, now)) {
        const ScheduleSlot s = lookup(q.rowDate, q.hour, q.slot);
        if (AlarmIsOn(s.alarm))
            due.append({q, {s.alarm, s.message}, s.text});
    }
    return due;
}

bool AlarmIsOn(const QString &state)
{
    return state.startsWith(QLatin1Char('T'));
}

QString AlarmWavePath(const QString &state)
{
    return state.size() > 1 ? state.mid(1) : QString();
}

QString AlarmDialogCaption(const QTime &clockTime)
{
    const int h = clockTime.hour();
    const int h12 = (h == 0 || h == 12) ? 12 : (h > 12 ? h - 12 : h);
    return twoDigits(h12) + QLatin1Char(':') + twoDigits(clockTime.minute()) +
           QStringLiteral(":00") + QLatin1Char(' ') + (h < 12 ? tr(" A.M.") : tr(" P.M."));
}

QString AlarmDialogCaption(const AlarmQuarter &quarter)
{
    return AlarmDialogCaption(QTime(quarter.hour % 24, quarter.slot * 15));
}

QString AlarmNotificationSummary(const DueAlarm &alarm)
{
    const AlarmQuarter &q = alarm.quarter;
    return tr("Alarm %1, %2")
        .arg(AlarmEditorTimeLabel(q.hour, q.slot),
             QLocale().toString(q.rowDate, QLocale::ShortFormat));
}

QString AlarmNotificationBody(const DueAlarm &alarm)
{
    QStringList body;
    for (QString part : {alarm.fields.message, alarm.text}) {
        // Line ends are unified before the comparison, so a message and a text that differ only in
        // them appear once.
        part.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        if (!part.isEmpty() && !body.contains(part))
            body << part;
    }
    return body.join(QLatin1Char('\n'));
}

QString AlarmEditorTimeLabel(int hour, int slot)
{
    // Row 24 becomes 12 and lies outside 12 to 23, so midnight reads 12 A.M., while row 12 reads
    // 12 P.M.
    const int h12 = hour > 12 ? hour - 12 : hour;
    const bool pm = hour >= 12 && hour <= 23;
    return QString::number(h12) + QLatin1Char(':') + twoDigits(slot * 15) +
           (pm ? tr(" P.M.") : tr(" A.M."));
}

QString AlarmHourListEntry(int hour)
{
    const int h12 = hour > 12 ? hour - 12 : hour;
    const bool pm = hour >= 12 && hour <= 23;
    return twoDigits(h12) + (pm ? tr(" PM") : tr(" AM"));
}

} // namespace tellaro
