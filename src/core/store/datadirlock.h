#pragma once

#include <QString>

#include <memory>

class QLockFile;

namespace tellaro {

// The calendar's hold on its open data directory: a lock file in the runtime
// directory named after a hash of the directory's canonical path, so
// tellaro-cli can refuse to write files that the running calendar would later
// overwrite from memory. A lock left by a process that died is taken over.
class DataDirLock
{
public:
    explicit DataDirLock(const QString &dataDir);
    ~DataDirLock();

    // Takes the lock; false when another live process holds it.
    bool acquire();
    void release();
    bool isLocked() const;

    // True when a live process (this one included) holds the lock of dataDir.
    static bool isHeld(const QString &dataDir);
    // The lock file's path for dataDir.
    static QString lockPath(const QString &dataDir);

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace tellaro
