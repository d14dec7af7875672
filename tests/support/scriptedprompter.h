#pragma once

#include "core/platform/prompter.h"

#include <QList>
#include <QStringList>

namespace tellaro::test {

// Answers every box with the next scripted button (the default when none is
// left) and remembers what was asked; installed while it lives.
class ScriptedPrompter : public Prompter
{
public:
    ScriptedPrompter() { Prompter::setInstance(this); }
    ~ScriptedPrompter() override { Prompter::setInstance(nullptr); }

    PromptResult prompt(const PromptRequest &request) override
    {
        asked.append(request);
        PromptResult r;
        r.button = answers.isEmpty() ? request.defaultButton : answers.takeFirst();
        r.checked = !ticks.isEmpty() && ticks.takeFirst();
        return r;
    }
    // Scripts the next answer: a button and whether the box's check box is ticked.
    void answer(int button, bool checked = false)
    {
        answers.append(button);
        ticks.append(checked);
    }
    QStringList texts() const
    {
        QStringList out;
        for (const PromptRequest &r : asked)
            out << r.text;
        return out;
    }

    QList<PromptRequest> asked;
    QList<int> answers;
    QList<bool> ticks;
};

} // namespace tellaro::test
