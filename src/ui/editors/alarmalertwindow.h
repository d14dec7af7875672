#pragma once

#include "core/calendar/alarmcheck.h"

#include <QDialog>
#include <QPointer>

class QComboBox;
class QFrame;
class QLabel;
class QPushButton;

namespace tellaro {

class AlarmService;
struct FileError;

// The alarm window (object name frmRunAlarm): shows the message of a due
// alarm under its own time as caption, plays the alarm sound (looping with
// LoopAlarm), and ignores, removes, reschedules or snoozes the alarm.
// Removing and rescheduling go through the alarm service to the calendar's
// store, which writes the month file and the loaded month alike; a refused
// or failed write is reported ("Run Alarm", with the file and the reason)
// and the window closes as after a write. Snooze shows the alarm again after
// the minutes chosen beside it (remembered in SnoozeMin) and changes no file.
//
// It is shown, not run: it is modal over the program but never holds the
// caller or the calendar's clock; it closes itself once answered.
class AlarmAlertWindow : public QDialog
{
    Q_OBJECT
public:
    AlarmAlertWindow(AlarmService *alarms, const DueAlarm &alarm,
                     QWidget *calendarWindow = nullptr);
    ~AlarmAlertWindow() override;

    // The alarm shown: its quarter and its fields as they were when it fired.
    const DueAlarm &dueAlarm() const { return m_alarm; }
    int targetDay() const { return m_targetDay; }
    int targetHour() const { return m_targetHour; }
    // The snooze minutes chosen (5, 10 or 15).
    int snoozeMinutes() const;

    // Plays the alarm's sound (its own wave, else the chosen alarm sound),
    // looping with LoopAlarm until a button is pressed. Nothing with
    // AlrmSnd off or once answered.
    void playSound();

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
    void snoozeAlarm();
    void showPanel(bool on);
    void reportFailure(const FileError &error);
    void finish();

    QPointer<AlarmService> m_alarms;
    DueAlarm m_alarm;
    int m_targetDay;
    int m_targetHour;

    QLabel *m_msg;
    QList<QPushButton *> m_buttons; // Ignore, Remove, Reschedule, Snooze
    QComboBox *m_snoozeMinutes;
    QFrame *m_panel;
    QComboBox *m_days;
    QComboBox *m_hours;
    bool m_pressed = false;
    bool m_closing = false;
    bool m_soundStarted = false;
};

} // namespace tellaro
