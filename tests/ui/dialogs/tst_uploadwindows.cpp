/*
 * Checks the upload options dialog against the global settings, and the upload progress window
 * against an FTP server run by the test. The options dialog loads its fields when built and stores
 * them on Save, while Esc leaves the settings as they were. The progress window takes the export
 * folder, reads server and login from the settings, reports its end through uploadFinished and
 * then closes itself. Settings therefore have to be in place before either window is created.
 */
#include "ftptestserver.h"
#include "testenv.h"

#include "core/settings/sessionstate.h"
#include "core/settings/settings.h"
#include "ui/dialogs/uploadoptionsdialog.h"
#include "ui/dialogs/uploadprogresswindow.h"

#include <QCheckBox>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QtTest>

using namespace tellaro;
using tellaro::test::FtpTestServer;

class TestUploadWindows : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void optionsShowAndSave();
    void optionsCancelKeepsSettings();
    void userCalendarCaptionsMarked();
    void progressWindowUploadsAndCloses();
    void cancelUploadStops();

private:
    // One folder shared by all tests; init writes its two files again each time.
    QTemporaryDir m_export;
};

void TestUploadWindows::init()
{
    AppSettings() = Settings();
    // userCalendarCaptionsMarked switches to another calendar, and this session value is not part
    // of the settings reset above.
    sessionState().activeCalendarName = QStringLiteral("default");
    QVERIFY(
        test::writeFile(m_export.filePath(QStringLiteral("TL012027.htm")), "<html></html>\r\n"));
    QVERIFY(test::writeFile(m_export.filePath(QStringLiteral("prev.gif")), "GIF89a"));
}

void TestUploadWindows::optionsShowAndSave()
{
    Settings &s = AppSettings();
    s.exchange.ftpServer = QStringLiteral("ftp.example.org");
    s.exchange.ftpPassword = QStringLiteral("pw");
    s.exchange.ftpPassive = QStringLiteral("1");
    UploadOptionsDialog dlg;
    QCOMPARE(dlg.windowTitle(), QStringLiteral("Upload Options"));
    auto *server = dlg.findChild<QLineEdit *>(QStringLiteral("txtServer"));
    auto *password = dlg.findChild<QLineEdit *>(QStringLiteral("txtPwd"));
    auto *passive = dlg.findChild<QCheckBox *>(QStringLiteral("chkPassive"));
    QVERIFY(server && password && passive);
    QCOMPARE(server->text(), QStringLiteral("ftp.example.org"));
    QCOMPARE(password->echoMode(), QLineEdit::Password);
    QVERIFY(passive->isChecked());
    // The clear login is off unless the user allows it, saying what it costs.
    auto *allowPlain = dlg.findChild<QCheckBox *>(QStringLiteral("chkAllowPlain"));
    QVERIFY(allowPlain);
    QVERIFY(!allowPlain->isChecked());
    QCOMPARE(allowPlain->text(),
             QStringLiteral("Allow unencrypted login (the password then crosses "
                            "the network readable)"));

    dlg.show();
    QVERIFY(QTest::qWaitForWindowExposed(&dlg));
    // The click is aimed at the tick box near the left edge, since the middle of a wide widget may
    // lie outside the area that reacts.
    QTest::mouseClick(allowPlain, Qt::LeftButton, {}, QPoint(6, allowPlain->height() / 2));
    QVERIFY(allowPlain->isChecked());
    server->clear();
    // Host and port are typed into one field and stored as one string.
    QTest::keyClicks(server, QStringLiteral("127.0.0.1:2121"));
    dlg.findChild<QLineEdit *>(QStringLiteral("txtDir"))->setText(QStringLiteral("web/cal"));
    passive->setChecked(false);
    dlg.findChild<QPushButton *>(QStringLiteral("cmdSave"))->click();
    QCOMPARE(dlg.result(), int(QDialog::Accepted));
    QCOMPARE(s.exchange.ftpServer, QStringLiteral("127.0.0.1:2121"));
    QCOMPARE(s.exchange.ftpDir, QStringLiteral("web/cal"));
    QCOMPARE(s.exchange.ftpPassive, QStringLiteral("0"));
    // The password was not touched in the dialog, so saving must write back the same value, not
    // the masked text.
    QCOMPARE(s.exchange.ftpPassword, QStringLiteral("pw"));
    QVERIFY(s.exchange.allowPlainLogin);
}

