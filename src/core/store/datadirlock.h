#pragma once

#include <QString>

namespace tellaro {

// The one writer's hold on a calendar's data directory. The lock is a file
// inside the directory itself (".tellaro.lock"), so every process of every
// session (cron, ssh, sudo, another desktop) sees the same one, whatever its
// runtime directory. It is held through kernel file locks, which end with the
// process: a lock left by a process that died is simply free again.
//
// Two roles share it:
// - Calendar: the calendar window holds the directory for as long as it has
//   it open. acquire() fails at once when another running calendar holds it,
//   and waits a bounded time while a Writer finishes its change.
// - Writer: a tellaro-cli command that changes data holds it for the whole of
//   its read, change and save. acquire() fails at once while a calendar holds
//   the directory, and waits a bounded time for another Writer.
// Readers never take the lock.
class DataDirLock
{
public:
    enum class Role { Calendar, Writer };
    // Why acquire() failed.
    enum class Failure { None, HeldByCalendar, Busy, CannotCreate };

    explicit DataDirLock(const QString &dataDir, Role role = Role::Calendar);
    ~DataDirLock();
    DataDirLock(const DataDirLock &) = delete;
    DataDirLock &operator=(const DataDirLock &) = delete;

    // Takes the lock, waiting at most waitMs while another Writer holds it
    // (default: a few seconds). False, with failure() and errorText() set,
    // when a calendar holds it, the wait ran out, or the lock file cannot be
    // opened (an unwritable directory, a lock file that is a link).
    bool acquire();
    bool acquire(int waitMs);
    void release();
    bool isLocked() const;

    Failure failure() const { return m_failure; }
    // The reason of the last failed acquire(), in words, naming the directory.
    QString errorText() const { return m_errorText; }

    // True when a process (this one included) holds the lock of dataDir as a
    // calendar or a writer.
    static bool isHeld(const QString &dataDir);
    // True when a running calendar holds (or is taking) dataDir.
    static bool isHeldByCalendar(const QString &dataDir);
    // The lock file's path for dataDir.
    static QString lockPath(const QString &dataDir);

private:
    QString m_dir;
    Role m_role;
    int m_fd = -1;
    Failure m_failure = Failure::None;
    QString m_errorText;
};

} // namespace tellaro
