/*
 * Imports a chosen file into the calendar's data directory and reports the result.
 * importDataFile() picks the iCalendar or the TLD route by the file's content; both save the
 * calendar first and then build a modal window on the stack. The window's run method starts the
 * import on its runner and blocks in exec() until the runner's finished signal accepts the dialog.
 * The worker is given the data directory and a shared result, not the store, so the store has to
 * be reloaded from the files afterwards.
 */
#include "ui/dialogs/dataimportwindow.h"

#include "core/operations/tldimport.h"
#include "core/platform/clock.h"
#include "core/platform/prompter.h"
#include "core/settings/sessionstate.h"
#include "core/settings/settings.h"
#include "core/store/calendarstore.h"
#include "ui/dialogs/icsimportdialog.h"
#include "ui/dialogs/tldquestionboxes.h"
#include "ui/widgets/choosers.h"
#include "ui/widgets/operationprogressview.h"
#include "ui/widgets/operationrunner.h"
#include "ui/widgets/calendarsavefirst.h"
#include "ui/widgets/placewindow.h"
#include "ui/widgets/statustext.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QVBoxLayout>

#include <memory>

namespace tellaro {

namespace {

// What the file is, told by its content so a name without the usual
// extension still works; an unreadable ".ics" goes the iCalendar way, where
// its error is reported.
bool IsICalendarFile(const QString &path)
{
    QFile file(path);
    if (file.open(QIODevice::ReadOnly)) {
        // 64 bytes leave room for a byte order mark and blank lines before the 15 characters
        // looked for: a mark followed by up to 46 blanks still matches. Letter case does not
        // matter, so "begin:vcalendar" is recognised too.
        QByteArray head = file.read(64);
        if (head.startsWith("\xEF\xBB\xBF"))
            head.remove(0, 3);
        if (head.trimmed().toUpper().startsWith("BEGIN:VCALENDAR"))
            return true;
    }
    return path.endsWith(QLatin1String(".ics"), Qt::CaseInsensitive);
}

bool SaveBeforeImport(CalendarStore *store)
{
    // The import writes the files itself: another running calendar holds them.
    CalendarSaveTexts texts;
    texts.readOnly = DataImportWindow::tr("This calendar is open in another Tellaro and is shown "
                                          "read-only here, so nothing was imported.");
    texts.failed = DataImportWindow::tr("The calendar's data could not be saved, so nothing was imported.\n%1");
    texts.title = DataImportWindow::tr("Import Calendar");
    texts.readOnlyIcon = PromptIcon::Warning;
    texts.failedIcon = PromptIcon::Critical;
    return SaveCalendarForRun(store, texts);
}

// A long list stays readable in a message box; the rest is counted.
QString ListForMessage(const QStringList &lines)
{
    // 30 lines give the first 25 and "... and 5 more"; exactly 25 are shown without that last
    // line.
    constexpr int shown = 25;
    QStringList out = lines.mid(0, shown);
    if (lines.size() > shown)
        out << DataImportWindow::tr("... and %1 more").arg(lines.size() - shown);
    return out.join(QLatin1Char('\n'));
}

} // namespace

// False means that the user backed out, the save did not succeed or the run itself returned false.
// The two run methods differ in what they count as true.
bool DataImportWindow::importDataFile(CalendarStore *store, QWidget *calendar, const QDate &selected)
{
    Settings &s = AppSettings();
    const QString start =
        s.exchange.exportFileDir.isEmpty() ? sessionState().dataDir : s.exchange.exportFileDir;
    const QString path = ChooseOpenFile(
        calendar, tr("Select file to import"),
        tr("Calendar files (*.tld *.ics);;Tellaro export file (*.tld);;iCalendar file (*.ics)"),
        QString(), start);
    if (path.isEmpty())
        return false;
    // Remembered as soon as a file is chosen, so the next chooser starts there even if this import
    // is then cancelled. The export directory setting serves for both.
    s.exchange.exportFileDir = QFileInfo(path).absolutePath() + QLatin1Char('/');
    if (IsICalendarFile(path))
        return importIcsFile(store, calendar, path,
                             selected.isValid() ? selected : Clock::instance()->now().date());

    if (!SaveBeforeImport(store))
        return false;
    DataImportWindow window(store, calendar);
    return window.runImport(path);
}

bool DataImportWindow::importIcsFile(CalendarStore *store, QWidget *calendar, const QString &path,
                                     const QDate &selected)
{
    // The options come before the save, so cancelling them leaves the calendar's files as they
    // were.
    IcsImportDialog options(path, selected, calendar);
    if (options.exec() != QDialog::Accepted)
        return false;
    if (!SaveBeforeImport(store))
        return false;
    DataImportWindow window(store, calendar);
    window.setWindowTitle(tr("Import iCalendar File"));
    return window.runIcsImport(path, options.mode(), options.from(), options.to());
}

// Runs the iCalendar import and returns true only if it succeeded. The store is reloaded on every
// outcome, a cancelled or failed run included, and before any message is shown.
bool DataImportWindow::runIcsImport(const QString &path, IcsImportMode mode, const QDate &from,
                                    const QDate &to)
{
    auto result = std::make_shared<IcsImportResult>();
    const QString dataDir = m_store->dataDir();
    const Settings settings = AppSettings();
    bool cancelled = false;
    // The dialog is accepted however the run ended, so success is read from the result and not
    // from exec(). Capturing the local by reference works because exec() returns only after this
    // handler has closed the dialog.
    connect(
        m_runner, &OperationRunner::finished, this,
        [this, &cancelled](bool, bool wasCancelled) {
            cancelled = wasCancelled;
            accept();
        },
        Qt::SingleShotConnection);
    setCursor(Qt::BusyCursor);
    m_runner->start([dataDir, path, mode, from, to, settings, result](const OperationControl &control) {
        *result = ImportIcs(dataDir, path, mode, from, to, settings, control);
        return result->succeeded;
    });
    exec();
    unsetCursor();

    // A failure while writing may leave some months written: show what the files hold.
    m_store->reloadFromFiles();
    const QString title = tr("Import iCalendar File");
    if (!result->succeeded) {
        ShowMessage(result->message.isEmpty() ? tr("%1 was not imported.").arg(QDir::toNativeSeparators(path))
                                              : result->message,
                    title, cancelled ? PromptIcon::Information : PromptIcon::Critical);
        return false;
    }
    const QString summary = tr("Imported from %1: %2 notes, %3 schedule entries, %4 alarms.")
                                .arg(QDir::toNativeSeparators(path))
                                .arg(result->notes)
                                .arg(result->scheduleSlots)
                                .arg(result->alarms);
    SetStatusText(summary);
    // A successful import can still have left entries out; these are listed in a warning that
    // repeats the summary, and the return value stays true.
    if (!result->notRepresented.isEmpty())
        ShowMessage(summary + QStringLiteral("\n\n") + tr("Not kept, as the calendar cannot hold it:") +
                        QStringLiteral("\n") + ListForMessage(result->notRepresented),
                    title, PromptIcon::Warning);
    return true;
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
    setMinimumWidth(420);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_progress);
    m_progress->follow(m_runner);
}

