#pragma once

#include <QDialog>

class QAbstractButton;
class QCheckBox;
class QLabel;
class QRadioButton;
class QScrollBar;

namespace tellaro {

// The sound preferences dialog, object name frmSndOpt: interface sounds, alarm playback, the
// default alarm sound (with the user's own wave), looping, the audio-note
// quality and autoplay on day selection. Every control writes its setting in
// AppSettings() at once; Cancel, Esc and the close box put back the six values
// the dialog found when it opened (a wave file chosen meanwhile stays chosen).
class SoundPreferencesDialog : public QDialog
{
    Q_OBJECT
public:
    // calendar: the calendar window that owns the dialog and that it is
    // centred over (may be null).
    explicit SoundPreferencesDialog(QWidget *calendar = nullptr);
    ~SoundPreferencesDialog() override;

    void reject() override;

    // Lets the user choose the alarm wave file ("Select Alarm wave file");
    // on OK AlarmPath and AlrmFile take the choice and the box shows it. The
    // alarm sound itself is not changed. False when cancelled.
    bool chooseAlarmWave();

    // The scroll bar's four steps and the AlarmSnd values they stand for:
    // 0 BEEP = 1, 1 CHIME = 3, 2 CUKOO = 6, 3 the user's wave = 99. A value
    // outside these shows as the step of the default, CUKOO.
    static int alarmSndForStep(int step);
    static int stepForAlarmSnd(int alarmSnd);
    // What the sound box shows for an AlarmSnd value under the current
    // settings: "BEEP", "CHIME", "CUKOO", or for 99 the name of the user's
    // wave when it is set and exists, else "My wave".
    static QString alarmSoundName(int alarmSnd);

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;

private:
    struct Remembered
    {
        bool interfaceSounds;
        QString alrmSnd;
        qint16 alarmSnd;
        QString audPlay;
        qint16 audFmt;
        bool loopAlarm;
        bool alarmNotify;
    };

    void showValues();
    void updateEnabled();
    void scrollChanged(int step);
    void activated();

    Remembered m_remembered;
    QWidget *m_calendar;
    bool m_placed = false;
    bool m_active = false;
    bool m_filling = false;
    QRadioButton *m_iSoundsOn;
    QRadioButton *m_iSoundsOff;
    QRadioButton *m_alarmOn;
    QRadioButton *m_alarmOff;
    QLabel *m_soundBox;
    QScrollBar *m_scroll;
    QCheckBox *m_loop;
    QRadioButton *m_low;
    QRadioButton *m_high;
    QCheckBox *m_autoPlay;
    QCheckBox *m_notify;
};

// Options > Preferences > Sounds: shows the dialog modally over the calendar
// window. Returns the dialog's result (QDialog::Accepted after OK). The caller
// plays sound 14 first.
int ShowSoundPreferences(QWidget *calendarWindow);

} // namespace tellaro
