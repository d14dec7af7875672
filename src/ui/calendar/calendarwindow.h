#pragma once

#include "ui/calendar/monthpainter.h"
#include "core/calendar/selecteddate.h"
#include "core/store/calendarstore.h"

#include <QHash>
#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <functional>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class QLineEdit;
class QMenu;
class QPushButton;
class QScrollBar;
class QTimer;

namespace tellaro {

class AlarmTimer;
class DataDirLock;
class CalendarWindow;
class ScheduleEditor;
class MonthGridView;

// What the calendar window asks of windows and features that live elsewhere.
// Each is set once per process by the part that provides it; while one is
// unset, its menu items stay disabled and the step that would call it is
// skipped. Every hook gets the calendar window it works for.
struct CalendarHooks
{
    std::function<void(CalendarWindow *)> showAudio;             // close a visible audio window, show it
    std::function<void(CalendarWindow *)> closeEditors;          // the other windows, each saving its data
    std::function<void(CalendarWindow *, bool)> minimiseEditors; // the other windows: minimise / restore
    std::function<void(CalendarWindow *, int day)> startDrag;    // press-and-hold on a day
    std::function<void(CalendarWindow *)> findDate;              // "Find Date", Ctrl+G
    std::function<void(CalendarWindow *, const QString &item)> displayPreferences;
    std::function<void(CalendarWindow *)> actionPreferences;
    std::function<void(CalendarWindow *)> tipOfTheDay;
    std::function<void(CalendarWindow *)> about;
};
CalendarHooks &CalendarWindowHooks();

// The calendar window: the month grid MonthGridView with the date header above it
// and the two-pane status bar below, the menus and the popups, navigation by
// mouse and keyboard, the relayout into and out of mini mode, and the
// window's life cycle (load, first activation, closing and unloading). It owns
// the store of the shown month's data and holds the data directory's lock
// while it is loaded. File errors are shown with their path.
class CalendarWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit CalendarWindow(QWidget *parent = nullptr);
    ~CalendarWindow() override;

    // The menu action with this object name, or null.
    QAction *action(const QString &name) const;
    bool firstActivationDone() const { return m_firstActivationDone; }

    CalendarStore &store() { return m_store; }
    MonthGridView *grid() const { return m_grid; }
    SelectedDate selectedDate() const { return m_sel; }
    // Selects a date (day 32 for the month note) and shows its month: the
    // notes year and schedule month switch when they differ.
    void selectDate(const SelectedDate &date);

    // Header text, store switch (saving what it replaces), full repaint.
    void ShowSelectedMonth();
    // 0, 1 or 3 store the format in DatePickFormat; 99 shows "Month, Year"
    // without storing it.
    void ApplyHeaderFormat(int format);
    int headerFormat() const { return m_headerFormat; }
    QString headerText() const;
    // Places the header, its month buttons and the year spinner.
    void Move_DateNav();
    // Redraws the weekday bar and sets the alignment check marks.
    void set_wd_check();
    // Repaints the selected and previously selected cells after a change of
    // the selected day's data in memory.
    void SelectionRepaint();
    // Re-activates the open editors after a change of selection.
    void QuietRefreshEditors();
    // Rebuilds the grid's look from the settings (after a preference change).
    void applyLook();

    bool isMiniMode() const { return m_mini; }
    int NoteToShow() const { return m_noteToShow; }
    // The note under the mouse at the last mouse move and its day (0 when none).
    int hoveredDay() const;
    int hoveredNote() const;
    bool scheduleWindowOpen() const { return m_scheduleWindowOpen; }
    void setScheduleWindowOpen(bool open) { m_scheduleWindowOpen = open; }
    bool editorRefreshInProgress() const { return m_editorRefreshInProgress; }
    // Timer1 (clock, midnight, alarms); stops when the window closes.
    AlarmTimer *alarmTimer() const { return m_alarmTimer; }

