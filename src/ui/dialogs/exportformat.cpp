/*
 * Gives the file formats of the export window their shared base: default settings, empty hooks,
 * and access to the window's private members. Calls pass straight through to the ExportDialog
 * given at construction, so that window must outlive the format. A run begins in saveThenRun(),
 * which puts the window into its running state, and runEnded() takes it out again.
 */
#include "ui/dialogs/exportformat.h"

#include "core/settings/settings.h"
#include "ui/dialogs/exportdialog.h"
#include "ui/widgets/calendarsavefirst.h"

#include <QLineEdit>

namespace tellaro {

ExportFormat::ExportFormat(ExportDialog *window)
    : m_window(window)
{}

ExportFormat::~ExportFormat() = default;

// Returns a reference into the application settings, so assigning through it changes the setting
// itself.
QString &ExportFormat::directorySetting() const
{
    return AppSettings().exchange.exportFileDir;
}

QString &ExportFormat::nameSetting() const
{
    return AppSettings().exchange.exportFileName;
}

QString ExportFormat::calendarDirectoryRefusal() const
{
    return tr("Sorry, I cannot use a calendar's data directory as an export "
              "directory.\nPlease select a different directory to export the data "
              "file to.");
}

void ExportFormat::addControls(QGridLayout *, int, int)
{}

void ExportFormat::setRunning(bool)
{}

QWidget *ExportFormat::calendarWindow() const
{
    return m_window->m_calendar;
}

OperationRunner *ExportFormat::runner() const
{
    return m_window->m_runner;
}

OperationProgressView *ExportFormat::progress() const
{
    return m_window->m_progress;
}

CalendarStore *ExportFormat::store() const
{
    return m_window->m_store;
}

WebCalendarOutcome &ExportFormat::webOutcome() const
{
    return m_window->m_web;
}

void ExportFormat::addProfileCaption(QWidget *caption)
{
    m_window->m_profileCaptions << caption;
}

bool ExportFormat::saveThenRun(OperationRunner::Work work)
{
    // The worker reads the files: what the calendar holds in memory goes there first.
    CalendarSaveTexts texts;
    texts.failed = tr("The calendar's data could not be saved, so nothing was exported.\n%1");
    // On false nothing was started, so the window must not be switched to its running state: no
    // end of run would follow to switch it back.
    if (!SaveCalendarThenRun(store(), runner(), texts, std::move(work)))
        return false;
    m_window->setRunning(true);
    return true;
}

void ExportFormat::runEnded()
{
    m_window->setRunning(false);
}

void ExportFormat::accept()
{
    // The qualified call runs QDialog's own accept(), whatever the window overrides.
    m_window->QDialog::accept();
}

bool ExportFormat::closedAfterRun()
{
    if (!m_window->m_closeAfterRun)
        return false;
    m_window->QDialog::reject();
    return true;
}

void ExportFormat::focusName()
{
    m_window->m_name->setFocus();
}

} // namespace tellaro
