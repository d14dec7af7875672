#pragma once

#include "core/calendar/selecteddate.h"
#include "core/operations/search.h"

#include <QDialog>
#include <QPointer>

#include <memory>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QRadioButton;

namespace tellaro {

class CalendarStore;
class OperationRunner;

// The find window frmFind: a phrase searched in the notes and schedules of
// the shown month or of all dates, with match case and the status-label
// filter; the matches are listed and one can be opened ("View") or made the
// calendar's selection ("Go To"). Non-modal and topmost over the calendar
// window. Every control writes its setting (section "Search") at once.
//
// A search first has the store write the shown month and year (so their
// edits are found), then runs on a worker thread over the data files: the
// store itself is never touched by it, so the shown month stays loaded.
// Status texts go to the calendar's status bar; "Cancel" stops a running
// search, otherwise it closes the window. Files that could not be read are
// named in a message after the search.
class FindWindow : public QDialog
{
    Q_OBJECT
public:
    // store: the calendar's store of the shown month; calendarWindow owns the
    // window (may be null).
    explicit FindWindow(CalendarStore *store, QWidget *calendarWindow = nullptr);
    ~FindWindow() override;

    // Starts the search as "Find" does; false when none was started (an
    // empty phrase, or one still runs).
    bool startSearch();
    bool isSearching() const;
    // Puts the focus on the phrase with all of it selected, so what is typed
    // next replaces it (each time the window is called up).
    void selectPhrase();
    // Blocks until a running search has finished and its results are listed.
    void waitForSearch();

    // The results listed, in the list's order.
    QList<SearchResult> results() const { return m_results; }

    // "View" and "Go To" on the result in line row of the list.
    void viewResult(int row);
    void goToResult(int row);

    // Cancel and Esc: stop a running search, else close the window with the
    // phrase last searched put back into FindString.
    void reject() override;
    // Every way of closing remembers the window's place.
    void done(int result) override;

Q_SIGNALS:
    // Show the notes of date (day 32: the month note) at note (from 1) in
    // the notes window, storing edits at that date.
    void notesRequested(const tellaro::SelectedDate &date, int note);
    // Show the schedule of date in the schedule window at hour row hour.
    void scheduleRequested(const tellaro::SelectedDate &date, int hour);
    // Make date the calendar's selected date and show its month.
    void dateSelectionRequested(const tellaro::SelectedDate &date);

protected:
    bool event(QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void buildControls();
    void showSettings();
    void scopeChanged(int index);
    void searchFinished(bool cancelled);
    void listSelectionChanged();
    void openResult(int row, bool goTo);

    QPointer<CalendarStore> m_store;
    QPointer<QWidget> m_calendar;
    OperationRunner *m_runner = nullptr;

    QLineEdit *m_phrase = nullptr;          // Text1
    QCheckBox *m_matchCase = nullptr;       // Check1
    QComboBox *m_scope = nullptr;           // Combo1
    QRadioButton *m_currentMonth = nullptr; // Option1(0)
    QRadioButton *m_allDates = nullptr;     // Option1(1)
    QCheckBox *m_filter = nullptr;          // ckFilter
    QComboBox *m_label = nullptr;           // Combo3
    QGroupBox *m_resultsFrame = nullptr;    // Label1(2)
    QListWidget *m_list = nullptr;          // List1
    QPushButton *m_find = nullptr;          // cmdNext
    QPushButton *m_cancel = nullptr;        // cmdCancel
    QPushButton *m_view = nullptr;          // cmdView(0)
    QPushButton *m_goTo = nullptr;          // cmdView(1)

    QString m_lastSearched;
    QList<SearchResult> m_results;
    std::shared_ptr<SearchOutcome> m_outcome;
    bool m_placed = false;
    bool m_filling = false;
};

} // namespace tellaro
