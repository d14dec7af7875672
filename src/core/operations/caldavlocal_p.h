#pragma once

#include "core/platform/fileerror.h"
#include "core/platform/operationcontrol.h"
#include "core/settings/settings.h"
#include "core/store/calendarstore.h"

#include <QByteArray>
#include <QDate>
#include <QList>
#include <QString>

namespace tellaro {

// One note, month note or filled slot as the iCalendar export writes it.
// Its place says where it lives ("note:yyyyMMdd", "month:yyyyMM",
// "slot:yyyyMMdd:hhmm" with the hour row 1..24); its hash covers the event
// but for its UID and time stamp, so it changes exactly when the item does.
struct SyncItem
{
    QByteArray place;
    QByteArray hash;
    int index = 0;    // the note's number in its day (1..), from the export
    QByteArray event; // BEGIN:VEVENT .. END:VEVENT, lines ending CR LF
    QDate date() const;
};

struct SyncSnapshot
{
    QList<SyncItem> items;
    QByteArray timeZone; // the export's VTIMEZONE block, or empty
};

// The calendar in dataDir over [from, to] as the export writes it, read
// back into items. False with *error when the export fails.
bool TakeSnapshot(const QString &dataDir, const QDate &from, const QDate &to,
                  const Settings &settings, SyncSnapshot *snapshot, FileError *error);

// What the import makes of one resource, read in a scratch calendar: its
// items within [from, to] and the scratch directory they stand in (kept
// while *scratch lives). An event the import cannot read gives no items.
struct PredictedResource
{
    SyncSnapshot snapshot;
    QString scratchDir;
};
bool PredictImport(const QByteArray &ics, const QString &scratchDir, const QDate &from,
                   const QDate &to, const Settings &settings, PredictedResource *out,
                   FileError *error);

// The calendar's side of a pass: finds items by place and hash and changes
// them through a store of its own, saving after every change.
class SyncLocalEditor
{
public:
    SyncLocalEditor(const QString &dataDir, const Settings &settings);

    // Removes the item at place with this hash; true when it is gone (or was
    // not there). *removed gets its stored form when given.
    bool remove(const QByteArray &place, const QByteArray &hash, FileError *error,
                QString *removedNote = nullptr, ScheduleSlot *removedSlot = nullptr);
    // Adds the item of a predicted resource: a note after the day's notes, a
    // slot in its place (joined to a slot already filled there).
    bool add(const PredictedResource &from, const SyncItem &item, FileError *error);
    // The local side of a conflict written back as a copy beside the server's.
    bool addConflictCopy(const QByteArray &place, const QString &note, const ScheduleSlot &slot,
                         FileError *error);

private:
    bool findIndex(const QByteArray &place, const QByteArray &hash, int *index, FileError *error);
    bool save(FileError *error);

    QString m_dataDir;
    const Settings &m_settings;
    CalendarStore m_store;
};

QByteArray SyncItemUidFromPlace(const QByteArray &place, const QByteArray &hash);

} // namespace tellaro
