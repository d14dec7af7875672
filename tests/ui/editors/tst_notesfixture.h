#pragma once

// Shared by the notes editor, printing and label window tests: a data
// directory with a store holding 2004, a prompter that answers from a script
// and helpers to drive the notes window.

#include "core/settings/sessionstate.h"
#include "ui/editors/noteseditor.h"
#include "core/settings/settings.h"
#include "core/store/calendarstore.h"
#include "core/store/notesyear.h"
#include "scriptedprompter.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPlainTextEdit>
#include <QTemporaryDir>
#include <QtTest>

namespace tellaro::test {

// The note separator written out, for readable test data.
inline QString sep()
{
    return NoteSeparator();
}

struct NotesFixture
{
    NotesFixture()
    {
        AppSettings() = Settings{};
        dataDir = dir.path() + QLatin1Char('/');
        sessionState().dataDir = dataDir;
        store.setDataDir(dataDir);
        store.SwitchNotesYear(2004);
    }
    ~NotesFixture()
    {
        // A test that failed half-way leaves its editor behind.
        for (QWidget *w : QApplication::topLevelWidgets())
            if (auto *notes = qobject_cast<NotesEditor *>(w))
                delete notes;
    }

    QString entry(int month, int day) const { return store.notesYear().entry(month, day); }

    QTemporaryDir dir;
    QString dataDir;
    CalendarStore store;
    ScriptedPrompter prompter; // installed while the fixture lives
};

// Shows the window and waits until its first activation has run.
inline bool showNotes(NotesEditor *w)
{
    w->show();
    if (!QTest::qWaitForWindowExposed(w))
        return false;
    QApplication::setActiveWindow(w);
    w->activateWindow();
    QCoreApplication::processEvents();
    return !w->windowTitle().isEmpty();
}

template <typename T> T *child(QWidget *w, const char *name)
{
    return w->findChild<T *>(QLatin1String(name));
}

inline QString counterText(QWidget *w)
{
    return child<QLabel>(w, "lbCurnote")->text() + QLatin1Char(' ') +
           child<QLabel>(w, "lbNotenum")->text();
}

inline QString shownText(QWidget *w)
{
    return child<QPlainTextEdit>(w, "Text1")->toPlainText();
}

inline void clickButton(QWidget *w, int index)
{
    QWidget *b = w->findChild<QWidget *>(QStringLiteral("imgBut_%1").arg(index));
    QTest::mouseClick(b, Qt::LeftButton, {}, QPoint(8, 8));
}

// Picks a status chooser entry as a click in its list does.
inline void chooseStatus(QWidget *w, int entry)
{
    auto *combo = child<QComboBox>(w, "Combo1");
    combo->setCurrentIndex(entry);
    Q_EMIT combo->activated(entry);
}

} // namespace tellaro::test
