#pragma once

#include "ui/calendar/calendareditors.h"

#include <QHash>
#include <QList>
#include <QObject>
#include <QSet>

class QAction;
class QKeySequence;
class QMainWindow;
class QMenu;
class QPoint;

namespace tellaro {

// The calendar window's menus and popups: the menu bar (mnuFile, mnuEdit,
// mnuView, mnuSearch, mnuOptions, mnuWindows, mnuHelp), the day popup
// mnuPopup with its status submenu mnuStat, the header popup mnuDP and the
// weekday popup mnuWD. Every item keeps its object name. Items report what the
// user chose through the signals below; the calendar window handles its own,
// the application connects the rest.
//
// A feature built outside the calendar is hooked up in
// Application::wireCalendarWindow with one connect and one setAvailable:
//     connect(actions, &CalendarActions::findDateRequested, ...);
//     actions->setAvailable(CalendarFeature::FindDate);
// Until then its items stay disabled. Items that act on a day's data (Copy,
// Delete, Duplicate in the popup and the Edit menu) are enabled only while the
// pressed day has data and their feature is available.
enum class CalendarFeature {
    Find,               // mnuSFind
    FindDate,           // mnuSDate, mnuDPFind, Ctrl+G (mnuFindDateKey)
    DisplayPreferences, // mnuPrefD, mnuDPFormat, mnuWDF
    ActionPreferences,  // mnuPrefA
    SoundPreferences,   // mnuSound
    StatusLabels,       // mnuLabels
    Holidays,           // Holidays
    TipOfTheDay,        // mnuTOD (and at start-up when useTips is set)
    About,              // mnuHAbout
    Import,             // mnuFImport
    ExportFile,         // mnuFExport1
    ExportHtml,         // mnuFExportW
    ExportICalendar,    // mnuFExportI
    Print,              // mnuFPrn
    PrintRange,         // mnuFPrnMore
    PageSetup,          // mnuFPrnSet
    MakeWallpaper,      // mnuFPaper
    ClearWallpaper,     // mnuFPaperC
    Copy,               // mnuECopy, mnuPCopy (day data)
    Paste,              // mnuEPaste, mnuPPaste
    Delete,             // mnuEDelete, mnuPDelete (day data)
    Duplicate,          // mnuEDupe, mnuPDupe (day data)
    RangeDelete,        // mnuERangeDel
    Synchronise,        // mnuFSync (F5)
    Undo                // mnuEUndo, mnuERedo
};

class CalendarActions : public QObject
{
    Q_OBJECT
public:
    // Builds the menu bar into window and the popups as its children.
    explicit CalendarActions(QMainWindow *window);

    // The item with this object name, or null (for tests and features that
    // need an item itself, e.g. to show a check mark).
    QAction *action(const QString &objectName) const;
    // The items that run feature, in the order listed above.
    QList<QAction *> actions(CalendarFeature feature) const;
    // Marks feature as present (or gone) and enables (disables) its items;
    // day-data items follow the next enableDataItems.
    void setAvailable(CalendarFeature feature, bool available = true);
    bool isAvailable(CalendarFeature feature) const;

    QList<QMenu *> topMenus() const { return m_topMenus; }
    QMenu *popupMenu() const { return m_popup; }
    QMenu *datePopup() const { return m_datePopup; }
    QMenu *weekdayPopup() const { return m_weekdayPopup; }

    // The status items' captions: the five label names.
    void setStatusLabelNames(const QStringList &names);
    // Enables the day-data items for a day with these data kinds (0 = none).
    void enableDataItems(int kinds);
    // The editor items: enabled when editors provides them; the schedule
    // items not for the month note.
    void enableEditorItems(const CalendarEditors *editors, bool monthNote);
    // Shows the status submenu only for a day with notes, with note's label
    // checked.
    void prepareStatusMenu(bool hasNotes, const QString &note);
    // The day popup at globalPos; hideSched hides "Show Sched" (month note).
    void openDayPopup(const QPoint &globalPos, bool hideSched);
    // The weekday popup; on a blank cell it formats the calendar instead and
    // hides the weekday items until it closes.
    void openWeekdayPopup(const QPoint &globalPos, bool blankCell);
    // Checks the header-format item of format (0, 1, 3 or 99).
    void checkHeaderFormat(int format);
    // Checks the alignment item of WdayAlign value align.
    void checkWeekdayAlign(int align);
    // Mini mode hides the menu bar's menus and "Long Date".
    void setMiniMode(bool mini);

Q_SIGNALS:
    // The calendar window's own commands.
    void exitRequested();
    void saveRequested();
    void restoreRequested();
    void weekBarToggleRequested();
    void statusBarToggleRequested();
    void editorRequested(tellaro::EditorKind kind);
    void statusChosen(int label); // 0..4, -1 for "None"
    void headerFormatChosen(int format);
    void todayRequested();
    void weekdayAlignChosen(int align);

    // Features connected by the application.
    void findRequested();
    void findDateRequested();
    // item: empty (Options menu), "Calendar Month", "Calendar dates" or
    // "Calendar weekdays".
    void displayPreferencesRequested(const QString &item);
    void actionPreferencesRequested();
    void soundPreferencesRequested();
    void statusLabelsRequested();
    void holidaysRequested();
    void tipOfTheDayRequested();
    void aboutRequested();
    void importRequested();
    void exportFileRequested();
    void exportHtmlRequested();
    void exportICalendarRequested();
    void printRequested();
    void printRangeRequested();
    void pageSetupRequested();
    void makeWallpaperRequested();
    void clearWallpaperRequested();
    void copyRequested();
    void pasteRequested();
    void deleteRequested();
    void duplicateRequested();
    void rangeDeleteRequested();
    void synchroniseRequested();
    void undoRequested();
    void redoRequested();

private:
    QAction *addItem(QMenu *menu, const char *name, const QString &caption,
                     const QKeySequence &shortcut, bool enabled = true);
    QAction *addItem(QMenu *menu, const char *name, const QString &caption, bool enabled = true);
    void buildFileMenu();
    void buildEditAndViewMenus();
    void buildOptionsAndWindowMenus();
    void buildHelpMenu();
    void buildDayPopup();
    void buildDatePopup();
    void buildWeekdayPopup();
    void connectFeatures();
    void emitOn(const char *name, void (CalendarActions::*signal)());
    void soundThenEmit(const char *name, void (CalendarActions::*signal)());

    QMainWindow *m_window;
    QHash<QString, QAction *> m_actions;
    QSet<CalendarFeature> m_available;
    QList<QMenu *> m_topMenus;
    QMenu *m_popup = nullptr;
    QMenu *m_statusMenu = nullptr;
    QMenu *m_datePopup = nullptr;
    QMenu *m_weekdayPopup = nullptr;
    QMenu *m_alignMenu = nullptr;
};

} // namespace tellaro
