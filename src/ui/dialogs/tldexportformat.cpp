/*
 * Exports a range of days to a .tld file as one of the export dialog's formats. start() gathers
 * the settings into a request and has the export run on the runner once the calendar is saved;
 * questions that come up on the way go through TldQuestionBoxes. When the runner reports the end,
 * finished() shows the outcome and closes the dialog, or leaves it open for another try.
 */
#include "ui/dialogs/tldexportformat.h"

#include "core/operations/tldexport.h"
#include "core/operations/tldformat.h"
#include "core/platform/prompter.h"
#include "core/settings/settings.h"
#include "core/store/calendarstore.h"
#include "ui/dialogs/tldquestionboxes.h"
#include "ui/widgets/operationprogressview.h"
#include "ui/widgets/statustext.h"

#include <QDir>

#include <memory>

namespace tellaro {

QString TldExportFormat::caption() const
{
    return tr("TLD File");
}

QString TldExportFormat::nameHelp() const
{
    return tr("Name for your ") + tr("export file.");
}

QString TldExportFormat::directoryHelp() const
{
    return tr("Directory to create this export data file in.");
}

bool TldExportFormat::start(const QDate &start, const QDate &end)
{
    const Settings &s = AppSettings();
    TldExportRequest request;
    request.dataDir = store()->dataDir();
    // The extension is added here: the name "work" gives work.tld in the chosen directory.
    request.filePath = QDir(directorySetting()).filePath(nameSetting() + QStringLiteral(".tld"));
    request.start = start;
    request.end = end;
    request.schedules = s.exchange.includeSchedules;
    request.audio = s.exchange.includeAudio;
    request.excludedLabel = s.exchange.excludedLabel;
    request.calendarDirectories = KnownCalendarDirectories();

    // The export's result travels from the worker to the window in here.
    auto outcome = std::make_shared<TldExportResult>();
    OperationRunner *runner = this->runner();
    // The work captures copies and the shared outcome, not this object, so it does not depend on
    // the dialog's state while it runs.
    const bool started = saveThenRun([request, outcome, runner](const OperationControl &control) {
        TldQuestionBoxes questions(runner, control);
        *outcome = ExportTLD(request, questions, control);
        return outcome->succeeded();
    });
    // Connected only for a run that started; otherwise the one-shot connection would wait and
    // answer some later run with an empty outcome.
    if (started)
        connect(
            runner, &OperationRunner::finished, this, [this, outcome] { finished(*outcome); },
            Qt::SingleShotConnection);
    return started;
}

// Declined means the user refused to overwrite: no message, just the name field to choose another.
// Done closes the dialog even when some files failed, after a warning.
void TldExportFormat::finished(const TldExportResult &result)
{
    runEnded();
    using Outcome = TldExportResult::Outcome;
    const QString message = result.message();
    progress()->setStatusText(result.outcome == Outcome::Declined ? QString() : message);
    if (result.outcome == Outcome::Done) {
        SetStatusText(message);
        if (!result.failedFiles.isEmpty())
            ShowMessage(message, tr("Export TLD File"), PromptIcon::Warning);
        accept();
        return;
    }
    if (closedAfterRun())
        return;
    if (result.outcome == Outcome::Declined) {
        focusName();
    } else if (result.outcome == Outcome::Failed) {
        ShowMessage(message, tr("Export TLD File"), PromptIcon::Critical);
    }
}

} // namespace tellaro
