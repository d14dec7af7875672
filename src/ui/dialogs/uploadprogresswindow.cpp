/*
 * Drives one upload run from a modal dialog. The first show event starts the work, an
 * OperationRunner carries it out, and its progressed and finished signals bring the state back to
 * the label. Settings, directory and a possible password problem are gathered before the worker
 * starts. The end of the run sets m_ended, and that flag decides whether Escape or closing the
 * window cancels the run or really closes the dialog.
 */
#include "ui/dialogs/uploadprogresswindow.h"

#include "core/settings/sessionstate.h"
#include "core/settings/settings.h"
#include "core/settings/storedpassword.h"
#include "ui/widgets/operationrunner.h"
#include "ui/widgets/placewindow.h"
#include "ui/widgets/statustext.h"

#include <QCloseEvent>
#include <QLabel>
#include <QPushButton>
#include <QTimer>
#include <QVBoxLayout>

#include <memory>

namespace tellaro {

UploadProgressWindow::UploadProgressWindow(const QString &exportDir, QWidget *placedNear)
    : QDialog(placedNear)
    , m_exportDir(exportDir)
    , m_placedNear(placedNear)
    , m_runner(new OperationRunner(this))
{
    setObjectName(QStringLiteral("frmULStat"));
    setWindowTitle(tr("Upload Status"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    setWindowFlag(Qt::WindowStaysOnTopHint, true);

    m_status = new QLabel(this);
    m_status->setObjectName(QStringLiteral("Label1"));
    m_status->setFrameShape(QFrame::Box);
    m_status->setMinimumWidth(360);
    m_status->setWordWrap(true);
    m_cancel = new QPushButton(tr("Cancel Upload"), this);
    m_cancel->setObjectName(QStringLiteral("Command1"));
    connect(m_cancel, &QPushButton::clicked, this, &UploadProgressWindow::cancelUpload);

    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_status);
    layout->addWidget(m_cancel, 0, Qt::AlignHCenter);

    // The label takes each step, the status bar just texts with the prefix "Upload: ". "Upload:
    // a.html" appears in both places, a text without the prefix only here.
    connect(m_runner, &OperationRunner::progressed, this, [this](const OperationProgress &p) {
        m_status->setText(p.status);
        if (p.status.startsWith(QLatin1String("Upload: ")))
            SetStatusText(p.status);
    });
}

UploadProgressWindow::~UploadProgressWindow() = default;

// A dialog can be shown again, so m_started keeps a later show event from starting a second run
// and connecting the finished handler twice.
void UploadProgressWindow::showEvent(QShowEvent *event)
{
    QDialog::showEvent(event);
    if (m_started)
        return;
    m_started = true;
    if (m_placedNear)
        PlaceWindow(this, m_placedNear);
    start();
}

void UploadProgressWindow::start()
{
    // The worker gets copies: the settings stay the GUI thread's.
    const UploadSettings settings = UploadSettingsFrom(AppSettings());
    const QString dir = m_exportDir;
    // A stored password that cannot be read is not sent as an empty one.
    const QString passwordProblem =
        settings.password.isEmpty()
            ? CalendarPasswordReadProblem(sessionState().dataDir, sessionState().activeCalendarName)
            : QString();
    // Shared by the worker's lambda and the finished handler, so the result stays alive until both
    // have let go of it. The worker fills it, the handler copies it into m_result.
    auto outcome = std::make_shared<UploadResult>();
    connect(m_runner, &OperationRunner::finished, this, [this, outcome](bool, bool) {
        // Set first, because reject() and closeEvent() only cancel while this is false.
        m_ended = true;
        m_result = *outcome;
        m_status->setText(m_result.text);
        if (!m_result.succeeded)
            SetStatusText(m_result.text);
        m_cancel->setEnabled(false);
        Q_EMIT uploadFinished(m_result.succeeded, m_result.text);
        // The quarter of a second leaves the result readable. A failed upload ends in accept()
        // too, so success is told by result(), not by the dialog code.
        QTimer::singleShot(250, this, &QDialog::accept);
    });
    m_runner->start([settings, dir, outcome, passwordProblem](const OperationControl &control) {
        // Checked inside the worker's job so that this failure reaches the finished handler the
        // same way as one from the upload.
        if (!passwordProblem.isEmpty()) {
            outcome->text = passwordProblem;
            return false;
        }
        *outcome = UploadHtmlCalendar(settings, dir, control);
        return outcome->succeeded;
    });
}

// Only asks the runner to stop; the window itself closes later, through the finished handler.
void UploadProgressWindow::cancelUpload()
{
    m_cancel->setEnabled(false);
    m_runner->cancel();
}

void UploadProgressWindow::reject()
{
    // Escape works like "Cancel Upload": the window stays until the upload stopped.
    if (m_ended)
        QDialog::reject();
    else
        cancelUpload();
}

void UploadProgressWindow::closeEvent(QCloseEvent *event)
{
    if (!m_ended) {
        cancelUpload();
        event->ignore();
        return;
    }
    // QDialog's handler calls reject(), which really closes now that m_ended is true.
    QDialog::closeEvent(event);
}

} // namespace tellaro
