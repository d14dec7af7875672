#pragma once

#include <functional>

#include "core/calendar/calendarselection.h"
#include "core/calendar/selecteddate.h"

#include <QMainWindow>
#include <QPointer>

class QPrinter;

namespace tellaro {

class CalendarStore;

// What the notes and schedule windows share: the store whose loaded year or
// month they edit, the calendar window they stay with, the calendar's
// selection they follow, and how the day they show is loaded. Each
// activation, and the first show on platforms that never activate a window
// shown offscreen, loads the day the selection names; the calendar's quiet
// refresh loads it too, without setting the window up again.
class DayEditorWindow : public QMainWindow
{
    Q_OBJECT
public:
    // calendarWindow (may be null) owns the window while NSOnTop is set and
    // is the window it is placed over.
    DayEditorWindow(CalendarStore *store, const SelectedDate &date, QWidget *calendarWindow);
    ~DayEditorWindow() override;

    CalendarStore *store() const;
    // The calendar's selection, read at every load but a Given one (may be
    // null: the window keeps the day it was given).
    void setSelection(CalendarSelection *selection);
    // Loads as an activation does, now: an opener runs this, since
    // activation may come late or never without a window manager.
    void activateNow();
    // The calendar's quiet refresh after its selection moved: the day
    // reloads; the window's font, view and place stay as they are.
    void refreshQuietly();

Q_SIGNALS:
    // The window unloaded.
    void unloaded();
    // The editor's format command: the display preferences are wanted on
    // the editor item.
    void formatTextRequested();

protected:
    // Why the shown day is loaded.
    enum class Load {
        Activated, // the window became active, or an opener ran it
        Refresh,   // the calendar's selection moved; the window stays as it is
        Given      // a day its caller chose (a find result), whatever the selection says
    };
    // Loads the day; true when the window now counts as activated (the first
    // activation sets things up that later ones leave alone).
    virtual bool load(Load how) = 0;
    // Takes the day (and what else the window follows) from the calendar's
    // selection, before a load.
    virtual void followSelection(const CalendarSelection &selection) = 0;
    // Unload: the window stores its rectangle and lets go of what it shows.
    virtual void unload() = 0;
    // Runs a load unless the window is unloading.
    void runLoad(Load how);
    // The system's print dialog (a printer, or a PDF file starting as pdfName
    // in the user's documents) with a preview that paint draws; false when
    // cancelled or when the file would land in a calendar's folder.
    bool preparePrinter(QPrinter *printer, const QString &title, const QString &pdfName,
                        const std::function<void(QPrinter *)> &paint);

    bool wasActivated() const { return m_activated; }
    bool isUnloading() const { return m_unloading; }
    QWidget *calendarWindow() const { return m_calendarWindow; }

    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

    QPointer<CalendarStore> m_store;
    SelectedDate m_date;

private:
    QPointer<QWidget> m_calendarWindow;
    QPointer<CalendarSelection> m_selection;
    bool m_activated = false;
    bool m_unloading = false;
};

} // namespace tellaro
