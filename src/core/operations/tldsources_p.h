#pragma once

#include "core/operations/tldrawfile_p.h"
#include "core/platform/fileerror.h"
#include "core/store/notesyear.h"

#include <QString>

#include <vector>

namespace tellaro {

class TldLineSink;

// One notes year file, read so that an entry's line can be copied as it
// stands when the file is the store's own writing (TldRawFile). Other files
// are read through the store's loader, so each line still comes out as the
// store would write it.
class TldNotesSource
{
public:
    // dataDir ends in "/". False with *error when an existing file cannot be read.
    bool load(const QString &dataDir, int year, FileError *error);
    int year() const { return m_year; }
    // Appends the line of the entry (day 1..31 or NotesYear::MonthNote): an
    // empty line when the entry is empty or its first note carries the
    // excluded label (IsExcludedEntry). True when the line carries notes.
    bool appendEntry(int month, int day, int excludedLabel, TldLineSink &sink) const;

private:
    int m_year = 0;
    bool m_raw = false;
    TldRawFile m_file;
    NotesYear m_notes; // when not raw
};

// One schedule month file, likewise: a day's 288 lines are copied as they
// stand from a file that is the store's own writing.
class TldScheduleSource
{
public:
    // dataDir ends in "/". False with *error when an existing file cannot be read.
    bool load(const QString &dataDir, int month, int year, FileError *error);
    int month() const { return m_month; }
    int year() const { return m_year; }
    // Appends the 288 lines of day; true when any of them is not empty.
    bool appendDay(int day, TldLineSink &sink) const;

private:
    int m_month = 0;
    int m_year = 0;
    bool m_raw = false;
    bool m_missing = false;
    TldRawFile m_file;
    std::vector<QString> m_fields; // encoded lines of the store's reading, 31 x 288
};

} // namespace tellaro
