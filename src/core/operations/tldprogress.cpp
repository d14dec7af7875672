#include "core/operations/tldprogress_p.h"

#include "core/operations/tldformat.h"

#include <ctime>

namespace tellaro {

qint64 TldProgress::CoarseMsecs()
{
    timespec now;
    clock_gettime(CLOCK_MONOTONIC_COARSE, &now);
    return qint64(now.tv_sec) * 1000 + now.tv_nsec / 1000000;
}

void TldProgress::step(const QString &prefix, const QDate &date)
{
    ++m_done;
    if (!due())
        return;
    m_text = prefix + FormatExchangeDate(date);
    pass(m_text);
}

} // namespace tellaro
