#pragma once

#include "core/settings/helppages.h"

#include <QWidget>

class QTextBrowser;
class QUrl;

namespace tellaro {

// The help window (objectName "frmHelp"): a browser over the installed help
// pages with Back, Forward and Contents buttons. One at a time; ShowHelp
// makes it and shows it.
class HelpWindow : public QWidget
{
    Q_OBJECT
public:
    explicit HelpWindow(QWidget *parent = nullptr);

    // Shows the page file (absolute path). False when it does not exist.
    bool showPage(const QString &path);
    QTextBrowser *browser() const { return m_browser; }

    // The open help window, or null.
    static HelpWindow *instance();

private:
    void openLink(const QUrl &url);

    QTextBrowser *m_browser;
};

// Opens the help window at the page of topic from sessionState().appDir + "help/" and
// sets sessionState().helpOpened. A topic without a page, or a page missing on disk,
// shows nothing, leaves HelpOpened as it was and returns false.
bool ShowHelp(HelpTopic topic);

// Closes the help window when it is open and clears sessionState().helpOpened.
void QuitHelp();

// Opens the contents page in the desktop's default browser (installing the
// pages first when they are missing). False when the page is missing or no
// browser took it.
bool OpenHelpIndex();

} // namespace tellaro
