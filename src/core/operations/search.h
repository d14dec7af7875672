#pragma once

#include "core/platform/operationcontrol.h"
#include "core/platform/fileerror.h"
#include "core/platform/operationresult.h"

#include <QList>
#include <QLocale>
#include <QString>

namespace tellaro {

// Where a search looks (the values of the setting SearchWhat).
enum class SearchScope { All = 0, Notes = 1, Schedule = 2 };

// What to find and where.
struct SearchOptions
{
    QString phrase;
    SearchScope scope = SearchScope::All;
    bool matchCase = false;
    // Only the month (year, month); otherwise every year that has data files.
    bool currentMonthOnly = false;
    int year = 0;
    int month = 0;
    // Only notes marked with this status label (0..4); schedules are not
    // filtered.
    bool labelFilter = false;
    int label = 0;
};

// One match: the notes of a day (day 32: the month note), at the first note
// that holds the phrase, or a filled quarter-hour slot of a schedule.
struct SearchResult
{
    enum class Kind { Schedule = 0, Notes = 1 };
    Kind kind = Kind::Notes;
    int year = 0;
    int month = 0;
    int day = 0;  // 1..31, 32 for the month note
    int hour = 0; // schedule: the hour row 1..24 (24 = midnight)
    int note = 0; // notes: the matching note's position among the day's notes, from 1
    int quarter = 0; // schedule: the slot of the hour, 0..3 (minute 0, 15, 30, 45)

    bool operator==(const SearchResult &other) const = default;
};

// How a search ended: done and total count the data files read (Done says
// " Search Completed, N matches found."), Stopped for the stop mark,
// NothingToDo for an empty phrase.
struct SearchOutcome : OperationResult
{
    SearchOutcome();

    // Notes before schedules, each by year, month, day and hour; on cancel
    // the matches found until then.
    QList<SearchResult> results;
    // Data files that exist but could not be read; the search went on
    // without them.
    QList<FileError> unreadable;
};

// Searches the stored notes and schedules of dataDir (ending in "/") for a
// phrase. A day's notes give at most one match, at the first note that holds
// the phrase (its status marker is part of the text searched); of a
// schedule the text of every quarter-hour slot is searched. An
// all-dates search reads every year named by a data file "??????.dat" whose
// name holds a four-digit year at its third to sixth character. Files are read
// exactly as the store reads them but never written; the caller saves the
// shown month first so its edits are found. Reports " Searching...." and
// " Searching <path>..." for each file through control and stops between
// lines when control is cancelled. An empty phrase gives NothingToFind; an
// empty dataDir finds nothing.
SearchOutcome RunSearch(const QString &dataDir, const SearchOptions &options,
                        const OperationControl &control);

// The result list's line: "Notes, " + short date, "Month Notes, " + month and
// year, or "Schedule, " + short date + " at " + the 12-hour hour (with
// ":15", ":30" or ":45" for a later quarter) + " AM"/" PM".
// Short dates carry four-digit years.
QString SearchResultLine(const SearchResult &result, const QLocale &locale = QLocale());

// The status texts of a search.
QString SearchingText();
QString SearchingFileText(const QString &path);
QString SearchCompletedText(qsizetype count);

} // namespace tellaro
