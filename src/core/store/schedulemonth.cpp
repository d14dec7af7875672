/*
 * Holds one month of schedule texts in a flat vector and moves it to and from its data file.
 * Index() fixes the order shared by memory and file, and InRange() guards it for callers passing
 * arbitrary positions. LoadScheduleMonth fills the fields and remembers the path, which
 * SaveScheduleMonth later writes to or deletes. Both maintain m_saved, a copy of the fields with
 * the file's stamp, so that an unchanged month is not written again.
 */
#include "core/store/schedulemonth.h"

#include "core/store/datafile.h"
#include "core/store/datalayout.h"

namespace tellaro {

namespace {

// 31 * 24 * 4 * 3 = 8928 fields. Every month has room for 31 days, whatever its real length.
constexpr int kFieldCount =
    ScheduleMonth::Days * ScheduleMonth::Hours * ScheduleMonth::Quarters * ScheduleMonth::Fields;

bool InRange(int day, int hour, int quarter, int field)
{
    return day >= 1 && day <= ScheduleMonth::Days && hour >= 1 && hour <= ScheduleMonth::Hours &&
           quarter >= 0 && quarter < ScheduleMonth::Quarters && field >= 1 &&
           field <= ScheduleMonth::Fields;
}

// The file's order: day, hour, quarter, field.
int Index(int day, int hour, int quarter, int field)
{
    // Day, hour and field count from 1 but quarter from 0. Day 1, hour 2, quarter 1, field 3 gives
    // ((0 * 24 + 1) * 4 + 1) * 3 + 2 = 17. Nothing is checked here, so callers must pass positions
    // in range.
    return (((day - 1) * ScheduleMonth::Hours + (hour - 1)) * ScheduleMonth::Quarters + quarter) *
               ScheduleMonth::Fields +
           (field - 1);
}

} // namespace

ScheduleMonth::ScheduleMonth()
    : m_fields(kFieldCount)
{}

QString ScheduleMonth::field(int day, int hour, int quarter, int field) const
{
    return InRange(day, hour, quarter, field) ? m_fields[Index(day, hour, quarter, field)]
                                              : QString();
}

void ScheduleMonth::setField(int day, int hour, int quarter, int field, const QString &text)
{
    if (InRange(day, hour, quarter, field))
        m_fields[Index(day, hour, quarter, field)] = text;
}

ScheduleSlot ScheduleMonth::slot(int day, int hour, int quarter) const
{
    return {field(day, hour, quarter, 1), field(day, hour, quarter, 2),
            field(day, hour, quarter, 3)};
}

void ScheduleMonth::setSlot(int day, int hour, int quarter, const ScheduleSlot &slot)
{
    setField(day, hour, quarter, 1, slot.text);
    setField(day, hour, quarter, 2, slot.alarm);
    setField(day, hour, quarter, 3, slot.message);
}

bool ScheduleMonth::isEmpty() const
{
    for (const QString &f : m_fields) {
        if (!f.isEmpty())
            return false;
    }
    return true;
}

bool ScheduleMonth::dayHasSchedule(int day) const
{
    if (day < 1 || day > Days)
        return false;
    for (int hour = 1; hour <= Hours; ++hour) {
        for (int quarter = 0; quarter < Quarters; ++quarter) {
            const int i = Index(day, hour, quarter, 1);
            // The three fields of a slot are adjacent: i is the text, i + 1 the alarm, i + 2 the
            // message. An alarm with a wave path but no text or message does not count, though it
            // does keep isEmpty() false.
            if (!m_fields[i].isEmpty() || !m_fields[i + 2].isEmpty() ||
                m_fields[i + 1] == QLatin1String("T"))
                return true;
        }
    }
    return false;
}

void ScheduleMonth::clearDay(int day)
{
    if (day < 1 || day > Days)
        return;
    // A day is one unbroken run of 24 * 4 * 3 = 288 fields; day 2 covers 288 to 575.
    const int first = Index(day, 1, 0, 1);
    const int count = Hours * Quarters * Fields;
    for (int i = first; i < first + count; ++i)
        m_fields[i].clear();
}

void ScheduleMonth::clear()
{
    // The strings are emptied but the vector keeps its size, which Index() relies on.
    clearFields();
    m_month = 0;
    m_year = 0;
    m_path.clear();
    m_saved = {};
}

void ScheduleMonth::setPath(const QString &path)
{
    // The saved copy and stamp describe the file at the old path, so they must not vouch for
    // another one.
    if (path != m_path)
        m_saved = {};
    m_path = path;
}

bool ScheduleMonth::operator==(const ScheduleMonth &other) const
{
    return m_fields == other.m_fields && m_month == other.m_month && m_year == other.m_year &&
           m_path == other.m_path;
}

void ScheduleMonth::clearFields()
{
    for (QString &f : m_fields)
        f.clear();
}

QString ScheduleMonthFileName(int month, int year)
{
    return QStringLiteral("%1%2.dat").arg(month, 2, 10, QLatin1Char('0')).arg(year);
}

bool LoadScheduleMonth(const QString &dataDir, int month, int year, ScheduleMonth *schedule,
                       FileError *error)
{
    schedule->clear();
    schedule->setMonth(month, year);
    schedule->setPath(ResolveDataFile(dataDir, ScheduleMonthFileName(month, year)));

    QStringList lines;
    FileStamp stamp;
    bool exact = false;
    // On failure the month, year and path are already set while the fields are empty.
    if (!ReadDataFileLines(schedule->path(), &lines, error, &stamp, &exact))
        return false;
    if (lines.isEmpty())
        return true;

    // Without a header the first line is already data, and only quarter 0 is stored: 31 * 24 * 3 =
    // 2232 lines.
    qsizetype next = 0;
    int quarters = 1;
    if (IsScheduleMonthHeader(lines.first())) {
        next = 1;
        quarters = ScheduleMonth::Quarters;
    }
    for (int day = 1; day <= ScheduleMonth::Days; ++day) {
        for (int hour = 1; hour <= ScheduleMonth::Hours; ++hour) {
            for (int quarter = 0; quarter < quarters; ++quarter) {
                for (int field = 1; field <= ScheduleMonth::Fields; ++field) {
                    // An early end returns before m_saved is set, so the next save does not take
                    // the file as up to date.
                    if (next >= lines.size())
                        return true;
                    // The line is moved out, not copied. A header at index 0 is never taken, so it
                    // can still be compared after the loops.
                    QString &line = lines[next++];
                    if (!line.isEmpty())
                        schedule->m_fields[Index(day, hour, quarter, field)] =
                            TakeStoredText(std::move(line), &exact);
                }
            }
        }
    }
    // A file exactly as we would write it now need not be written again.
    if (exact && lines.size() == 1 + kFieldCount && lines.first() == ScheduleMonthHeader())
        schedule->m_saved = {stamp, schedule->m_fields};
    return true;
}

QStringList ScheduleMonthLines(const ScheduleMonth &schedule)
{
    QStringList lines;
    lines.reserve(1 + kFieldCount);
    lines.append(ScheduleMonthHeader());
    // The loops must nest in the order of Index() and of the loader, as a line's position alone
    // tells which field it holds. Line breaks are encoded so that each field stays on one line.
    for (int day = 1; day <= ScheduleMonth::Days; ++day) {
        for (int hour = 1; hour <= ScheduleMonth::Hours; ++hour) {
            for (int quarter = 0; quarter < ScheduleMonth::Quarters; ++quarter) {
                for (int field = 1; field <= ScheduleMonth::Fields; ++field)
                    lines.append(EncodeLineBreaks(schedule.field(day, hour, quarter, field)));
            }
        }
    }
    return lines;
}

bool SaveScheduleMonth(const ScheduleMonth &schedule, FileError *error)
{
    if (schedule.path().isEmpty())
        return true;
    if (schedule.isEmpty()) {
        schedule.m_saved = {};
        return RemoveDataFile(schedule.path(), error);
    }
    // Both must hold: the same fields, and a file still matching its stamp. With m_saved reset its
    // data has no elements, which never equals 8928 fields, so the file is written.
    if (schedule.m_saved.data == schedule.m_fields &&
        schedule.m_saved.file.matches(schedule.path()))
        return true;
    // Reset before writing and given its data only after success, so a failed write cannot make a
    // later save skip the file.
    schedule.m_saved = {};
    if (!WriteDataFileLines(schedule.path(), ScheduleMonthLines(schedule), error,
                            &schedule.m_saved.file))
        return false;
    schedule.m_saved.data = schedule.m_fields;
    return true;
}

} // namespace tellaro
