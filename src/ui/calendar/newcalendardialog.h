#pragma once

#include <QDialog>
#include <QPointer>

class QLineEdit;
class QRadioButton;

namespace tellaro {

class CalendarWindow;

// The "New Calendar options" dialog, object name frmNewCal: the new calendar's name (Text1_0,
// proposed free), its title (Text1_1, the current title) and whether it starts
// empty (Option1_0) or with a copy of the current calendar's data files
// (Option1_1). "&OK, create calendar" (Command1_0) runs createCalendar;
// "&Cancel" (Command1_1), Esc and the close box change nothing. The tag of the
// control under the mouse or with the focus shows in the calendar's status bar.
class NewCalendarDialog : public QDialog
{
    Q_OBJECT
public:
    // calendar: the calendar window the dialog is placed over and whose unsaved
    // data a copy includes (may be null).
    explicit NewCalendarDialog(CalendarWindow *calendar = nullptr);
    ~NewCalendarDialog() override;

    // "NewCal", or "NewCal" followed by 1, 2, ...: the first that names no
    // entry in appDir (ending in "/").
    static QString proposeCalendarName(const QString &appDir);

    // The first character of name a calendar name may not hold, in the order
    // they are tested, or a null QChar when there is none.
    static QChar invalidNameCharacter(const QString &name);

    // Creates the calendar the dialog describes: checks the name (a message and
    // the focus back on the name box when it is not a plain directory name or
    // names the default calendar), asks before using an existing directory,
    // creates it (a message when that fails), copies the *.dat and *.wav files
    // of sessionState().dataDir when asked (a failed copy is logged, not shown), writes
    // the profile with the typed title (a failed write is shown, the calendar
    // still opens), then sets sessionState().pendingCalendar and sessionState().reloadRequested
    // and accepts the dialog. False when it stopped before that.
    bool createCalendar();

protected:
    void changeEvent(QEvent *e) override;
    void mouseMoveEvent(QMouseEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void setTag(QWidget *widget, const QString &tag);
    void refuseName(const QString &message);
    void copyCalendarData(const QString &toDir);

    QPointer<CalendarWindow> m_calendar;
    QLineEdit *m_name;
    QLineEdit *m_title;
    QRadioButton *m_empty;
    QRadioButton *m_copy;
};

} // namespace tellaro
