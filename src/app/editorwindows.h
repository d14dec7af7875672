#pragma once

#include "ui/calendar/calendareditors.h"
#include "ui/editors/audionotewindow.h"
#include "ui/editors/noteseditor.h"
#include "ui/editors/scheduleeditor.h"

#include <QObject>
#include <QPointer>

namespace tellaro {

class CalendarWindow;

// The notes, schedule and audio windows of one calendar window: opened for
// its selection, refreshed, minimised and closed on its behalf. Created by
// Application::wireCalendarWindow as a child of the calendar window; one of
// each window at a time.
class EditorWindows : public QObject, public CalendarEditors
{
    Q_OBJECT
public:
    explicit EditorWindows(CalendarWindow *calendar);
    ~EditorWindows() override;

    bool provides(EditorKind kind) const override;
    void open(EditorKind kind) override;
    bool isOpen(EditorKind kind) const override;
    void refreshQuietly(EditorKind kind) override;
    void closeAll() override;
    void minimiseAll(bool minimise) override;
    void playDayAudio(const SelectedDate &date) override;

    // A find result: the notes of date at note (from 1), or the schedule of
    // date with its cursor on hour row hour, shown at once. The window stays
    // on that date, and stores what is typed there, until the calendar opens
    // or refreshes it for its own selection.
    void showNotesAt(const SelectedDate &date, int note);
    void showScheduleAt(const SelectedDate &date, int hour);

    // The open editors, or null.
    NotesEditor *notesEditor() const { return m_notes; }
    ScheduleEditor *scheduleEditor() const { return m_schedule; }
    AudioNoteWindow *audioWindow() const { return m_audio; }
    // Open editors show the stored editor font and transparency (done at
    // every change of the "Display" settings).
    void applyLook();

Q_SIGNALS:
    // An editor's format command: the display preferences are wanted.
    void formatTextRequested();

private:
    void openNotes();
    void openSchedule();
    void openAudio();

    CalendarWindow *m_calendar;
    QPointer<NotesEditor> m_notes;
    QPointer<ScheduleEditor> m_schedule;
    QPointer<AudioNoteWindow> m_audio;
    bool m_scheduleOpen = false;
};

} // namespace tellaro
