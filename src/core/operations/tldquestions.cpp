/*
 * Holds the out-of-line destructor of the interface through which operations ask.
 */
#include "core/operations/tldquestions.h"

namespace tellaro {

TldQuestions::~TldQuestions() = default;

} // namespace tellaro
