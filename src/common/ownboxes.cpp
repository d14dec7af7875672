/*
 * Turns a request into a modal message box, waits in exec() for the answer, and hands back the
 * index of the pressed button together with the check box state.
 */
#include "common/ownboxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>

namespace tellaro {

PromptResult ShowOwnBox(const PromptRequest &request)
{
    QMessageBox box(QMessageBox::Question, request.title, request.text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    QList<QPushButton *> buttons;
    for (const QString &c : request.buttons)
        buttons << box.addButton(c, QMessageBox::ActionRole);
    if (buttons.isEmpty())
        buttons << box.addButton(QMessageBox::Ok);
    // An index outside the list moves to the nearest button: with two buttons, 5 becomes 1 and -1
    // becomes 0.
    box.setDefaultButton(buttons.value(qBound(0, request.defaultButton, int(buttons.size()) - 1)));
    const int esc = request.escapeButton >= 0 ? request.escapeButton : int(buttons.size()) - 1;
    box.setEscapeButton(buttons.value(esc));
    QCheckBox *check = nullptr;
    if (!request.checkBoxText.isEmpty()) {
        check = new QCheckBox(request.checkBoxText, &box);
        box.setCheckBox(check);
    }
    box.exec();
    PromptResult r;
    // A clicked button that is not in the list gives -1, which counts as the escape answer.
    const int idx = int(buttons.indexOf(static_cast<QPushButton *>(box.clickedButton())));
    r.button = idx >= 0 ? idx : esc;
    r.checked = check && check->isChecked();
    return r;
}

} // namespace tellaro
