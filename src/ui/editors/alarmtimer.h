#pragma once

#include <QDate>
#include <QObject>
#include <QPointer>

class QTimer;
class QWidget;

namespace tellaro {

class AlarmService;

// The calendar window's 400 ms timer Timer1: the status-bar clock, the move
// of the selection to the new day, and the alarm check.
//
// The calendar window creates it with itself as parent and connects two
// signals: clockTextChanged to its clock pane and midnightPassed to the
// routine that selects today and runs ShowSelectedMonth. It starts at once and
// stops with its parent. Each tick hands the time to the alarm service, which
// never waits for an alarm to be answered, so the clock keeps running while
// an alarm window is open.
class AlarmTimer : public QObject
{
    Q_OBJECT
public:
    // calendarWindow is the parent; while it is minimised the clock and the
    // day change wait, the alarm check does not.
    AlarmTimer(AlarmService *alarms, QWidget *calendarWindow);
    ~AlarmTimer() override;

    // The QTimer "Timer1" (interval 400 ms).
    QTimer *timer() const { return m_timer; }

public Q_SLOTS:
    // One tick: clock text, day change, alarm check, then tickFinished().
    void tick();

Q_SIGNALS:
    // The clock text in the locale's time format, when UseStatusBar is set and
    // the text differs from the one emitted last.
    void clockTextChanged(const QString &text);
    // The clock's date moved on (at midnight, or on waking after it).
    void midnightPassed(const QDate &today);
    // The end of every tick (for the drag-and-drop poll).
    void tickFinished();

private:
    QPointer<AlarmService> m_alarms;
    QPointer<QWidget> m_window;
    QTimer *m_timer;
    QDate m_lastDate;
    QString m_lastText;
};

} // namespace tellaro
