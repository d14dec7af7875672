/*
 * Opens a calendar window's notes, schedule and audio windows on demand and holds them through
 * QPointers, which read as null once a window is deleted. The notes and schedule editors are
 * reused and take the calendar's selection at each opening, while the audio window is replaced. A
 * find result detaches an editor by passing it a null selection; the next opening or quiet refresh
 * attaches it again. The schedule counts as open by a flag, the other two by being visible.
 */
#include "app/editorwindows.h"

#include "core/settings/settings.h"
#include "core/settings/settingsnotifier.h"
#include "ui/calendar/calendarwindow.h"
#include "ui/editors/audionotewindow.h"
#include "ui/editors/noteseditor.h"
#include "ui/editors/scheduleeditor.h"

#include "ui/widgets/transparency.h"

namespace tellaro {

namespace {

void minimiseWindow(QWidget *window, bool minimise)
{
    // A window the user has closed is skipped, so restoring does not bring it back. Qt still
    // counts a minimised window as visible, so that one passes and can be restored.
    if (!window || !window->isVisible())
        return;
    // Without the windowsOnTop setting a minimised window stays minimised when the others are
    // restored.
    if (minimise)
        window->showMinimized();
    else if (window->isMinimized() && AppSettings().display.windowsOnTop)
        window->showNormal();
}

void bringUp(QWidget *window)
{
    // show() does nothing for a window that is minimised, as it already counts as visible.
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
    connect(SettingsNotifier::instance(), &SettingsNotifier::changed, this,
            [this](const QStringList &sections) {
                if (sections.contains(QLatin1String("Display")))
                    applyLook();
            });
}

EditorWindows::~EditorWindows()
{
    // The editors outlive a calendar window only when it was deleted unclosed.
    delete m_notes;
    // Closing saves what the audio window recorded.
    if (m_audio)
        m_audio->close();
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
        openAudio();
        break;
    }
}

void EditorWindows::openAudio()
{
    // A window already open closes first: its recording is saved and the
    // window starts afresh.
    if (m_audio)
        m_audio->close();
    // The audio window keeps this function and may call it later, so it holds the calendar weakly
    // and gives a default date once the calendar is gone.
    const QPointer<CalendarWindow> calendar(m_calendar);
    auto source = [calendar] { return calendar ? calendar->selectedDate() : SelectedDate(); };
    m_audio = new AudioNoteWindow(&m_calendar->store(), source(), m_calendar);
    m_audio->setDateSource(source);
    m_audio->show();
    m_audio->raise();
    m_audio->activateWindow();
}

void EditorWindows::openNotes()
{
    // The connection is made only with a new editor; repeating it at each opening would emit
    // formatTextRequested several times for one command.
    if (!m_notes)
    {
        m_notes = new NotesEditor(&m_calendar->store(), m_calendar->selectedDate(), m_calendar);
        connect(m_notes, &NotesEditor::formatTextRequested, this, &EditorWindows::formatTextRequested);
    }
    // Passed at every opening, because showNotesAt may have left the editor without a selection.
    m_notes->setSelection(m_calendar->selection());
    bringUp(m_notes);
    // Activation is asynchronous and a window manager may refuse it, or the
    // editor may be the active window already: reload now in any case.
    m_notes->activateNow();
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
    // Drops the hour that an earlier showScheduleAt set, so an ordinary opening does not repeat a
    // find result.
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
    if (m_audio && m_audio->isVisible())
        ApplyDialogTransparency(m_audio);
}

bool EditorWindows::isOpen(EditorKind kind) const
{
    switch (kind) {
    case EditorKind::Notes:
        return m_notes && m_notes->isVisible();
    case EditorKind::Schedule:
        return m_scheduleOpen && m_schedule;
    case EditorKind::Audio:
        return m_audio && m_audio->isVisible();
    }
    return false;
}

void EditorWindows::refreshQuietly(EditorKind kind)
{
    // isOpen has also tested the pointer, so the branches below use it unchecked. An open audio
    // window passes this test, but nothing is done for it.
    if (!isOpen(kind))
        return;
    // Both follow the selection again, also after showing a find result.
    if (kind == EditorKind::Notes) {
        m_notes->setSelection(m_calendar->selection());
        m_notes->refreshQuietly();
    } else if (kind == EditorKind::Schedule) {
        m_schedule->setSelection(m_calendar->selection());
        m_schedule->setFindResultHour(0);
        // The date is set as well as the selection, since showScheduleAt may have left the editor
        // on another day.
        m_schedule->setSelectedDate(m_calendar->selectedDate());
        m_schedule->refreshQuietly();
    }
}

void EditorWindows::showNotesAt(const SelectedDate &date, int note)
{
    // Must come first: openNotes attaches the calendar's selection, which would undo the detaching
    // below.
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
    // openSchedule has already activated the editor for the calendar's own date, so it runs again
    // for the found date and hour.
    m_schedule->activateNow();
}

void EditorWindows::closeAll()
{
    if (m_schedule)
        m_schedule->close();
    if (m_notes)
        m_notes->close();
    if (m_audio)
        m_audio->close();
}

void EditorWindows::minimiseAll(bool minimise)
{
    minimiseWindow(m_notes, minimise);
    minimiseWindow(m_audio, minimise);
    minimiseWindow(m_schedule, minimise);
}

void EditorWindows::playDayAudio(const SelectedDate &date)
{
    PlayDayAudioNote(m_calendar->store().dataDir(), date);
}

} // namespace tellaro
