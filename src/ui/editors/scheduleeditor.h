#pragma once

#include "core/calendar/schedulegrid.h"
#include "ui/editors/dayeditorwindow.h"
#include "ui/editors/schedulegridview.h"
#include "ui/widgets/transparency.h"

#include <QFont>
#include <array>

class QAction;
class QActionGroup;
class QMenu;
class QPagedPaintDevice;
class QPlainTextEdit;
class QScrollBar;

namespace tellaro {

struct FileError;

// The captions of the time column: [slot][hour], from the session's texts.
const std::array<std::array<QString, 25>, 4> &ScheduleSlotCaptions();

// The schedule window of the selected day, object name frmSched: the grid of 24 hours in the view
// of the SchedInt setting, the floating edit box that writes every keystroke
// into the store's loaded ScheduleMonth, the Edit menu, the alarm editor
// and printing. Works on its own given a store and a date, so the calendar
// window only creates it, sets its date and shows it. The store's loaded
// month must be the selected date's month; otherwise the window shows an empty
// grid and changes nothing, as it does for the month note (day 32). The
// grid itself, its painting and geometry, is the ScheduleGridView; the
// printout is PrintSchedule.
class ScheduleEditor : public DayEditorWindow
{
    Q_OBJECT
public:
    // calendarWindow (may be null) owns the window while NSOnTop is set.
    explicit ScheduleEditor(CalendarStore *store, const SelectedDate &date,
                      QWidget *calendarWindow = nullptr);
    ~ScheduleEditor() override;

    // The day shown.
    SelectedDate selectedDate() const { return m_date; }
    // Changes the day. Takes effect at the next activation, or at once with
    // refreshQuietly() (caption, texts and grid reload without touching
    // fonts, view, hour or scroll position); until then the window keeps
    // showing and editing the day it shows. The first activation places the
    // cursor at OpenSchedHour.
    void setSelectedDate(const SelectedDate &date);
    // Opens at a search result: at every activation the cursor goes to this
    // hour, slot 0 (0 = no result).
    void setFindResultHour(int hour);
    // Puts the cursor on hour (1..24) and the quarter slot (0..3, shown in
    // the view's slot) of the shown day and scrolls it into sight, once.
    void showSlot(int hour, int slot);

    // State that the alarm editor and tests read.
    ScheduleCursor &cursor() { return m_cursor; }
    const ScheduleCursor &cursor() const { return m_cursor; }
    int currentEditHour() const { return m_editHour; }
    void setCurrentEditHour(int hour) { m_editHour = hour; }
    ScheduleGridView *grid() const { return m_grid; }
    int slotsPerHour() const { return m_grid->slotsPerHour(); }
    int firstHour() const { return m_grid->firstHour(); }
    int rowHeight() const { return m_grid->rowHeight(); }
    int timeColumnWidth() const { return m_grid->timeColumnWidth(); }
    int alarmColumnWidth() const { return m_grid->alarmColumnWidth(); }
    // The slot the edit box and the Edit menu work on: 0 in the 1-hour view,
    // else the cursor's slot.
    int editSlot() const;
    // False for the month note or when the store holds another month.
    bool canEdit() const;
    QFont editorFont() const { return m_font; }

    // Prints the day's schedule onto device (a QPrinter or QPdfWriter). False
    // with *error when painting could not start; nothing is reported here.
    bool printSchedule(QPagedPaintDevice *device, FileError *error = nullptr);

    // The window's caption for the date: "Schedule - " + short date, or
    // "Invalid Schedule Date" for the month note.
    static QString captionFor(const SelectedDate &date);

    // Shows the stored editor font in the grid, the edit box and the window,
    // and the stored transparency.
    void applyEditorLook();

    // (unloaded tells the calendar to clear ScheduleWindowOpen.)

protected:
    bool load(Load how) override;
    void followSelection(const CalendarSelection &selection) override;
    void unload() override;
    bool event(QEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void buildMenus();
    void applyEditorFont();
    void resetEditHeights();
    void relayout();

    void setView(int schedInt);
    void placeEditBox();
    void positionEditBox();
    void editTextChanged();
    void editFocusLost();
    void moveCursor(bool down);
    void scrollToEditBox();
    void setFirstHour(int hour);
    void storeChanged();

    void gridPress(QMouseEvent *e);
    void gridClick();
    void gridDoubleClick(QMouseEvent *e);
    void gridKey(QKeyEvent *e);
    void gridClickHandling();

    void editCopy();
    void editPaste();
    void editDelete();
    void formatFont();
    void filePrint();
    void openAlarmEditor();

    QString slotText(int hour, int slot) const;
    void setSlotText(int hour, int slot, const QString &text);
    int textHeight(const QString &text) const;
    void showColumnTip(int column);
    void saveRectangle();

    SelectedDate m_pendingDate;

    ScheduleGridView *m_grid = nullptr;      // Picture2
    QPlainTextEdit *m_edit = nullptr; // Text1
    QScrollBar *m_scroll = nullptr;   // VScroll1
    QMenu *m_optionsMenu = nullptr;
    QAction *m_copy = nullptr;
    QAction *m_paste = nullptr;
    QAction *m_delete = nullptr;
    std::array<QAction *, 3> m_viewActions{};

    QFont m_font;
    ScheduleCursor m_cursor;
    int m_editHour = 0;
    std::array<int, 25> m_editHeights{}; // per hour 1..24, pixels
    int m_copiedAlarmHour = 0;
    int m_copiedAlarmSlot = 0;
    int m_copiedTextHour = 0;
    int m_copiedTextSlot = 0;
    int m_findHour = 0;
    bool m_ready = false;
    bool m_editing = false;
    bool m_printing = false;
    bool m_filling = false;
};

} // namespace tellaro
