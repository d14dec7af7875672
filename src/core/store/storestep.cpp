/*
 * Wraps a journal step around store edits: earlier unsaved edits are written before the step
 * opens, its own before it commits.
 */
#include "core/store/storestep.h"

#include "core/store/calendarstore.h"

namespace tellaro {

StoreStep::StoreStep(CalendarStore &store, const QString &name)
    : m_store(store)
{
    // Failures are reported by the store itself; the step goes on.
    m_store.saveNotesYear();
    m_store.saveScheduleMonth();
    m_step.emplace(store.dataDir(), name);
}

StoreStep::~StoreStep()
{
    finish();
}

bool StoreStep::finish(FileError *error)
{
    if (!m_step)
        return true;
    bool ok = m_store.saveNotesYear(error);
    FileError scheduleError;
    if (!m_store.saveScheduleMonth(&scheduleError))
        ok = ok ? Fail(error, scheduleError) : false;
    // The commit runs even after a failed save, and gets the error slot only while no earlier
    // failure occupies it.
    ok = m_step->commit(ok ? error : nullptr) && ok;
    m_step.reset();
    return ok;
}

} // namespace tellaro
