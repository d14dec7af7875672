#pragma once

#include "core/store/schedulemonth.h"

#include <QDate>
#include <QDateTime>
#include <QList>
#include <QMetaType>
#include <QString>

#include <functional>

namespace tellaro {

// One quarter-hour of the schedule as the alarm check sees it: the row date
// and hour row (1..24) that hold its alarm, the slot (0..3), and the wall-clock
// time the quarter starts. Clock hour 0 is row 24 of the previous day.
struct AlarmQuarter
{
    QDate rowDate;
    int hour = 0;
    int slot = 0;
    QDateTime due; // wall-clock time, held in UTC as a plain "naive" time

    bool operator==(const AlarmQuarter &o) const = default;
};

// The two alarm fields of a slot: field 2 (state and optional wave path) and
// field 3 (the message).
struct AlarmFields
{
    QString state;
    QString message;
};

// A quarter whose alarm was on when it was checked: the one value the alarm
// window, the desktop notification and its action all carry. text is the
// slot's schedule text (field 1) as it was then.
struct DueAlarm
{
    AlarmQuarter quarter;
    AlarmFields fields;
    QString text;
};

// A wall-clock time (date and time of day as shown by the clock, no zone):
// the quarter arithmetic works on what the user reads on the clock, so a
// daylight-saving change neither skips nor repeats a schedule row.
QDateTime WallClock(const QDateTime &localTime);

// The schedule quarter that starts at a wall-clock quarter boundary.
AlarmQuarter QuarterAt(const QDateTime &wallBoundary);

// Every quarter boundary b with previousCheck < b <= now, oldest first, both
// times wall-clock. Empty when now is not after previousCheck.
QList<AlarmQuarter> QuartersPassed(const QDateTime &previousCheck, const QDateTime &now);

// Where the next check starts: normally now. A clock set back by at most one
// hour (a daylight-saving change) keeps the previous mark so no quarter is
// checked twice; a larger step back is a reset of the clock and starts afresh
// from now.
QDateTime NextCheckMark(const QDateTime &previousCheck, const QDateTime &now);

// Reads a slot (row date, hour row 1..24, slot 0..3) as its file holds it.
using AlarmLookup = std::function<ScheduleSlot(const QDate &rowDate, int hour, int slot)>;

// The quarter check: each quarter passed in (previousCheck, now] checked once,
// in order, through lookup; returns those whose alarm is on. Never fails; a
// slot the lookup cannot read counts as off.
QList<DueAlarm> DueAlarms(const QDateTime &previousCheck, const QDateTime &now,
                          const AlarmLookup &lookup);

// True when field 2 switches the alarm on ("T" first).
bool AlarmIsOn(const QString &state);
// The wave file path carried by field 2 after its first character, or empty.
QString AlarmWavePath(const QString &state);

// "02:45:00  P.M.": the alarm dialog's caption for a clock time.
QString AlarmDialogCaption(const QTime &clockTime);
// The dialog caption of a quarter: clock hour 0 for row 24.
QString AlarmDialogCaption(const AlarmQuarter &quarter);
// The desktop notification of a due alarm: "Alarm 2:30 P.M., 3/15/04", and
// a body of the message and the slot's text (each once, line breaks as LF).
QString AlarmNotificationSummary(const DueAlarm &alarm);
QString AlarmNotificationBody(const DueAlarm &alarm);

// "1:15 P.M.": the alarm editor's label for hour row 1..24 and slot 0..3.
QString AlarmEditorTimeLabel(int hour, int slot);
// "12 PM": entry of the alarm dialog's hour list for hour row 1..24.
QString AlarmHourListEntry(int hour);

} // namespace tellaro

Q_DECLARE_METATYPE(tellaro::DueAlarm)
