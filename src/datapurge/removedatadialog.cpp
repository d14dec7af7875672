/*
 * Asks whether the calendar's data files go and, on yes, runs the removal inside the click
 * handler. DataFileRemover calls back around each removal, and the callbacks show the path and let
 * events run so that the window repaints. m_removing is set for that whole time and through the
 * failure message; reject(), closeEvent() and changeEvent() check it, so no key, close box or
 * activation interferes. It is cleared just before accept() ends the dialog.
 */
#include "datapurge/removedatadialog.h"

#include "datapurge/datafileremover.h"

#include <QCloseEvent>
#include <QCoreApplication>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QMessageBox>
#include <QPushButton>
#include <QScreen>
#include <QVBoxLayout>

#include <algorithm>

namespace tellaro {

namespace {
void setBold(QWidget *w)
{
    QFont f = w->font();
    f.setBold(true);
    w->setFont(f);
}
} // namespace

RemoveDataDialog::RemoveDataDialog(QWidget *parent)
    // A tool window stays out of the task bar; no minimise or maximise box.
    : QDialog(parent, Qt::Tool | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::MSWindowsFixedSizeDialogHint)
{
    setObjectName(QStringLiteral("Form1"));
    setWindowTitle(tr("Uninstall data files?"));

    m_message = new QLabel(this);
    m_message->setObjectName(QStringLiteral("Label1"));
    // Plain text: file names shown here must never be read as markup.
    m_message->setTextFormat(Qt::PlainText);
    m_message->setWordWrap(true);
    m_message->setFrameStyle(QFrame::Box | QFrame::Plain);
    m_message->setMargin(6);
    m_message->setAlignment(Qt::AlignLeft | Qt::AlignVCenter);
    setBold(m_message);
    m_message->setText(
        tr("Selecting \"Yes\" will instruct the installer to remove all calendar data "
           "files (notes, schedules, audio).  This cannot be undone, and all "
           "calendar data will be lost!"));

    m_removeButton = new QPushButton(tr("Yes, remove data files"), this);
    m_removeButton->setObjectName(QStringLiteral("Command1"));
    setBold(m_removeButton);
    m_keepButton = new QPushButton(tr("No, keep my data"), this);
    m_keepButton->setObjectName(QStringLiteral("Command2"));
    setBold(m_keepButton);
    // Enter presses the default button, so a hasty keystroke keeps the data.
    m_keepButton->setDefault(true);

    connect(m_removeButton, &QPushButton::clicked, this, &RemoveDataDialog::removeDataFiles);
    connect(m_keepButton, &QPushButton::clicked, this, &RemoveDataDialog::reject);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(m_removeButton);
    buttons->addWidget(m_keepButton);
    auto *layout = new QVBoxLayout(this);
    layout->addWidget(m_message, 1);
    layout->addLayout(buttons);

    setFixedSize(420, 180);
    // Centred on the primary screen: at 1920 by 1080 the offsets are (1920 - 420) / 2 = 750 and
    // (1080 - 180) / 2 = 450. max() keeps the top left corner visible on a screen smaller than the
    // window.
    if (const QScreen *screen = QGuiApplication::primaryScreen()) {
        const QRect s = screen->geometry();
        move(s.x() + std::max(0, (s.width() - width()) / 2),
             s.y() + std::max(0, (s.height() - height()) / 2));
    }
    // A focused push button in a dialog takes Enter over from the default one, so the focus must
    // start here as well.
    m_keepButton->setFocus();
}

void RemoveDataDialog::reject()
{
    if (!m_removing)
        QDialog::reject();
}

void RemoveDataDialog::changeEvent(QEvent *event)
{
    // Coming back from another window puts the focus on the keep button again, so a stray Enter or
    // Space does not start the removal.
    if (event->type() == QEvent::ActivationChange && isActiveWindow() && !m_removing)
        m_keepButton->setFocus(Qt::ActiveWindowFocusReason);
    QDialog::changeEvent(event);
}

void RemoveDataDialog::closeEvent(QCloseEvent *event)
{
    if (m_removing) {
        event->ignore();
        return;
    }
    QDialog::closeEvent(event);
}

void RemoveDataDialog::removeDataFiles()
{
    // processEvents() below can deliver another click while the first is still being handled.
    if (m_removing)
        return;
    m_removing = true;
    m_removeButton->setEnabled(false);
    m_keepButton->setEnabled(false);

    DataFileRemover remover(InstallDirectory());
    const QList<DataFileRemover::Failure> failures = remover.removeAll(
        [this](const QString &path) {
            m_message->setText(tr("Remove : ") + path);
            // Lets the label paint before the deletion blocks.
            QCoreApplication::processEvents();
        },
        [] { QCoreApplication::processEvents(); });

    if (!failures.isEmpty()) {
        QStringList lines;
        for (const DataFileRemover::Failure &f : failures)
            lines << f.path + QStringLiteral(" (") + f.reason + QLatin1Char(')');
        QMessageBox box(QMessageBox::Warning, windowTitle(),
                        tr("These files could not be removed:") + QStringLiteral("\n\n") +
                            lines.join(QLatin1Char('\n')),
                        QMessageBox::Ok, this);
        box.setObjectName(QStringLiteral("failureBox"));
        box.setTextFormat(Qt::PlainText);
        // exec() runs its own event loop; m_removing is still set, so the dialog cannot close
        // underneath the message.
        box.exec();
    }
    m_removing = false;
    accept();
}

} // namespace tellaro
