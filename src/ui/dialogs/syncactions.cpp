/*
 * Runs CalDAV passes for one calendar window, whether asked for by hand, by the timer, at start-up
 * or at exit. Each goes through runPass(), which loads the account, has the calendar saved and
 * hands the network work to m_runner. The runner's finished signal then leads to finished(), which
 * ends the read-only state, takes in what the pass changed and announces the outcome. The shared
 * string m_summary carries the result text from the pass to finished().
 */
#include "ui/dialogs/syncactions.h"

#include "core/operations/caldavsync.h"
#include "core/platform/clock.h"
#include "core/platform/prompter.h"
#include "core/settings/settings.h"
#include "core/store/calendarstore.h"
#include "core/store/outsidechangetext.h"
#include "ui/calendar/calendarwindow.h"
#include "ui/dialogs/syncwindow.h"
#include "ui/widgets/calendarsavefirst.h"
#include "ui/widgets/operationprogressview.h"
#include "ui/widgets/statustext.h"

namespace tellaro {

SyncActions::SyncActions(CalendarWindow *window)
    : QObject(window)
    , m_window(window)
{
    connect(&m_runner, &OperationRunner::finished, this, &SyncActions::finished);
    connect(&m_timer, &QTimer::timeout, this, [this] { runPass(false); });
}

// Made on first use and again after it was closed: WA_DeleteOnClose destroys the window, and the
// QPointer m_dialog then turns null by itself.
SyncWindow *SyncActions::window()
{
    if (!m_dialog && m_window) {
        m_dialog = new SyncWindow(m_window->store().dataDir(), &m_runner, m_window);
        m_dialog->setAttribute(Qt::WA_DeleteOnClose);
        connect(m_dialog, &SyncWindow::synchroniseRequested, this, [this] { runPass(true); });
    }
    return m_dialog;
}

void SyncActions::synchronise()
{
    if (SyncWindow *w = window()) {
        w->show();
        w->raise();
        w->activateWindow();
    }
    runPass(true);
}

// With a pass already running, or the calendar window gone, this returns false without any
// message.
bool SyncActions::runPass(bool byHand)
{
    if (!m_window || m_runner.isRunning())
        return false;
    CalendarStore *store = &m_window->store();
    const QString dataDir = store->dataDir();
    SyncAccount account;
    FileError error;
    if (!LoadSyncAccount(dataDir, &account, &error)) {
        // No account and no error is the normal state of a calendar that does not synchronise, so
        // passes not started by hand stay silent about it. An error from reading the account is
        // reported either way.
        if (byHand || !error.isNull()) {
            m_last = error.isNull() ? tr("No CalDAV server is set up for this calendar "
                                         "(File > Synchronise).")
                                    : error.text();
            SetStatusText(m_last);
            if (m_dialog)
                m_dialog->progress()->setStatusText(m_last);
            Q_EMIT passFinished(false, m_last);
        }
        return false;
    }
    QDate from, to;
    SyncRange(AppSettings(), Clock::instance()->today(), &from, &to);
    // The work takes its own copies of the settings, account and range, so changes made in the
    // program meanwhile do not reach it. Only the summary is shared, by a shared pointer that
    // keeps the string alive as long as either side holds it.
    const Settings settings = AppSettings();
    auto summary = m_summary;
    CalendarSaveTexts texts;
    texts.readOnly = tr("This calendar is open read-only, so it is not synchronised.");
    texts.failed = tr("The calendar could not be saved before synchronising: %1");
    texts.title = tr("Synchronise");
    return SaveCalendarThenRun(
        store, &m_runner, texts,
        [dataDir, account, from, to, settings, summary](const OperationControl &control) {
            const SyncResult r = SyncCalendar(dataDir, account, from, to, settings, control);
            *summary = r.text();
            return r.succeeded();
        },
        [store] {
            // What the pass writes must not be saved over from memory.
            store->setReadOnly(tr("The calendar is being synchronised; try again in a moment."));
        });
}

void SyncActions::finished(bool succeeded, bool cancelled)
{
    if (!m_window)
        return;
    CalendarStore &store = m_window->store();
    store.setReadOnly(QString());
    // An edit made during the pass could not be saved: it joins what the
    // pass wrote rather than being dropped by a reload.
    const CalendarStore::OutsideChange change = store.followOutsideChanges();
    if (!change.keptBoth.isEmpty())
        ShowMessage(OutsideKeptBothText(change, tr("the synchronisation")),
                    AppSettings().display.calendarTitle, PromptIcon::Information);
    // The result says itself when the pass was stopped ("Stopped after 3 of 9 steps").
    m_last = !m_summary->isEmpty() ? *m_summary : cancelled ? tr("Stopped") : tr("Failed");
    SetStatusText(m_last);
    if (m_dialog)
        m_dialog->progress()->setStatusText(m_last);
    Q_EMIT passFinished(succeeded, m_last);
}

void SyncActions::atStartUp()
{
    const int minutes = AppSettings().exchange.syncEveryMinutes;
    // Zero or less leaves the timer off; 15 minutes gives an interval of 900000 ms.
    if (minutes > 0) {
        m_timer.setInterval(minutes * 60000);
        m_timer.start();
    }
    runPass(false);
}

// The timer stops first so that it cannot start another pass. A pass still running began from an
// earlier save, so it is waited for and a last one follows; runPass() would refuse to start while
// the runner is busy.
void SyncActions::atExit()
{
    m_timer.stop();
    if (m_runner.isRunning())
        m_runner.waitForFinished();
    if (runPass(false))
        m_runner.waitForFinished();
}

} // namespace tellaro