    // The menus the grid and the header open.
    QMenu *popupMenu() const { return m_popup; }
    QMenu *datePopup() const { return m_dpMenu; }
    QMenu *weekdayPopup() const { return m_wdMenu; }

Q_SIGNALS:
    void unloaded();

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    void buildControls();
    void buildMenus();
    void buildPopups();
    QAction *addItem(QMenu *menu, const char *name, const QString &caption,
                     const QKeySequence &shortcut = {}, bool enabled = true);
    void load();
    void firstActivation();
    void queryUnload();
    void unload();
    void fileSave();
    void fileRestore();
    void recordWindowRect();
    void showFileError(const FileError &error);

    // Layout and mini mode.
    void relayout();
    void applyHeaderStyle();
    void placeSpinner();

    // Navigation and selection.
    MonthData monthData() const;
    void rebuildMonthData();
    int monthLength() const;
    int weekStart() const;
    int firstWeekday() const;
    bool isDayOrMonthNote(int day) const;
    void setHeaderText(const QString &text);
    void setHeaderTextQuietly();
    void selectionChangedInMonth();
    void gridMouseMove(const QPoint &pos, bool forceHover);
    void gridMousePress(QMouseEvent *e);
    void gridMouseRelease(QMouseEvent *e);
    void gridDoubleClick(QMouseEvent *e);
    void gridKey(QKeyEvent *e);
    void cancelHold();
    void holdElapsed();
    void openEditorByAction();
    void openEditor(int kind);
    void closeEditors();
    void minimiseEditors(bool minimise);
    void toggleMini();
    void openPopup(const QPoint &globalPos, bool hideSched);
    void openWeekdayPopup(const QPoint &globalPos, bool blankCell);
    void prepareStatusMenu(bool hasNotes, const QString &note);
    void enableDataItems(int kinds);
    void monthButton(int delta);
    void spinnerChanged(int value);
    void hideSpinner();
    void headerPress(QMouseEvent *e);
    void openDateBox();
    void commitDateBox();
    void gotoToday();
    void toggleWeekBar();
    void toggleStatusBar();
    void setWeekdayAlign(int align);
    void updateClock();
    void updateHookedItems();
    void playSound(int number);

    QHash<QString, QAction *> m_actions;
    QList<QMenu *> m_topMenus;
    QMenu *m_popup = nullptr;
    QMenu *m_statusMenu = nullptr;
    QMenu *m_dpMenu = nullptr;
    QMenu *m_wdMenu = nullptr;
    QMenu *m_alignMenu = nullptr;

    QWidget *m_client = nullptr;
    MonthGridView *m_grid = nullptr;
    QLabel *m_label1 = nullptr;
    QPushButton *m_nav[2] = {nullptr, nullptr};
    QScrollBar *m_vscroll = nullptr;
    QLineEdit *m_text1 = nullptr;
    QLabel *m_label2[2] = {nullptr, nullptr};
    QFrame *m_label3 = nullptr;
    QLabel *m_picture2 = nullptr;
    AlarmTimer *m_alarmTimer = nullptr;
    QPointer<ScheduleEditor> m_sched;
    QTimer *m_hold = nullptr;

    CalendarStore m_store;
    std::unique_ptr<DataDirLock> m_lock;
    MonthData m_data;
    SelectedDate m_sel;

    int m_headerFormat = 0;
    QString m_headerFormatText;
    bool m_miniSwitchedHeader = false;
    bool m_mini = false;
    bool m_prevMini = false;
    bool m_prevMiniKnown = false;
    bool m_relayoutRunning = false;
    bool m_miniWasMaximised = false;
    bool m_inShowMonth = false;
    bool m_spinnerSetting = false;
    bool m_dateBoxOpen = false;

    int m_dayUnderMouse = 0;
    int m_indicatorUnderMouse = 0;
    int m_lastPressedDay = 0;
    int m_noteToShow = 0;
    int m_hoveredDay = 0; // of the last mouse move; 0 when no note was under it
    int m_hoveredNote = 0;
    int m_prevHoverDay = 0;
    int m_prevHoverNote = 0;
    bool m_holdPending = false;
    bool m_holdPosKnown = false;
    QPoint m_holdPos;
    int m_holdDay = 0;

    bool m_scheduleWindowOpen = false;
    bool m_editorRefreshInProgress = false;
    bool m_activationStarted = false;
    bool m_firstActivationDone = false;
    bool m_closing = false;
};

} // namespace tellaro
