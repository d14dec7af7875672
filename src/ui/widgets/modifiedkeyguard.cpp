/*
 * Filters a text box's key presses and swallows printable ones typed with Alt or Ctrl; the filter
 * is the box's child and goes with it.
 */
#include "ui/widgets/modifiedkeyguard.h"

#include <QKeyEvent>
#include <QWidget>

namespace tellaro {

ModifiedKeyGuard::ModifiedKeyGuard(QObject *parent) : QObject(parent) {}

void ModifiedKeyGuard::install(QWidget *textBox)
{
    textBox->installEventFilter(new ModifiedKeyGuard(textBox));
}

bool ModifiedKeyGuard::eventFilter(QObject *watched, QEvent *e)
{
    if (e->type() != QEvent::KeyPress)
        return QObject::eventFilter(watched, e);
    auto *key = static_cast<QKeyEvent *>(e);
    if (!(key->modifiers() & (Qt::AltModifier | Qt::ControlModifier)))
        return false;
    // Alt+F carries "f" and is stopped; arrow keys carry no text and pass.
    const QString text = key->text();
    // Editing keys such as Ctrl+C carry control characters and pass on.
    return !text.isEmpty() && text.at(0).isPrint();
}

} // namespace tellaro
