/*
 * Decides which editor opens for a double-click, an indicator or start-up, and passes the request
 * to the CalendarEditors set from outside. Calls do nothing while that pointer is null. What a day
 * holds is read from the navigator's month data as bits in kinds, and the selection supplies the
 * date.
 */
#include "ui/calendar/editoropener.h"

#include "core/calendar/calendarselection.h"
#include "core/platform/clock.h"
#include "core/settings/settings.h"
#include "core/store/daydatakinds.h"
#include "ui/calendar/monthgridview.h"
#include "ui/calendar/monthnavigator.h"

#include <QApplication>

namespace tellaro {

EditorOpener::EditorOpener(CalendarSelection *selection, MonthNavigator *navigator,
                           MonthGridView *grid, QObject *parent)
    : QObject(parent)
    , m_selection(selection)
    , m_navigator(navigator)
    , m_grid(grid)
{
}

void EditorOpener::open(EditorKind kind)
{
    if (!m_editors || !m_editors->provides(kind))
        return;
    // Override cursors stack in Qt, so this needs exactly one restore after the editor has opened.
    QApplication::setOverrideCursor(Qt::WaitCursor);
    m_editors->open(kind);
    QApplication::restoreOverrideCursor();
}

void EditorOpener::openByAction()
{
    const int action = AppSettings().actions.doubleClickOpens;
    // 0 opens the notes and 1 the schedule; any other value opens the audio editor.
    open(action == 0 ? EditorKind::Notes : action == 1 ? EditorKind::Schedule : EditorKind::Audio);
}

void EditorOpener::openForIndicator(int day, int indicator)
{
    const int kinds = m_navigator->data().kinds[day];
    if (indicator == 1 && (kinds & KindNotes))
        open(EditorKind::Notes);
    else if (indicator == 2 && (kinds & KindSchedule))
        open(EditorKind::Schedule);
    else if (indicator == 3 && (kinds & KindAudio))
        open(EditorKind::Audio);
    else
        openByAction();
}

void EditorOpener::openAtStartup()
{
    const Settings &s = AppSettings();
    const QDate today = Clock::instance()->today();
    const SelectedDate &sel = m_selection->date();
    // The kinds read below belong to the navigator's month, so today's day number is only a
    // meaningful index while the selection is in today's month.
    if (sel.year != today.year() || sel.month != today.month())
        return;
    const int kinds = m_navigator->data().kinds[today.day()];
    if (s.actions.openNotesAtStart && (kinds & KindNotes))
        open(EditorKind::Notes);
    if (s.actions.openScheduleAtStart && (kinds & KindSchedule))
        open(EditorKind::Schedule);
    if (s.actions.openAudioAtStart && (kinds & KindAudio))
        open(EditorKind::Audio);
}

void EditorOpener::refreshQuietly()
{
    if (!m_editors)
        return;
    const int day = m_selection->date().day;
    // A day outside 1 to 32 counts as having no data, which keeps the array index in range.
    const int kinds = day >= 1 && day <= 32 ? m_navigator->data().kinds[day] : 0;
    for (auto [kind, bit] : {std::pair{EditorKind::Schedule, int(KindSchedule)},
                             std::pair{EditorKind::Notes, int(KindNotes)}}) {
        if (!(kinds & bit) || !m_editors->isOpen(kind))
            continue;
        // Stays set through processEvents(), so handlers run by pending events can see that a
        // reload is under way.
        m_refreshInProgress = true;
        m_editors->refreshQuietly(kind);
        QCoreApplication::processEvents();
        m_refreshInProgress = false;
        m_grid->setFocus();
    }
}

void EditorOpener::closeAll()
{
    if (m_editors)
        m_editors->closeAll();
}

void EditorOpener::minimiseAll(bool minimise)
{
    if (m_editors)
        m_editors->minimiseAll(minimise);
}

void EditorOpener::dayPressed(int day)
{
    // Whether there is audio is looked up by day, but the date played is the selection's; callers
    // must have moved the selection first.
    if ((m_navigator->data().kinds[day] & KindAudio) && m_editors)
        m_editors->playDayAudio(m_selection->date());
}

} // namespace tellaro
