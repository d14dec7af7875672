/*
 * Routes messages and questions to one installed prompter. The helpers build a request and hand it
 * to Prompt(), which asks the prompter or, with none installed, answers with the default button.
 */
#include "core/platform/prompter.h"

#include <QCoreApplication>

namespace tellaro {

namespace {
// Not owned: the installer keeps the object alive and must set null or another prompter before
// destroying it.
Prompter *g_prompter = nullptr;
}

Prompter::~Prompter() = default;

Prompter *Prompter::instance()
{
    return g_prompter;
}

void Prompter::setInstance(Prompter *prompter)
{
    g_prompter = prompter;
}

PromptResult Prompt(const PromptRequest &request)
{
    if (g_prompter)
        return g_prompter->prompt(request);
    PromptResult r;
    // The check box counts as not ticked here.
    r.button = request.defaultButton;
    return r;
}

void ShowMessage(const QString &text, const QString &title, PromptIcon icon)
{
    PromptRequest r;
    r.text = text;
    r.title = title.isEmpty() ? QCoreApplication::applicationName() : title;
    r.icon = icon;
    r.buttons = {QCoreApplication::translate("Prompter", "OK")};
    Prompt(r);
}

bool AskSystemYesNo(const QString &text, const QString &title, bool yesIsDefault, PromptIcon icon)
{
    PromptRequest r;
    r.text = text;
    r.title = title.isEmpty() ? QCoreApplication::applicationName() : title;
    r.icon = icon;
    r.buttons = {QCoreApplication::translate("Prompter", "&Yes"),
                 QCoreApplication::translate("Prompter", "&No")};
    r.defaultButton = yesIsDefault ? 0 : 1;
    // Esc and the close box mean No even when Yes is the default.
    r.escapeButton = 1;
    return Prompt(r).button == 0;
}

} // namespace tellaro
