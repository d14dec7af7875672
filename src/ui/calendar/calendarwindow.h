#pragma once

#include "core/calendar/calendarselection.h"
#include "core/store/calendarstore.h"
#include "ui/calendar/calendareditors.h"
#include "ui/calendar/monthpainter.h"

#include <QMainWindow>
#include <QPoint>
#include <QPointer>
#include <memory>

class QAction;
class QFrame;
class QLabel;
class QMenu;
class QTimer;

namespace tellaro {

class CalendarActions;
class CalendarStatusBar;
class CalendarTray;
class TrayKeeper;
class DataDirLock;
class DateHeader;
class DayPopup;
class EditorOpener;
class MonthGridView;
class MonthNavigator;
class SplashWindow;
struct PurgeResult;

// The calendar's main window, object name frmCal: the month grid
// (MonthGridView) with the date header (DateHeader) above it and the two-pane
// status bar below, the menus (CalendarActions) and the day popup (DayPopup),
// the relayout into and out of mini mode, and the window's life
// cycle (load, first activation, closing and unloading). It owns the store of
// the shown month's data and the selection, and holds the data directory's
// lock while it is loaded. File errors are shown with their path. The windows
// it opens are reached through CalendarEditors and the signals of
// CalendarActions, both wired by the application.
class CalendarWindow : public QMainWindow
{
    Q_OBJECT
public:
    explicit CalendarWindow(QWidget *parent = nullptr);
    ~CalendarWindow() override;

    // The menus and popups; the menu action with this object name, or null.
    CalendarActions *actions() const { return m_actions; }
    QAction *action(const QString &name) const;
    bool firstActivationDone() const { return m_firstActivationDone; }

    // The windows the calendar opens over its selection (not owned; may be
    // null, which leaves their items disabled). Enables their items.
    void setEditors(CalendarEditors *editors);
    CalendarEditors *editors() const;
    // The splash the first activation updates and closes (may be null).
    void setSplash(SplashWindow *splash);

    CalendarStore &store() { return m_store; }
    MonthGridView *grid() const { return m_grid; }
    SelectedDate selectedDate() const { return m_selection->date(); }
    // The selection the editors read; lives as long as the window.
    CalendarSelection *selection() const { return m_selection; }
    // Selects a date (day 32 for the month note) and shows its month: the
    // notes year and schedule month switch when they differ.
    void selectDate(const SelectedDate &date);

    // Header text, store switch (saving what it replaces), full repaint.
    void showSelectedMonth();
    // 0, 1 or 3 store the format in DatePickFormat; 99 shows "Month, Year"
    // without storing it.
    void applyHeaderFormat(int format);
    int headerFormat() const;
    QString headerText() const;
    // Places the header, its month buttons and the year spinner.
    void layoutDateHeader();
    // Redraws the weekday bar and sets the alignment check marks.
    void updateWeekdayChecks();
    // Repaints the selected and previously selected cells after a change of
    // the selected day's data in memory.
    void repaintSelection();
    // Rebuilds the grid's look from the settings (after a preference change).
    void applyLook();
    // Shows the stored title, header font, layout and grid look at once.
    void applyPreferences();
    // The holiday rules changed: the month's titles and the look follow.
    void holidaysChanged();
    // Shows what a preferences window changed (SettingsNotifier).
    void settingsChanged(const QStringList &sections);
    // The status-bar clock pane's text.
    void setClockText(const QString &text);
    // The clock passed midnight: today is selected unless it already is.
    void midnightPassed(const QDate &today);

    bool isMiniMode() const { return m_mini; }
    // The tray icon and whether the minimised window hides behind it.
    CalendarTray *tray() const { return m_tray; }
    bool isInTray() const;
    // The note under the mouse at the last mouse move and its day (0 when none).
    int hoveredDay() const;
    int hoveredNote() const;
    bool scheduleWindowOpen() const;
    bool editorRefreshInProgress() const;

    // The menus the grid and the header open.
    QMenu *popupMenu() const;
    QMenu *datePopup() const;
    QMenu *weekdayPopup() const;

Q_SIGNALS:
    // Closing starts: nothing may tick any more (the alarms stop here).
    void closing();
    // The window unloaded.
    void unloaded();
    // The first activation's start-up work is done and the window stays open:
    // the moment for start-up features (the wallpaper).
    void startedUp();
    // A press held on a day with data.
    void dragStarted(int day);

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void changeEvent(QEvent *e) override;

private:
    const SelectedDate &sel() const { return m_selection->date(); }
    void buildControls();
    void connectHeader();
    void connectActions();
    void load();
    void firstActivation();
    bool runStartupPurge();
    // Runs the purge on a worker over the calendar's files (written first)
    // and reads them again afterwards.
    PurgeResult purgeOnRunner();
    void queryUnload();
    void unload();
    void fileSave();
    void fileRestore();
    void recordWindowRect();
    void showFileError(const FileError &error);

    // Layout and mini mode.
    void relayout();

    // The tray icon.
    void connectTray();
    void layoutFullSize(int formW, int formH);
    void applyHeaderStyle();

    // Navigation and selection.
    void toggleMini();
    void updateEditorItems();
    void toggleWeekBar();
    void toggleStatusBar();
    void setWeekdayAlign(int align);

    CalendarActions *m_actions = nullptr;
    EditorOpener *m_opener = nullptr;
    QPointer<SplashWindow> m_splash;

    QWidget *m_client = nullptr;
    MonthGridView *m_grid = nullptr;
    DateHeader *m_header = nullptr;
    MonthNavigator *m_nav = nullptr;
    CalendarStatusBar *m_statusBar = nullptr;
    DayPopup *m_dayPopup = nullptr;
    QFrame *m_topLine = nullptr;
    QLabel *m_indicatorLoader = nullptr;
    CalendarTray *m_tray = nullptr;
    TrayKeeper *m_trayKeeper = nullptr;

    CalendarStore m_store;
    std::unique_ptr<DataDirLock> m_lock;
    CalendarSelection *m_selection = nullptr;

    bool m_miniSwitchedHeader = false;
    bool m_mini = false;
    bool m_prevMini = false;
    bool m_prevMiniKnown = false;
    bool m_relayoutRunning = false;
    bool m_miniWasMaximised = false;

    bool m_activationStarted = false;
    bool m_firstActivationDone = false;
    int m_transparencyShown = 0;
    bool m_closing = false;
};

} // namespace tellaro
