#pragma once

#include "platform/prompter.h"

namespace tellaro {

// Shows the program's own question boxes (the yes/no box and the
// merge/replace box) for a request of that kind and returns the answer.
PromptResult ShowOwnBox(const PromptRequest &request);

} // namespace tellaro
