#pragma once

#include "ui/editors/dayeditorwindow.h"

#include <QPointer>
#include <QStringList>
#include <array>
#include <functional>

class QAction;
class QComboBox;
class QFrame;
class QLabel;
class QPagedPaintDevice;
class QPlainTextEdit;

namespace tellaro {

class CalendarStore;
struct FileError;
class NoteImageButton;
class NotesClient;

// The notes window, object name frmNotes: the notes of one day (or the month note, day 32)
// of the store's loaded notes year, one note at a time, with a counter, note
// buttons, the status chooser and printing. Every activation reloads the day
// from the store; every change is written into the store at once at the day
// the window shows (never at another day, whatever the calendar selects
// meanwhile). While the store holds another year than the shown day's, the
// text is read-only and nothing is written; when the shown day's notes are
// changed elsewhere, the window reloads them. Works on its own given a store
// and a date; given the calendar's selection, every activation takes the
// selected day and the note to show from it.
class NotesEditor : public DayEditorWindow
{
    Q_OBJECT
public:
    // calendarWindow (may be null) owns the window while NSOnTop is set and is
    // where it is placed when no rectangle is remembered.
    explicit NotesEditor(CalendarStore *store, const SelectedDate &date,
                      QWidget *calendarWindow = nullptr);
    ~NotesEditor() override;

    // The day and first note used at the next activation when no selection
    // is set.
    void setSelectedDate(const SelectedDate &date);
    void setNoteToShow(int note);

    // Shows date at note noteToShow at once, whatever the source says; keys
    // typed before the next activation are stored at that date.
    void showDate(const SelectedDate &date, int noteToShow);

    // The day shown and the working copy, for the calendar and tests.
    SelectedDate shownDate() const { return m_date; }
    QStringList notes() const { return m_notes; }
    int currentIndex() const { return m_current; }
    int lastIndex() const { return int(m_notes.size()) - 1; }
    // -1 for no label, else the label digit of the shown note.
    int currentStatus() const { return m_status; }
    // True while the store holds the shown day's year.
    bool canStore() const;

    // The window's operations, as its buttons and menus run them.
    void previousNote();
    void nextNote();
    void newNote();
    void deleteNote();
    // entry 0..4 marks the note with that label, 5 ("None") removes the mark.
    void chooseStatus(int entry);

    // Prints the shown note (without its marker) onto device. False with
    // *error when the printout failed; nothing is reported here.
    bool printNote(QPagedPaintDevice *device, FileError *error = nullptr);

    // "Notes - " + the short date, or for day 32 the month's name and year.
    static QString captionFor(const SelectedDate &date);

    // Shows the stored editor font and transparency.
    void applyEditorLook();

Q_SIGNALS:
    // The notes of (year, month, day) were written into the store.
    void noteStored(int year, int month, int day);
    // ("&Format Text" asks through formatTextRequested; the item is enabled
    // only while something listens.)

protected:
    bool load(Load how) override;
    void followSelection(const CalendarSelection &selection) override;
    void unload() override;
    void showEvent(QShowEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    friend class NotesClient;

    void buildControls();
    void buildMenus();
    void applyColoursAndFont();
    void fillChooser();
    void layoutToolbar();
    void relayout(int textTopTwips);
    void loadWorkingCopy();
    void parseNotes(int index);
    void updateCtrls();
    void save();
    void textEdited();
    void storeChanged();
    void updateEditable();

    void buttonHover(int index);
    void buttonPress(int index);
    void buttonClick(int index);
    void clearBar(int exclude);
    void paintFrames(QPainter &p);

    void formatText();
    void filePrint();
    void saveRectangle();

    int m_noteToShow = 0;

    NotesClient *m_client = nullptr;
    QLabel *m_noteCaption = nullptr;       // "Note"
    QLabel *m_curNote = nullptr;      // lbCurnote
    QLabel *m_noteNum = nullptr;      // lbNotenum
    QLabel *m_statusCaption = nullptr;       // "Status "
    QComboBox *m_statusChooser = nullptr;     // Combo1
    QPlainTextEdit *m_noteText = nullptr; // Text1
    QFrame *m_toolbarLine = nullptr;         // Line1
    std::array<NoteImageButton *, 4> m_buttons{};
    std::array<QLabel *, 2> m_enabledArrows{};
    std::array<QLabel *, 2> m_disabledArrows{};
    std::array<int, 4> m_buttonFrames{}; // 0 none, 1 raised, 2 sunken
    QAction *m_new = nullptr;
    QAction *m_del = nullptr;
    QAction *m_print = nullptr;
    QAction *m_format = nullptr;

    QStringList m_notes{QString()};
    QString m_loadedEntry; // the shown day's entry as last loaded or stored here
    int m_current = 0;
    int m_status = -1;
    bool m_filling = false;
    bool m_storable = false;
    bool m_placed = false;
};

} // namespace tellaro
