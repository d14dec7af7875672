#include "core/platform/keyring.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <memory>

Q_LOGGING_CATEGORY(lcKeyring, "tellaro.platform.keyring")

namespace tellaro {

namespace {

const QLatin1String kService("Norvale Software Tellaro");
constexpr int kTimeoutMs = 15000;

// The one place that waits for the service: QtKeychain answers through a
// signal, and callers (settings load and save) need the answer now.
Keyring::Result runJob(QKeychain::Job &job, QString *error)
{
    job.setAutoDelete(false);
    QEventLoop loop;
    QTimer timeout;
    timeout.setSingleShot(true);
    bool timedOut = false;
    QObject::connect(&job, &QKeychain::Job::finished, &loop, &QEventLoop::quit);
    QObject::connect(&timeout, &QTimer::timeout, &loop, [&] {
        timedOut = true;
        loop.quit();
    });
    timeout.start(kTimeoutMs);
    job.start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (timedOut) {
        if (error)
            *error = QStringLiteral("The desktop's keyring did not answer.");
        return Keyring::Result::Failed;
    }
    switch (job.error()) {
    case QKeychain::NoError:
        return Keyring::Result::Ok;
    case QKeychain::EntryNotFound:
        return Keyring::Result::NotFound;
    case QKeychain::NoBackendAvailable:
        if (error)
            *error = job.errorString();
        return Keyring::Result::NoService;
    default:
        if (error)
            *error = QStringLiteral("The desktop's keyring failed: %1").arg(job.errorString());
        qCWarning(lcKeyring) << job.errorString();
        return Keyring::Result::Failed;
    }
}

} // namespace

bool Keyring::sessionBusPresent()
{
    if (!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"))
        return true;
    const QString runtime = qEnvironmentVariable("XDG_RUNTIME_DIR");
    return !runtime.isEmpty() && QFileInfo(runtime + QStringLiteral("/bus")).exists();
}

Keyring::Result Keyring::write(const QString &key, const QString &secret, QString *error)
{
    if (!sessionBusPresent())
        return Result::NoService;
    QKeychain::WritePasswordJob job(kService);
    job.setKey(key);
    job.setTextData(secret);
    return runJob(job, error);
}

Keyring::Result Keyring::read(const QString &key, QString *secret, QString *error)
{
    secret->clear();
    if (!sessionBusPresent())
        return Result::NoService;
    QKeychain::ReadPasswordJob job(kService);
    job.setKey(key);
    const Result r = runJob(job, error);
    if (r == Result::Ok)
        *secret = job.textData();
    return r;
}

Keyring::Result Keyring::remove(const QString &key, QString *error)
{
    if (!sessionBusPresent())
        return Result::NoService;
    QKeychain::DeletePasswordJob job(kService);
    job.setKey(key);
    const Result r = runJob(job, error);
    return r == Result::NotFound ? Result::Ok : r;
}

} // namespace tellaro
