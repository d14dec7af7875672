#pragma once

#include "core/operations/tldquestions.h"
#include "core/platform/operationcontrol.h"
#include "core/platform/operationresult.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace tellaro {

// What to export: the days from start up to the day before end, read from
// the calendar in dataDir, into filePath (audio notes beside it).
struct TldExportRequest
{
    QString dataDir;
    QString filePath;
    QDate start;
    QDate end; // not part of the range
    bool schedules = false;
    bool audio = false;
    int excludedLabel = 0; // htmXStatL: 0 none, 1..5 = status label 0..4
    // Directories of every calendar (KnownCalendarDirectories()); the export
    // may not go into any of them, nor into dataDir.
    QStringList calendarDirectories;
};

// How an export ended: Done (the file written), Declined (the overwrite
// question said no), Stopped, or Failed with `error` saying why in the
// user's words; done and total count the days of the range.
struct TldExportResult : OperationResult
{
    TldExportResult();

    QString filePath;
    int days = 0;          // days of the range
    int noteLines = 0;     // day and month-note lines that carry notes
    int scheduleDays = 0;  // days with at least one schedule field
    int audioFiles = 0;    // audio notes copied
    // Every file that could not be copied or cleared away, "path: reason".
    QStringList failedFiles;

    // True when the file was written and every audio file went with it.
    bool succeeded() const { return outcome == Outcome::Done && failedFiles.isEmpty(); }
    // The closing words for the user: what was written, or what went wrong
    // with each file concerned.
    QString message() const;
};

// Writes the exchange file for the request, as one pass over the range:
// notes (the month note after each month's last day; an entry whose first
// note carries the excluded label is written as an empty line), then the
// schedules when asked for, then, with audio, the range's audio notes copied
// beside the file (a stale audio file of an earlier export is removed when
// the day has none now). Reads the calendar through a store of its own, so it
// may run on any thread while no one writes dataDir.
//
// The file is written through a temporary file and appears under its name
// only at the very end: a failure or a cancel leaves an older file of that
// name whole and no partial one. Refused (Failed, nothing written): a range
// outside the years 1000..9999 or not ending after it starts, and an export
// directory that is a calendar's directory. An existing file is replaced
// only after questions.confirmOverwrite(). An audio file that cannot be
// copied does not stop the export but is named in failedFiles.
TldExportResult ExportTLD(const TldExportRequest &request, TldQuestions &questions,
                          const OperationControl &control);

} // namespace tellaro
