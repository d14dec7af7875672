#include "core/store/datadirlock.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QLockFile>
#include <QStandardPaths>

namespace tellaro {

namespace {

QString CanonicalDir(const QString &dataDir)
{
    const QFileInfo info(dataDir);
    const QString canonical = info.canonicalFilePath();
    QString dir = canonical.isEmpty() ? QDir::cleanPath(info.absoluteFilePath()) : canonical;
    if (!dir.endsWith(QLatin1Char('/')))
        dir += QLatin1Char('/');
    return dir;
}

} // namespace

QString DataDirLock::lockPath(const QString &dataDir)
{
    QString runtime = QStandardPaths::writableLocation(QStandardPaths::RuntimeLocation);
    if (runtime.isEmpty())
        runtime = QDir::tempPath();
    const QByteArray hash =
        QCryptographicHash::hash(CanonicalDir(dataDir).toUtf8(), QCryptographicHash::Sha256)
            .toHex();
    return runtime + QStringLiteral("/tellaro-data-") + QString::fromLatin1(hash.left(32)) +
           QStringLiteral(".lock");
}

DataDirLock::DataDirLock(const QString &dataDir)
    : m_path(lockPath(dataDir))
{}

DataDirLock::~DataDirLock() = default;

bool DataDirLock::acquire()
{
    if (isLocked())
        return true;
    m_lock = std::make_unique<QLockFile>(m_path);
    m_lock->setStaleLockTime(0);
    if (m_lock->tryLock(0))
        return true;
    m_lock.reset();
    return false;
}

void DataDirLock::release()
{
    m_lock.reset();
}

bool DataDirLock::isLocked() const
{
    return m_lock && m_lock->isLocked();
}

bool DataDirLock::isHeld(const QString &dataDir)
{
    QLockFile probe(lockPath(dataDir));
    probe.setStaleLockTime(0);
    if (probe.tryLock(0)) {
        probe.unlock();
        return false;
    }
    return probe.error() == QLockFile::LockFailedError;
}

} // namespace tellaro
