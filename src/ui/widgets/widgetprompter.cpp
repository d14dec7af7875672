/*
 * Shows a prompt request as a modal box and returns the chosen button and the check box state.
 * Kinds other than SystemBox go to ShowOwnBox; a SystemBox becomes a QMessageBox whose buttons
 * follow the request's captions, so the answer is an index into that list.
 */
#include "ui/widgets/widgetprompter.h"

#include "ui/widgets/ownboxes.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>

namespace tellaro {

namespace {
QMessageBox::Icon toIcon(PromptIcon icon)
{
    switch (icon) {
    case PromptIcon::Information: return QMessageBox::Information;
    case PromptIcon::Warning: return QMessageBox::Warning;
    case PromptIcon::Critical: return QMessageBox::Critical;
    case PromptIcon::Question: return QMessageBox::Question;
    case PromptIcon::None: break;
    }
    return QMessageBox::NoIcon;
}
} // namespace

PromptResult WidgetPrompter::prompt(const PromptRequest &request)
{
    if (request.kind != PromptKind::SystemBox)
        return ShowOwnBox(request);

    QMessageBox box(toIcon(request.icon), request.title, request.text, QMessageBox::NoButton,
                    QApplication::activeWindow());
    QStringList captions = request.buttons;
    // At least one button must exist, since the index limits below are taken from the last one.
    if (captions.isEmpty())
        captions << QObject::tr("OK");
    QList<QPushButton *> buttons;
    for (const QString &c : captions)
        buttons << box.addButton(c, QMessageBox::ActionRole);
    // With three buttons, a defaultButton of 7 becomes 2 and -1 becomes 0.
    box.setDefaultButton(buttons.value(qBound(0, request.defaultButton, int(buttons.size()) - 1)));
    // A negative escapeButton stands for the last button.
    const int esc = request.escapeButton >= 0 ? request.escapeButton : int(buttons.size()) - 1;
    box.setEscapeButton(buttons.value(esc));
    QCheckBox *check = nullptr;
    if (!request.checkBoxText.isEmpty()) {
        check = new QCheckBox(request.checkBoxText, &box);
        box.setCheckBox(check);
    }
    box.exec();
    PromptResult r;
    // If the box closes with none of these buttons clicked, indexOf gives -1 and the escape index
    // is the answer.
    const int idx = int(buttons.indexOf(static_cast<QPushButton *>(box.clickedButton())));
    r.button = idx >= 0 ? idx : esc;
    r.checked = check && check->isChecked();
    return r;
}

} // namespace tellaro
