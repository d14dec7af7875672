#include "app/editorwindows.h"

#include "core/settings/settings.h"
#include "ui/calendar/calendarwindow.h"
#include "ui/editors/audionotewindow.h"
#include "ui/editors/noteseditor.h"
#include "ui/editors/scheduleeditor.h"

#include <QApplication>

namespace tellaro {

namespace {

void minimiseWindow(QWidget *window, bool minimise)
{
    if (!window || !window->isVisible())
        return;
    if (minimise)
        window->showMinimized();
    else if (window->isMinimized() && AppSettings().NSOnTop)
        window->showNormal();
}

void bringUp(QWidget *window)
{
    if (window->isMinimized())
        window->showNormal();
    else
        window->show();
    window->raise();
    window->activateWindow();
}

} // namespace

EditorWindows::EditorWindows(CalendarWindow *calendar)
    : QObject(calendar)
    , m_calendar(calendar)
{
}

EditorWindows::~EditorWindows()
{
    // The editors outlive a calendar window only when it was deleted unclosed.
    delete m_notes;
}

bool EditorWindows::provides(EditorKind) const
{
    return true;
}

void EditorWindows::open(EditorKind kind)
{
    switch (kind) {
    case EditorKind::Notes:
        openNotes();
        break;
    case EditorKind::Schedule:
        openSchedule();
        break;
    case EditorKind::Audio:
        ShowAudioWindow(&m_calendar->store(), m_calendar,
                        [c = QPointer<CalendarWindow>(m_calendar)] {
                            return c ? c->selectedDate() : SelectedDate();
                        });
        break;
    }
}

void EditorWindows::openNotes()
{
    if (!m_notes)
    {
        m_notes = new NotesEditor(&m_calendar->store(), m_calendar->selectedDate(), m_calendar);
        connect(m_notes, &NotesEditor::formatTextRequested, this, &EditorWindows::formatTextRequested);
    }
    m_notes->setSelection(m_calendar->selection());
    bringUp(m_notes);
    // Activation is asynchronous and a window manager may refuse it, or the
    // editor may be the active window already: reload now in any case.
    m_notes->refreshQuietly();
}

void EditorWindows::openSchedule()
{
    if (!m_schedule) {
        m_schedule = new ScheduleEditor(&m_calendar->store(), m_calendar->selectedDate(),
                                        m_calendar);
        connect(m_schedule, &ScheduleEditor::unloaded, this, [this] { m_scheduleOpen = false; });
        connect(m_schedule, &ScheduleEditor::formatTextRequested, this, &EditorWindows::formatTextRequested);
    }
    m_scheduleOpen = true;
    m_schedule->setSelection(m_calendar->selection());
    m_schedule->setFindResultHour(0);
    bringUp(m_schedule);
    // Activation may come late or not at all (no window manager): run it now.
    m_schedule->activateNow();
}

void EditorWindows::applyLook()
{
    if (m_notes && m_notes->isVisible())
        m_notes->applyEditorLook();
    if (m_schedule && m_scheduleOpen)
        m_schedule->applyEditorLook();
    for (QWidget *w : QApplication::topLevelWidgets())
        if (qobject_cast<AudioNoteWindow *>(w) && w->isVisible())
            ApplyDialogTransparency(w);
}

bool EditorWindows::isOpen(EditorKind kind) const
{
    switch (kind) {
    case EditorKind::Notes:
        return m_notes && m_notes->isVisible();
    case EditorKind::Schedule:
        return m_scheduleOpen && m_schedule;
    case EditorKind::Audio:
        return OpenAudioWindow() && OpenAudioWindow()->isVisible();
    }
    return false;
}

void EditorWindows::refreshQuietly(EditorKind kind)
{
    if (!isOpen(kind))
        return;
    // Both follow the selection again, also after showing a find result.
    if (kind == EditorKind::Notes) {
        m_notes->setSelection(m_calendar->selection());
        m_notes->refreshQuietly();
    } else if (kind == EditorKind::Schedule) {
        m_schedule->setSelection(m_calendar->selection());
        m_schedule->setFindResultHour(0);
        m_schedule->setSelectedDate(m_calendar->selectedDate());
        m_schedule->refreshQuietly();
    }
}

void EditorWindows::showNotesAt(const SelectedDate &date, int note)
{
    openNotes();
    m_notes->setSelection(nullptr);
    m_notes->showDate(date, note);
}

void EditorWindows::showScheduleAt(const SelectedDate &date, int hour)
{
    openSchedule();
    m_schedule->setSelection(nullptr);
    m_schedule->setSelectedDate(date);
    m_schedule->setFindResultHour(hour);
    m_schedule->activateNow();
}

void EditorWindows::closeAll()
{
    if (m_schedule)
        m_schedule->close();
    if (m_notes)
        m_notes->close();
    CloseAudioWindow();
}

void EditorWindows::minimiseAll(bool minimise)
{
    minimiseWindow(m_notes, minimise);
    minimiseWindow(OpenAudioWindow(), minimise);
    minimiseWindow(m_schedule, minimise);
}

void EditorWindows::playDayAudio(const SelectedDate &date)
{
    PlayDayAudioNote(m_calendar->store().dataDir(), date);
}

} // namespace tellaro
