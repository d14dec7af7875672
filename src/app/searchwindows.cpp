/*
 * Opens the find window and the date finder and passes on what they request. A found note or
 * schedule hour goes to the editors, while a chosen date becomes the calendar's selection. Both
 * windows are held by QPointers, so one that was deleted reads as null and is not touched again.
 */
#include "app/searchwindows.h"

#include "app/editorwindows.h"
#include "ui/calendar/calendarwindow.h"
#include "ui/dialogs/datefinderwindow.h"
#include "ui/dialogs/findwindow.h"
#include "ui/widgets/sounds.h"

namespace tellaro {

SearchWindows::SearchWindows(CalendarWindow *calendar, EditorWindows *editors)
    : QObject(calendar)
    , m_calendar(calendar)
    , m_editors(editors)
{
    // Closed with the calendar, so their places are kept with the settings.
    connect(calendar, &CalendarWindow::closing, this, [this] {
        if (m_find)
            m_find->close();
        if (m_dateFinder)
            m_dateFinder->close();
    });
}

SearchWindows::~SearchWindows() = default;

void SearchWindows::showFind()
{
    PlaySound(Sound::Click);
    // Connected only when the window is new; connecting again each time it is raised would carry
    // out every request more than once.
    if (!m_find) {
        m_find = new FindWindow(&m_calendar->store(), m_calendar);
        connect(m_find, &FindWindow::notesRequested, this, &SearchWindows::showNotes);
        connect(m_find, &FindWindow::scheduleRequested, this, &SearchWindows::showSchedule);
        connect(m_find, &FindWindow::dateSelectionRequested, this, &SearchWindows::select);
    }
    m_find->show();
    m_find->raise();
    m_find->activateWindow();
    m_find->selectPhrase();
}

void SearchWindows::showDateFinder()
{
    PlaySound(Sound::Click);
    // Always a fresh one.
    if (m_dateFinder)
        m_dateFinder->close();
    // The finder gets the date selected at this moment; nothing here passes it later changes of
    // the selection.
    m_dateFinder = new DateFinderWindow(m_calendar->selectedDate(), m_calendar);
    connect(m_dateFinder, &DateFinderWindow::dateSelectionRequested, this, &SearchWindows::select);
    m_dateFinder->show();
    m_dateFinder->raise();
    m_dateFinder->activateWindow();
}

void SearchWindows::showNotes(const SelectedDate &date, int note)
{
    m_editors->showNotesAt(date, note);
}

void SearchWindows::showSchedule(const SelectedDate &date, int hour)
{
    m_editors->showScheduleAt(date, hour);
}

void SearchWindows::select(const SelectedDate &date)
{
    m_calendar->selectDate(date);
}

} // namespace tellaro
