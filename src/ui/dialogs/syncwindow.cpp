/*
 * Lets the user edit the CalDAV account of one calendar directory and ask for a pass. The fields
 * are filled once from the stored account when the window is built, and setUp() hands them to
 * SetUpSync() when the user presses Set Up. Passes are not run here: Synchronise Now only emits
 * synchroniseRequested(), and the window follows the given runner to show progress and to keep the
 * button in step. The progress view's status text also serves for account errors and the result of
 * Set Up.
 */
#include "ui/dialogs/syncwindow.h"

#include "core/operations/caldavsync.h"
#include "ui/widgets/operationprogressview.h"
#include "ui/widgets/operationrunner.h"

#include <QCheckBox>
#include <QFileDialog>
#include <QFormLayout>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tellaro {

SyncWindow::SyncWindow(const QString &dataDir, OperationRunner *runner, QWidget *parent)
    : QDialog(parent)
    , m_dataDir(dataDir)
    , m_url(new QLineEdit(this))
    , m_user(new QLineEdit(this))
    , m_password(new QLineEdit(this))
    , m_cert(new QLineEdit(this))
    , m_plain(new QCheckBox(tr("Allow plain &http (the password is readable on the way)"), this))
    , m_now(new QPushButton(tr("Synchronise &Now"), this))
    , m_progress(new OperationProgressView(this))
{
    setObjectName(QStringLiteral("frmSync"));
    setWindowTitle(tr("Synchronise"));
    m_url->setObjectName(QStringLiteral("txtSyncUrl"));
    m_url->setPlaceholderText(QStringLiteral("https://server/calendars/user/calendar/"));
    m_user->setObjectName(QStringLiteral("txtSyncUser"));
    m_password->setObjectName(QStringLiteral("txtSyncPassword"));
    m_password->setEchoMode(QLineEdit::Password);
    m_cert->setObjectName(QStringLiteral("txtSyncCert"));
    m_plain->setObjectName(QStringLiteral("chkSyncPlain"));
    m_now->setObjectName(QStringLiteral("cmdSyncNow"));

    auto *browse = new QPushButton(tr("&Browse..."), this);
    browse->setObjectName(QStringLiteral("cmdSyncBrowse"));
    auto *certRow = new QHBoxLayout;
    certRow->addWidget(m_cert, 1);
    certRow->addWidget(browse);
    auto *form = new QFormLayout;
    // A form row whose field is a layout gives its label no buddy, so the certificate row needs
    // one set by hand for its Alt key to reach the edit; the other rows use the same helper.
    const auto label = [this](const QString &text, QWidget *buddy) {
        auto *l = new QLabel(text, this);
        l->setBuddy(buddy);
        return l;
    };
    form->addRow(label(tr("Server &address:"), m_url), m_url);
    form->addRow(label(tr("&User name:"), m_user), m_user);
    form->addRow(label(tr("&Password:"), m_password), m_password);
    form->addRow(label(tr("&Trusted certificate:"), m_cert), certRow);
    form->addRow(QString(), m_plain);

    auto *setUpButton = new QPushButton(tr("&Set Up"), this);
    setUpButton->setObjectName(QStringLiteral("cmdSyncSetUp"));
    auto *close = new QPushButton(tr("Cl&ose"), this);
    close->setObjectName(QStringLiteral("cmdSyncClose"));
    auto *buttons = new QHBoxLayout;
    buttons->addWidget(setUpButton);
    buttons->addWidget(m_now);
    buttons->addStretch(1);
    buttons->addWidget(close);

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(form);
    layout->addLayout(buttons);
    layout->addWidget(m_progress);
    m_progress->follow(runner);

    connect(browse, &QPushButton::clicked, this, [this] {
        const QString file = QFileDialog::getOpenFileName(
            this, tr("Trusted certificate"), m_cert->text(), tr("Certificates (*.pem *.crt)"));
        // An empty name means the file dialog was cancelled; the path already entered then stays.
        if (!file.isEmpty())
            m_cert->setText(file);
    });
    connect(setUpButton, &QPushButton::clicked, this, &SyncWindow::setUp);
    // Signal to signal: whoever owns the window decides how a pass is started.
    connect(m_now, &QPushButton::clicked, this, &SyncWindow::synchroniseRequested);
    connect(close, &QPushButton::clicked, this, &QDialog::close);
    // The button follows the runner rather than the click, so passes started by the timer disable
    // it too. Both connections have this window as context and end with it, while the runner may
    // go on.
    connect(runner, &OperationRunner::started, this, [this] { m_now->setEnabled(false); });
    connect(runner, &OperationRunner::finished, this, [this] { m_now->setEnabled(true); });
    // The window can be opened in the middle of a pass, after started was emitted, so the first
    // state is read from the runner.
    m_now->setEnabled(!runner->isRunning());
    loadAccount();
}

// Three outcomes: an account fills the fields, a read error shows its text, and a false result
// without an error means that none is set up yet. In the last two cases the fields keep their
// initial state.
void SyncWindow::loadAccount()
{
    SyncAccount account;
    FileError error;
    if (LoadSyncAccount(m_dataDir, &account, &error)) {
        m_url->setText(account.url);
        m_user->setText(account.user);
        m_password->setText(account.password);
        m_cert->setText(account.certificate);
        m_plain->setChecked(account.allowPlain);
    } else if (!error.isNull()) {
        m_progress->setStatusText(error.text());
    } else {
        m_progress->setStatusText(
            tr("No CalDAV server is set up for this calendar: fill in its address and Set Up."));
    }
}

// Works from what the fields hold now, not from the stored account, and runs on the GUI thread:
// the window does not respond until SetUpSync() returns, hence the wait cursor.
void SyncWindow::setUp()
{
    SyncAccount account;
    // Address and certificate path lose blanks picked up when pasting. User name and password are
    // taken as typed, since a blank may belong to them.
    account.url = m_url->text().trimmed();
    account.user = m_user->text();
    account.password = m_password->text();
    account.certificate = m_cert->text().trimmed();
    account.allowPlain = m_plain->isChecked();
    m_progress->setStatusText(tr("Connecting..."));
    QGuiApplication::setOverrideCursor(Qt::WaitCursor);
    FileError error;
    const bool ok = SetUpSync(m_dataDir, account, OperationControl(), &error);
    QGuiApplication::restoreOverrideCursor();
    m_progress->setStatusText(
        ok ? tr("Set up: this calendar now synchronises with %1.").arg(QUrl(account.url).host())
           : error.text());
}

} // namespace tellaro
