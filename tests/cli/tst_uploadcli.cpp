/*
 * Uploads a small export directory to an FTP test server by running the program itself, then
 * checks its exit code, its output and what reached the server. Settings are written by further
 * runs of the program and outlast the test that made them. A test starts its own server, writes
 * that server's address and login, and takes a setting it does not write from the tests before it,
 * so their order matters.
 */
#include "ftptestserver.h"
#include "testenv.h"

#include <QDir>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using tellaro::test::FtpTestServer;

namespace {

struct Run
{
    // Stays -1 when the program did not start, crashed or ran over the time limit, so it matches
    // none of the exit codes the tests expect.
    int code = -1;
    QString out;
    QString err;
};

Run cli(const QStringList &args, const QByteArray &input = QByteArray())
{
    QProcess p;
    p.start(QStringLiteral(TELLARO_CLI), QStringList{QStringLiteral("--home"), tellaro::test::appDir()} + args);
    // The input channel is closed even when there is nothing to send, so a command that reads it
    // gets its end instead of waiting.
    p.write(input);
    p.closeWriteChannel();
    // This wait does not run the test's event loop, so the FTP server has to answer from outside
    // this thread.
    if (!p.waitForFinished(60000))
        return {};
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QString::fromUtf8(p.readAllStandardOutput()), QString::fromUtf8(p.readAllStandardError())};
}

void setSetting(const QString &key, const QString &value)
{
    // The password goes through standard input, with - as its value, which keeps it out of the
    // argument list.
    const Run r = key == QLatin1String("INSPass")
        ? cli({QStringLiteral("settings"), QStringLiteral("set"), QStringLiteral("Import Export"), key,
               QStringLiteral("-")},
              value.toUtf8() + '\n')
        : cli({QStringLiteral("settings"), QStringLiteral("set"), QStringLiteral("Import Export"), key, value});
    QVERIFY2(r.code == 0, qPrintable(r.err));
}

} // namespace

class TestUploadCli : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void uploadsTheExportDirectory();
    void failureExitsWithTheErrorText();
    void verboseNeverShowsThePassword();

private:
    QTemporaryDir m_export;
};

void TestUploadCli::initTestCase()
{
    QVERIFY(tellaro::test::writeFile(m_export.filePath(QStringLiteral("TL122026.htm")), "<html></html>\r\n"));
    // The length is given because the data holds a zero byte: six characters plus \0 and \1 make
    // 8, while a plain literal would end at 6.
    QVERIFY(tellaro::test::writeFile(m_export.filePath(QStringLiteral("next.gif")), QByteArray("GIF89a\0\1", 8)));
}

void TestUploadCli::uploadsTheExportDirectory()
{
    FtpTestServer server(QStringLiteral("plain"));
    QVERIFY(server.port() > 0);
    setSetting(QStringLiteral("INSftpAddr"), server.address());
    setSetting(QStringLiteral("INSUser"), FtpTestServer::user());
    setSetting(QStringLiteral("INSPass"), FtpTestServer::password());
    setSetting(QStringLiteral("INSPassive"), QStringLiteral("1"));
    // The export directory setting is where an upload without --dir looks.
    setSetting(QStringLiteral("htmExpDir"), m_export.path() + QLatin1Char('/'));

    // The test server has no TLS: by default it gets no login.
    setSetting(QStringLiteral("INSAllowPlain"), QStringLiteral("0"));
    const Run refused = cli({QStringLiteral("upload")});
    QCOMPARE(refused.code, 1);
    QVERIFY2(refused.err.startsWith(QStringLiteral("tellaro-cli: Err: The FTP server ") + server.address() +
                                    QStringLiteral(" does not offer an encrypted login (TLS)")),
             qPrintable(refused.err));
    // The refusal has to come before the password is sent, not just before the files.
    QVERIFY(!server.log().contains(QLatin1String("PASS")));
    QVERIFY(!QFile::exists(server.root() + QStringLiteral("/TL122026.htm")));

    setSetting(QStringLiteral("INSAllowPlain"), QStringLiteral("1"));
    const Run r = cli({QStringLiteral("upload")});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    const QJsonObject o = QJsonDocument::fromJson(r.out.toUtf8()).object();
    QCOMPARE(o.value(QStringLiteral("result")).toString(), QStringLiteral("Upload complete"));
    QCOMPARE(o.value(QStringLiteral("sent")).toVariant().toStringList(),
             (QStringList{QStringLiteral("TL122026.htm"), QStringLiteral("next.gif")}));
    QCOMPARE(tellaro::test::readFile(server.root() + QStringLiteral("/next.gif")), QByteArray("GIF89a\0\1", 8));
}

void TestUploadCli::failureExitsWithTheErrorText()
{
    FtpTestServer server(QStringLiteral("plain"));
    setSetting(QStringLiteral("INSftpAddr"), server.address());
    setSetting(QStringLiteral("INSUser"), FtpTestServer::user());
    setSetting(QStringLiteral("INSPass"), FtpTestServer::password());
    setSetting(QStringLiteral("INSftpDir"), QStringLiteral("missing/dir"));
    setSetting(QStringLiteral("INSAllowPlain"), QStringLiteral("1"));
    const Run r = cli({QStringLiteral("upload"), QStringLiteral("--dir"), m_export.path()});
    QCOMPARE(r.code, 1);
    QCOMPARE(r.err.trimmed(), QStringLiteral("tellaro-cli: Err: Unable to set FTP directory to missing/dir "
                                             "(the server said: 550 No such file or directory)"));
    QVERIFY(r.out.isEmpty());
    // The setting would otherwise stay for the next test, which does not write it.
    setSetting(QStringLiteral("INSftpDir"), QString());
}

void TestUploadCli::verboseNeverShowsThePassword()
{
    FtpTestServer server(QStringLiteral("plain"));
    setSetting(QStringLiteral("INSftpAddr"), server.address());
    setSetting(QStringLiteral("INSUser"), FtpTestServer::user());
    setSetting(QStringLiteral("INSPass"), FtpTestServer::password());
    // INSAllowPlain is not written here; the tests before this one left it at 1.
    const Run r = cli({QStringLiteral("upload"), QStringLiteral("--dir"), m_export.path(), QStringLiteral("--verbose")});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // The masked line proves that the login was logged, so the checks below cannot pass merely
    // because the log is empty.
    QVERIFY(r.err.contains(QLatin1String("> PASS ********")));
    QVERIFY(r.err.contains(QLatin1String("Uploaded TL122026.htm")));
    QVERIFY(!r.err.contains(FtpTestServer::password()));
    QVERIFY(!r.out.contains(FtpTestServer::password()));
}

TELLARO_CORE_TEST_MAIN(TestUploadCli)
#include "tst_uploadcli.moc"
