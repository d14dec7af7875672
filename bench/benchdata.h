// Data and timing shared by the benchmarks.
#pragma once

#include "core/store/calendarstore.h"
#include "core/store/notesyear.h"

#include <QDate>
#include <QDir>
#include <QElapsedTimer>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <memory>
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

// A fresh directory for a benchmark's files, removed at its end: under
// $TELLARO_BENCH_DIR when set (a disk of one's choice), else the system's
// temporary directory.
inline std::unique_ptr<QTemporaryDir> BenchDir(const char *name)
{
    const QString base = qEnvironmentVariable("TELLARO_BENCH_DIR", QDir::tempPath());
    return std::make_unique<QTemporaryDir>(base + QStringLiteral("/bench-") + QLatin1String(name) +
                                           QStringLiteral("-XXXXXX"));
}

// Runs each piece of work in turn, round after round, so that a busy
// machine slows all alike; returns the median time of each, in order.
inline std::vector<qint64> AlternateMedians(int rounds,
                                            const std::vector<std::function<void()>> &work)
{
    std::vector<std::vector<qint64>> times(work.size());
    for (int round = 0; round < rounds; ++round) {
        for (size_t i = 0; i < work.size(); ++i)
            times[i].push_back(TimeNs(work[i]));
    }
    std::vector<qint64> medians;
    for (const std::vector<qint64> &t : times)
        medians.push_back(Median(t));
    return medians;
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

// A dense calendar as a person who lives by it has one: three notes on
// every day (one with a status label), twenty filled quarter-hour slots a
// day (8:00 to 12:45) and an alarm at the first of them, for `years` years
// up to and including lastYear.
inline bool FillDenseCalendar(const QString &dir, int lastYear, int years)
{
    CalendarStore store;
    store.setDataDir(dir);
    for (int year = lastYear - years + 1; year <= lastYear; ++year) {
        store.SwitchNotesYear(year);
        NotesYear &notes = store.notesYear();
        for (int month = 1; month <= 12; ++month) {
            store.SwitchScheduleMonth(month, year);
            const int days = QDate(year, month, 1).daysInMonth();
            for (int day = 1; day <= days; ++day) {
                notes.setEntry(
                    month, day,
                    JoinNotes({QStringLiteral("Call the dentist about %1/%2").arg(month).arg(day),
                               MarkNote(1, QStringLiteral("Team meeting\r\nbring the figures")),
                               QStringLiteral("Pay the electricity bill")}));
                for (int slot = 0; slot < 20; ++slot) {
                    const int hour = 8 + slot / 4, quarter = slot % 4;
                    store.scheduleMonth().setSlot(
                        day, hour, quarter,
                        {QStringLiteral("Work item %1:%2").arg(hour).arg(quarter * 15),
                         slot == 0 ? QStringLiteral("T") : QString(), QString()});
                }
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
