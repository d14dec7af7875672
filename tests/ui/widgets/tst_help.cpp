/*
 * Checks that the help pages are installed, complete and linked, and that the help window and the
 * browser index open them. Pages are copied into a help folder below the application folder;
 * ShowHelp and OpenHelpIndex find it through sessionState, whose helpOpened flag follows the
 * window. Each test starts without that folder and with the state reset, so a page found later was
 * installed by that test.
 */
#include "core/settings/sessionstate.h"
#include "core/settings/helppages.h"
#include "ui/widgets/helpwindow.h"
#include "testenv.h"

#include <QDesktopServices>
#include <QDir>
#include <QFile>
#include <QRegularExpression>
#include <QTextBrowser>
#include <QtTest>

using namespace tellaro;

// Stands in for the desktop's browser.
class UrlCatcher : public QObject
{
    Q_OBJECT
public:
    QList<QUrl> urls;
public Q_SLOTS:
    // QDesktopServices calls this by the name given to setUrlHandler, so it must stay a slot that
    // takes one QUrl.
    void open(const QUrl &url) { urls << url; }
};

class TestHelp : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();
    void everyTopicHasAPage();
    void installKeepsUserPages();
    void linksStayInsideTheHelp();
    void showHelpKnownTopic();
    void showHelpUnknownTopic();
    void showHelpPageMissing();
    void indexOpensInBrowser();

private:
    // test::appDir() is expected to end in a slash, as the folder name is simply appended.
    QString helpDir() const { return test::appDir() + QStringLiteral("help/"); }
};

// Qt Test runs this before each test function. It also restores appDir, which showHelpPageMissing
// points at a plain file.
void TestHelp::init()
{
    QDir(helpDir()).removeRecursively();
    sessionState().appDir = test::appDir();
    sessionState().helpOpened = false;
}

// Runs after a failed test too, so an open help window does not reach the next one.
void TestHelp::cleanup()
{
    QuitHelp();
}

void TestHelp::everyTopicHasAPage()
{
    QVERIFY(InstallHelpPages(test::appDir()));
    QVERIFY(QFile::exists(helpDir() + HelpContentsPageName()));
    const QByteArray contents = test::readFile(helpDir() + HelpContentsPageName());
    // Every topic the program hands to the help window, by its number, with
    // the page and the heading it must open at.
    const struct
    {
        int number;
        const char *page;
        // The tag is left open, so a heading may go on after these words.
        const char *heading;
    } topics[] = {
        {2, "calendardata.html", "<h1>Calendar data and month notes"},
        {3, "support.html", "<h1>Support and troubleshooting"},
        {6, "overview.html", "<h1>Overview"},
        {7, "actions.html", "<h1>Action preferences"},
        {8, "display.html", "<h1>Display preferences"},
        {9, "sounds.html", "<h1>Sound preferences"},
        {13, "audionotes.html", "<h1>Audio notes"},
        {15, "duplicate.html", "<h1>Duplicating a day"},
        {16, "rangedelete.html", "<h1>Deleting a range of dates"},
        {19, "windowmodes.html", "<h1>Normal and mini mode"},
        {21, "statuslabels.html", "<h1>Status labels"},
        {22, "exporting.html", "<h1>Exporting, importing and uploading"},
        {24, "webexport.html", "<h1>The web calendar export"},
        {28, "printing.html", "<h1>Printing"},
    };
    // Follows each topic by number, page name and heading, then looks for its link on the contents
    // page. Topic 6, for instance, must give overview.html, which holds "<h1>Overview" and is
    // linked as href="overview.html".
    for (const auto &t : topics) {
        const QString page = HelpPageName(HelpTopic(t.number));
        QCOMPARE(page, QLatin1String(t.page));
        const QByteArray html = test::readFile(helpDir() + page);
        QVERIFY2(html.contains(t.heading), t.page);
        QVERIFY2(contents.contains(QByteArray("href=\"" + QByteArray(t.page) + "\"")), t.page);
    }
    QCOMPARE(HelpPageName(HelpTopic::Overview), QStringLiteral("overview.html"));
    QCOMPARE(HelpPageName(HelpTopic::Support), QStringLiteral("support.html"));
    // Numbers without a page give an empty name, not a default page.
    QVERIFY(HelpPageName(HelpTopic(1)).isEmpty());
    QVERIFY(HelpPageName(HelpTopic(0)).isEmpty());
}

