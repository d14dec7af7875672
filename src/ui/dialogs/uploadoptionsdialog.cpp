/*
 * Edits the FTP upload settings in a modal dialog. The constructor fills the fields from
 * AppSettings(), and save() writes them back only when Save is pressed, so Cancel leaves the
 * settings as they were. Help for each field appears in the status bar: widgets are registered in
 * m_help with their text, eventFilter() shows it when the mouse or the focus enters, and
 * mouseMoveEvent() clears it over the bare dialog.
 */
#include "ui/dialogs/uploadoptionsdialog.h"

#include "core/settings/calendarprofile.h"
#include "core/settings/sessionstate.h"
#include "core/settings/settings.h"
#include "core/settings/storedpassword.h"
#include "ui/widgets/placewindow.h"
#include "ui/widgets/statustext.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QEvent>
#include <QFormLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace tellaro {

UploadOptionsDialog::UploadOptionsDialog(QWidget *placedNear)
    : QDialog(placedNear)
    , m_placedNear(placedNear)
{
    if (m_placedNear)
        PlaceOnFirstShow(this, m_placedNear);
    setObjectName(QStringLiteral("frmFTP"));
    setWindowTitle(tr("Upload Options"));
    setModal(true);
    setWindowFlag(Qt::WindowContextHelpButtonHint, false);
    // Without tracking, the dialog would get move events only while a button is held, and the help
    // text would stay after the mouse leaves a field.
    setMouseTracking(true);

    const Settings &s = AppSettings();
    // Must exist before the first addField(), which appends its row here. The order of the calls
    // is the order of the rows.
    m_form = new QFormLayout;
    m_server =
        addField("txtServer", tr("FTP Server"), s.exchange.ftpServer,
                 tr("Address (url or IP) of ftp server to connect to.  Ex: ftp.example.com or "
                    "ftp.example.com:2121"));
    m_directory =
        addField("txtDir", tr("Directory"), s.exchange.ftpDir,
                 tr("After logging into the ftp server, Tellaro will change to this directory "
                    "before uploading files.  Ex: public_html/calendar"));
    const QString loginHelp = tr("User name and password you use to logon to your ftp server.");
    m_user = addField("txtUser", tr("User Name"), s.exchange.ftpUser, loginHelp);
    m_password = addField("txtPwd", tr("Password"), s.exchange.ftpPassword, loginHelp);
    m_password->setEchoMode(QLineEdit::Password);
    // A stored password that could not be read is said so, rather than
    // passing for no password at all.
    const SessionState &app = sessionState();
    // Asked only when the password in the settings is empty, since an empty field alone does not
    // tell a password that was never set from one that could not be read.
    const QString problem = s.exchange.ftpPassword.isEmpty()
                                ? CalendarPasswordReadProblem(app.dataDir, app.activeCalendarName)
                                : QString();
    if (!problem.isEmpty()) {
        auto *warning =
            new QLabel(problem + QLatin1Char(' ') +
                           tr("Type the password again and press Save to store it anew."),
                       this);
        warning->setObjectName(QStringLiteral("lblPasswordProblem"));
        warning->setWordWrap(true);
        warning->setStyleSheet(QStringLiteral("color: rgb(192, 0, 0)"));
        m_form->addRow(warning);
    }
    m_proxy =
        addField("txtProxy", tr("Proxy server"), s.exchange.ftpProxy,
                 tr("Proxy server address. If you use a proxy server for ftp connections, enter "
                    "the server address here."));
    m_certificates = addField("txtCerts", tr("Trusted certificate"), s.exchange.trustedCertificates,
                              tr("A certificate file (PEM) to trust when your ftp server uses a "
                                 "certificate of its own for encrypted logins."));
    m_passive = new QCheckBox(tr("Passive transfer mode"), this);
    m_passive->setObjectName(QStringLiteral("chkPassive"));
    // The setting is a text, not a flag: "1" is passive, and anything else, an empty text
    // included, shows as off.
    m_passive->setChecked(s.exchange.ftpPassive == QLatin1String("1"));
    m_form->addRow(m_passive);
    m_allowPlain =
        new QCheckBox(tr("Allow unencrypted login (the password then crosses the network "
                         "readable)"),
                      this);
    m_allowPlain->setObjectName(QStringLiteral("chkAllowPlain"));
    m_allowPlain->setChecked(s.exchange.allowPlainLogin);
    m_form->addRow(m_allowPlain);
    m_allowPlain->installEventFilter(this);
    m_help.insert(m_allowPlain,
                  tr("Only for a server that cannot encrypt: without encryption anyone on the way "
                     "can read your user name, password and files."));

    // Values that belong to a user calendar's profile are marked.
    if (!IsDefaultCalendarName(sessionState().activeCalendarName)) {
        for (int row = 0; row < m_form->rowCount(); ++row) {
            // Rows made of a single widget, the check boxes and the password warning, have no item
            // in the label role and are passed over. That is why the passive box gets its colour
            // separately below; the unencrypted login box keeps the normal one.
            if (QLayoutItem *item = m_form->itemAt(row, QFormLayout::LabelRole)) {
                if (auto *label = qobject_cast<QLabel *>(item->widget()))
                    label->setStyleSheet(QStringLiteral("color: rgb(0, 0, 192)"));
            }
        }
        m_passive->setStyleSheet(QStringLiteral("color: rgb(0, 0, 192)"));
    }

    auto *buttons = new QDialogButtonBox(this);
    QPushButton *saveButton = buttons->addButton(tr("&Save"), QDialogButtonBox::AcceptRole);
    saveButton->setObjectName(QStringLiteral("cmdSave"));
    saveButton->setDefault(true);
    QPushButton *cancelButton = buttons->addButton(tr("&Cancel"), QDialogButtonBox::RejectRole);
    cancelButton->setObjectName(QStringLiteral("cmdCancel"));
    // The values are stored before accept() ends the dialog, so a caller that reads the settings
    // afterwards finds the new ones.
    connect(saveButton, &QPushButton::clicked, this, [this] {
        save();
        accept();
    });
    connect(cancelButton, &QPushButton::clicked, this, &QDialog::reject);
    // The buttons are registered with no text, so reaching one clears the help of the field left
    // before.
    for (QWidget *w : {static_cast<QWidget *>(saveButton), static_cast<QWidget *>(cancelButton)}) {
        w->installEventFilter(this);
        m_help.insert(w, QString());
    }

    auto *layout = new QVBoxLayout(this);
    layout->addLayout(m_form);
    layout->addWidget(buttons);
    setMinimumWidth(420);
}

