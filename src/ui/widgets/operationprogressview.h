#pragma once

#include <QWidget>

class QLabel;
class QProgressBar;
class QPushButton;

namespace tellaro {

class OperationRunner;
struct OperationProgress;

// The progress of a long operation inside its window: the operation's status
// text, a bar (moving without an end while the size of the work is unknown)
// and a Cancel button that stops the run. Shown while the runner it follows
// works; the last status text stays readable after the run until the next
// one starts. Object names: lblOperationStatus, barOperation,
// cmdCancelOperation.
class OperationProgressView : public QWidget
{
    Q_OBJECT
public:
    explicit OperationProgressView(QWidget *parent = nullptr);

    // Follows runner's runs from now on (one runner at a time).
    void follow(OperationRunner *runner);
    // Shows text in the status line (e.g. the outcome after a run).
    void setStatusText(const QString &text);
    QString statusText() const;
    QPushButton *cancelButton() const { return m_cancel; }

private:
    void showProgress(const OperationProgress &progress);

    QLabel *m_status;
    QProgressBar *m_bar;
    QPushButton *m_cancel;
    OperationRunner *m_runner = nullptr;
};

} // namespace tellaro