DataImportWindow::~DataImportWindow() = default;

// Runs the TLD import and returns whether the calendar's files may have changed, which can be true
// even for a stopped or failed run. The question boxes are created inside the worker's function
// and are given the runner, since the import may need answers while it is under way.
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
    // A stopped or failed run counts as a change unless its mode is Cancel. Stopped with mode
    // Cancel gives false and no reload; Failed with another mode gives true, and the store is read
    // again.
    const bool changed = result->outcome == Outcome::Done ||
                         (result->mode != ImportMode::Cancel &&
                          (result->outcome == Outcome::Stopped || result->outcome == Outcome::Failed));
    if (changed)
        m_store->reloadFromFiles();
    const QString message = result->message();
    // Declining is the user's own choice, so like success it only sets the status text and opens
    // no message box.
    if (result->succeeded() || result->outcome == Outcome::Declined)
        SetStatusText(message);
    else
        ShowMessage(message, tr("Import Calendar"),
                    result->outcome == Outcome::Stopped ? PromptIcon::Information
                                                          : PromptIcon::Critical);
    return changed;
}

// Escape and the window's close button both end up here. During a run they only ask the runner to
// cancel; the dialog stays open until the finished signal calls accept(), so the run method does
// not read its result too early.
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
    // The base class goes first because it may position the dialog itself; PlaceWindow() then has
    // the last word.
    QDialog::showEvent(e);
    PlaceWindow(this, m_calendar);
}

} // namespace tellaro
