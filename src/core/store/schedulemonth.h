#pragma once

#include "core/store/datafile.h"
#include "core/platform/fileerror.h"

#include <QString>
#include <QStringList>
#include <vector>

namespace tellaro {

// One schedule slot (day, hour, quarter) with its three texts.
struct ScheduleSlot
{
    QString text;    // field 1, may hold line breaks
    QString alarm;   // field 2: "T" first = alarm on, the rest an optional wave path
    QString message; // field 3, may hold line breaks

    bool isEmpty() const { return text.isEmpty() && alarm.isEmpty() && message.isEmpty(); }
    bool alarmOn() const { return alarm.startsWith(QLatin1Char('T')); }
    // The alarm's own wave file path, or empty.
    QString alarmWave() const { return alarm.size() > 1 ? alarm.mid(1) : QString(); }
    bool operator==(const ScheduleSlot &other) const = default;
};

// One month of schedule: 31 days x 24 hours (1..24, 24 = midnight) x 4
// quarters (0..3) x 3 fields (1..3), with the path of the file it was read
// from. Out-of-range indexes read as empty and are not stored.
class ScheduleMonth
{
public:
    static constexpr int Days = 31;
    static constexpr int Hours = 24;
    static constexpr int Quarters = 4;
    static constexpr int Fields = 3;

    ScheduleMonth();

    QString field(int day, int hour, int quarter, int field) const;
    void setField(int day, int hour, int quarter, int field, const QString &text);
    ScheduleSlot slot(int day, int hour, int quarter) const;
    void setSlot(int day, int hour, int quarter, const ScheduleSlot &slot);

    // True when every field of days 1..31 is empty.
    bool isEmpty() const;
    // True when a slot of the day has field 1 or 3 not empty or field 2
    // exactly "T" (what counts as a day's schedule).
    bool dayHasSchedule(int day) const;
    // Empties every field of one day.
    void clearDay(int day);
    // Empties every field and forgets month, year and path.
    void clear();
    void clearFields();

    int month() const { return m_month; }
    int year() const { return m_year; }
    QString path() const { return m_path; }
    void setMonth(int month, int year)
    {
        m_month = month;
        m_year = year;
    }
    void setPath(const QString &path);

    bool operator==(const ScheduleMonth &other) const;

private:
    std::vector<QString> m_fields;
    int m_month = 0;
    int m_year = 0;
    QString m_path;
    // The data as the file at m_path holds it, when known, and that file's
    // stamp: an unchanged ScheduleMonth is not written again. No part of the data.
    struct Saved
    {
        FileStamp file;
        std::vector<QString> data;
    };
    mutable Saved m_saved;

    friend bool LoadScheduleMonth(const QString &dataDir, int month, int year,
                                  ScheduleMonth *schedule, FileError *error);
    friend bool SaveScheduleMonth(const ScheduleMonth &schedule, FileError *error);
};

// The alarm check's own copy of the current month, read with the same loader.
using AlarmMonth = ScheduleMonth;

// Two-digit month + year + ".dat" (March 2004: "032004.dat").
QString ScheduleMonthFileName(int month, int year);

// Clears *schedule, then reads the schedule file of (month, year) in dataDir
// (current layout after the "¦TLS¦" header, or the older layout of quarter 0
// only) and remembers the path whether or not the file exists. A missing file
// or one that ends early leaves the rest empty and is no failure; a file that
// exists but cannot be read gives false with *error (the month stays empty).
bool LoadScheduleMonth(const QString &dataDir, int month, int year, ScheduleMonth *schedule,
                       FileError *error = nullptr);

// Writes the month to its remembered path in the current layout (header and
// 8928 field lines), or deletes the file when the month is empty. Nothing
// happens for an empty path, and nothing is written when the file is
// unchanged since it was read or written with these very fields. False with
// *error on failure; the old file is then left whole.
bool SaveScheduleMonth(const ScheduleMonth &schedule, FileError *error = nullptr);

// The file's lines of a month in the current layout (for tests and tools).
QStringList ScheduleMonthLines(const ScheduleMonth &schedule);

} // namespace tellaro