// Installing again fills in what is missing and leaves existing pages alone. One page is edited
// and another removed, so a second run that overwrote everything or did nothing would both show.
void TestHelp::installKeepsUserPages()
{
    QVERIFY(InstallHelpPages(test::appDir()));
    const QString page = helpDir() + QStringLiteral("support.html");
    QVERIFY(test::writeFile(page, "<h1>our own support desk</h1>"));
    QVERIFY(QFile::remove(helpDir() + QStringLiteral("overview.html")));
    QVERIFY(InstallHelpPages(test::appDir()));
    QCOMPARE(test::readFile(page), QByteArray("<h1>our own support desk</h1>"));
    QVERIFY(QFile::exists(helpDir() + QStringLiteral("overview.html")));
    // The copies can be changed by their owner.
    QVERIFY(QFileInfo(helpDir() + QStringLiteral("overview.html")).isWritable());

    FileError error;
    QVERIFY(test::writeFile(test::homeDir() + QStringLiteral("/plainfile"), "x"));
    // A folder cannot be made below a plain file, so this fails whatever rights the user has.
    QVERIFY(!InstallHelpPages(test::homeDir() + QStringLiteral("/plainfile"), &error));
    QVERIFY(!error.text().isEmpty());
}

void TestHelp::linksStayInsideTheHelp()
{
    // Every link between the pages leads to a page that ships.
    QVERIFY(InstallHelpPages(test::appDir()));
    const QStringList pages = QDir(helpDir()).entryList({QStringLiteral("*.html")});
    // The 14 topics of the table above and the contents page; it also keeps the loop from passing
    // over an empty folder.
    QVERIFY(pages.size() >= 15);
    // Stops at a quote or a #, so "a.html#b" is looked up as a.html, and a link that starts with #
    // does not match at all.
    const QRegularExpression href(QStringLiteral("href=\"([^\"#]+)"));
    for (const QString &page : pages) {
        const QString html = QString::fromUtf8(test::readFile(helpDir() + page));
        for (auto it = href.globalMatch(html); it.hasNext();) {
            const QString target = it.next().captured(1);
            QVERIFY2(QFile::exists(helpDir() + target), qPrintable(page + " -> " + target));
        }
    }
}

// Follows one window through a second topic, a link and a step back. The link is emitted as a
// signal, so the test needs no place on the page to click.
void TestHelp::showHelpKnownTopic()
{
    QVERIFY(ShowHelp(HelpTopic::Overview));
    QVERIFY(sessionState().helpOpened);
    HelpWindow *w = HelpWindow::instance();
    QVERIFY(w);
    QCOMPARE(w->objectName(), QStringLiteral("frmHelp"));
    QVERIFY(w->isVisible());
    QCOMPARE(w->browser()->source().fileName(), HelpPageName(HelpTopic::Overview));
    QVERIFY(w->browser()->toPlainText().contains(QStringLiteral("Overview")));

    // A second topic reuses the window; a link moves inside it.
    QVERIFY(ShowHelp(HelpTopic::RangeDelete));
    QCOMPARE(HelpWindow::instance(), w);
    QCOMPARE(w->browser()->source().fileName(), HelpPageName(HelpTopic::RangeDelete));
    Q_EMIT w->browser()->anchorClicked(QUrl(QStringLiteral("actions.html")));
    QCOMPARE(w->browser()->source().fileName(), QStringLiteral("actions.html"));
    w->browser()->backward();
    QCOMPARE(w->browser()->source().fileName(), HelpPageName(HelpTopic::RangeDelete));

    QuitHelp();
    QVERIFY(!sessionState().helpOpened);
    // The flag clears at once, but the window may go only when the event loop runs again, so this
    // check retries.
    QTRY_VERIFY(!HelpWindow::instance());
}

// A topic without a page must open nothing, not even an empty window, and leave the flag alone.
void TestHelp::showHelpUnknownTopic()
{
    QVERIFY(!ShowHelp(HelpTopic(999)));
    QVERIFY(!sessionState().helpOpened);
    QVERIFY(!HelpWindow::instance());
}

void TestHelp::showHelpPageMissing()
{
    // The pages cannot be there: the help folder's place is a plain file.
    QVERIFY(test::writeFile(test::homeDir() + QStringLiteral("/notadir"), "x"));
    sessionState().appDir = test::homeDir() + QStringLiteral("/notadir/");
    QVERIFY(!ShowHelp(HelpTopic::Overview));
    QVERIFY(!sessionState().helpOpened);
    QVERIFY(!HelpWindow::instance());
    QVERIFY(!OpenHelpIndex());
}

// init has removed the pages, so OpenHelpIndex must install them before handing over the contents
// page. Only file addresses go to the catcher.
void TestHelp::indexOpensInBrowser()
{
    UrlCatcher catcher;
    QDesktopServices::setUrlHandler(QStringLiteral("file"), &catcher, "open");
    const bool opened = OpenHelpIndex();
    // Taken off before the checks, since a failing one returns early and would leave the handler
    // set to a destroyed object.
    QDesktopServices::unsetUrlHandler(QStringLiteral("file"));
    QVERIFY(opened);
    QCOMPARE(catcher.urls.size(), 1);
    QCOMPARE(catcher.urls.first().toLocalFile(), helpDir() + HelpContentsPageName());
    // The pages were installed on the way.
    QVERIFY(QFile::exists(helpDir() + HelpContentsPageName()));
    // The flag stands for the help window, which the browser index does not use.
    QVERIFY(!sessionState().helpOpened);
}

TELLARO_GUI_TEST_MAIN(TestHelp)
#include "tst_help.moc"
