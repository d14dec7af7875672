#pragma once

#include "core/platform/operationcontrol.h"
#include "core/settings/settings.h"
#include "core/platform/fileerror.h"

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
    FileError error;
};

// Writes the notes, month notes and schedule slots from `from` to `to` of the
// calendar in dataDir as an iCalendar file: a note as an all-day event (its
// status label's name as category), a month note as an all-day event on the
// 1st with MonthNoteCategory(), a filled schedule slot as a 15-minute event in
// the local time zone, an alarm as a display alarm (or an audio alarm with its
// wave file). UIDs depend only on the date and place of an item, so a peer
// that imports a later export updates its events instead of adding copies.
// Fails when a data file cannot be read or the file cannot be written.
IcsExportResult ExportIcs(const QString &dataDir, const QDate &from, const QDate &to, const QString &file,
                          const Settings &settings, const OperationControl &control);

enum class IcsImportMode { Replace, Merge };

struct IcsImportResult
{
    bool succeeded = false;
    int notes = 0;
    int scheduleSlots = 0;
    int alarms = 0;
    QStringList notRepresented; // what the calendar cannot hold, one line each
    QString message;            // why nothing was imported, when it failed
    FileError error;
};

// Reads an iCalendar file into the calendar in dataDir: all-day events become
// notes (a label whose name is a category marks the note; MonthNoteCategory()
// makes it the month note), timed events schedule slots in their starting
// quarter (local time; an exact time off the quarter is kept in the text),
// alarms become alarms, recurring events are expanded from `from` to `to`.
// Replace puts the imported text in place of a day's notes or a slot's text;
// merge adds it. The whole file is read and checked before anything changes: a
// damaged file changes nothing. What cannot be represented is listed.
IcsImportResult ImportIcs(const QString &dataDir, const QString &file, IcsImportMode mode, const QDate &from,
                          const QDate &to, const Settings &settings, const OperationControl &control);

} // namespace tellaro
