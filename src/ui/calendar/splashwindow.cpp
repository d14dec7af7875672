#include "ui/calendar/splashwindow.h"

#include "core/settings/sessionstate.h"

#include <QEvent>
#include <QGuiApplication>
#include <QLabel>
#include <QScreen>
#include <QVBoxLayout>

namespace tellaro {

SplashWindow::SplashWindow(QWidget *parent)
    : QDialog(parent, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::Tool)
{
    setObjectName(QStringLiteral("frmEnd"));
    setWindowTitle(QStringLiteral("Tellaro"));
    setFixedSize(3300 / 15, 960 / 15);
    setCursor(Qt::WaitCursor);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);

    m_label2 = new QLabel(sessionState().versionText, this);
    m_label2->setObjectName(QStringLiteral("Label2"));
    QFont f2 = m_label2->font();
    f2.setBold(true);
    f2.setUnderline(true);
    f2.setPointSizeF(9.75);
    m_label2->setFont(f2);
    m_label2->setStyleSheet(QStringLiteral("color: blue;"));
    m_label2->setAlignment(Qt::AlignCenter);

    m_label1 = new QLabel(tr("Initializing..."), this);
    m_label1->setObjectName(QStringLiteral("Label1"));
    QFont f1 = m_label1->font();
    f1.setPointSizeF(13.5);
    m_label1->setFont(f1);
    m_label1->setAlignment(Qt::AlignCenter);
    m_label1->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_label2);
    layout->addWidget(m_label1);

    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void SplashWindow::setActivity(const QString &text)
{
    m_label1->setText(text);
}

QString SplashWindow::activity() const
{
    return m_label1->text();
}

bool SplashWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_label1 && event->type() == QEvent::MouseButtonRelease) {
        close();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tellaro
