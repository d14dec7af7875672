/*
 * Turns the calendar's print commands into one shared run. Each slot gathers what it needs into a
 * PrintJob and hands it to print(), which shows the print dialog, takes a snapshot of the store
 * and prints from it on the runner's worker. Meanwhile a local event loop keeps the window
 * responsive until the runner reports that it has finished. The outcome is then stored, shown and
 * signalled, in that order; backing out of a dialog does none of this.
 */
#include "ui/dialogs/calendarprintcommands.h"
#include "core/operations/tldformat.h"
#include "core/platform/errorreport.h"
#include "core/store/outputtarget.h"

#include "core/platform/prompter.h"
#include "core/settings/sessionstate.h"
#include "core/settings/settings.h"
#include "ui/dialogs/pagesetupdialog.h"
#include "ui/dialogs/printersetup.h"
#include "ui/dialogs/printrangedialog.h"
#include "ui/widgets/operationrunner.h"
#include "ui/widgets/sounds.h"
#include "ui/widgets/statustext.h"

#include <QApplication>
#include <QEventLoop>
#include <QPrinter>
#include <QProgressDialog>
#include <memory>

namespace tellaro {

CalendarPrintCommands::CalendarPrintCommands(CalendarStore *store,
                                             std::function<QDate()> shownMonth, QWidget *window,
                                             QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_shownMonth(std::move(shownMonth))
    , m_window(window)
{}

void CalendarPrintCommands::printShownMonth()
{
    PlaySound(Sound::Click);
    print(PrintJob());
}

void CalendarPrintCommands::printRange()
{
    PlaySound(Sound::Click);
    PrintRangeDialog dialog(m_window);
    if (dialog.exec() != QDialog::Accepted)
        return;
    PrintJob job;
    job.blank = AppSettings().printer.rangeBlankPages;
    job.start = dialog.from();
    job.end = dialog.to();
    print(job);
}

void CalendarPrintCommands::pageSetup()
{
    PlaySound(Sound::Click);
    const QDate shown = m_shownMonth();
    const PrintSnapshot snapshot = PrintSnapshot::take(*m_store, shown);
    MonthData data;
    data.year = shown.year();
    data.month = shown.month();
    ReadPrintMonth(snapshot, snapshot.shown, &data); // an unreadable month previews empty
    PageSetupDialog dialog(data, PrintTitle(snapshot.calendarTitle, shown.year(), shown.month()),
                           m_window);
    // Accepting the dialog alone prints nothing: printRequested() must be set too, and the job is
    // then the same default one that printShownMonth() uses.
    if (dialog.exec() == QDialog::Accepted && dialog.printRequested())
        print(PrintJob());
}

void CalendarPrintCommands::print(PrintJob job)
{
    // Asked once, so that the preview, the suggested file name and the printed pages agree on the
    // month.
    const QDate shown = m_shownMonth();
    auto printer = std::make_shared<QPrinter>(QPrinter::HighResolution);
    // The title "Home" in June 2025 gives "Home 2025-06.pdf", a blank title "Calendar
    // 2025-06.pdf". Both values go into one arg() call, so a "%2" inside a title stays as typed.
    const QString name = QStringLiteral("%1 %2.pdf")
                             .arg(AppSettings().display.calendarTitle.trimmed().isEmpty()
                                      ? QStringLiteral("Calendar")
                                      : AppSettings().display.calendarTitle.trimmed(),
                                  shown.toString(QStringLiteral("yyyy-MM")));
    const auto preview = [this, shown, &job](QPrinter *p) {
        PrintCalendarToPrinter(*p, PrintSnapshot::take(*m_store, shown), job, {});
    };
    const int copies = ShowPrintDialog(m_window, *printer, tr("Print Calendar"), name, preview);
    if (copies <= 0)
        return;
    job.copies = copies;
    QString pdfPath;
    // For a PDF the target is checked before the run starts. A refusal ends here, with m_last
    // unchanged and finished() not emitted.
    if (printer->outputFormat() == QPrinter::PdfFormat) {
        pdfPath = printer->outputFileName();
        FileError refused;
        if (RefuseOutputTarget(pdfPath, OutputTarget::File, KnownCalendarDirectories(), &refused)) {
            ReportError(tr("Print Calendar"), refused);
            return;
        }
        job.copies = 1;
    }
    const QPageSize paper = printer->pageLayout().pageSize();

    // Taken on this thread before the worker starts; the worker holds its own copy and does not
    // touch m_store.
    const PrintSnapshot snapshot = PrintSnapshot::take(*m_store, shown);
    SetStatusText(tr("Printing Calendar ..."));
    QApplication::setOverrideCursor(Qt::BusyCursor);
    QProgressDialog progress(tr("Printing Calendar..."), tr("Cancel"), 0, 0, m_window);
    progress.setObjectName(QStringLiteral("printProgress"));
    progress.setWindowTitle(tr("Print"));
    progress.setWindowModality(Qt::WindowModal);
    progress.setMinimumDuration(400);

    OperationRunner runner;
    auto outcome = std::make_shared<PrintOutcome>();
    connect(&runner, &OperationRunner::progressed, &progress,
            [&progress](const OperationProgress &p) {
                progress.setLabelText(p.status);
                // The maximum is set before the value so that the value falls within the range.
                // Until the first report the range is 0 to 0, which shows as a busy bar.
                progress.setMaximum(int(p.total));
                progress.setValue(int(p.done));
            });
    connect(&progress, &QProgressDialog::canceled, &runner, &OperationRunner::cancel);
    QEventLoop loop;
    connect(&runner, &OperationRunner::finished, &loop, &QEventLoop::quit);
    runner.start([=](const OperationControl &control) {
        *outcome = pdfPath.isEmpty() ? PrintCalendarToPrinter(*printer, snapshot, job, control)
                                     : PrintCalendarToPdf(pdfPath, snapshot, job, control, &paper);
        return outcome->printed();
    });
    // Quitting a loop that is not yet running has no effect, so entering it after the runner has
    // ended would wait forever.
    if (runner.isRunning())
        loop.exec();
    // The progress window and the busy cursor go before the outcome is shown, so that neither
    // lingers behind a message box.
    progress.reset();
    QApplication::restoreOverrideCursor();

    m_last = *outcome;
    switch (m_last.status) {
    case PrintOutcome::Printed:
        SetStatusText(tr("Finished printing"));
        break;
    case PrintOutcome::Cancelled:
        SetStatusText(QString());
        break;
    case PrintOutcome::Unprintable:
        SetStatusText(QString());
        ShowMessage(m_last.message, m_last.title, PromptIcon::Warning);
        break;
    case PrintOutcome::Failed:
        SetStatusText(QString());
        ShowMessage(m_last.message, m_last.title, PromptIcon::Critical);
        break;
    }
    Q_EMIT finished(m_last);
}

} // namespace tellaro
