#include "core/operations/ftpupload.h"

#include "ftptestserver.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tellaro;

namespace {

// A 250-byte page with CR LF line ends.
QByteArray page250()
{
    QByteArray b;
    while (b.size() < 240)
        b += "<p>line of a page</p>\r\n";
    b.truncate(248);
    b += "\r\n";
    return b;
}

QByteArray binaryBytes(int n)
{
    QByteArray b;
    for (int i = 0; i < n; ++i)
        b += char(i % 7 == 0 ? '\r' : i % 11 == 0 ? '\n' : i & 0xFF);
    return b;
}

UploadSettings settingsFor(const test::FtpTestServer &server, bool passive = true)
{
    UploadSettings s;
    s.server = server.address();
    s.user = test::FtpTestServer::user();
    s.password = test::FtpTestServer::password();
    s.passive = passive;
    return s;
}

// Records every progress text and can cancel when one appears.
struct Recorder
{
    QStringList texts;
    QString cancelAt;
    OperationControl control{[this](const OperationProgress &p) {
        texts << p.status;
        if (!cancelAt.isEmpty() && p.status == cancelAt)
            control.cancel();
    }};
};

} // namespace

class TestFtpUpload : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void transferTypes_data();
    void transferTypes();
    void fileSelection();
    void uploadsEveryWebFile_data();
    void uploadsEveryWebFile();
    void intoRemoteDirectory();
    void failures_data();
    void failures();
    void cancelDuringSecondFile();
    void tlsLoginIsEncrypted();
    void untrustedTlsServerGetsNoPassword();

private:
    QTemporaryDir m_export;
    QString m_certFile;
    QTemporaryDir m_certDir;
};

void TestFtpUpload::initTestCase()
{
    QVERIFY(m_export.isValid());
    QVERIFY(test::writeFile(m_export.filePath(QStringLiteral("TL032004.htm")), page250()));
    QVERIFY(test::writeFile(m_export.filePath(QStringLiteral("TL042004.htm")), QByteArray(200, 'x')));
    QVERIFY(test::writeFile(m_export.filePath(QStringLiteral("back.gif")), binaryBytes(333)));
    // Large enough that a server dropping the line catches it mid-file.
    QVERIFY(test::writeFile(m_export.filePath(QStringLiteral("03152004.wav")), binaryBytes(300000)));
    QVERIFY(test::writeFile(m_export.filePath(QStringLiteral("nwwnd.js")), "function go(u) {}\r\n"));
    QVERIFY(test::writeFile(m_export.filePath(QStringLiteral("notes.txt")), "not a web file\r\n"));

    // A throwaway certificate for 127.0.0.1, made for this run only.
    m_certFile = m_certDir.filePath(QStringLiteral("server.pem"));
    QVERIFY(test::makeServerCertificate(m_certFile));
}

void TestFtpUpload::transferTypes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("text");
    QTest::newRow("page") << "TL032004.htm" << true;
    QTest::newRow("upper-case page") << "INDEX.HTML" << true;
    QTest::newRow("script") << "nwwnd.js" << true;
    QTest::newRow("picture") << "back.gif" << false;
    QTest::newRow("audio") << "03152004.wav" << false;
    QTest::newRow("last dot counts") << "page.htm.wav" << false;
    QTest::newRow("no extension") << "README" << false;
}

void TestFtpUpload::transferTypes()
{
    QFETCH(QString, name);
    QFETCH(bool, text);
    QCOMPARE(IsTextTransferName(name), text);
}

void TestFtpUpload::fileSelection()
{
    QCOMPARE(UploadFileNames(m_export.path()),
             (QStringList{QStringLiteral("03152004.wav"), QStringLiteral("TL032004.htm"),
                          QStringLiteral("TL042004.htm"), QStringLiteral("back.gif"),
                          QStringLiteral("nwwnd.js")}));
}

void TestFtpUpload::uploadsEveryWebFile_data()
{
    QTest::addColumn<bool>("passive");
    QTest::newRow("passive") << true;
    QTest::newRow("active") << false;
}

