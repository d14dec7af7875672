#pragma once

#include "core/platform/fileerror.h"
#include "core/platform/operationcontrol.h"
#include "core/settings/settings.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace tellaro {

// The category that marks a month note in an iCalendar file.
QString MonthNoteCategory();

struct IcsExportResult
{
    bool succeeded = false;
    int events = 0;
    QStringList notWritten; // what an iCalendar file cannot hold, one line each
    FileError error;
};

// Writes the notes, month notes and schedule slots from `from` to `to` of the
// calendar in dataDir as an iCalendar file, event by event as they are read:
// a note as an all-day event (its status label's name as category), a month
// note as an all-day event on the 1st with MonthNoteCategory(), a filled
// schedule slot as a 15-minute event at its wall-clock time in the local time
// zone, an alarm as a display alarm (or an audio alarm with its wave file).
// What the standard properties cannot carry (a label's number, an empty text,
// an alarm's own message) goes into properties of our own, so the file
// imports again into identical data files. UIDs depend only on the date and
// place of an item, so a peer that imports a later export updates its events
// instead of adding copies. Fails when a data file cannot be read or the file
// cannot be written; the file is then left as it was.
IcsExportResult ExportIcs(const QString &dataDir, const QDate &from, const QDate &to,
                          const QString &file, const Settings &settings,
                          const OperationControl &control);

enum class IcsImportMode { Replace, Merge };

// How much one import takes on at most, whatever the file asks for.
struct IcsImportLimits
{
    qint64 fileBytes = 64 << 20; // a larger file is not read
    qint64 occurrences = 250000; // items written into the calendar, in all
    qint64 ruleSteps = 20000000; // steps through recurrence rules, in all
    qint64 textChars = 32 << 20; // characters of text written, in all
};

struct IcsImportResult
{
    bool succeeded = false;
    int notes = 0;
    int scheduleSlots = 0;
    int alarms = 0;
    // What was left out or could not be kept, one line each, naming the
    // file's line where there is one.
    QStringList notRepresented;
    QString message; // why nothing was imported, when it failed
    FileError error;
};

// Reads an iCalendar file (or a stream of several calendars) into the
// calendar in dataDir: all-day events become notes (X-TELLARO-STATUS or a
// category that is a label's name marks the note; MonthNoteCategory() makes
// it the month note), timed events schedule slots in their starting quarter
// of local time (an exact time off the quarter is kept in the text), alarms
// become alarms. Recurring events are expanded with their RDATE and EXDATE
// dates, and an instance with a RECURRENCE-ID takes the place of the one it
// names. A rule without COUNT or UNTIL is written out from `from` to `to`
// only; a bounded one whole. Replace puts the file's texts in place of a
// day's notes or a slot's texts; merge adds them.
//
// What can be read is imported and what cannot is listed with its line; the
// file is refused only when it holds no event at all that can be read, or
// is larger than the limits allow. Everything is read and planned before
// anything changes; the changes then go through a store of the import's own,
// so it may run on any thread while no one else writes dataDir.
IcsImportResult ImportIcs(const QString &dataDir, const QString &file, IcsImportMode mode,
                          const QDate &from, const QDate &to, const Settings &settings,
                          const OperationControl &control,
                          const IcsImportLimits &limits = IcsImportLimits());

} // namespace tellaro
