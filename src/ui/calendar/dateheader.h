#pragma once

#include <QObject>
#include <QString>

class QColor;
class QDate;
class QLabel;
class QLineEdit;
class QMouseEvent;
class QPoint;
class QPushButton;
class QScrollBar;
class QWidget;

namespace tellaro {

class CalendarSelection;

// The calendar window's date header: the header label Label1 with the month
// buttons cNav_0 ("<") and cNav_1 (">") beside it, the year spinner VScroll1
// that a click right of the year shows, and the date box Text1 that a
// double-click opens. Its parts are children of the calendar's client area.
// It reads the selection and reports what the user asked for; the calendar
// window moves the selection. A typed text that is no date is answered with
// "invalid date".
class DateHeader : public QObject
{
    Q_OBJECT
public:
    DateHeader(QWidget *client, CalendarSelection *selection);

    QLabel *label() const { return m_label; }
    QString text() const;
    void setText(const QString &text);

    // The header's colours and font from the settings (8 points in mini
    // mode) on back colour back.
    void applyStyle(bool mini, const QColor &back);
    // The header format (0, 1, 3 or 99, see HeaderFormat).
    int format() const { return m_format; }
    void setFormat(int format) { m_format = format; }

    // Places the header, its month buttons and the year spinner centred in a
    // client area clientWidth wide, in the header font at fontSize points
    // (8 in mini mode).
    void layoutDateHeader(int clientWidth, bool mini, double fontSize);
    // Puts the spinner back at the header's right end.
    void placeSpinner();
    void hideSpinner();
    // Closes the date box without a change.
    void closeDateBox();
    // True while layoutDateHeader may not open the date box.
    void setRelayoutRunning(bool running) { m_relayoutRunning = running; }

Q_SIGNALS:
    // A month button: -1 ("<") or +1 (">").
    void monthStepRequested(int delta);
    // The spinner chose year.
    void yearChosen(int year);
    // The date box gave a valid date.
    void dateTyped(const QDate &date);
    // The date box closed (the grid takes the focus back).
    void dateBoxClosed();
    // A right-click on the header or a month button.
    void popupRequested(const QPoint &globalPos);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    bool labelEvent(QEvent *e);
    bool navEvent(QEvent *e);
    bool dateBoxEvent(QEvent *e);
    void labelPress(QMouseEvent *e);
    void openDateBox();
    void commitDateBox();

    QWidget *m_client;
    CalendarSelection *m_selection;
    QLabel *m_label = nullptr;
    QPushButton *m_nav[2] = {nullptr, nullptr};
    QScrollBar *m_spinner = nullptr;
    QLineEdit *m_dateBox = nullptr;
    int m_format = 0;
    bool m_mini = false;
    bool m_spinnerSetting = false;
    bool m_dateBoxOpen = false;
    bool m_relayoutRunning = false;
};

} // namespace tellaro
