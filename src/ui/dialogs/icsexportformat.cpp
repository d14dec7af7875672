/*
 * Writes a date range to an iCalendar file on a worker. start() collects the path and a copy of
 * the settings, and the worker asks before it replaces an existing file. The result and a possible
 * refusal return in one shared object, from which finished() closes the window, goes back to the
 * name or reports the error.
 */
#include "ui/dialogs/icsexportformat.h"

#include "core/operations/icalexchange.h"
#include "core/platform/prompter.h"
#include "core/settings/settings.h"
#include "core/store/calendarstore.h"
#include "ui/dialogs/tldquestionboxes.h"
#include "ui/widgets/operationprogressview.h"
#include "ui/widgets/statustext.h"

#include <QDir>
#include <QFileInfo>

#include <memory>

namespace tellaro {

QString IcsExportFormat::caption() const
{
    return tr("iCalendar File");
}

QString IcsExportFormat::nameHelp() const
{
    return tr("Name for your ") + tr("iCalendar file.");
}

QString IcsExportFormat::directoryHelp() const
{
    return tr("Directory to create this iCalendar file in.");
}

namespace {

// The iCalendar export's result on its way from the worker.
struct IcsExportOutcome
{
    IcsExportResult result;
    bool declined = false;
};

} // namespace

bool IcsExportFormat::start(const QDate &start, const QDate &end)
{
    const QString dataDir = store()->dataDir();
    // The extension is added here, so the name "plans" gives plans.ics in the chosen directory.
    const QString path = QDir(directorySetting()).filePath(nameSetting() + QStringLiteral(".ics"));
    const Settings settings = AppSettings();
    auto outcome = std::make_shared<IcsExportOutcome>();
    // A local pointer lets the worker's lambda reach the runner without capturing this.
    OperationRunner *runner = this->runner();
    const bool started = saveThenRun(
        [dataDir, path, start, end, settings, outcome, runner](const OperationControl &control) {
            if (QFileInfo::exists(path)) {
                TldQuestionBoxes questions(runner, control);
                if (!questions.confirmOverwrite(path)) {
                    // A "no" and a failed write both return false; this flag is what lets
                    // finished() tell them apart. Nothing has been created or changed at this
                    // point.
                    outcome->declined = true;
                    return false;
                }
            }
            QDir().mkpath(QFileInfo(path).absolutePath());
            outcome->result = ExportIcs(dataDir, start, end, path, settings, control);
            return outcome->result.succeeded;
        });
    if (started)
        connect(
            runner, &OperationRunner::finished, this,
            [this, outcome, path] { finished(outcome->result, path, outcome->declined); },
            Qt::SingleShotConnection);
    return started;
}

// A refusal is no error: the status is cleared and the focus returns to the name so another can be
// typed. Only a real failure brings up the message box.
void IcsExportFormat::finished(const IcsExportResult &result, const QString &path, bool declined)
{
    runEnded();
    const QString shownPath = QDir::toNativeSeparators(path);
    if (result.succeeded) {
        const QString message =
            tr("%n event(s) exported to %1", nullptr, result.events).arg(shownPath);
        progress()->setStatusText(message);
        SetStatusText(message);
        accept();
        return;
    }
    if (closedAfterRun())
        return;
    if (declined) {
        progress()->setStatusText(QString());
        focusName();
        return;
    }
    const QString message =
        tr("The iCalendar file %1 was not written.\n%2").arg(shownPath, result.error.text());
    progress()->setStatusText(tr("Export failed"));
    ShowMessage(message, tr("Export iCalendar File"), PromptIcon::Critical);
}

} // namespace tellaro
