#pragma once

#include <QDialog>

class QLabel;
class QPushButton;

namespace tellaro {

// The one window of the data-removal utility, object name Form1: asks whether the calendar's data
// files are to be removed. "No, keep my data", Enter and Esc reject and remove
// nothing. "Yes, remove data files" removes them from InstallDirectory(),
// showing each path, names every file it had to leave in one message, and then
// accepts. Either way the window finishes and the program may end.
class RemoveDataDialog : public QDialog
{
    Q_OBJECT
public:
    explicit RemoveDataDialog(QWidget *parent = nullptr);

    // Ignored while files are being removed, so the removal is never cut short.
    void reject() override;

protected:
    void changeEvent(QEvent *event) override;
    void closeEvent(QCloseEvent *event) override;

private:
    void removeDataFiles();

    QLabel *m_message;
    QPushButton *m_removeButton;
    QPushButton *m_keepButton;
    bool m_removing = false;
};

} // namespace tellaro
