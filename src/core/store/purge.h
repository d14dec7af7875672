#pragma once

#include "core/platform/operationcontrol.h"
#include "core/platform/operationresult.h"

#include <QDate>
#include <QString>

namespace tellaro {

class CalendarStore;

// The unit of the purge age (values of the setting purgeI).
enum class PurgeUnit { Days = 0, Weeks = 1, Months = 2 };

// The cut-off day: today moved back by age units (months keep the day or
// reduce it to the month's last day). Data dated before it is purged.
QDate PurgeCutOff(const QDate &today, int age, PurgeUnit unit);

// The splash window's text while the purge runs.
QString PurgeSplashText();

// How a purge ended: done and total count its three parts (notes, audio,
// schedules); Stopped for the stop mark (the selected month's data is still
// brought back), Failed when a data file could not be read or written,
// Refused for a read-only store or an invalid cut-off day.
struct PurgeResult : OperationResult
{
    PurgeResult();
};

// Deletes the notes, schedules and audio notes of store.dataDir() dated
// before cutOff, switching the store's year and month as it goes. What the
// store had loaded is written first and loaded again at the end, so the
// selected month's data is in memory afterwards. Only names of data files
// (digits where the year, month and day stand) are touched, in any case: a
// file whose name differs from another's only in case is deleted with it.
// Deletions that fail are skipped. Reports "Purging Notes...", "Deleting
// audio: ..." and the like through control and stops after the current file
// when it is cancelled. A read-only store is refused without touching anything.
PurgeResult PurgeOldData(CalendarStore &store, const QDate &cutOff,
                         const OperationControl &control = OperationControl());

} // namespace tellaro
