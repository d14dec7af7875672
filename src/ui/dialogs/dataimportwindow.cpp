#include "ui/dialogs/dataimportwindow.h"

#include "core/operations/tldimport.h"
#include "core/platform/prompter.h"
#include "core/settings/sessionstate.h"
#include "core/settings/settings.h"
#include "core/store/calendarstore.h"
#include "ui/dialogs/tldquestionboxes.h"
#include "ui/widgets/choosers.h"
#include "ui/widgets/operationprogressview.h"
#include "ui/widgets/operationrunner.h"
#include "ui/widgets/placewindow.h"
#include "ui/widgets/statustext.h"

#include <QDir>
#include <QFileInfo>
#include <QVBoxLayout>

#include <memory>

namespace tellaro {

bool DataImportWindow::importDataFile(CalendarStore *store, QWidget *calendar)
{
    Settings &s = AppSettings();
    const QString start = s.tldExpDir.isEmpty() ? sessionState().dataDir : s.tldExpDir;
    const QString path = ChooseOpenFile(calendar, tr("Select file to import"),
                                        tr("Tellaro export file (*.tld)"), QString(), start);
    if (path.isEmpty())
        return false;
    s.tldExpDir = QFileInfo(path).absolutePath() + QLatin1Char('/');

    FileError error;
    if (!store->saveNotesYear(&error) || !store->saveScheduleMonth(&error)) {
        ShowMessage(tr("The calendar's data could not be saved, so nothing was imported.\n%1")
                        .arg(QDir::toNativeSeparators(error.path) + QStringLiteral(": ") +
                             error.reason),
                    tr("Import Calendar"), PromptIcon::Critical);
        return false;
    }
    DataImportWindow window(store, calendar);
    return window.runImport(path);
}

DataImportWindow::DataImportWindow(CalendarStore *store, QWidget *calendar)
    : QDialog(calendar)
    , m_store(store)
    , m_calendar(calendar)
    , m_runner(new OperationRunner(this))
    , m_progress(new OperationProgressView(this))
{
    setObjectName(QStringLiteral("frmImportProgress"));
    setWindowTitle(tr("Import Data File"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowStaysOnTopHint, AppSettings().NSOnTop);
    setMinimumWidth(420);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_progress);
    m_progress->follow(m_runner);
}

DataImportWindow::~DataImportWindow() = default;

bool DataImportWindow::runImport(const QString &path)
{
    auto result = std::make_shared<TldImportResult>();
    const QString dataDir = m_store->dataDir();
    OperationRunner *runner = m_runner;
    connect(m_runner, &OperationRunner::finished, this, &QDialog::accept,
            Qt::SingleShotConnection);
    setCursor(Qt::BusyCursor);
    m_runner->start([dataDir, path, result, runner](const OperationControl &control) {
        TldQuestionBoxes questions(runner, control);
        *result = ImportTLD(dataDir, path, questions, control);
        return result->succeeded();
    });
    exec();
    unsetCursor();

    using Outcome = TldImportResult::Outcome;
    const bool changed = result->outcome == Outcome::Imported ||
                         (result->mode != ImportMode::Cancel &&
                          (result->outcome == Outcome::Cancelled || result->outcome == Outcome::Failed));
    if (changed)
        reloadStore();
    const QString message = result->message();
    if (result->succeeded())
        SetStatusText(message);
    else if (result->outcome != Outcome::Declined)
        ShowMessage(message, tr("Import Calendar"),
                    result->outcome == Outcome::Cancelled ? PromptIcon::Information
                                                          : PromptIcon::Critical);
    return changed;
}

void DataImportWindow::reloadStore()
{
    // Saved before the import, so nothing of the calendar's own is lost here.
    const int year = m_store->notesYear().year();
    const int month = m_store->scheduleMonth().month();
    const int monthYear = m_store->scheduleMonth().year();
    const bool hadYear = m_store->hasNotesYear();
    const bool hadMonth = m_store->hasScheduleMonth();
    m_store->clear();
    if (hadMonth)
        m_store->SwitchScheduleMonth(month, monthYear);
    if (hadYear)
        m_store->SwitchNotesYear(year);
}

void DataImportWindow::reject()
{
    if (m_runner->isRunning()) {
        m_runner->cancel();
        return; // the window closes when the import has stopped
    }
    QDialog::reject();
}

void DataImportWindow::showEvent(QShowEvent *e)
{
    QDialog::showEvent(e);
    PlaceWindow(this, m_calendar);
}

} // namespace tellaro
