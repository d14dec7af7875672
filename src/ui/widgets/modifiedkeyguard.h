#pragma once

#include <QObject>

class QWidget;

namespace tellaro {

// Keeps keys pressed with Alt or Ctrl held from typing into a text box. Qt
// inserts the letter of an Alt+letter that no shortcut of the window takes,
// and a note is saved as it is typed, so reaching for another window's menu
// would change the note. Shortcuts of the focused window still work: they
// are matched before the key reaches the box.
class ModifiedKeyGuard : public QObject
{
    Q_OBJECT
public:
    // Guards textBox for as long as it lives.
    static void install(QWidget *textBox);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    explicit ModifiedKeyGuard(QObject *parent);
};

} // namespace tellaro
