/*
 * Prints calendar months, one per page, from a snapshot that holds the look, options, notes,
 * schedule and time of a single moment. A shared page loop reads each month, starts its page and
 * paints it on whatever paged device it is given. The PDF and printer entry points only prepare
 * their device, call that loop and deal with its outcome. Whether the job is a range decides both
 * the months printed and which of the snapshot's two option sets applies.
 */
#include "ui/calendar/calendarprint.h"

#include "core/platform/clock.h"
#include "core/settings/sessionstate.h"
#include "core/settings/settings.h"
#include "core/store/calendarstore.h"
#include "ui/calendar/monthlook.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>
#include <QPageLayout>
#include <QPageSize>
#include <QPainter>
#include <QPdfWriter>
#include <QPrinter>
#include <QSaveFile>

namespace tellaro {

namespace {

QString tr(const char *text)
{
    // There is no QObject here to supply a translation context, so it is named explicitly.
    return QCoreApplication::translate("CalendarPrint", text);
}

// pages is the number of pages finished before the failure; the default of 0 suits failures before
// the first page.
PrintOutcome failed(const QString &message, int pages = 0)
{
    return {PrintOutcome::Failed, pages, tr("Error Printing"), message};
}

QPageLayout::Orientation orientationOf(const PrintOptions &o)
{
    return o.landscape ? QPageLayout::Landscape : QPageLayout::Portrait;
}

// The months of a job, walked from a store of their own that only reads.
class MonthReader
{
public:
    explicit MonthReader(const PrintSnapshot &s)
        : m_snapshot(s)
    {
        m_store.setDataDir(s.dataDir);
    }

