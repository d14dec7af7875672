#pragma once

#include "core/calendar/selecteddate.h"
#include "core/platform/operationresult.h"

#include <QDate>
#include <QDialog>
#include <QList>

#include <functional>

class QCheckBox;
class QComboBox;
class QGroupBox;
class QLabel;
class QLineEdit;
class QPushButton;
class QRadioButton;

namespace tellaro {

class CalendarStore;
class OperationControl;
class OperationProgressView;
class OperationRunner;
struct FileError;

// The window frmDupe, opened modally from the calendar window in
// one of two modes: Edit > "Duplicate" and the day popup's "Duplicate" copy
// the selected day (or month note) to a series of later dates; Edit > "Range
// Delete" deletes the chosen kinds of data from a range of dates. Its
// controls write the settings DW, DN, DI, DV, DupeDOW and DelSel at once.
//
// "&OK" checks the input (each problem shown, with the focus put into the
// box concerned, and the window stays open), has the calendar's store write
// what it holds, and runs DuplicateDay or DeleteDateRange on a worker with a
// store of its own while the window shows the progress; the calendar's store
// is loaded again afterwards, the status bar says how the run ended
// ("Finished", "Stopped after 111 of 999 copies", "Nothing to duplicate:
// the day is empty") and the window closes. "&Cancel" (and Esc) sets the
// stop mark of a running operation, which ends before its next day with what
// it did written, and closes the window once it has.
class DuplicateDialog : public QDialog
{
    Q_OBJECT
public:
    enum class Mode { Duplicate, RangeDelete };

    // store: the calendar's store (written before a run, loaded again after
    // it; the worker never touches it); selected: the selected day (day 32
    // the month note).
    DuplicateDialog(Mode mode, CalendarStore *store, const SelectedDate &selected,
                    QWidget *calendar = nullptr);
    ~DuplicateDialog() override;

    Mode mode() const { return m_mode; }
    OperationRunner *runner() const { return m_runner; }
    bool isRunning() const;
    // How the last run ended (what the status bar was given).
    const OperationResult &lastResult() const { return m_lastResult; }

    void reject() override;
    // Closed from outside while a run goes on (the session ends): the run
    // stops and the calendar's store reads what it wrote before the window
    // closes, so nothing older is saved over it.
    void done(int result) override;

Q_SIGNALS:
    // An operation is about to change the calendar's files (an audio window
    // lets its file go) / has changed them and the store was loaded again.
    void dataAboutToChange();
    void dataChanged();

protected:
    void changeEvent(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void keyPressEvent(QKeyEvent *e) override;

private:
    void buildControls();
    void presetValues();
    void kindToggled();
    void unitChosen(int index);
    void updateWeekdayOptions();
    // Takes a count or interval typed into box (1..999) into its setting, or
    // says it cannot and shows the setting again; false then.
    bool checkNumberBox(QLineEdit *box);
    // The From and To boxes read as a range, or its problem shown.
    bool checkDates(QDate *from, QDate *to);
    void okClicked();
    void refuse();
    struct RunOutcome;
    // Runs work on the runner's thread with a store of its own over the
    // calendar's files, once the calendar's store has written what it holds;
    // runFinished follows. work returns whether it succeeded. False when
    // nothing was started (the write failed, and was shown).
    using RunWork =
        std::function<bool(CalendarStore &store, const OperationControl &control, RunOutcome *outcome)>;
    bool startRun(const RunWork &work);
    bool startDuplicate();
    bool startRangeDelete();
    void runFinished(const OperationResult &result);
    // False (and says so) when no kind of data is ticked for a duplicate.
    bool checkDuplicateKinds();
    void setOnTop(bool onTop);

    const Mode m_mode;
    CalendarStore *m_store;
    const SelectedDate m_selected;
    QWidget *m_calendar;
    bool m_busy = false;
    bool m_checkingNumber = false;
    OperationRunner *m_runner;
    OperationProgressView *m_progress;
    QList<QCheckBox *> m_what;   // chkWhat(0..3)
    QGroupBox *m_whatFrame;      // Frame1(0) "WHAT"
    QGroupBox *m_whenFrame;      // Frame1(1) or Frame1(2) "WHEN"
    QLineEdit *m_count = nullptr;    // txtNumD
    QLineEdit *m_interval = nullptr; // txtInt
    QComboBox *m_unit = nullptr;     // Combo1
    QList<QRadioButton *> m_byWeekday; // optDOW(0..1)
    QLineEdit *m_from = nullptr;     // txDate(0)
    QLineEdit *m_to = nullptr;       // txDate(1)
    QPushButton *m_ok;               // Command1(0)
    QPushButton *m_cancel;           // Command1(1)
    OperationResult m_lastResult;
};

} // namespace tellaro
