/*
 * Counts each dated step, but formats its date only when the throttle lets the text through.
 */
#include "core/operations/tldprogress_p.h"

#include "core/operations/tldformat.h"

namespace tellaro {

void TldProgress::step(const QString &prefix, const QDate &date)
{
    ++m_done;
    if (!m_control.stepDue())
        return;
    m_text = prefix + FormatExchangeDate(date);
    pass(m_text);
}

} // namespace tellaro
