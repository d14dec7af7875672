/*
 * Keeps a second copy from running by means of a lock file in the user's runtime directory, or the
 * temporary directory when there is none.
 */
#include "core/platform/singleinstance.h"

#include <QDir>
#include <QStandardPaths>

namespace tellaro {

SingleInstance::SingleInstance(const QString &name)
{
    QString dir = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (dir.isEmpty())
        dir = QDir::tempPath();
    m_path = dir + QLatin1Char('/') + name + QStringLiteral(".lock");
}

bool SingleInstance::tryAcquire()
{
    m_lock = std::make_unique<QLockFile>(m_path);
    // Zero turns off expiry by age; otherwise a long-running holder could lose its lock.
    m_lock->setStaleLockTime(0);
    return m_lock->tryLock(0);
}

QString SingleInstance::lockPath() const
{
    return m_path;
}

} // namespace tellaro
