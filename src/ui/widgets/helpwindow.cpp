/*
 * Shows the installed help pages in one browser window, or the contents page in the desktop's
 * browser. ShowHelp() and OpenHelpIndex() get their file through installedPage(), which puts
 * missing pages back first. g_window tracks the single window ShowHelp() makes; being a QPointer,
 * it turns null when the window is deleted after closing, so a later ShowHelp() builds a new one.
 * openLink() decides whether a clicked link stays in the window.
 */
#include "ui/widgets/helpwindow.h"

#include "core/settings/sessionstate.h"
#include "core/settings/helppages.h"

#include <QDesktopServices>
#include <QFileInfo>
#include <QHBoxLayout>
#include <QLoggingCategory>
#include <QPointer>
#include <QPushButton>
#include <QTextBrowser>
#include <QUrl>
#include <QVBoxLayout>

namespace tellaro {

namespace {
Q_LOGGING_CATEGORY(lcHelpWindow, "tellaro.help.window")

QPointer<HelpWindow> g_window;

// Gives the full path of a page, or an empty string when the page name or application directory is
// empty or the file is still not there after installing.
QString installedPage(const QString &page)
{
    if (page.isEmpty() || sessionState().appDir.isEmpty())
        return {};
    // Restores pages a user removed; pages already there are kept.
    InstallHelpPages(sessionState().appDir);
    const QString path = HelpDirectory(sessionState().appDir) + page;
    return QFileInfo(path).isFile() ? path : QString();
}
} // namespace

HelpWindow::HelpWindow(QWidget *parent)
    : QWidget(parent, Qt::Window)
{
    setObjectName(QStringLiteral("frmHelp"));
    setWindowTitle(tr("Tellaro Help"));
    setAttribute(Qt::WA_DeleteOnClose);

    m_browser = new QTextBrowser(this);
    m_browser->setObjectName(QStringLiteral("txtHelp"));
    // The browser follows no link by itself; a click reaches openLink() through anchorClicked
    // instead.
    m_browser->setOpenLinks(false);
    connect(m_browser, &QTextBrowser::anchorClicked, this, &HelpWindow::openLink);

    auto *back = new QPushButton(tr("&Back"), this);
    back->setObjectName(QStringLiteral("cmdBack"));
    // Back and Forward stay disabled until the browser reports history in their direction.
    back->setEnabled(false);
    auto *forward = new QPushButton(tr("&Forward"), this);
    forward->setObjectName(QStringLiteral("cmdForward"));
    forward->setEnabled(false);
    auto *contents = new QPushButton(tr("&Contents"), this);
    contents->setObjectName(QStringLiteral("cmdContents"));
    auto *close = new QPushButton(tr("C&lose"), this);
    close->setObjectName(QStringLiteral("cmdClose"));
    connect(back, &QPushButton::clicked, m_browser, &QTextBrowser::backward);
    connect(forward, &QPushButton::clicked, m_browser, &QTextBrowser::forward);
    connect(m_browser, &QTextBrowser::backwardAvailable, back, &QPushButton::setEnabled);
    connect(m_browser, &QTextBrowser::forwardAvailable, forward, &QPushButton::setEnabled);
    connect(contents, &QPushButton::clicked, this, [this] {
        const QString path = installedPage(HelpContentsPageName());
        if (!path.isEmpty())
            showPage(path);
    });
    connect(close, &QPushButton::clicked, this, &QWidget::close);

    auto *buttons = new QHBoxLayout;
    buttons->addWidget(back);
    buttons->addWidget(forward);
    buttons->addWidget(contents);
    buttons->addStretch();
    buttons->addWidget(close);
    auto *layout = new QVBoxLayout(this);
    layout->addLayout(buttons);
    layout->addWidget(m_browser);
    resize(640, 520);
}

bool HelpWindow::showPage(const QString &path)
{
    if (!QFileInfo(path).isFile())
        return false;
    m_browser->setSource(QUrl::fromLocalFile(path));
    return true;
}

HelpWindow *HelpWindow::instance()
{
    return g_window;
}

void HelpWindow::openLink(const QUrl &url)
{
    // A relative link counts from the shown page, so "week.html" on help/index.html becomes
    // help/week.html.
    const QUrl target = m_browser->source().resolved(url);
    // Our own pages stay in this window; anything else goes to the desktop.
    if (target.isLocalFile() && QFileInfo(target.toLocalFile()).isFile() &&
        target.toLocalFile().startsWith(HelpDirectory(sessionState().appDir))) {
        m_browser->setSource(target);
        return;
    }
    // Links with another scheme, and local files that are missing or outside the help directory,
    // do nothing.
    if (target.scheme() == QLatin1String("http") || target.scheme() == QLatin1String("https") ||
        target.scheme() == QLatin1String("mailto"))
        QDesktopServices::openUrl(target);
}

bool ShowHelp(HelpTopic topic)
{
    const QString path = installedPage(HelpPageName(topic));
    if (path.isEmpty()) {
        qCInfo(lcHelpWindow) << "no help page for topic" << int(topic);
        return false;
    }
    if (!g_window)
        g_window = new HelpWindow;
    if (!g_window->showPage(path))
        return false;
    g_window->show();
    g_window->raise();
    g_window->activateWindow();
    // Set only after the page was found and handed to the browser, so a failed call leaves the
    // flag alone.
    sessionState().helpOpened = true;
    return true;
}

void QuitHelp()
{
    // Closing also deletes the window, as WA_DeleteOnClose is set; the flag below is cleared even
    // when no window was open.
    if (g_window)
        g_window->close();
    sessionState().helpOpened = false;
}

bool OpenHelpIndex()
{
    const QString path = installedPage(HelpContentsPageName());
    if (path.isEmpty())
        return false;
    return QDesktopServices::openUrl(QUrl::fromLocalFile(path));
}

} // namespace tellaro
