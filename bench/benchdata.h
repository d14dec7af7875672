// Data and timing shared by the benchmarks.
#pragma once

#include "core/store/calendarstore.h"
#include "core/store/notesyear.h"

#include <QDate>
#include <QElapsedTimer>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

namespace tellaro::bench {

inline qint64 Median(std::vector<qint64> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

inline qint64 TimeNs(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed();
}

// Notes on every day of the year: two notes, the first with a line break,
// the second with a status label and a letter beyond ASCII; and a month
// note for each month.
inline void FillNotesYear(NotesYear &notes)
{
    for (int month = 1; month <= NotesYear::Months; ++month) {
        const int days = QDate(notes.year(), month, 1).daysInMonth();
        for (int day = 1; day <= days; ++day)
            notes.setEntry(
                month, day,
                JoinNotes(
                    {QStringLiteral("Note for %1/%2\r\nwith a second line").arg(month).arg(day),
                     MarkNote(2, QStringLiteral("Caf\u00E9 at ten"))}));
        notes.setEntry(month, NotesYear::MonthNote, QStringLiteral("Month %1").arg(month));
    }
}

// Notes on every day (FillNotesYear) and a working day's schedule: eight
// hours, an alarm at the first, for `years` years from firstYear.
inline bool FillCalendar(const QString &dir, int firstYear, int years)
{
    CalendarStore store;
    store.setDataDir(dir);
    for (int year = firstYear; year < firstYear + years; ++year) {
        store.SwitchNotesYear(year);
        FillNotesYear(store.notesYear());
        for (int month = 1; month <= 12; ++month) {
            store.SwitchScheduleMonth(month, year);
            const int days = QDate(year, month, 1).daysInMonth();
            for (int day = 1; day <= days; ++day) {
                for (int hour = 9; hour <= 16; ++hour)
                    store.scheduleMonth().setSlot(day, hour, 0,
                                                  {QStringLiteral("Work item %1").arg(hour),
                                                   hour == 9 ? QStringLiteral("T") : QString(),
                                                   QString()});
            }
        }
    }
    FileError error;
    if (!store.saveScheduleMonth(&error) || !store.saveNotesYear(&error)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(error.text()));
        return false;
    }
    return true;
}

} // namespace tellaro::bench
