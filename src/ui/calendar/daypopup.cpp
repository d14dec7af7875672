/*
 * Ties a press on a day, or the menu key, to the popup and its status labels. Mouse moves leave
 * the hovered day and note here; a press uses them to pick the note text for the menu, and
 * changeStatus() passes them on with the selected date. Day numbers index the navigator's month
 * data directly, with 32 for the month note.
 */
#include "ui/calendar/daypopup.h"

#include "core/calendar/calendarselection.h"
#include "core/calendar/statuslabel.h"
#include "core/store/daydatakinds.h"
#include "core/store/notesyear.h"
#include "ui/calendar/calendaractions.h"
#include "ui/calendar/editoropener.h"
#include "ui/calendar/monthgridview.h"
#include "ui/calendar/monthnavigator.h"

#include <QPoint>

namespace tellaro {

DayPopup::DayPopup(CalendarStore *store, CalendarSelection *selection,
                   MonthNavigator *navigator, MonthGridView *grid, EditorOpener *opener,
                   CalendarActions *actions, QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_selection(selection)
    , m_navigator(navigator)
    , m_grid(grid)
    , m_opener(opener)
    , m_actions(actions)
{
}

void DayPopup::dayHovered(int day, int note)
{
    m_hoveredDay = day;
    m_hoveredNote = note;
    m_selection->setNoteToShow(note);
}

void DayPopup::dayPressed(int day, Qt::MouseButton button, const QPoint &globalPos)
{
    PaintRequest &st = m_grid->state();
    st.partial = false;
    st.previousDay = st.selectedDay;

    const int kinds = m_navigator->data().kinds[day];
    // The opener plays the audio of the selected date, so the selection must already be on this
    // day when the press arrives here.
    m_opener->dayPressed(day);
    m_opener->refreshQuietly();
    m_actions->enableDataItems(kinds);

    if (button == Qt::RightButton) {
        const bool hovered = m_hoveredDay == day && m_hoveredNote > 0;
        QString note = m_navigator->data().notes[day];
        // Hovered notes count from 1 and the list from 0, so note 2 is element 1. value() gives an
        // empty text when the list is shorter.
        if (hovered)
            note = SplitNotes(note).value(m_hoveredNote - 1);
        m_actions->prepareStatusMenu(kinds & KindNotes, note);
        m_actions->openDayPopup(globalPos, day == 32);
    }
}

void DayPopup::openByKey()
{
    const int day = m_selection->date().day;
    const int kinds = m_navigator->data().kinds[day];
    // For the month note the data items get no kinds, while the status menu below still follows
    // its notes.
    m_actions->enableDataItems(day != 32 ? kinds : 0);
    m_actions->prepareStatusMenu(kinds & KindNotes, m_navigator->data().notes[day]);
    m_actions->openDayPopup(m_grid->selectedCellAnchor(day == 32), day == 32);
}

void DayPopup::changeStatus(int label)
{
    // The store's changed() brings the selection repaint.
    const SelectedDate &sel = m_selection->date();
    ChangeStat(*m_store, sel.year, sel.month, sel.day, m_hoveredDay, m_hoveredNote, label);
}

} // namespace tellaro
