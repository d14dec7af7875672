#pragma once

#include <QString>

namespace tellaro {

// The number a typed text starts with, as the number boxes read it ("1.5in"
// is 1.5, " 2.5K" is 2.5, "abc" and "" are 0).
double LeadingNumber(const QString &text);

} // namespace tellaro
