/*
 * Reads a number off the front of a text and ignores whatever follows it.
 */
#include "core/platform/leadingnumber.h"

#include <QRegularExpression>

namespace tellaro {

double LeadingNumber(const QString &text)
{
    // Exponents are not matched, so "1e3" gives 1.
    static const QRegularExpression number(QStringLiteral("^\\s*[-+]?(\\d+\\.?\\d*|\\.\\d+)"));
    const QRegularExpressionMatch m = number.match(text);
    return m.hasMatch() ? m.captured(0).trimmed().toDouble() : 0.0;
}

} // namespace tellaro