void TestFtpUpload::uploadsEveryWebFile()
{
    QFETCH(bool, passive);
    test::FtpTestServer server(QStringLiteral("plain"));
    QVERIFY(server.port() > 0);
    Recorder rec;
    const UploadResult r = UploadHtmlCalendar(settingsFor(server, passive), m_export.path(), rec.control);
    QVERIFY2(r.succeeded, qPrintable(r.text));
    QCOMPARE(r.text, QStringLiteral("Upload complete"));
    QCOMPARE(r.sent, UploadFileNames(m_export.path()));

    // Binary files arrive byte for byte; pages go in ASCII mode and arrive as
    // the server stores text.
    const QDir remote(server.root());
    QCOMPARE(test::readFile(remote.filePath(QStringLiteral("back.gif"))),
             test::readFile(m_export.filePath(QStringLiteral("back.gif"))));
    QCOMPARE(test::readFile(remote.filePath(QStringLiteral("03152004.wav"))),
             test::readFile(m_export.filePath(QStringLiteral("03152004.wav"))));
    QCOMPARE(test::readFile(remote.filePath(QStringLiteral("TL032004.htm"))).replace("\r\n", "\n"),
             page250().replace("\r\n", "\n"));
    const QString log = server.log();
    const auto typeBefore = [&log](const QString &name) {
        const qsizetype stor = log.indexOf(QStringLiteral("STOR ") + name);
        return stor < 0 ? QString() : log.mid(log.lastIndexOf(QLatin1String("TYPE "), stor), 6);
    };
    QCOMPARE(typeBefore(QStringLiteral("TL032004.htm")), QStringLiteral("TYPE A"));
    QCOMPARE(typeBefore(QStringLiteral("nwwnd.js")), QStringLiteral("TYPE A"));
    QCOMPARE(typeBefore(QStringLiteral("back.gif")), QStringLiteral("TYPE I"));
    QCOMPARE(typeBefore(QStringLiteral("03152004.wav")), QStringLiteral("TYPE I"));
    QVERIFY(QFile::exists(remote.filePath(QStringLiteral("nwwnd.js"))));
    QVERIFY(!QFile::exists(remote.filePath(QStringLiteral("notes.txt"))));
    const bool sawPassive = log.contains(QLatin1String("EPSV")) || log.contains(QLatin1String("PASV"));
    const bool sawActive = log.contains(QLatin1String("EPRT")) || log.contains(QLatin1String("PORT"));
    QCOMPARE(sawPassive, passive);
    QCOMPARE(sawActive, !passive);

    // The 250-byte page went as 100, 100 and a last 50.
    const qsizetype first = rec.texts.indexOf(QStringLiteral("Upload: TL032004.htm to ") + settingsFor(server).server);
    QVERIFY(first > 0);
    QCOMPARE(rec.texts.mid(first + 1, 3),
             (QStringList{QStringLiteral("Uploaded: 100"), QStringLiteral("Uploaded: 200"),
                          QStringLiteral("Uploaded TL032004.htm")}));
    QCOMPARE(rec.texts.first(), QStringLiteral("Opened network connection"));
    QCOMPARE(rec.texts.at(1), QStringLiteral("Connected to ") + settingsFor(server).server);
}

void TestFtpUpload::intoRemoteDirectory()
{
    test::FtpTestServer server(QStringLiteral("plain"));
    QVERIFY(QDir(server.root()).mkpath(QStringLiteral("public_html/calendar")));
    UploadSettings s = settingsFor(server);
    s.directory = QStringLiteral("public_html/calendar");
    Recorder rec;
    const UploadResult r = UploadHtmlCalendar(s, m_export.path(), rec.control);
    QVERIFY2(r.succeeded, qPrintable(r.text));
    QVERIFY(rec.texts.contains(QStringLiteral("Changed directory to public_html/calendar")));
    QVERIFY(QFile::exists(server.root() + QStringLiteral("/public_html/calendar/TL042004.htm")));
}

void TestFtpUpload::failures_data()
{
    QTest::addColumn<QString>("mode");
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("text");
    QTest::newRow("no server") << "plain" << "server=" << "Err: FTP server name not specified.";
    QTest::newRow("wrong password") << "plain" << "password=wrong"
                                    << "Err: Unable to connect to FTP server.  Could be "
                                       "invalid/unreachable address, or bad username/password";
    QTest::newRow("nobody listening") << "plain" << "server=127.0.0.1:1"
                                      << "Err: Unable to connect to FTP server.  Could be "
                                         "invalid/unreachable address, or bad username/password";
    QTest::newRow("missing directory") << "plain" << "directory=nowhere"
                                       << "Err: Unable to set FTP directory to nowhere";
    QTest::newRow("no pages") << "plain" << "export=empty" << "Err: No html files in %1!";
    QTest::newRow("dropped mid-file") << "drop" << "" << "Err: FTP file write error, upload aborted.";
    QTest::newRow("refused at the end") << "refuse" << "" << "Err: Unable to upload file 03152004.wav";
}

