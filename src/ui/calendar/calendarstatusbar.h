#pragma once

#include <QObject>

class QLabel;
class QWidget;

namespace tellaro {

// The calendar window's two-pane status bar: the clock Label2_0 and the help
// text Label2_1, which SetStatusText writes while the bar exists. Its panes
// are children of the calendar's client area; it shows them only when placed.
class CalendarStatusBar : public QObject
{
    Q_OBJECT
public:
    explicit CalendarStatusBar(QWidget *client);
    ~CalendarStatusBar() override;

    QLabel *clockPane() const { return m_clock; }
    QLabel *textPane() const { return m_text; }
    // The panes' height.
    int height() const;
    void hide();
    // Places both panes along the bottom of a client area formW x formH and
    // shows them.
    void place(int formW, int formH);
    // The system colours of the panes.
    void applyColours();
    // The clock text of now, unless the bar is off or the window minimised.
    void updateClock(bool windowMinimised);
    void setClockText(const QString &text);

protected:
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    QLabel *m_clock = nullptr;
    QLabel *m_text = nullptr;
};

} // namespace tellaro
