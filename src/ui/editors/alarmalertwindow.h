#pragma once

#include "core/calendar/alarmcheck.h"
#include "core/store/schedulemonth.h"

#include <QDialog>
#include <QPointer>
#include <array>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

namespace tellaro {

class CalendarStore;

// The alarm dialog (object name frmRunAlarm): shows the message of a due alarm under its own time as
// caption, plays the alarm sound (looping with LoopAlarm), and ignores,
// removes or reschedules the alarm. Removing and rescheduling change the
// alarm's month as read from its file (AlarmMonth) and write it back; the
// same single change is applied to the store's loaded month when that is the
// same month, so edits not yet saved there stay. A failed write is reported
// ("Run Alarm", with the file's path) and the dialog closes as after a write.
class AlarmAlertWindow : public QDialog
{
    Q_OBJECT
public:
    // alarmMonth is the alarm's month as just read from its file (path set).
    AlarmAlertWindow(CalendarStore *store, const ScheduleMonth &alarmMonth, const DueAlarm &alarm,
                QWidget *calendarWindow = nullptr);
    ~AlarmAlertWindow() override;

    const ScheduleMonth &alarmMonth() const { return m_month; }
    // The alarm shown: its quarter and its fields as they were when it fired.
    const DueAlarm &dueAlarm() const { return m_alarm; }
    int targetDay() const { return m_targetDay; }
    int targetHour() const { return m_targetHour; }

public Q_SLOTS:
    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void buttonPressed();
    void enableButtons(bool on);
    void ignoreAlarm();
    void removeAlarm();
    void reschedule();
    void moveAlarm();
    void cancelMove();
    void showPanel(bool on);
    // Writes the month and applies the changed cells {day, hour, slot} to the store.
    void saveAlarmMonth(const QList<std::array<int, 3>> &cells);
    void finish();

    QPointer<CalendarStore> m_store;
    ScheduleMonth m_month;
    DueAlarm m_alarm;
    int m_day;
    int m_hour;
    int m_slot;
    int m_targetDay;
    int m_targetHour;

    QLabel *m_msg;
    QPushButton *m_buttons[3];
    QFrame *m_panel;
    QComboBox *m_days;
    QComboBox *m_hours;
    bool m_pressed = false;
    bool m_closing = false;
    bool m_soundStarted = false;
};

} // namespace tellaro
