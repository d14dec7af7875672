#include "core/platform/operationcontrol.h"

#include <ctime>

namespace tellaro {

namespace {

// Read for every step: the coarse clock costs a fraction of the precise one,
// and its few milliseconds of grain do not matter at this interval.
qint64 CoarseMsecs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

constexpr qint64 kNeverReported = -1'000'000;

} // namespace

OperationControl::OperationControl()
    : m_cancelled(std::make_shared<std::atomic_bool>(false))
    , m_reportedAt(std::make_shared<std::atomic<qint64>>(kNeverReported))
{}

OperationControl::OperationControl(Reporter reporter)
    : m_reporter(std::move(reporter))
    , m_cancelled(std::make_shared<std::atomic_bool>(false))
    , m_reportedAt(std::make_shared<std::atomic<qint64>>(kNeverReported))
{}

void OperationControl::report(const QString &status, qint64 done, qint64 total) const
{
    m_reportedAt->store(CoarseMsecs());
    if (m_reporter)
        m_reporter(OperationProgress{status, done, total});
}

bool OperationControl::stepDue() const
{
    return CoarseMsecs() - m_reportedAt->load() >= ReportInterval;
}

void OperationControl::step(const QString &status, qint64 done, qint64 total) const
{
    if (stepDue() || (total > 0 && done >= total))
        report(status, done, total);
}

bool OperationControl::isCancelled() const
{
    return m_cancelled->load();
}

void OperationControl::cancel() const
{
    m_cancelled->store(true);
}

const std::atomic_bool *OperationControl::cancelFlag() const
{
    return m_cancelled.get();
}

} // namespace tellaro
