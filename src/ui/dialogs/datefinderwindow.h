#pragma once

#include "core/calendar/selecteddate.h"

#include <QDate>
#include <QDialog>

class QComboBox;
class QLabel;
class QLineEdit;
class QPushButton;

namespace tellaro {

// The date finder frmTime ("Find Date"): a start date plus a number of hours,
// days, weeks, weekdays (Monday to Friday), months, quarters or years; "View"
// makes the result the calendar's selected date and closes the window.
// Non-modal and topmost over the calendar window; shares its remembered
// position (FindPosX, FindPosY) with the find window. The start date, the
// interval and the unit are kept in the settings fndDate, interval and
// increment. Problems are told in a message box and the focus goes to the
// box concerned.
class DateFinderWindow : public QDialog
{
    Q_OBJECT
public:
    // selected: the calendar's selected date, the start when fndDate is
    // empty; calendarWindow owns the window (may be null).
    explicit DateFinderWindow(const SelectedDate &selected, QWidget *calendarWindow = nullptr);
    ~DateFinderWindow() override;

    // "Find": true when a result is shown.
    bool findDate();
    // The result shown, or an invalid date.
    QDate result() const { return m_result; }

Q_SIGNALS:
    // Select date in the calendar and show its month.
    void dateSelectionRequested(const tellaro::SelectedDate &date);

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;
    void closeEvent(QCloseEvent *e) override;

private:
    void buildControls();
    void view();
    bool stepInterval(int delta);

    QLineEdit *m_start = nullptr;    // Text2
    QLineEdit *m_interval = nullptr; // Text1
    QComboBox *m_unit = nullptr;     // Combo1
    QPushButton *m_find = nullptr;   // Command1(0)
    QLabel *m_resultLabel = nullptr; // Label2
    QPushButton *m_view = nullptr;   // cmdView
    QPushButton *m_cancel = nullptr; // Command1(2)
    QDate m_result;
    bool m_placed = false;
};

} // namespace tellaro
