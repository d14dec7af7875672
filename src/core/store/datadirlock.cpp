#include "core/store/datadirlock.h"

#include "core/platform/textpaths.h"

#include <QCoreApplication>
#include <QDeadlineTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QThread>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tellaro {

namespace {

// Open-file-description locks on two bytes of the lock file: they conflict
// between any two opens (also within one process), and the kernel drops them
// when the holder's file is closed or the process ends.
constexpr off_t kWriterByte = 0;   // held by whoever may write the data files
constexpr off_t kCalendarByte = 1; // held by a calendar for as long as it is open

constexpr int kDefaultWaitMs = 10000;

QString tr(const char *text)
{
    return QCoreApplication::translate("tellaro::DataDirLock", text);
}

struct flock byteLock(short type, off_t byte)
{
    struct flock fl;
    std::memset(&fl, 0, sizeof fl);
    fl.l_type = type;
    fl.l_whence = SEEK_SET;
    fl.l_start = byte;
    fl.l_len = 1;
    return fl;
}

// True when the byte was locked; false when another holds it. Other errors
// count as held, so nobody writes on a lock that could not be checked.
bool tryLockByte(int fd, off_t byte)
{
    struct flock fl = byteLock(F_WRLCK, byte);
    return ::fcntl(fd, F_OFD_SETLK, &fl) == 0;
}

bool byteHeldByOther(int fd, off_t byte)
{
    struct flock fl = byteLock(F_WRLCK, byte);
    if (::fcntl(fd, F_OFD_GETLK, &fl) != 0)
        return true;
    return fl.l_type != F_UNLCK;
}

int openLockFile(const QString &path, int flags)
{
    const QByteArray name = QFile::encodeName(path);
    int fd;
    do {
        // A lock file that is a link could point anywhere: refused.
        fd = ::open(name.constData(), flags | O_CLOEXEC | O_NOFOLLOW, 0600);
    } while (fd < 0 && errno == EINTR);
    return fd;
}

void pause()
{
    QThread::usleep(2000 + QRandomGenerator::global()->bounded(6000));
}

} // namespace

QString DataDirLock::lockPath(const QString &dataDir)
{
    // No directory is no lock file (never one in the working directory).
    return dataDir.isEmpty() ? QString()
                             : WithTrailingSlash(dataDir) + QStringLiteral(".tellaro.lock");
}

DataDirLock::DataDirLock(const QString &dataDir, Role role)
    : m_dir(WithTrailingSlash(dataDir))
    , m_role(role)
{}

DataDirLock::~DataDirLock()
{
    release();
}

bool DataDirLock::acquire()
{
    return acquire(kDefaultWaitMs);
}

bool DataDirLock::acquire(int waitMs)
{
    if (isLocked())
        return true;
    m_failure = Failure::None;
    m_errorText.clear();
    const QString path = lockPath(m_dir);
    m_fd = openLockFile(path, O_RDWR | O_CREAT);
    if (m_fd < 0) {
        const QString reason = errno == ELOOP ? tr("The lock file is a symbolic link.")
                                              : QString::fromLocal8Bit(std::strerror(errno));
        m_failure = Failure::CannotCreate;
        m_errorText = tr("The calendar's lock file %1 cannot be opened: %2").arg(path, reason);
        return false;
    }
    auto fail = [this](Failure failure, const QString &text) {
        release();
        m_failure = failure;
        m_errorText = text;
        return false;
    };
    if (m_role == Role::Calendar && !tryLockByte(m_fd, kCalendarByte))
        return fail(Failure::HeldByCalendar,
                    tr("The calendar in %1 is open in another running calendar.").arg(m_dir));

    const QDeadlineTimer deadline(waitMs);
    for (;;) {
        // A writer never waits on a calendar: that one keeps the directory
        // until it is closed.
        if (m_role == Role::Writer && byteHeldByOther(m_fd, kCalendarByte))
            return fail(
                Failure::HeldByCalendar,
                tr("the calendar has %1 open; close it before changing its data").arg(m_dir));
        if (tryLockByte(m_fd, kWriterByte))
            return true;
        if (deadline.hasExpired())
            return fail(
                Failure::Busy,
                tr("another program is changing the data in %1; try again later").arg(m_dir));
        pause();
    }
}

void DataDirLock::release()
{
    if (m_fd >= 0) {
        ::close(m_fd); // drops both bytes
        m_fd = -1;
    }
}

bool DataDirLock::isLocked() const
{
    return m_fd >= 0;
}

bool DataDirLock::isHeld(const QString &dataDir)
{
    const int fd = openLockFile(lockPath(dataDir), O_RDONLY);
    if (fd < 0)
        return false;
    const bool held = byteHeldByOther(fd, kWriterByte) || byteHeldByOther(fd, kCalendarByte);
    ::close(fd);
    return held;
}

bool DataDirLock::isHeldByCalendar(const QString &dataDir)
{
    const int fd = openLockFile(lockPath(dataDir), O_RDONLY);
    if (fd < 0)
        return false;
    const bool held = byteHeldByOther(fd, kCalendarByte);
    ::close(fd);
    return held;
}

} // namespace tellaro
