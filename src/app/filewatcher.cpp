/*
 * Turns bursts of file system notices into one delayed look at the calendar's files. When the
 * settle timer runs out, look has the store follow the outside changes, and redraws the window and
 * tells the user only if something was found. rewatch renews the list of watched files after such
 * a look and whenever the store changes, so it matches the loaded year and month.
 */
#include "app/filewatcher.h"

#include "core/platform/prompter.h"
#include "core/settings/settings.h"
#include "core/store/calendarstore.h"
#include "core/store/outsidechangetext.h"
#include "ui/calendar/calendarwindow.h"
#include "ui/widgets/operationrunner.h"
#include "ui/widgets/statustext.h"

#include <QFileInfo>

namespace tellaro {

namespace {
// A sync tool writes in bursts; the look waits until they have settled.
constexpr int kSettleMs = 250;
} // namespace

FileWatcher::FileWatcher(CalendarWindow *window)
    : QObject(window)
    , m_window(window)
{
    m_settle.setSingleShot(true);
    m_settle.setInterval(kSettleMs);
    connect(&m_settle, &QTimer::timeout, this, &FileWatcher::look);
    // Starting a running timer restarts it: notices at 0, 100 and 200 ms give one look at about
    // 450 ms.
    const auto changed = [this] { m_settle.start(); };
    connect(&m_watcher, &QFileSystemWatcher::directoryChanged, this, changed);
    connect(&m_watcher, &QFileSystemWatcher::fileChanged, this, changed);
    m_watcher.addPath(window->store().dataDir());
    rewatch();
    connect(&window->store(), &CalendarStore::changed, this, &FileWatcher::rewatch);
    connect(window, &CalendarWindow::closing, this, [this] {
        m_settle.stop();
        m_watcher.disconnect(this);
    });
}

void FileWatcher::rewatch()
{
    if (!m_window)
        return;
    // Lists files only, so the data directory added in the constructor stays watched.
    const QStringList files = m_watcher.files();
    if (!files.isEmpty())
        m_watcher.removePaths(files);
    const CalendarStore &store = m_window->store();
    for (const QString &path : {store.notesYear().path(), store.scheduleMonth().path()}) {
        // A missing file cannot be watched; the directory watch notices when it is created.
        if (!path.isEmpty() && QFileInfo::exists(path))
            m_watcher.addPath(path);
    }
}

void FileWatcher::look()
{
    if (!m_window)
        return;
    // Work on the files in progress (and the start-up) first ends.
    if (OperationRunner::anyRunning() || !m_window->firstActivationDone()) {
        // Looks again after another settle time, so the notice is kept, not lost.
        m_settle.start();
        return;
    }
    const CalendarStore::OutsideChange found = m_window->store().followOutsideChanges();
    rewatch(); // a file renamed over the old one is another file
    if (!found.any())
        return;
    m_window->applyLook(); // the whole month
    if (!found.reloaded.isEmpty())
        SetStatusText(OutsideReloadedText(found, tr("another program")));
    if (!found.keptBoth.isEmpty())
        ShowMessage(OutsideKeptBothText(found, tr("another program")),
                    AppSettings().display.calendarTitle, PromptIcon::Information);
}

} // namespace tellaro
