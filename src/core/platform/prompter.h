#pragma once

#include <QString>
#include <QStringList>

namespace tellaro {

enum class PromptIcon { None, Information, Warning, Critical, Question };

// What kind of box the request stands for: the system's message box, the
// program's own yes/no box, or its merge/replace box with "Stop Bugging Me!".
enum class PromptKind { SystemBox, OwnYesNo, OwnExistingData };

struct PromptRequest
{
    PromptKind kind = PromptKind::SystemBox;
    QString title;
    QString text;
    PromptIcon icon = PromptIcon::None;
    QStringList buttons;     // captions, left to right; empty means one "OK"
    int defaultButton = 0;   // index into buttons
    int escapeButton = -1;   // index answered by Esc or the close box; -1: the last button
    QString checkBoxText;    // shown as a check box when not empty
    bool plainText = false;  // the program's own boxes: text in a plain, not bold, font
};

struct PromptResult
{
    int button = 0;          // index of the button chosen
    bool checked = false;    // state of the check box
};

// Every message and question the program shows goes through here, so tests can
// script the answers. instance() is null until the program or a test sets one;
// the free functions below then answer as if the default button was chosen.
class Prompter
{
public:
    virtual ~Prompter();
    virtual PromptResult prompt(const PromptRequest &request) = 0;

    static Prompter *instance();
    static void setInstance(Prompter *prompter);
};

// A plain message with one OK button.
void ShowMessage(const QString &text, const QString &title = QString(),
                 PromptIcon icon = PromptIcon::None);
// A system Yes/No question; No is the default unless yesIsDefault. True for Yes.
bool AskSystemYesNo(const QString &text, const QString &title = QString(),
                    bool yesIsDefault = false, PromptIcon icon = PromptIcon::Question);
// Runs a request through the installed prompter (or answers with its default).
PromptResult Prompt(const PromptRequest &request);

} // namespace tellaro
