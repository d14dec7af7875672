/*
 * Builds a small fixed-size window, centred on the primary screen, with the version text above a
 * line of progress text. The constructor makes both labels. setActivity and activity write and
 * read the lower label directly, so the label itself holds that state. Its events also pass
 * through eventFilter, which turns a mouse release into a close.
 */
#include "ui/calendar/splashwindow.h"

#include "core/platform/twips.h"
#include "core/settings/sessionstate.h"
#include "ui/widgets/windowconventions.h"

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
    WindowConventions::exempt(this);
    setWindowTitle(QStringLiteral("Tellaro"));
    setFixedSize(TwipsToPixels(3300, 960));
    setCursor(Qt::WaitCursor);
    setAutoFillBackground(true);
    setBackgroundRole(QPalette::Button);

    m_version = new QLabel(sessionState().versionText, this);
    m_version->setObjectName(QStringLiteral("Label2"));
    QFont f2 = m_version->font();
    f2.setBold(true);
    f2.setUnderline(true);
    f2.setPointSizeF(9.75);
    m_version->setFont(f2);
    m_version->setStyleSheet(QStringLiteral("color: blue;"));
    m_version->setAlignment(Qt::AlignCenter);

    m_activity = new QLabel(tr("Initializing..."), this);
    m_activity->setObjectName(QStringLiteral("Label1"));
    QFont f1 = m_activity->font();
    f1.setPointSizeF(13.5);
    m_activity->setFont(f1);
    m_activity->setAlignment(Qt::AlignCenter);
    // QLabel has no click signal, so its mouse events are caught in eventFilter.
    m_activity->installEventFilter(this);

    auto *layout = new QVBoxLayout(this);
    layout->setContentsMargins(4, 4, 4, 4);
    layout->addWidget(m_version);
    layout->addWidget(m_activity);

    // Subtracting the window's own centre lays it over the centre of the free screen area. Without
    // a primary screen the position is left to the system.
    if (QScreen *s = QGuiApplication::primaryScreen())
        move(s->availableGeometry().center() - rect().center());
}

void SplashWindow::setActivity(const QString &text)
{
    m_activity->setText(text);
}

QString SplashWindow::activity() const
{
    return m_activity->text();
}

bool SplashWindow::eventFilter(QObject *watched, QEvent *event)
{
    if (watched == m_activity && event->type() == QEvent::MouseButtonRelease) {
        close();
        return true;
    }
    return QDialog::eventFilter(watched, event);
}

} // namespace tellaro
