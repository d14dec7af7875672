#pragma once

#include <QDialog>

class QCheckBox;
class QLabel;
class QPlainTextEdit;
class QPushButton;

namespace tellaro {

class ScheduleEditor;

// The alarm editor ("Alarms"), object name frmSchAlm: edits the alarm of the schedule window's
// current slot (on/off, own wave file, message), moves through the slots of
// the view with "<" and ">", and writes the whole loaded month to its file at
// every Save and Delete so the alarm check sees it at once. Modal over the
// schedule window. A failed write is announced by the store (fileError) and
// logged; the edit stays in memory.
class AlarmEditorDialog : public QDialog
{
    Q_OBJECT
public:
    explicit AlarmEditorDialog(ScheduleEditor *schedule);
    ~AlarmEditorDialog() override;

    // The working copy, as the controls show it.
    QString message() const { return m_message; }
    QString state() const { return m_state; }
    QString wave() const { return m_wave; }
    bool changed() const { return m_msgChanged || m_stateChanged || m_waveChanged; }

public Q_SLOTS:
    void reject() override;

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void loadSlot();
    void updateMarks();
    void askSaveChanges();
    void save();
    void deleteAlarm();
    void step(bool next);
    void chooseWave();
    void clearWave();
    void checkClicked();
    QString timeLabel() const;
    // The day the alarm belongs to, as questions name it.
    QString dayText() const;
    int hour() const;
    int slot() const;
    bool writeMonth();

    ScheduleEditor *m_sched;
    QPushButton *m_prev;
    QPushButton *m_next;
    QLabel *m_time;
    QCheckBox *m_offBox;
    QLabel *m_sound;
    QPlainTextEdit *m_messageText;
    QPushButton *m_save;
    QPushButton *m_delete;
    QPushButton *m_exit;

    QString m_message;
    QString m_state;
    QString m_wave;
    bool m_msgChanged = false;
    bool m_stateChanged = false;
    bool m_waveChanged = false;
    bool m_loading = false;
    bool m_closing = false;
    bool m_activated = false;
};

} // namespace tellaro
