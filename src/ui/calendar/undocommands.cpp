/*
 * Keeps the Undo and Redo actions in step with the change journal of the store's data folder, and
 * carries out both. Store changes and the opening Edit menu lead to refresh, while the two request
 * signals lead to run. run serves both directions and depends on its order: save, look for a step,
 * announce, move the files, reload, announce again.
 */
#include "ui/calendar/undocommands.h"

#include "core/platform/prompter.h"
#include "core/store/calendarstore.h"
#include "core/store/changejournal.h"
#include "ui/calendar/calendaractions.h"
#include "ui/widgets/statustext.h"

#include <QAction>
#include <QMenu>
#include <QTimer>

namespace tellaro {

namespace {

// Doubles each ampersand, since a single one in a menu caption marks the shortcut letter: a step
// named "A & B" becomes "A && B".
QString menuText(QString name)
{
    return name.replace(QLatin1Char('&'), QLatin1String("&&"));
}

} // namespace

UndoCommands::UndoCommands(CalendarStore *store, CalendarActions *actions, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_undo(actions->action(QStringLiteral("mnuEUndo")))
    , m_redo(actions->action(QStringLiteral("mnuERedo")))
    , m_refresh(new QTimer(this))
{
    // Steps end after the store announces its change: look once things settle.
    m_refresh->setSingleShot(true);
    // A zero interval fires once control is back in the event loop. Starting the timer again while
    // it is pending folds a burst of changes into one refresh.
    m_refresh->setInterval(0);
    connect(m_refresh, &QTimer::timeout, this, &UndoCommands::refresh);
    connect(store, &CalendarStore::changed, m_refresh, qOverload<>(&QTimer::start));
    connect(actions, &CalendarActions::undoRequested, this, &UndoCommands::undo);
    connect(actions, &CalendarActions::redoRequested, this, &UndoCommands::redo);
    for (QMenu *menu : actions->topMenus()) {
        if (menu->objectName() == QLatin1String("mnuEdit"))
            connect(menu, &QMenu::aboutToShow, this, &UndoCommands::refresh);
    }
    refresh();
}

void UndoCommands::refresh()
{
    const QString dir = m_store->dataDir();
    // Without a data folder both names stay empty, which gives the bare captions and disables both
    // actions.
    const QString undoName = dir.isEmpty() ? QString() : NextUndoName(dir);
    const QString redoName = dir.isEmpty() ? QString() : NextRedoName(dir);
    m_undo->setText(undoName.isEmpty() ? tr("U&ndo") : tr("U&ndo %1").arg(menuText(undoName)));
    m_redo->setText(redoName.isEmpty() ? tr("R&edo") : tr("R&edo %1").arg(menuText(redoName)));
    const bool writable = !m_store->isReadOnly();
    // Unsaved edits are a step too, written when Undo is chosen.
    m_undo->setEnabled(writable && !dir.isEmpty());
    m_redo->setEnabled(writable && !redoName.isEmpty());
}

bool UndoCommands::undo()
{
    return run(true);
}

bool UndoCommands::redo()
{
    return run(false);
}

bool UndoCommands::run(bool undo)
{
    const QString dir = m_store->dataDir();
    if (dir.isEmpty() || m_store->isReadOnly())
        return false;
    const QString title = undo ? tr("Undo") : tr("Redo");
    // Saving comes before the look for a step, because what it writes may itself be the step to
    // undo.
    if (!m_store->saveNotesYear() || !m_store->saveScheduleMonth())
        return false; // the store has shown why
    if ((undo ? NextUndoName(dir) : NextRedoName(dir)).isEmpty()) {
        SetStatusText(undo ? tr("Nothing to undo.") : tr("Nothing to redo."));
        refresh();
        return false;
    }
    // Sent only once a step is known to exist. No path returns between here and dataChanged, so
    // listeners get the two as a pair even when the step fails.
    Q_EMIT dataAboutToChange();
    QString name;
    FileError error;
    const bool ok = undo ? UndoLastStep(dir, &name, &error) : RedoNextStep(dir, &name, &error);
    // Even a failure part-way may have put files back: show what they hold.
    m_store->reloadFromFiles();
    Q_EMIT dataChanged();
    refresh();
    if (!ok) {
        ShowMessage((undo ? tr("\"%1\" was not undone.") : tr("\"%1\" was not redone.")).arg(name) +
                        QStringLiteral("\n\n") + error.text(),
                    title, PromptIcon::Warning);
        return false;
    }
    SetStatusText((undo ? tr("Undone: %1") : tr("Redone: %1")).arg(name));
    return true;
}

} // namespace tellaro
