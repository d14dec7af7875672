#pragma once

#include "ui/widgets/transparency.h"

#include "core/calendar/calendarselection.h"
#include "core/calendar/schedulegrid.h"
#include "core/calendar/selecteddate.h"

#include <QFont>
#include <QMainWindow>
#include <QPointer>
#include <array>

class QAction;
class QActionGroup;
class QMenu;
class QPagedPaintDevice;
class QPlainTextEdit;
class QScrollBar;

namespace tellaro {

class CalendarStore;
struct FileError;
class ScheduleGridView;

// The captions of the time column: [slot][hour], from the session's texts.
const std::array<std::array<QString, 25>, 4> &ScheduleSlotCaptions();

// The schedule window of the selected day, object name frmSched: the grid of 24 hours in the view
// of the SchedInt setting, the floating edit box that writes every keystroke
// into the store's loaded ScheduleMonth, the Edit menu, the alarm editor
// and printing. Works on its own given a store and a date, so the calendar
// window only creates it, sets its date and shows it. The store's loaded
// month must be the selected date's month; otherwise the window shows an empty
// grid and changes nothing, as it does for the month note (day 32).
class ScheduleEditor : public QMainWindow
{
    Q_OBJECT
public:
    // calendarWindow (may be null) is the window the editor stays above while
    // NSOnTop is set and whose status bar shows its tips.
    explicit ScheduleEditor(CalendarStore *store, const SelectedDate &date,
                      QWidget *calendarWindow = nullptr);
    ~ScheduleEditor() override;

    CalendarStore *store() const { return m_store; }
    // The day shown.
    SelectedDate selectedDate() const { return m_date; }
    // Changes the day. Takes effect at the next activation, or at once with
    // refreshQuietly(); until then the window keeps showing and editing the
    // day it shows.
    void setSelectedDate(const SelectedDate &date);
    // The calendar's quiet refresh after a date change: caption, texts and grid
    // reload without touching fonts, view, hour or scroll position.
    void refreshQuietly();
    // The calendar's selection, read at every activation: the window always
    // activates on the selected day (may be null: the date set stays).
    void setSelection(CalendarSelection *selection);
    // Runs the activation now, as when the window becomes active (the opener
    // does this: activation may come late or never without a window
    // manager). The first one places the cursor at OpenSchedHour.
    void activateNow();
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
    int slotsPerHour() const { return m_slotsPerHour; }
    int firstHour() const { return m_firstHour; }
    int rowHeight() const { return m_rowHeight; }
    int timeColumnWidth() const { return m_timeWidth; }
    int alarmColumnWidth() const { return m_alarmWidth; }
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

Q_SIGNALS:
    // The window unloaded (the calendar clears ScheduleWindowOpen).
    void unloaded();
    // "Format": the display preferences are wanted on the editor item.
    void formatTextRequested();

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    void resizeEvent(QResizeEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    friend class ScheduleGridView;

    void buildMenus();
    void activate(bool quiet);
    void applyEditorFont();
    void recomputeRowHeight();
    void recomputeColumns();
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
    void gridMouseMove(const QPoint &pos);
    void gridClickHandling();
    void paintGrid(QPainter &p, const QRect &area);
    int columnAt(int x) const;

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

    CalendarStore *m_store;
    QPointer<QWidget> m_calendarWindow;
    SelectedDate m_date;
    SelectedDate m_pendingDate;
    QPointer<CalendarSelection> m_selection;

    ScheduleGridView *m_grid = nullptr;      // Picture2
    QPlainTextEdit *m_edit = nullptr; // Text1
    QScrollBar *m_scroll = nullptr;   // VScroll1
    QMenu *m_optionsMenu = nullptr;
    QAction *m_copy = nullptr;
    QAction *m_paste = nullptr;
    QAction *m_delete = nullptr;
    std::array<QAction *, 3> m_viewActions{};

    QFont m_font;
    QColor m_fontColour;
    ScheduleCursor m_cursor;
    int m_editHour = 0;
    int m_slotsPerHour = 1;
    int m_firstHour = 0;
    int m_rowHeight = 20;
    int m_timeWidth = 60;
    int m_alarmWidth = 16;
    int m_textWidth = 200;
    std::array<int, 25> m_editHeights{}; // per hour 1..24, pixels
    int m_copiedAlarmHour = 0;
    int m_copiedAlarmSlot = 0;
    int m_copiedTextHour = 0;
    int m_copiedTextSlot = 0;
    int m_findHour = 0;
    bool m_activatedOnce = false;
    bool m_ready = false;
    bool m_editing = false;
    bool m_printing = false;
    bool m_unloading = false;
    bool m_filling = false;
    bool m_quiet = false;
};

} // namespace tellaro
