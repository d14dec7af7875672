#pragma once

#include "core/platform/prompter.h"

namespace tellaro {

// The real prompter: modal boxes owned by the active window.
class WidgetPrompter final : public Prompter
{
public:
    PromptResult prompt(const PromptRequest &request) override;
};

} // namespace tellaro
