/*
 * Runs work on a thread pool through QtConcurrent and brings progress, questions and the end of
 * the run back to the runner's own thread. start() sets m_running and raises g_running; the
 * watcher's finished handler undoes both, works out the result and emits finished() and then
 * ended(). That handler needs event processing, so runToEnd() and waitForFinished() provide it
 * while they wait. cancel() sets a mark the work has to look for itself.
 */
#include "ui/widgets/operationrunner.h"

#include <QMetaObject>
#include <QMutex>
#include <QPointer>
#include <QThread>
#include <QWaitCondition>
#include <QtConcurrent>

namespace tellaro {

namespace {
int g_running = 0; // runners of the process that run now (GUI thread only)
}

bool OperationRunner::anyRunning()
{
    return g_running > 0;
}

OperationRunner::OperationRunner(QObject *parent)
    : QObject(parent)
{
    qRegisterMetaType<tellaro::OperationProgress>();
    qRegisterMetaType<tellaro::OperationResult>();
    connect(&m_watcher, &QFutureWatcher<bool>::finished, this, [this] {
        // The run's state, m_result included, is cleared before the signals go out, so that a slot
        // may start the next run at once.
        m_running = false;
        --g_running;
        const bool succeeded = !m_watcher.future().isCanceled() && m_watcher.result();
        const bool cancelled = m_control.isCancelled();
        OperationResult result;
        if (m_result && m_result->has_value()) {
            result = **m_result;
        } else {
            result.outcome = succeeded   ? OperationResult::Outcome::Done
                             : cancelled ? OperationResult::Outcome::Stopped
                                         : OperationResult::Outcome::Failed;
        }
        if (cancelled && result.outcome == OperationResult::Outcome::Done && !succeeded)
            result.outcome = OperationResult::Outcome::Stopped;
        m_result.reset();
        Q_EMIT finished(succeeded, cancelled);
        Q_EMIT ended(result);
    });
}

OperationRunner::~OperationRunner()
{
    if (m_running) {
        // The handler that lowers g_running is cut off below, so it is done here. Cancelling
        // before the wait also lets work waiting in askOnGuiThread() return with its fallback.
        --g_running;
        m_control.cancel();
        m_watcher.disconnect(this);
        m_watcher.waitForFinished();
    }
}

bool OperationRunner::start(Work work)
{
    if (m_running)
        return false;
    QPointer<OperationRunner> self(this);
    // A fresh control per run: a stop mark left from the last run must not end this one.
    m_control = OperationControl([self](const OperationProgress &p) {
        // Progress is reported from the worker thread; queuing it makes progressed() go out on the
        // runner's thread.
        QMetaObject::invokeMethod(
            self.data(),
            [self, p] {
                if (self)
                    Q_EMIT self->progressed(p);
            },
            Qt::QueuedConnection);
    });
    m_running = true;
    ++g_running;
    const OperationControl control = m_control;
    m_watcher.setFuture(
        QtConcurrent::run([work = std::move(work), control] { return work(control); }));
    Q_EMIT started();
    return true;
}

bool OperationRunner::start(ResultWork work)
{
    if (m_running)
        return false;
    // The worker writes its result here, and the finished handler reads it through m_result once
    // the work has ended.
    auto slot = std::make_shared<std::optional<OperationResult>>();
    const bool started = start([work = std::move(work), slot](const OperationControl &control) {
        *slot = work(control);
        return (*slot)->succeeded();
    });
    m_result = slot;
    return started;
}

bool OperationRunner::runToEnd(ResultWork work)
{
    QEventLoop loop;
    // When start() refuses, this connection goes with loop as the function returns.
    connect(this, &OperationRunner::finished, &loop, &QEventLoop::quit, Qt::SingleShotConnection);
    if (!start(std::move(work)))
        return false;
    loop.exec(QEventLoop::ExcludeUserInputEvents);
    return true;
}

int OperationRunner::askOnGuiThread(const OperationControl &control, std::function<int()> question,
                                    int fallback)
{
    // Waiting on the GUI thread would block the very thread that has to answer.
    if (QThread::currentThread() == thread())
        return question();
    struct Answer
    {
        QMutex mutex;
        QWaitCondition given;
        bool done = false;
        int value = 0;
    };
    // Shared, because the question may still be answered after the worker has left with the
    // fallback.
    const auto answer = std::make_shared<Answer>();
    QMetaObject::invokeMethod(
        this,
        [answer, question = std::move(question)] {
            // Asked without the lock, so the worker can still notice a cancel while a box is open.
            const int value = question();
            QMutexLocker lock(&answer->mutex);
            answer->value = value;
            answer->done = true;
            answer->given.wakeAll();
        },
        Qt::QueuedConnection);
    QMutexLocker lock(&answer->mutex);
    while (!answer->done) {
        if (control.isCancelled())
            return fallback;
        // cancel() does not wake this wait; the limit of 50 ms makes the loop look at the mark
        // again.
        answer->given.wait(&answer->mutex, 50);
    }
    return answer->value;
}

bool OperationRunner::isRunning() const
{
    return m_running;
}

void OperationRunner::waitForFinished()
{
    if (!m_running)
        return;
    m_watcher.waitForFinished();
    // The watcher's finished signal is queued to this thread; deliver it now.
    while (m_running)
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
}

void OperationRunner::cancel()
{
    if (m_running)
        m_control.cancel();
}

} // namespace tellaro
