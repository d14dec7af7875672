#pragma once

#include "core/settings/helppages.h"

#include <QString>

namespace tellaro {

// The tip of the day: fifteen built-in hints, numbered 1 to 15, each with the
// help topic that explains it more.
inline constexpr int TipCount = 15;

// The text of tip n (its paragraphs separated by an empty line, CR LF
// twice); empty for a number outside 1..15.
QString TipText(int number);
// The help topic of tip n; the overview for a number outside 1..15.
HelpTopic TipHelpTopic(int number);
// The tip after n: n + 1, and after 15 (or any number outside 1..14) tip 1.
int NextTipNumber(int number);

} // namespace tellaro
