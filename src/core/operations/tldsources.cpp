/*
 * Feeds an export's line sink from one notes year or one schedule month at a time. Each load()
 * tries the file as raw bytes first and falls back to the store's loader when the bytes or the
 * header line do not qualify; a missing file counts as empty. The append methods then follow the
 * flags that load() left, copying bytes straight from the raw buffer or encoding the loader's
 * strings. So a load() that returned true must come before any append, and the next load()
 * replaces what the source holds.
 */
#include "core/operations/tldsources_p.h"

#include "core/operations/tldformat.h"
#include "core/operations/tldlines_p.h"
#include "core/store/datafile.h"
#include "core/store/datalayout.h"
#include "core/store/schedulemonth.h"
#include "core/store/windows1252.h"

namespace tellaro {

namespace {

constexpr qsizetype kNotesLines = 1 + NotesYear::Months * NotesYear::Entries;
// The header line plus 31 days of 288 lines, 8929 in all; a file with any other count is not taken
// as raw.
constexpr qsizetype kScheduleLines = 1 + qsizetype(ScheduleMonth::Days) * TldScheduleLinesPerDay;

// Reads the data file `name` as the store finds it (ResolveDataFile): the
// exact name first, else one that differs only in case.
TldRawFile::Read ReadRaw(TldRawFile &file, const QString &dataDir, const QString &name,
                         qsizetype lines, qsizetype groupLines)
{
    const QString exact = dataDir + name;
    const TldRawFile::Read read = file.read(exact, lines, groupLines);
    if (read != TldRawFile::Read::Missing)
        return read;
    // Reached only when the exact name is missing, so the search for another spelling costs
    // nothing in the usual case. The same path coming back means there is nothing more to try.
    const QString resolved = ResolveDataFile(dataDir, name);
    return resolved == exact ? read : file.read(resolved, lines, groupLines);
}

} // namespace

bool TldNotesSource::load(const QString &dataDir, int year, FileError *error)
{
    m_year = year;
    m_notes.clear();
    switch (ReadRaw(m_file, dataDir, NotesYearFileName(year), kNotesLines, 1)) {
    case TldRawFile::Read::Raw:
        m_raw = IsNotesYearHeader(DecodeWindows1252(m_file.firstLine())); // else the older layout
        if (m_raw)
            return true;
        break;
    case TldRawFile::Read::Missing:
        // m_notes was cleared above, so each entry reads as empty and appendEntry() writes a blank
        // line for it.
        m_raw = false; // an empty year
        return true;
    case TldRawFile::Read::Other:
        break;
    }
    m_raw = false;
    return LoadNotesYear(dataDir, year, &m_notes, error);
}

bool TldNotesSource::appendEntry(int month, int day, int excludedLabel, TldLineSink &sink) const
{
    if (!m_raw) {
        const QString entry = m_notes.entry(month, day);
        if (entry.isEmpty() || IsExcludedEntry(entry, excludedLabel)) {
            sink.appendEmptyLines(1);
            return false;
        }
        sink.appendText(EncodeLineBreaks(entry));
        return true;
    }
    // Groups are single lines counted after the header: day 1 of month 1 is group 0, and day 1 of
    // month 2 is group NotesYear::Entries.
    const QByteArrayView line = m_file.group(qsizetype(month - 1) * NotesYear::Entries + day - 1);
    // Drops the CR LF for the tests below; the copy further down uses the whole line, ending
    // included.
    const QByteArrayView text = line.first(line.size() - 2);
    // Only an entry that begins with a status marker can be excluded.
    if (text.isEmpty() || (text.startsWith("<C") &&
                           IsExcludedEntry(DecodeLineBreaks(DecodeWindows1252(text)), excludedLabel))) {
        sink.appendEmptyLines(1);
        return false;
    }
    sink.appendWindows1252Lines(line.data(), line.size(), m_file.nonAscii());
    return true;
}

bool TldScheduleSource::load(const QString &dataDir, int month, int year, FileError *error)
{
    m_month = month;
    m_year = year;
    m_fields.clear();
    m_missing = false;
    switch (ReadRaw(m_file, dataDir, ScheduleMonthFileName(month, year), kScheduleLines,
                    TldScheduleLinesPerDay)) {
    case TldRawFile::Read::Raw:
        m_raw = IsScheduleMonthHeader(DecodeWindows1252(m_file.firstLine()));
        if (m_raw)
            return true;
        break;
    case TldRawFile::Read::Missing:
        // Marked raw although no bytes were indexed, so appendDay() has to test m_missing before
        // it asks for a group.
        m_raw = true;
        m_missing = true;
        return true;
    case TldRawFile::Read::Other:
        break;
    }
    m_raw = false;
    ScheduleMonth schedule;
    if (!LoadScheduleMonth(dataDir, month, year, &schedule, error))
        return false;
    // Filled in the order appendDay() counts on: day, hour, quarter, field, with each day's lines
    // together.
    m_fields.reserve(ScheduleMonth::Days * TldScheduleLinesPerDay);
    for (int day = 1; day <= ScheduleMonth::Days; ++day) {
        for (int hour = 1; hour <= ScheduleMonth::Hours; ++hour) {
            for (int quarter = 0; quarter < ScheduleMonth::Quarters; ++quarter) {
                for (int field = 1; field <= ScheduleMonth::Fields; ++field)
                    m_fields.push_back(EncodeLineBreaks(schedule.field(day, hour, quarter, field)));
            }
        }
    }
    return true;
}

bool TldScheduleSource::appendDay(int day, TldLineSink &sink) const
{
    if (!m_raw) {
        const qsizetype first = qsizetype(day - 1) * TldScheduleLinesPerDay;
        bool any = false;
        for (qsizetype i = first; i < first + TldScheduleLinesPerDay; ++i) {
            const QString &line = m_fields[size_t(i)];
            any = any || !line.isEmpty();
            sink.appendText(line);
        }
        return any;
    }
    if (m_missing) {
        sink.appendEmptyLines(TldScheduleLinesPerDay);
        return false;
    }
    const QByteArrayView lines = m_file.group(day - 1);
    sink.appendWindows1252Lines(lines.data(), lines.size(), m_file.nonAscii());
    // An empty line is just CR LF, so a blank day is exactly 2 x 288 = 576 bytes and any other
    // size means some line has text.
    return lines.size() != 2 * TldScheduleLinesPerDay;
}

} // namespace tellaro
