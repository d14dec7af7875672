#pragma once

#include "core/platform/prompter.h"

#include <QList>
#include <QStringList>

namespace tellaro::test {

// Answers every box with the next scripted button (the default, or with
// declineUnscripted the escape button, when none is left) and remembers what
// was asked; installed while it lives. With questionsOnly, boxes of one button
// (messages) take no scripted answer.
class ScriptedPrompter : public Prompter
{
public:
    ScriptedPrompter() { Prompter::setInstance(this); }
    ~ScriptedPrompter() override { Prompter::setInstance(nullptr); }

    PromptResult prompt(const PromptRequest &request) override
    {
        asked.append(request);
        PromptResult r;
        if (questionsOnly && request.buttons.size() <= 1)
            r.button = request.defaultButton;
        else if (!answers.isEmpty())
            r.button = answers.takeFirst();
        else if (declineUnscripted)
            r.button = qMax(0, request.escapeButton >= 0 ? request.escapeButton
                                                         : int(request.buttons.size()) - 1);
        else
            r.button = request.defaultButton;
        r.checked = !ticks.isEmpty() && ticks.takeFirst();
        return r;
    }
    // Scripts the next answer: a button and whether the box's check box is ticked.
    void answer(int button, bool checked = false)
    {
        answers.append(button);
        ticks.append(checked);
    }
    // Forgets what was asked and what was scripted.
    void clear()
    {
        asked.clear();
        answers.clear();
        ticks.clear();
    }
    QStringList texts() const
    {
        QStringList out;
        for (const PromptRequest &r : asked)
            out << r.text;
        return out;
    }
    // Each box as "title|text", in the order asked.
    QStringList boxes() const
    {
        QStringList out;
        for (const PromptRequest &r : asked)
            out << r.title + QLatin1Char('|') + r.text;
        return out;
    }
    QStringList titles() const
    {
        QStringList out;
        for (const PromptRequest &r : asked)
            out << r.title;
        return out;
    }

    QList<PromptRequest> asked;
    QList<int> answers;
    QList<bool> ticks;
    bool declineUnscripted = false;
    bool questionsOnly = false;
};

} // namespace tellaro::test