// Builds one row and registers both the edit and its label for the help text, so that pointing at
// either shows it. The buddy lets a shortcut in the caption reach the edit. The returned edit
// belongs to the dialog.
QLineEdit *UploadOptionsDialog::addField(const char *objectName, const QString &caption,
                                         const QString &value, const QString &help)
{
    auto *edit = new QLineEdit(value, this);
    edit->setObjectName(QLatin1String(objectName));
    auto *label = new QLabel(caption, this);
    label->setBuddy(edit);
    m_form->addRow(label, edit);
    for (QWidget *w : {static_cast<QWidget *>(edit), static_cast<QWidget *>(label)}) {
        w->installEventFilter(this);
        m_help.insert(w, help);
    }
    return edit;
}

// Takes each field as it stands, without trimming or checking. An emptied password field therefore
// stores an empty password.
void UploadOptionsDialog::save()
{
    Settings &s = AppSettings();
    s.exchange.ftpServer = m_server->text();
    s.exchange.ftpDir = m_directory->text();
    s.exchange.ftpUser = m_user->text();
    s.exchange.ftpPassword = m_password->text();
    s.exchange.ftpProxy = m_proxy->text();
    s.exchange.trustedCertificates = m_certificates->text();
    // Written in the same form the constructor reads: "1" for on, "0" for off.
    s.exchange.ftpPassive = m_passive->isChecked() ? QStringLiteral("1") : QStringLiteral("0");
    s.exchange.allowPlainLogin = m_allowPlain->isChecked();
}

// Only looks on: the event goes to the base class and the widget still handles it. The contains()
// test matters because value() gives an empty text for an unknown widget, which would wipe the
// status bar.
bool UploadOptionsDialog::eventFilter(QObject *watched, QEvent *event)
{
    if ((event->type() == QEvent::Enter || event->type() == QEvent::FocusIn) &&
        m_help.contains(watched))
        SetStatusText(m_help.value(watched));
    return QDialog::eventFilter(watched, event);
}

// Reached when the mouse moves over the dialog's own surface, between the fields, where no help
// applies.
void UploadOptionsDialog::mouseMoveEvent(QMouseEvent *event)
{
    SetStatusText(QString());
    QDialog::mouseMoveEvent(event);
}

} // namespace tellaro