void TestFtpUpload::failures()
{
    QFETCH(QString, mode);
    QFETCH(QString, change);
    QFETCH(QString, text);
    test::FtpTestServer server(mode);
    QVERIFY(server.port() > 0);
    UploadSettings s = settingsFor(server);
    QString exportDir = m_export.path();
    QTemporaryDir empty;
    const QString key = change.section(QLatin1Char('='), 0, 0);
    const QString value = change.section(QLatin1Char('='), 1);
    if (key == QLatin1String("server"))
        s.server = value;
    else if (key == QLatin1String("password"))
        s.password = value;
    else if (key == QLatin1String("directory"))
        s.directory = value;
    else if (key == QLatin1String("export"))
        exportDir = empty.path();
    Recorder rec;
    const UploadResult r = UploadHtmlCalendar(s, exportDir, rec.control);
    QVERIFY(!r.succeeded);
    QCOMPARE(r.text, text.contains(QLatin1String("%1")) ? text.arg(exportDir) : text);
    if (key == QLatin1String("password"))
        QVERIFY2(!server.log().contains(QLatin1String("CWD")), qPrintable(server.log()));
    // Nothing after the failing file was sent.
    if (mode != QLatin1String("plain"))
        QVERIFY(r.sent.isEmpty());
}

void TestFtpUpload::cancelDuringSecondFile()
{
    test::FtpTestServer server(QStringLiteral("plain"));
    Recorder rec;
    rec.cancelAt = QStringLiteral("Upload: TL032004.htm to ") + settingsFor(server).server;
    const UploadResult r = UploadHtmlCalendar(settingsFor(server), m_export.path(), rec.control);
    QVERIFY(!r.succeeded);
    QCOMPARE(r.text, QStringLiteral("User aborted upload"));
    QCOMPARE(r.sent, QStringList{QStringLiteral("03152004.wav")});
    QCOMPARE(test::readFile(server.root() + QStringLiteral("/03152004.wav")),
             test::readFile(m_export.filePath(QStringLiteral("03152004.wav"))));
    QVERIFY(!QFile::exists(server.root() + QStringLiteral("/TL042004.htm")));
}

void TestFtpUpload::tlsLoginIsEncrypted()
{
    test::FtpTestServer server(QStringLiteral("tls"), m_certFile);
    QVERIFY(server.port() > 0);
    UploadSettings s = settingsFor(server);
    s.trustedCertificates = m_certFile;
    Recorder rec;
    const UploadResult r = UploadHtmlCalendar(s, m_export.path(), rec.control);
    QVERIFY2(r.succeeded, qPrintable(r.text + server.log()));
    const QString log = server.log();
    QVERIFY2(log.contains(QLatin1String("AUTH TLS")), qPrintable(log));
    QVERIFY2(log.contains(QLatin1String("PASS secured")), qPrintable(log));
    QVERIFY(!log.contains(QLatin1String("PASS clear")));
    QCOMPARE(test::readFile(server.root() + QStringLiteral("/back.gif")),
             test::readFile(m_export.filePath(QStringLiteral("back.gif"))));
}

void TestFtpUpload::untrustedTlsServerGetsNoPassword()
{
    test::FtpTestServer server(QStringLiteral("tls"), m_certFile);
    Recorder rec;
    const UploadResult r = UploadHtmlCalendar(settingsFor(server), m_export.path(), rec.control);
    QVERIFY(!r.succeeded);
    QVERIFY(r.text.startsWith(QLatin1String("Err: Unable to connect to FTP server.")));
    QVERIFY2(!server.log().contains(QLatin1String("PASS")), qPrintable(server.log()));
}

TELLARO_CORE_TEST_MAIN(TestFtpUpload)
#include "tst_ftpupload.moc"