    bool read(const PrintMonth &m, MonthData *data, FileError *error)
    {
        NotesYear &notes = m_store.notesYear();
        // The flags force the first read, as a fresh store's own year or month proves nothing
        // about loaded data. After that, notes are replaced only when the year changes and the
        // schedule whenever the month does: November to February takes two years of notes and four
        // schedules.
        if (!m_notesRead || notes.year() != m.year) {
            // The snapshot's copy wins over the file on disk, so the page shows what the calendar
            // held when the snapshot was taken.
            if (m_snapshot.notes.year() == m.year) {
                notes = m_snapshot.notes;
            } else if (!LoadNotesYear(m_store.dataDir(), m.year, &notes, error)) {
                return false;
            }
            notes.setPath(QString()); // never written from here
            m_notesRead = true;
        }
        ScheduleMonth &sched = m_store.scheduleMonth();
        if (!m_scheduleRead || sched.year() != m.year || sched.month() != m.month) {
            if (m_snapshot.schedule.year() == m.year && m_snapshot.schedule.month() == m.month) {
                sched = m_snapshot.schedule;
            } else if (!LoadScheduleMonth(m_store.dataDir(), m.month, m.year, &sched, error)) {
                return false;
            }
            sched.setPath(QString());
            m_scheduleRead = true;
        }
        *data = MonthDataFromStore(m_store, m.year, m.month);
        return true;
    }

private:
    // Held by reference, so the snapshot must outlive the reader.
    const PrintSnapshot &m_snapshot;
    CalendarStore m_store;
    bool m_notesRead = false;
    bool m_scheduleRead = false;
};

} // namespace

QPageSize PdfPaperSize()
{
    // Only the US imperial system selects Letter; a UK locale gets A4 like the metric ones.
    return QPageSize(QLocale().measurementSystem() == QLocale::ImperialUSSystem ? QPageSize::Letter
                                                                                : QPageSize::A4);
}

bool ReadPrintMonth(const PrintSnapshot &snapshot, const PrintMonth &month, MonthData *data,
                    FileError *error)
{
    // The reader lives for this one call, so nothing read is kept for the next month asked for.
    MonthReader reader(snapshot);
    return reader.read(month, data, error);
}

PrintSnapshot PrintSnapshot::take(const CalendarStore &store, const QDate &shown)
{
    const Settings &s = AppSettings();
    PrintSnapshot snap;
    snap.look = MonthLookFromSettings();
    snap.calendarTitle = s.display.calendarTitle;
    snap.dataDir = store.dataDir().isEmpty() ? sessionState().dataDir : store.dataDir();
    snap.notes = store.notesYear();
    snap.schedule = store.scheduleMonth();
    snap.shown = {shown.year(), shown.month()};
    // Both option sets are taken because the job, which picks one of them, is only known at
    // printing.
    snap.single = PrintOptions::fromSettings(s, false);
    snap.range = PrintOptions::fromSettings(s, true);
    // Read once, so a date stamp is the same on every page even if printing runs past midnight.
    snap.now = Clock::instance()->now();
    return snap;
}

PrintOutcome PrintCalendar(QPagedPaintDevice &device, const PrintSnapshot &snapshot,
                           const PrintJob &job, const OperationControl &control)
{
    const bool range = job.isRange();
    const PrintMonth first = range ? job.start : snapshot.shown;
    const PrintMonth last = range ? job.end : snapshot.shown;
    const int count = first.monthsTo(last);
    if (!first.isValid() || count <= 0)
        return failed(tr("There is no month to print."));

    const MonthPainter painter(snapshot.look);
    PageRequest request;
    request.options = range ? snapshot.range : snapshot.single;
    request.blank = job.blank;
    if (request.options.dateStamp)
        request.dateStamp = DateStampText(snapshot.now);
    // Worked out once, before painting begins: all pages share the layout, and an unprintable one
    // is reported without starting a print job.
    const PageGeometry g =
        painter.pageGeometry(&device, QSize(device.width(), device.height()), request);
    if (!g.printable())
        return {PrintOutcome::Unprintable, 0, tr("Error Printing"),
                tr("Sorry, but I can't print.  Either your printer or margin settings\n"
                   "have created an unprintable page area.  Please check paper\n"
                   "size and margin settings then try printing again.")};

    // Null for a PDF writer, which skips the abort and the printer state check below.
    auto *printer = dynamic_cast<QPrinter *>(&device);
    QPainter p;
    if (!p.begin(&device))
        return failed(tr("The printout could not be started."));
    // The abort must precede end(), which would otherwise complete the job with the pages painted
    // so far.
    auto stop = [&](PrintOutcome outcome) {
        if (printer)
            printer->abort();
        p.end();
        return outcome;
    };
    MonthReader reader(snapshot);
    PrintMonth month = first;
    for (int page = 0; page < count; ++page, month = month.next()) {
        // page counts from 0, so here it equals the pages already finished: cancelling before the
        // third page reports 2.
        if (control.isCancelled())
            return stop({PrintOutcome::Cancelled, page, QString(), QString()});
        control.report(tr("Printing %1...").arg(PrintMonthText(month.year, month.month)), page,
                       count);
        MonthData data;
        FileError error;
        if (!reader.read(month, &data, &error))
            return stop(failed(
                tr("The calendar's data could not be read for printing.\n\n%1").arg(error.text()),
                page));
        // begin() has already opened the first page, so only later months ask for a new one.
        // Reading the month first means a failed read does not leave a blank page behind.
        if (page > 0 && !device.newPage())
            return stop(
                failed(tr("Page %1 of the printout could not be started.").arg(page + 1), page));
        request.title = PrintTitle(snapshot.calendarTitle, month.year, month.month);
        painter.paintPage(p, g, request, data);
    }
    // Last chance to cancel: once end() has run, the job can no longer be withdrawn here.
    if (control.isCancelled())
        return stop({PrintOutcome::Cancelled, count, QString(), QString()});
    if (!p.end() || (printer && printer->printerState() == QPrinter::Error))
        return failed(tr("The printout could not be finished."), count);
    control.report(tr("Finished printing"), count, count);
    return {PrintOutcome::Printed, count, QString(), QString()};
}

PrintOutcome PrintCalendarToPdf(const QString &path, const PrintSnapshot &snapshot,
                                const PrintJob &job, const OperationControl &control,
                                const QPageSize *paper)
{
    // QSaveFile writes to a temporary file and replaces path only on commit(), so a failed or
    // cancelled export leaves an existing file as it was.
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return failed(tr("The file %1 could not be written: %2")
                          .arg(QDir::toNativeSeparators(path), file.errorString()));
    const PrintOptions &o = job.isRange() ? snapshot.range : snapshot.single;
    PrintOutcome outcome;
    {
        // The writer works through a pointer to file, so this block destroys it before the file is
        // flushed, cancelled or committed.
        QPdfWriter writer(&file);
        writer.setCreator(QStringLiteral("Tellaro"));
        writer.setTitle(snapshot.calendarTitle);
        // Set before painting starts, since the page geometry is computed from the device's size.
        // Zero margins make that size the whole sheet.
        writer.setPageLayout(QPageLayout(paper ? *paper : PdfPaperSize(), orientationOf(o),
                                         QMarginsF(0, 0, 0, 0), QPageLayout::Inch));
        outcome = PrintCalendar(writer, snapshot, job, control);
    }
    if (!outcome.printed()) {
        file.cancelWriting();
        return outcome;
    }
    // The last buffered bytes go out here: a full disk shows now, and commit()
    // alone would not notice it.
    if (!file.flush() || file.error() != QFileDevice::NoError) {
        // Copied before cancelWriting(), which may change the file's error state.
        const QString reason = file.errorString();
        file.cancelWriting();
        return failed(
            tr("The file %1 could not be written: %2").arg(QDir::toNativeSeparators(path), reason),
            outcome.pages);
    }
    if (!file.commit())
        return failed(tr("The file %1 could not be written: %2")
                          .arg(QDir::toNativeSeparators(path), file.errorString()),
                      outcome.pages);
    return outcome;
}

PrintOutcome PrintCalendarToPrinter(QPrinter &printer, const PrintSnapshot &snapshot,
                                    const PrintJob &job, const OperationControl &control)
{
    const PrintOptions &o = job.isRange() ? snapshot.range : snapshot.single;
    // A count below one is raised to 1, so a job with 0 copies still prints once.
    printer.setCopyCount(std::max(1, job.copies));
    // The snapshot's orientation replaces whatever the printer was set to, and must be in place
    // before the shared loop begins painting.
    printer.setPageOrientation(orientationOf(o));
    printer.setPageMargins(QMarginsF(0, 0, 0, 0), QPageLayout::Inch);
    printer.setDocName(snapshot.calendarTitle);
    if (!printer.isValid())
        return failed(tr("I can't communicate with your printer."));
    return PrintCalendar(printer, snapshot, job, control);
}

} // namespace tellaro
