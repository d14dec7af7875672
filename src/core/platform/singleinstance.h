#pragma once

#include <QLockFile>
#include <memory>

namespace tellaro {

// Holds the per-user lock that makes the calendar run once. tryAcquire() is
// false when another live process holds it; a stale lock of a crashed process
// is taken over.
class SingleInstance
{
public:
    explicit SingleInstance(const QString &name = QStringLiteral("tellaro32"));
    bool tryAcquire();
    QString lockPath() const;

private:
    QString m_path;
    std::unique_ptr<QLockFile> m_lock;
};

} // namespace tellaro
