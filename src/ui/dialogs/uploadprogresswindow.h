#pragma once

#include "core/operations/ftpupload.h"

#include <QDialog>

class QLabel;
class QPushButton;

namespace tellaro {

class OperationRunner;

// The upload status window, object name frmULStat ("Upload Status"): runs the
// upload of the export directory with the calendar's upload settings as soon
// as it is shown, off the GUI thread, showing each step in its label Label1
// (and the file being sent in the calendar's status bar). "Cancel Upload"
// stops the upload at its next chunk or file. When the upload has ended the
// window shows the result for a moment and closes itself; result() then holds
// it (a failure text also goes to the status bar). A stored password that
// could not be read ends the upload before it connects, with the reason as
// the result text.
class UploadProgressWindow : public QDialog
{
    Q_OBJECT
public:
    explicit UploadProgressWindow(const QString &exportDir, QWidget *placedNear = nullptr);
    ~UploadProgressWindow() override;

    const UploadResult &result() const { return m_result; }

Q_SIGNALS:
    void uploadFinished(bool succeeded, const QString &text);

protected:
    void showEvent(QShowEvent *event) override;
    void closeEvent(QCloseEvent *event) override;
    void reject() override;

private:
    void start();
    void cancelUpload();

    QString m_exportDir;
    QWidget *m_placedNear = nullptr;
    QLabel *m_status = nullptr;
    QPushButton *m_cancel = nullptr;
    OperationRunner *m_runner = nullptr;
    UploadResult m_result;
    bool m_started = false;
    bool m_ended = false;
};

} // namespace tellaro
