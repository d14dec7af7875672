/*
 * Keeps an editor window tied to one calendar day from opening to closing. Activation, the first
 * show, an opener's call and the calendar's refresh all pass through runLoad, which takes the day
 * from the selection and then calls the subclass's load. Closing calls the subclass's unload once,
 * after which runLoad does nothing.
 */
#include "ui/editors/dayeditorwindow.h"

#include "core/operations/tldformat.h"
#include "core/platform/errorreport.h"
#include "core/settings/sessionstate.h"
#include "core/store/calendarstore.h"
#include "core/store/outputtarget.h"
#include "ui/widgets/printchoice.h"
#include "ui/widgets/windowconventions.h"

#include <QCloseEvent>
#include <QDir>
#include <QPrinter>
#include <QPrinterInfo>
#include <QTimer>

namespace tellaro {

DayEditorWindow::DayEditorWindow(CalendarStore *store, const SelectedDate &date,
                                 QWidget *calendarWindow)
    : QMainWindow(OwnerWhileOnTop(calendarWindow), Qt::Window)
    , m_store(store)
    , m_date(date)
    , m_calendarWindow(calendarWindow)
{
    // Qt deletes the window once a close is accepted, so a plain pointer kept elsewhere would
    // dangle.
    setAttribute(Qt::WA_DeleteOnClose);
}

DayEditorWindow::~DayEditorWindow() = default;

CalendarStore *DayEditorWindow::store() const
{
    return m_store;
}

void DayEditorWindow::setSelection(CalendarSelection *selection)
{
    m_selection = selection;
}

void DayEditorWindow::activateNow()
{
    runLoad(Load::Activated);
}

void DayEditorWindow::refreshQuietly()
{
    runLoad(Load::Refresh);
}

void DayEditorWindow::runLoad(Load how)
{
    if (m_unloading)
        return;
    // Every load but a given one follows the calendar, so a key typed after
    // it lands on the day the caption shows.
    if (how != Load::Given && m_selection)
        followSelection(*m_selection);
    // A load that returns false leaves the flag as it was; nothing here clears it again.
    if (load(how))
        m_activated = true;
}

bool DayEditorWindow::preparePrinter(QPrinter *printer, const QString &title,
                                     const QString &pdfName,
                                     const std::function<void(QPrinter *)> &paint)
{
    if (ChoosePrinter(this, *printer, title, pdfName, paint) != PrintChoice::Print)
        return false;
    // Only PDF output has a file name to check against the calendar folders.
    if (printer->outputFormat() != QPrinter::PdfFormat)
        return true;
    FileError refused;
    if (RefuseOutputTarget(printer->outputFileName(), OutputTarget::File,
                           KnownCalendarDirectories(), &refused)) {
        ReportError(title, refused);
        return false;
    }
    return true;
}

bool DayEditorWindow::event(QEvent *e)
{
    if (e->type() == QEvent::WindowActivate) {
        runLoad(Load::Activated);
    } else if (e->type() == QEvent::Show && !m_activated) {
        // Some platforms never activate a window shown offscreen: the first show counts too.
        QTimer::singleShot(0, this, [this] {
            // An activation may have loaded the day between the show and this timer.
            if (!m_activated)
                runLoad(Load::Activated);
        });
    }
    return QMainWindow::event(e);
}

void DayEditorWindow::closeEvent(QCloseEvent *e)
{
    if (!m_unloading) {
        // Set before unload() so that a load started by it, or by a receiver of unloaded(),
        // returns at once, and a second close does not unload again.
        m_unloading = true;
        unload();
        Q_EMIT unloaded();
    }
    e->accept();
}

} // namespace tellaro
