#pragma once

#include <QObject>

class QAction;
class QTimer;

namespace tellaro {

class CalendarActions;
class CalendarStore;

// Edit > Undo and Edit > Redo (mnuEUndo, mnuERedo): their captions name the
// step they take back or do again, and they are enabled while there is one.
// What the store holds unsaved is written first (it is the newest change);
// the store then loads the files again, so the window and open editors show
// the restored data at once. A refusal is shown in words.
class UndoCommands : public QObject
{
    Q_OBJECT

public:
    UndoCommands(CalendarStore *store, CalendarActions *actions, QObject *parent = nullptr);

    // Takes back the newest step / does the oldest undone one again. False
    // when nothing changed.
    bool undo();
    bool redo();
    // Captions and enabled state from the undo history as it stands.
    void refresh();

Q_SIGNALS:
    // Around a change of the files (an audio window lets its file go).
    void dataAboutToChange();
    void dataChanged();

private:
    bool run(bool undo);

    CalendarStore *m_store;
    QAction *m_undo;
    QAction *m_redo;
    QTimer *m_refresh;
};

} // namespace tellaro
