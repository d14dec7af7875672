#pragma once

#include "core/store/calendarstore.h"

namespace tellaro {

// The store of an operation that walks over dates (duplicate, range delete):
// remembers what the store had loaded, switches year and month as the walk
// goes (each switch writes what it leaves) and puts back what was loaded.
class StoreWalk
{
public:
    explicit StoreWalk(CalendarStore &store)
        : m_store(store)
        , m_hadYear(store.hasNotesYear())
        , m_year(store.notesYear().year())
        , m_hadMonth(store.hasScheduleMonth())
        , m_month(store.scheduleMonth().month())
        , m_monthYear(store.scheduleMonth().year())
    {
    }

    // Loads year / month unless it is the one loaded.
    bool year(int year, FileError *error)
    {
        if (m_store.hasNotesYear() && m_store.notesYear().year() == year)
            return true;
        return m_store.SwitchNotesYear(year, error);
    }
    bool month(int month, int year, FileError *error)
    {
        const ScheduleMonth &loaded = m_store.scheduleMonth();
        if (m_store.hasScheduleMonth() && loaded.month() == month && loaded.year() == year)
            return true;
        return m_store.SwitchScheduleMonth(month, year, error);
    }

    // Writes the year the walk has loaded and loads again the one loaded
    // before it (or keeps its own, written, when none was).
    bool restoreYear(FileError *error)
    {
        return m_hadYear ? m_store.SwitchNotesYear(m_year, error) : m_store.saveNotesYear(error);
    }
    // The same for the month.
    bool restoreMonth(FileError *error)
    {
        return m_hadMonth ? m_store.SwitchScheduleMonth(m_month, m_monthYear, error)
                          : m_store.saveScheduleMonth(error);
    }
    // Both; the first failure is kept in *error.
    bool restore(FileError *error)
    {
        FileError yearError;
        FileError monthError;
        const bool yearOk = restoreYear(&yearError);
        const bool monthOk = restoreMonth(&monthError);
        if (error && !yearOk)
            *error = yearError;
        else if (error && !monthOk)
            *error = monthError;
        return yearOk && monthOk;
    }

private:
    CalendarStore &m_store;
    const bool m_hadYear;
    const int m_year;
    const bool m_hadMonth;
    const int m_month;
    const int m_monthYear;
};

} // namespace tellaro
