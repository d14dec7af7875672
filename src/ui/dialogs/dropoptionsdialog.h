#pragma once

#include <QDialog>
#include <QString>

class QCheckBox;
class QLineEdit;

namespace tellaro {

// "Drag Drop options" (object name frmDDConf): how text files dropped onto a
// day become notes. Modal, owned by the window that opens it (the action
// preferences) and placed over it, a little to the right. Every control
// writes its setting in AppSettings() at once, except the size box, which
// takes a numeric text when it loses the focus and otherwise says "Please
// enter a numeric value" and shows the setting again. OK keeps the values;
// Cancel and Esc put back the six the dialog found when it opened; the close
// box keeps them.
class DropOptionsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit DropOptionsDialog(QWidget *owner = nullptr);
    ~DropOptionsDialog() override;

    void reject() override;

protected:
    void showEvent(QShowEvent *e) override;
    void closeEvent(QCloseEvent *e) override;
    bool event(QEvent *e) override;
    bool eventFilter(QObject *watched, QEvent *e) override;

private:
    struct Remembered
    {
        QString textExt;
        bool paraNote, parseDates, urlLinks, sizeWarn;
        QString warnSize;
    };

    void takeWarnSize();

    Remembered m_remembered;
    QWidget *m_owner;
    bool m_placed = false;
    bool m_activated = false;
    QLineEdit *m_extensions;  // txtExt
    QCheckBox *m_paraNote;    // chkDropNN
    QCheckBox *m_parseDates;  // chkDropDateInf
    QCheckBox *m_urlLinks;    // chkDropURL
    QCheckBox *m_sizeWarn;    // chkDDSizeWarn
    QLineEdit *m_warnSize;    // Text1
};

} // namespace tellaro
