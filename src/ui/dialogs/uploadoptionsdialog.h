#pragma once

#include <QDialog>
#include <QHash>

class QCheckBox;
class QFormLayout;
class QLineEdit;

namespace tellaro {

// The upload settings dialog, object name frmFTP ("Upload Options"): server,
// remote directory, user, password, proxy, passive mode, a certificate to
// trust for a server's own TLS certificate and whether a server without TLS
// may get the login in the clear. "Save" writes them into the
// calendar's settings (written to disk with the settings, the password
// protected); "Cancel" leaves them as they were. Hovering or focusing a field
// shows its help line in the calendar's status bar.
class UploadOptionsDialog : public QDialog
{
    Q_OBJECT
public:
    explicit UploadOptionsDialog(QWidget *placedNear = nullptr);

protected:
    bool eventFilter(QObject *watched, QEvent *event) override;
    void mouseMoveEvent(QMouseEvent *event) override;

private:
    void save();
    QLineEdit *addField(const char *objectName, const QString &caption, const QString &value,
                        const QString &help);

    QWidget *m_placedNear = nullptr;
    QLineEdit *m_server = nullptr;
    QLineEdit *m_directory = nullptr;
    QLineEdit *m_user = nullptr;
    QLineEdit *m_password = nullptr;
    QLineEdit *m_proxy = nullptr;
    QLineEdit *m_certificates = nullptr;
    QCheckBox *m_passive = nullptr;
    QCheckBox *m_allowPlain = nullptr;
    QHash<QObject *, QString> m_help;
    QFormLayout *m_form = nullptr;
};

} // namespace tellaro
