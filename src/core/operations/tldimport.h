#pragma once

#include "core/operations/tldquestions.h"
#include "core/platform/fileerror.h"
#include "core/platform/operationcontrol.h"
#include "core/platform/operationresult.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace tellaro {

// An exchange file read whole and checked, ready to be applied.
struct TldFile
{
    QString path;
    bool oldLayout = false; // no month-note lines, quarter 0 only
    QString startText;      // lines 2 and 3 as they stand
    QString endText;
    QDate start;
    QDate end; // not part of the range
    bool schedules = false;
    bool audio = false;
    QStringList lines; // every line of the file, undecoded
};

// Reads and checks a whole exchange file: one of the two headers, dates in
// lines 2 and 3 from the year 1000 to 9999 with the end after the start
// (four-digit and two-digit years both read), and exactly the lines its range
// needs (trailing empty lines aside). False with *error in the user's words,
// naming the file, when it cannot be read or any check fails.
bool ReadTldFile(const QString &path, TldFile *file, FileError *error);

// How an import ended: Done, Declined (Cancel at the mode question),
// Stopped, or Failed with `error` saying why in the user's words; done and
// total count the days of the range.
struct TldImportResult : OperationResult
{
    TldImportResult();

    ImportMode mode = ImportMode::Cancel;
    QString filePath;
    QString startText;
    QString endText;
    int days = 0;         // days of the range
    int noteLines = 0;    // day and month-note lines that carried notes
    int scheduleDays = 0; // days whose schedule lines carried text
    int audioFiles = 0;   // audio notes copied into the calendar
    // Every audio file that could not be copied, "path: reason".
    QStringList failedFiles;

    bool succeeded() const { return outcome == Outcome::Done && failedFiles.isEmpty(); }
    // The closing words for the user.
    QString message() const;
};

// How a read notes entry (or month note) is merged into the existing one:
// by the merge rule every transfer shares (MergeNotes): each read note
// becomes a note of its own, and a note already there is not added again.
QString MergeNotesEntry(const QString &existing, const QString &read);

// How a read schedule field is merged: an empty read value changes nothing;
// texts and messages (fields 1 and 3) become existing + CR LF + read, the
// read text alone when the field is empty, and stay as they are when they
// already hold it (MergeText). The
// alarm field (2) takes the read value unless an alarm is already on, so an
// alarm is neither lost nor given a broken wave path.
QString MergeScheduleField(int field, const QString &existing, const QString &read);

// Imports the exchange file at filePath into the calendar in dataDir. The
// whole file is read and checked first (ReadTldFile); a file that fails any
// check changes nothing. Then questions.chooseImportMode() decides: cancel
// changes nothing; replace sets every day, month note and schedule field of
// the range to the file's value (empty lines clear); merge adds to what is
// there. Audio notes named like the range's days are copied from the file's
// directory into dataDir (replacing one that is there); none are deleted.
// Works through a store of its own that saves every year and month it
// leaves, so it may run on any thread while no one else writes dataDir.
//
// A data file that cannot be read or written stops the import (Failed; the
// years and months finished before stay imported, and error says so). A
// cancel stops after the day in hand, with what came before saved. An audio
// file that cannot be copied is named in failedFiles.
TldImportResult ImportTLD(const QString &dataDir, const QString &filePath,
                          TldQuestions &questions, const OperationControl &control);

} // namespace tellaro
