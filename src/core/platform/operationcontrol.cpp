#include "core/platform/operationcontrol.h"

namespace tellaro {

OperationControl::OperationControl()
    : m_cancelled(std::make_shared<std::atomic_bool>(false))
{
}

OperationControl::OperationControl(Reporter reporter)
    : m_reporter(std::move(reporter))
    , m_cancelled(std::make_shared<std::atomic_bool>(false))
{
}

void OperationControl::report(const QString &status, qint64 done, qint64 total) const
{
    if (m_reporter)
        m_reporter(OperationProgress{status, done, total});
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
