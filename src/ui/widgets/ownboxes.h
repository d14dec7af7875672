#pragma once

#include "core/platform/prompter.h"

#include <QDialog>

class QCheckBox;
class QLabel;
class QPushButton;

namespace tellaro {

// The program's own two-button question box: a fixed-size window without
// system menu, the bold (unless set plain) word-wrapping question in Label1,
// "&Yes" (Command1_0, default) and "&No" (Command1_1, also Esc and the close
// box). result() is 1 after "&Yes", 0 otherwise.
class YesNoDialog : public QDialog
{
    Q_OBJECT
public:
    explicit YesNoDialog(QWidget *parent = nullptr);

    void setQuestion(const QString &caption, const QString &question, bool bold = true);
    QLabel *label() const { return m_label; }
    QPushButton *button(int index) const;

protected:
    void showEvent(QShowEvent *e) override;

private:
    void layoutBox();

    QLabel *m_label;
    QPushButton *m_buttons[2];
};

// The program's own existing-data box: "&Merge" (Command1_0), "&Replace"
// (Command1_1), "&Cancel" (Command1_2, also Esc and the close box) and the check
// box Check1 "Stop Bugging Me!". answer() is the button pressed: 0 merge,
// 1 replace, 2 cancel (also when closed otherwise).
class MergeReplaceDialog : public QDialog
{
    Q_OBJECT
public:
    explicit MergeReplaceDialog(QWidget *parent = nullptr);

    // defaultButton is 0, 1 or 2 (anything else means "&Cancel").
    void setup(const QString &caption, const QString &text, bool showCheckBox, int defaultButton,
               bool bold);
    int answer() const { return m_answer; }
    bool stopBugging() const;
    QLabel *label() const { return m_label; }
    QCheckBox *checkBox() const { return m_check; }
    QPushButton *button(int index) const;

protected:
    void showEvent(QShowEvent *e) override;

private:
    QLabel *m_label;
    QCheckBox *m_check;
    QPushButton *m_buttons[3];
    int m_answer = 2;
};

// Shows YesNoDialog or MergeReplaceDialog modally for a request of kind OwnYesNo or
// OwnExistingData (the real Prompter calls this) and returns the answer:
// button index, and the check box state for MergeReplaceDialog. Title, text, default
// button and whether a check box shows come from the request.
PromptResult ShowOwnBox(const PromptRequest &request);

// Asks a yes/no question in YesNoDialog (through the Prompter, so tests can
// answer it). True when "&Yes" was pressed.
bool AskYesNo(const QString &caption, const QString &question, bool bold = true);

// How data goes into a date that already has data is asked by
// AskMergeOrReplace (core/calendar/transferquestions.h), shown in MergeReplaceDialog.

} // namespace tellaro