void TestUploadWindows::optionsCancelKeepsSettings()
{
    UploadOptionsDialog dlg;
    dlg.show();
    dlg.findChild<QLineEdit *>(QStringLiteral("txtUser"))->setText(QStringLiteral("someone"));
    QTest::keyClick(&dlg, Qt::Key_Escape);
    QCOMPARE(dlg.result(), int(QDialog::Rejected));
    // init left the user name empty, so any text here would have come from the cancelled dialog.
    QVERIFY(AppSettings().exchange.ftpUser.isEmpty());
}

void TestUploadWindows::userCalendarCaptionsMarked()
{
    sessionState().activeCalendarName = QStringLiteral("Work");
    UploadOptionsDialog dlg;
    const auto labels = dlg.findChildren<QLabel *>();
    // Without this check the loop below would pass on a dialog with no labels at all.
    QVERIFY(!labels.isEmpty());
    for (QLabel *l : labels)
        QVERIFY2(l->styleSheet().contains(QLatin1String("rgb(0, 0, 192)")), qPrintable(l->text()));
}

void TestUploadWindows::progressWindowUploadsAndCloses()
{
    FtpTestServer server(QStringLiteral("plain"));
    // A port of 0 would mean that the server did not start, which is better reported here than as
    // a failed upload.
    QVERIFY(server.port() > 0);
    Settings &s = AppSettings();
    s.exchange.ftpServer = server.address();
    s.exchange.ftpUser = FtpTestServer::user();
    s.exchange.ftpPassword = FtpTestServer::password();
    s.exchange.allowPlainLogin = true; // the test server has no TLS
    UploadProgressWindow w(m_export.path());
    // Created before show() so that no signal is missed. wait() returns true only for a signal
    // that arrives while it waits, so the upload has to finish later, from the event loop.
    QSignalSpy finished(&w, &UploadProgressWindow::uploadFinished);
    w.show();
    QCOMPARE(w.windowTitle(), QStringLiteral("Upload Status"));
    QVERIFY(finished.wait(20000));
    QCOMPARE(finished.at(0).at(0).toBool(), true);
    QCOMPARE(w.result().text, QStringLiteral("Upload complete"));
    QCOMPARE(w.findChild<QLabel *>(QStringLiteral("Label1"))->text(),
             QStringLiteral("Upload complete"));
    // The window closes some time after the signal, so this check retries instead of looking once.
    QTRY_VERIFY(!w.isVisible());
    // Comparing the bytes in the server's folder proves the transfer itself, not just the message:
    // they must equal what init wrote.
    QCOMPARE(test::readFile(server.root() + QStringLiteral("/prev.gif")), QByteArray("GIF89a"));
}

void TestUploadWindows::cancelUploadStops()
{
    FtpTestServer server(QStringLiteral("plain"));
    Settings &s = AppSettings();
    s.exchange.ftpServer = server.address();
    s.exchange.ftpUser = FtpTestServer::user();
    s.exchange.ftpPassword = FtpTestServer::password();
    s.exchange.allowPlainLogin = true; // the test server has no TLS
    UploadProgressWindow w(m_export.path());
    QSignalSpy finished(&w, &UploadProgressWindow::uploadFinished);
    w.show();
    auto *cancel = w.findChild<QPushButton *>(QStringLiteral("Command1"));
    QCOMPARE(cancel->text(), QStringLiteral("Cancel Upload"));
    // The test does not run the event loop between show() and this click, so the cancel comes as
    // early as a user could manage.
    cancel->click();
    // A cancelled upload ends through the same signal as a finished one; only the result tells
    // them apart.
    QVERIFY(finished.wait(20000));
    QCOMPARE(w.result().text, QStringLiteral("User aborted upload"));
    QVERIFY(!w.result().succeeded);
    QTRY_VERIFY(!w.isVisible());
    // The page from the export folder must not have reached the server.
    QVERIFY(!QFile::exists(server.root() + QStringLiteral("/TL012027.htm")));
}

TELLARO_GUI_TEST_MAIN(TestUploadWindows)
#include "tst_uploadwindows.moc"
