#pragma once

#include <QFileSystemWatcher>
#include <QObject>
#include <QPointer>
#include <QTimer>

namespace tellaro {

class CalendarWindow;

// Notices files of the calendar's data directory that another program changes
// while the window is open (a restore from a backup, a sync tool, another
// machine writing a shared folder) and has the store follow them
// (CalendarStore::followOutsideChanges): the window shows the file's content,
// and where it held unsaved changes of that file it keeps both and says so.
// The calendar's own writes leave the files as the store knows them, so they
// change nothing. Watches the directory (a file replaced by a rename is a new
// file) and looks once the changes have settled; stops when the window closes.
class FileWatcher : public QObject
{
    Q_OBJECT
public:
    explicit FileWatcher(CalendarWindow *window);

private:
    void look();
    // Watches the loaded year's and month's files too (written in place,
    // they leave the directory as it was).
    void rewatch();

    QPointer<CalendarWindow> m_window;
    QFileSystemWatcher m_watcher;
    QTimer m_settle;
};

} // namespace tellaro
