#pragma once

#include "core/operations/icalexchange.h"

#include <QDate>
#include <QList>
#include <QString>
#include <QTime>

namespace tellaro {

// One item of an iCalendar file as the calendar will hold it.
struct IcsPlannedItem
{
    QDate date;
    bool monthNote = false;
    bool allDay = true;
    int hour = 0;
    int quarter = 0;
    QString text;    // shared by all instances of an event
    QTime exactTime; // a start off the quarter, put before the text when written
    int label = -1;
    bool alarm = false;
    QString wave;
    QString message;
    QString alarmField; // an exact alarm field of our own ("F"), used when alarm is off
    // Which series and which of its instances it is, so that an instance
    // given on its own (RECURRENCE-ID) takes the place of the expanded one.
    int series = -1;
    qint64 instance = 0;
    bool override = false;
    // The event's UID and, for an instance of a repeating event, the tail
    // of the RECURRENCE-ID line that names it (";TZID=Zone:20260105T100000").
    QByteArray uid;
    QByteArray recurrenceId;
};

// The items an iCalendar text puts in [from, to], planned as the import
// plans them (overrides in place of the instances they replace), for a
// caller that must know which instance of which series lands where.
QList<IcsPlannedItem> PlanIcsItems(const QByteArray &ics, const QDate &from, const QDate &to,
                                   const Settings &settings);

// Writes the planned items into the calendar in dataDir through a store of
// its own: items on the same day or slot are joined once, in file order.
// False with result->error when a data file cannot be read or written.
bool ApplyIcsItems(const QString &dataDir, QList<IcsPlannedItem> &items, IcsImportMode mode,
                   const IcsImportLimits &limits, IcsImportResult *result);

} // namespace tellaro
