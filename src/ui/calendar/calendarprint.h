#pragma once

#include "core/operations/printoptions.h"
#include "core/operations/printrange.h"
#include "core/platform/operationcontrol.h"
#include "core/store/notesyear.h"
#include "core/store/schedulemonth.h"
#include "ui/calendar/monthpainter.h"

#include <QDate>
#include <QDateTime>
#include <QString>

class QPageSize;
class QPagedPaintDevice;
class QPrinter;

namespace tellaro {

class CalendarStore;

// Everything a printout reads, taken on the GUI thread when the print starts,
// so the pages can be drawn on a worker: the look, the printer settings, and
// the calendar's loaded year and month with their unsaved edits. Other years
// and months are read from their files; a printout never writes data files.
struct PrintSnapshot
{
    MonthLook look;
    QString calendarTitle;
    QString dataDir;
    NotesYear notes;
    ScheduleMonth schedule;
    PrintMonth shown;    // the month the calendar shows
    PrintOptions single; // options of a single-month print
    PrintOptions range;  // options of a range print
    QDateTime now;       // for the date stamp

    // From the settings, the session's data directory and the store.
    static PrintSnapshot take(const CalendarStore &store, const QDate &shown);
};

// The arguments of a print: copies, blank calendars, and the first and last
// month of a range (both left invalid: the shown month alone).
struct PrintJob
{
    int copies = 1;
    bool blank = false;
    PrintMonth start;
    PrintMonth end;
    bool isRange() const { return start.isValid() && end.isValid(); }
};

// How a print ended. Anything but Printed means no job went out and no file
// was left behind; message (with title) says why, in the user's words.
struct PrintOutcome
{
    enum Status { Printed, Unprintable, Failed, Cancelled };
    Status status = Printed;
    int pages = 0;
    QString title;
    QString message;
    bool printed() const { return status == Printed; }
};

// The paper of PDF files: Letter where the locale measures in inches, else A4.
QPageSize PdfPaperSize();

// What a month prints as, read as a printout reads it (the snapshot's year and
// month, else the files). False with *error when a file cannot be read.
bool ReadPrintMonth(const PrintSnapshot &snapshot, const PrintMonth &month, MonthData *data,
                    FileError *error = nullptr);

// Paints the job's months onto device, one page each, in order, with the
// month painter at paper geometry; reports "Printing mmmm  yyyy..." steps and
// stops at the control's stop mark. Margins that leave no printable area give
// Unprintable before anything is drawn; a page that cannot be started or a
// document that cannot be finished, or a data file that cannot be read, give
// Failed (a QPrinter's job is then aborted).
PrintOutcome PrintCalendar(QPagedPaintDevice &device, const PrintSnapshot &snapshot,
                           const PrintJob &job, const OperationControl &control);

// Prints to a PDF file at path (portrait or landscape as the settings say, on
// paper, by default the locale's paper size). The file appears whole or not
// at all: it is written beside its place and moved there only when every page
// was written.
PrintOutcome PrintCalendarToPdf(const QString &path, const PrintSnapshot &snapshot,
                                const PrintJob &job, const OperationControl &control,
                                const QPageSize *paper = nullptr);

// Prints through a printer of the system's print service (CUPS), set up with
// the job's copies and the settings' orientation.
PrintOutcome PrintCalendarToPrinter(QPrinter &printer, const PrintSnapshot &snapshot,
                                    const PrintJob &job, const OperationControl &control);

} // namespace tellaro
