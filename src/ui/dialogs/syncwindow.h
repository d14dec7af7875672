#pragma once

#include <QDialog>

class QCheckBox;
class QLineEdit;
class QPushButton;

namespace tellaro {

class OperationProgressView;
class OperationRunner;

// The "Synchronise" window: the calendar's CalDAV account (address, user,
// password, a trusted certificate, plain http by choice) with Set Up, and
// Synchronise Now with the progress and Cancel of the pass on the runner it
// follows. Object name frmSync.
class SyncWindow : public QDialog
{
    Q_OBJECT
public:
    SyncWindow(const QString &dataDir, OperationRunner *runner, QWidget *parent = nullptr);

    OperationProgressView *progress() const { return m_progress; }

Q_SIGNALS:
    void synchroniseRequested();

private:
    void loadAccount();
    void setUp();

    QString m_dataDir;
    QLineEdit *m_url;
    QLineEdit *m_user;
    QLineEdit *m_password;
    QLineEdit *m_cert;
    QCheckBox *m_plain;
    QPushButton *m_now;
    OperationProgressView *m_progress;
};

} // namespace tellaro
