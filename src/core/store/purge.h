#pragma once

#include <QDate>
#include <QString>

#include <atomic>
#include <functional>

namespace tellaro {

class CalendarStore;

// The unit of the purge age (values of the setting purgeI).
enum class PurgeUnit { Days = 0, Weeks = 1, Months = 2 };

// The cut-off day: today moved back by age units (months keep the day or
// reduce it to the month's last day). Data dated before it is purged.
QDate PurgeCutOff(const QDate &today, int age, PurgeUnit unit);

struct PurgeCallbacks
{
    // The splash window's text ("Purging old data...").
    std::function<void(const QString &)> splashText;
    // Status-bar texts as the purge goes ("Purging Notes...", "Deleting audio: ...").
    std::function<void(const QString &)> statusText;
    // Set from anywhere to stop after the current file; the data of the
    // selected month is still brought back.
    const std::atomic_bool *cancel = nullptr;
};

// Deletes the notes, schedules and audio notes of store.dataDir() dated
// before cutOff, switching the store's year and month as it goes. What the
// store had loaded is written first and loaded again at the end, so the
// selected month's data is in memory afterwards. Only names of data files
// (digits where the year, month and day stand) are touched, in any case: a
// file whose name differs from another's only in case is deleted with it.
// Deletions that fail are skipped; false when the purge was cancelled or a
// file could not be written or deleted (each such error is also emitted by
// the store), and false without touching anything for a read-only store.
bool PurgeOldData(CalendarStore &store, const QDate &cutOff, const PurgeCallbacks &callbacks = {});

} // namespace tellaro
