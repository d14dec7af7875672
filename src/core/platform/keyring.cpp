#include "core/platform/keyring.h"

#include <QDir>
#include <QEventLoop>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QTimer>

#include <qt6keychain/keychain.h>

#include <atomic>
#include <memory>

Q_LOGGING_CATEGORY(lcKeyring, "tellaro.platform.keyring")

namespace tellaro {

namespace {

const QLatin1String kService("Norvale Software Tellaro");
constexpr int kTimeoutMs = 15000;

// What this session learnt of the service.
std::atomic_bool g_declined{false};
std::atomic_bool g_answered{false};

// What a job finished with; shared, as a job that outlives the wait (time
// out) still reports into it before it deletes itself.
struct JobOutcome
{
    bool finished = false;
    QKeychain::Error error = QKeychain::NoError;
    QString errorText;
    QString text;
};

// The one place that waits for the service: QtKeychain answers through a
// signal, and callers (settings load and save) need the answer now. The job
// is started on the heap and deletes itself when done, so giving up on a
// service that does not answer never destroys a job still in flight.
// The service names no file, so its sentence is what failed.
Keyring::Result failed(Keyring::Result result, const QString &what, FileError *error)
{
    Fail(error, FileError::make(FileError::Failed, what, QString()));
    return result;
}

Keyring::Result runJob(QKeychain::Job *job, QString *text, FileError *error)
{
    auto outcome = std::make_shared<JobOutcome>();
    job->setAutoDelete(true);
    QEventLoop loop;
    QObject::connect(job, &QKeychain::Job::finished, &loop, [outcome, &loop](QKeychain::Job *j) {
        outcome->finished = true;
        outcome->error = j->error();
        outcome->errorText = j->errorString();
        if (auto *read = qobject_cast<QKeychain::ReadPasswordJob *>(j))
            outcome->text = read->textData();
        loop.quit();
    });
    QTimer::singleShot(kTimeoutMs, &loop, &QEventLoop::quit);
    job->start();
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    if (!outcome->finished) {
        g_declined = true;
        return failed(Keyring::Result::Failed,
                      QStringLiteral("The desktop's keyring did not answer."), error);
    }
    if (text)
        *text = outcome->text;
    switch (outcome->error) {
    case QKeychain::NoError:
        g_answered = true;
        return Keyring::Result::Ok;
    case QKeychain::EntryNotFound:
        g_answered = true;
        return Keyring::Result::NotFound;
    case QKeychain::NoBackendAvailable:
        return failed(Keyring::Result::NoService, outcome->errorText, error);
    default:
        // Cancelled or refused: asking again would only show the same question.
        g_declined = true;
        qCWarning(lcKeyring) << outcome->errorText;
        return failed(Keyring::Result::Failed,
                      QStringLiteral("The desktop's keyring failed: %1").arg(outcome->errorText),
                      error);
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

bool Keyring::declinedThisSession()
{
    return g_declined;
}

bool Keyring::answeredThisSession()
{
    return g_answered;
}

void Keyring::declineForSession()
{
    g_declined = true;
}

void Keyring::resetSession()
{
    g_declined = false;
    g_answered = false;
}

Keyring::Result Keyring::write(const QString &key, const QString &secret, FileError *error)
{
    if (!sessionBusPresent())
        return Result::NoService;
    if (g_declined)
        return Result::Declined;
    auto *job = new QKeychain::WritePasswordJob(kService);
    job->setKey(key);
    job->setTextData(secret);
    return runJob(job, nullptr, error);
}

Keyring::Result Keyring::read(const QString &key, QString *secret, FileError *error)
{
    secret->clear();
    if (!sessionBusPresent())
        return Result::NoService;
    if (g_declined)
        return Result::Declined;
    auto *job = new QKeychain::ReadPasswordJob(kService);
    job->setKey(key);
    return runJob(job, secret, error);
}

Keyring::Result Keyring::remove(const QString &key, FileError *error)
{
    if (!sessionBusPresent())
        return Result::NoService;
    if (g_declined)
        return Result::Declined;
    auto *job = new QKeychain::DeletePasswordJob(kService);
    job->setKey(key);
    const Result r = runJob(job, nullptr, error);
    return r == Result::NotFound ? Result::Ok : r;
}

} // namespace tellaro
