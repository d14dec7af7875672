#pragma once

#include <QDate>
#include <QDateTime>
#include <QObject>
#include <QPointer>

class QTimer;
class QWidget;

namespace tellaro {

class CalendarStore;
class AlarmAlertWindow;

// The logic of the calendar window's 400 ms timer Timer1: the status-bar
// clock, the move of the selection to the new day, and the alarm check.
//
// The calendar window creates it with itself as parent and connects two
// signals: clockTextChanged to its clock pane and midnightPassed to the
// routine that selects today and runs ShowSelectedMonth. It starts at once and
// stops with its parent. Every quarter-hour boundary passed since the previous
// check is checked exactly once, even when ticks were late (busy program,
// machine asleep): the month file of each quarter is read afresh and every
// alarm that is on opens the alarm dialog, captioned with its own time. The
// timer stands still while a check and its dialogs run.
class AlarmTimer : public QObject
{
    Q_OBJECT
public:
    // calendarWindow is the parent and the window the alarm dialog centres
    // over; while it is minimised the clock and the day change wait.
    AlarmTimer(CalendarStore *store, QWidget *calendarWindow);
    ~AlarmTimer() override;

    // The QTimer "Timer1" (interval 400 ms).
    QTimer *timer() const { return m_timer; }
    // Wall-clock time up to which quarters have been checked.
    QDateTime lastCheck() const { return m_mark; }
    void setLastCheck(const QDateTime &wallClock) { m_mark = wallClock; }
    // True while a check or an alarm dialog runs.
    bool checking() const { return m_busy; }

public Q_SLOTS:
    // One tick: clock text, day change, quarter check, then tickFinished().
    void tick();

Q_SIGNALS:
    // The clock text in the locale's time format, when UseStatusBar is set and
    // the text differs from the one emitted last.
    void clockTextChanged(const QString &text);
    // The clock's date moved on (at midnight, or on waking after it).
    void midnightPassed(const QDate &today);
    // The end of every tick (for the drag-and-drop poll).
    void tickFinished();
    // An alarm dialog is about to run modally (a window hidden in the tray
    // may want to show itself first).
    void alarmShowing(tellaro::AlarmAlertWindow *dialog);

private:
    void checkQuarters(const QDateTime &wallNow);

    QPointer<CalendarStore> m_store;
    QPointer<QWidget> m_window;
    QTimer *m_timer;
    QDateTime m_mark;
    QDate m_lastDate;
    QString m_lastText;
    bool m_busy = false;
};

} // namespace tellaro
