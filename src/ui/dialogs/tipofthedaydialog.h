#pragma once

#include "core/settings/helppages.h"

#include <QDialog>
#include <QPointer>

class QCheckBox;
class QPlainTextEdit;
class QPushButton;

namespace tellaro {

// The tip of the day frmTT: one of the fifteen built-in tips, "Next Tip",
// and the "Show tips at startup?" box that writes useTips at once. Opening
// advances TipNum to the next tip (after 15, tip 1); F1 on the text opens the
// tip's help topic. Modal, centred over the calendar window.
class TipOfTheDayDialog : public QDialog
{
    Q_OBJECT
public:
    explicit TipOfTheDayDialog(QWidget *calendarWindow = nullptr);
    ~TipOfTheDayDialog() override;

    // The tip shown now and its help topic.
    int tipNumber() const { return m_tip; }
    HelpTopic helpTopic() const;
    // "Next Tip".
    void nextTip();

protected:
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    void showTip(int number);

    QPointer<QWidget> m_calendar;
    QPlainTextEdit *m_text = nullptr; // Text1
    QCheckBox *m_showAtStart = nullptr;
    QPushButton *m_next = nullptr;
    QPushButton *m_close = nullptr;
    int m_tip = 1;
    bool m_placed = false;
};

// Shows the tip of the day modally over calendarWindow (may be null) and
// returns at once: the caller's work, the start-up among it, goes on while
// the tip waits for "Close". A tip already shown is raised, not doubled.
TipOfTheDayDialog *ShowTipOfTheDay(QWidget *calendarWindow);

} // namespace tellaro
