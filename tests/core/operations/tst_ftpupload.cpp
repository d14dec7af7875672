/*
 * Uploads a made-up export directory to test FTP servers and checks both ends: the result and
 * progress texts on the client side, the command log and the stored files on the server side.
 * initTestCase() fills one export directory and makes one certificate; the tests share these and
 * do not change them, while each transfer test starts a server of its own in a named mode. Upload
 * order matters throughout: 03152004.wav sorts first and TL032004.htm second, so a server that
 * fails a file fails the audio note, and the cancel test stops at the page.
 */
#include "core/operations/ftpupload.h"

#include "ftptestserver.h"
#include "testenv.h"

#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tellaro;

namespace {

// A 250-byte page with CR LF line ends.
QByteArray page250()
{
    // Each line is 23 bytes, so the loop stops at 11 lines or 253 bytes. Cutting to 248 and adding
    // CR LF gives 250, which is two chunks of 100 and a rest of 50.
    QByteArray b;
    while (b.size() < 240)
        b += "<p>line of a page</p>\r\n";
    // The cut falls inside the last closing tag, after 18 bytes of that line, so no half line end
    // is left before the CR LF added next.
    b.truncate(248);
    b += "\r\n";
    return b;
}

// Bytes that a text transfer could alter: lone CRs, lone LFs and CR LF pairs among other values. A
// binary file sent in the wrong mode would then differ on arrival.
QByteArray binaryBytes(int n)
{
    QByteArray b;
    // Multiples of 7 are tested first, so 77 gives CR although 11 divides it too. Bytes 21 and 22
    // form a CR LF pair, and byte 11 is an LF alone.
    for (int i = 0; i < n; ++i)
        b += char(i % 7 == 0 ? '\r' : i % 11 == 0 ? '\n' : i & 0xFF);
    return b;
}

// The settings for a test server; one without TLS is allowed the clear login.
UploadSettings settingsFor(const test::FtpTestServer &server, bool passive = true)
{
    // The login is the one the test server knows. Tests change single fields of the returned copy
    // afterwards, so what is set here must suit an ordinary successful upload.
    UploadSettings s;
    s.server = server.address();
    s.user = test::FtpTestServer::user();
    s.password = test::FtpTestServer::password();
    s.passive = passive;
    s.allowPlain = true;
    // The server answers a wrong password after three seconds.
    s.timeoutSeconds = 10;
    return s;
}

// A page whose 100th byte is the CR of a CR LF, so the pair is split
// between two chunks; and a lone CR, which is no line end.
QByteArray pageWithSplitLineEnd()
{
    // 99 letters put the CR at index 99, the last byte of a 100-byte chunk, and the LF at index
    // 100, the first byte of the next. The whole text is 141 bytes.
    QByteArray b(99, 'a');
    b += "\r\n<p>next line</p>\r\nlone\rcarriage return\r\n";
    return b;
}

// The commands the server received, one per line.
QStringList commandsOf(const test::FtpTestServer &server)
{
    // Empty parts are skipped so that the line end after the last command does not count as a
    // command. Tests rely on this when they compare neighbouring entries or take the first one.
    return server.log().split(QLatin1Char('\n'), Qt::SkipEmptyParts);
}

// Records every progress text and can cancel when one appears.
struct Recorder
{
    QStringList texts;
    // Compared with the whole progress text, not a part of it. Left empty, it means the upload is
    // never cancelled from here.
    QString cancelAt;
    // The callback keeps the address of this Recorder, so the object has to stay where it was
    // built for as long as the control is in use. It also reads the two members above, which are
    // therefore declared, and so initialised, before it.
    OperationControl control{[this](const OperationProgress &p) {
        texts << p.status;
        if (!cancelAt.isEmpty() && p.status == cancelAt)
            control.cancel();
    }};
};

} // namespace

// Qt Test runs the private slots as tests in the order of their declaration. A slot whose name
// ends in _data fills a table first, and the test of the same name then runs once for each row,
// reading its values with QFETCH.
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
    void tlsLoginIsEncrypted_data();
    void tlsLoginIsEncrypted();
    void serverWithoutTlsGetsNoLogin();
    void untrustedTlsServerGetsNoPassword_data();
    void untrustedTlsServerGetsNoPassword();
    void textArrivesByteIdentical();
    void storedUnderTemporaryNameThenRenamed();
    void brokenUploadLeavesNoPartialFileUnderItsName();
    void serverWithoutRenaming();

private:
    // Filled once in initTestCase() and only read after that. A test that wrote here would change
    // the expected file list of the tests after it.
    QTemporaryDir m_export;
    // Serves as the server's certificate and, where a test puts it in trustedCertificates, as the
    // client's proof of it.
    QString m_certFile;
    QTemporaryDir m_certDir;
};

// Qt Test calls this once before the tests, and a failure here keeps them from running. The names
// are chosen for their sort order as well as their types, so a new web file here changes the
// expected list in fileSelection() and may change which file goes first.
void TestFtpUpload::initTestCase()
{
    QVERIFY(m_export.isValid());
    QVERIFY(test::writeFile(m_export.filePath(QStringLiteral("TL032004.htm")), page250()));
    QVERIFY(
        test::writeFile(m_export.filePath(QStringLiteral("TL042004.htm")), QByteArray(200, 'x')));
    QVERIFY(test::writeFile(m_export.filePath(QStringLiteral("back.gif")), binaryBytes(333)));
    // Large enough that a server dropping the line catches it mid-file.
    QVERIFY(
        test::writeFile(m_export.filePath(QStringLiteral("03152004.wav")), binaryBytes(300000)));
    QVERIFY(
        test::writeFile(m_export.filePath(QStringLiteral("nwwnd.js")), "function go(u) {}\r\n"));
    QVERIFY(test::writeFile(m_export.filePath(QStringLiteral("notes.txt")), "not a web file\r\n"));
    // Left by an interrupted export or a backup: not part of the calendar.
    QVERIFY(test::writeFile(m_export.filePath(QStringLiteral("TL052004.htm.Xb12Qz")), "<p>half"));
    QVERIFY(test::writeFile(m_export.filePath(QStringLiteral("TL062004.htm.bak")), "old\r\n"));
    QVERIFY(test::writeFile(m_export.filePath(QStringLiteral("TL_03152004_1.htm")),
                            pageWithSplitLineEnd()));

    // A throwaway certificate for 127.0.0.1, made for this run only.
    m_certFile = m_certDir.filePath(QStringLiteral("server.pem"));
    QVERIFY(test::makeServerCertificate(m_certFile));
}

void TestFtpUpload::transferTypes_data()
{
    QTest::addColumn<QString>("name");
    QTest::addColumn<bool>("text");
    // Text means ASCII mode and the rest means binary mode. A wrong answer for a picture or audio
    // note could change its bytes on the way.
    QTest::newRow("page") << "TL032004.htm" << true;
    QTest::newRow("upper-case page") << "INDEX.HTML" << true;
    QTest::newRow("script") << "nwwnd.js" << true;
    QTest::newRow("picture") << "back.gif" << false;
    QTest::newRow("audio") << "03152004.wav" << false;
    // Looking for .htm anywhere in the name would call this audio file a page; only the part after
    // the last dot decides.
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
    // The order is by character code: digits, then capitals, then small letters. TL0 comes before
    // TL_ for the same reason, since the underscore follows the digits. The text file and the two
    // names that merely contain .htm stay out.
    QCOMPARE(UploadFileNames(m_export.path()),
             (QStringList{QStringLiteral("03152004.wav"), QStringLiteral("TL032004.htm"),
                          QStringLiteral("TL042004.htm"), QStringLiteral("TL_03152004_1.htm"),
                          QStringLiteral("back.gif"), QStringLiteral("nwwnd.js")}));
}

void TestFtpUpload::uploadsEveryWebFile_data()
{
    QTest::addColumn<bool>("passive");
    // The direction of the data connection is the only difference between the two rows; files,
    // modes and progress texts must come out the same.
    QTest::newRow("passive") << true;
    QTest::newRow("active") << false;
}

void TestFtpUpload::uploadsEveryWebFile()
{
    QFETCH(bool, passive);
    test::FtpTestServer server(QStringLiteral("plain"));
    QVERIFY(server.port() > 0);
    Recorder rec;
    // The address is not known before the server runs, so the settings are built from the running
    // server.
    const UploadResult r =
        UploadHtmlCalendar(settingsFor(server, passive), m_export.path(), rec.control);
    QVERIFY2(r.succeeded, qPrintable(r.text));
    QCOMPARE(r.text, QStringLiteral("Upload complete"));
    // Compares the order too, not only the set of names: files are reported in the order in which
    // they were selected and sent.
    QCOMPARE(r.sent, UploadFileNames(m_export.path()));

    // Binary files arrive byte for byte; pages go in ASCII mode and arrive as
    // the server stores text.
    const QDir remote(server.root());
    QCOMPARE(test::readFile(remote.filePath(QStringLiteral("back.gif"))),
             test::readFile(m_export.filePath(QStringLiteral("back.gif"))));
    QCOMPARE(test::readFile(remote.filePath(QStringLiteral("03152004.wav"))),
             test::readFile(m_export.filePath(QStringLiteral("03152004.wav"))));
    // Line ends are reduced to LF on both sides, because a server may store text sent in ASCII
    // mode with its own kind of line end.
    QCOMPARE(test::readFile(remote.filePath(QStringLiteral("TL032004.htm"))).replace("\r\n", "\n"),
             page250().replace("\r\n", "\n"));
    const QString log = server.log();
    // Finds the upload of a file in the log and takes the six characters of the nearest TYPE
    // command before it, such as "TYPE A". A type set for an earlier file and still in force
    // counts as well. The search text is a beginning, so it also finds "STOR back.gif.part". A
    // file that was not stored gives an empty string, which matches neither type.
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
    // Either the extended command or the older one will do for each direction; what counts is that
    // the other direction does not appear at all.
    const bool sawPassive =
        log.contains(QLatin1String("EPSV")) || log.contains(QLatin1String("PASV"));
    const bool sawActive =
        log.contains(QLatin1String("EPRT")) || log.contains(QLatin1String("PORT"));
    QCOMPARE(sawPassive, passive);
    QCOMPARE(sawActive, !passive);

    // The 250-byte page went as 100, 100 and a last 50.
    const qsizetype first =
        rec.texts.indexOf(QStringLiteral("Upload: TL032004.htm to ") + settingsFor(server).server);
    // Zero would be wrong too, since the texts about the opened connection come before the first
    // file.
    QVERIFY(first > 0);
    // The three entries must follow directly on the file's opening text. The last 50 bytes give no
    // "Uploaded: 250"; the closing text with the name stands in their place.
    QCOMPARE(rec.texts.mid(first + 1, 3),
             (QStringList{QStringLiteral("Uploaded: 100"), QStringLiteral("Uploaded: 200"),
                          QStringLiteral("Uploaded TL032004.htm")}));
    QCOMPARE(rec.texts.first(), QStringLiteral("Opened network connection"));
    QCOMPARE(rec.texts.at(1), QStringLiteral("Connected to ") + settingsFor(server).server);
}

void TestFtpUpload::intoRemoteDirectory()
{
    test::FtpTestServer server(QStringLiteral("plain"));
    // The directory is made on the server beforehand because the upload does not create it: the
    // "missing directory" row of failures_data() expects an error for one that is not there.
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
    // %1 stands for the server's address, %2 for the export directory.
    QTest::addColumn<QString>("mode");
    // One setting to change, written as key=value; failures() takes it apart. An empty string
    // leaves the settings alone, so that the server's mode alone brings the failure about.
    QTest::addColumn<QString>("change");
    QTest::addColumn<QString>("text");
    QTest::newRow("no server") << "plain"
                               << "server="
                               << "Err: FTP server name not specified.";
    QTest::newRow("wrong password")
        << "plain"
        << "password=wrong"
        << "Err: The FTP server %1 refused the user name or password (the server said: 530 "
           "Authentication failed)";
    // The expected text stops at "after", because what follows is a measured time that differs
    // from run to run.
    QTest::newRow("nobody listening")
        << "plain"
        << "server=127.0.0.1:1"
        << "Err: Unable to connect to FTP server 127.0.0.1:1; it could be down or the address "
           "wrong (Failed to connect to 127.0.0.1 port 1 after";
    // The server takes the connection and stays silent. Two seconds replace the usual ten, and the
    // message has to name the value that was set.
    QTest::newRow("no answer") << "mute"
                               << "timeout=2"
                               << "Err: The FTP server %1 did not answer in time (timed out after "
                                  "2 seconds)";
    QTest::newRow("missing directory")
        << "plain"
        << "directory=nowhere"
        << "Err: Unable to set FTP directory to nowhere (the server said: 550 No such file or "
           "directory)";
    // Only the key matters here: failures() puts an empty temporary directory in place of the
    // export, and the word after the sign is not used.
    QTest::newRow("no pages") << "plain"
                              << "export=empty"
                              << "Err: No html files in %2!";
    QTest::newRow("dropped mid-file")
        << "drop"
        << ""
        << "Err: FTP file write error, upload aborted: the connection broke while 03152004.wav "
           "was sent (";
    QTest::newRow("refused at the end")
        << "refuse"
        << ""
        << "Err: Unable to upload file 03152004.wav (the server said: 451 Requested action "
           "aborted: disk full)";
    QTest::newRow("no room") << "full"
                             << ""
                             << "Err: The FTP server refused the file 03152004.wav (the server "
                                "said: 552 Requested file action aborted. Exceeded storage "
                                "allocation)";
}

// Each failure names its own cause, with the server's answer where it gave
// one; a text that ends in "(" is compared up to there (the rest is the
// system's wording).
void TestFtpUpload::failures()
{
    QFETCH(QString, mode);
    QFETCH(QString, change);
    QFETCH(QString, text);
    test::FtpTestServer server(mode);
    // A port above zero shows that the server is listening; without this check a server that did
    // not start could pass for the failure under test.
    QVERIFY(server.port() > 0);
    UploadSettings s = settingsFor(server);
    QString exportDir = m_export.path();
    QTemporaryDir empty;
    const QString key = change.section(QLatin1Char('='), 0, 0);
    // Takes everything after the first equals sign, so a value may contain further ones. For
    // "server=" it is empty, which is just what the first row needs.
    const QString value = change.section(QLatin1Char('='), 1);
    if (key == QLatin1String("server"))
        s.server = value;
    else if (key == QLatin1String("password"))
        s.password = value;
    else if (key == QLatin1String("directory"))
        s.directory = value;
    else if (key == QLatin1String("export"))
        exportDir = empty.path();
    else if (key == QLatin1String("timeout"))
        s.timeoutSeconds = value.toInt();
    Recorder rec;
    QElapsedTimer clock;
    clock.start();
    const UploadResult r = UploadHtmlCalendar(s, exportDir, rec.control);
    QVERIFY(!r.succeeded);
    // Must come after the change above, so that the text names the server and directory really
    // used in this run.
    text.replace(QLatin1String("%1"), s.server).replace(QLatin1String("%2"), exportDir);
    if (text.endsWith(QLatin1Char('(')) || text.endsWith(QLatin1String(" after")))
        QVERIFY2(r.text.startsWith(text), qPrintable(r.text));
    else
        QCOMPARE(r.text, text);
    // A refused login has to end the session: no change of directory may follow it.
    if (key == QLatin1String("password"))
        QVERIFY2(!server.log().contains(QLatin1String("CWD")), qPrintable(server.log()));
    // Leaves wide room above the two-second limit for a slow machine, yet still catches an upload
    // that tries again and again or ignores the limit.
    if (mode == QLatin1String("mute"))
        QVERIFY(clock.elapsed() < 20000);
    // Nothing after the failing file was sent, and no failing file is
    // under its own name on the server.
    if (mode != QLatin1String("plain") && mode != QLatin1String("mute")) {
        // In the remaining modes the server fails the first file it is sent, 03152004.wav, so the
        // list of sent files must still be empty.
        QVERIFY(r.sent.isEmpty());
        QVERIFY(!QFile::exists(server.root() + QStringLiteral("/03152004.wav")));
    }
}

void TestFtpUpload::cancelDuringSecondFile()
{
    test::FtpTestServer server(QStringLiteral("plain"));
    Recorder rec;
    // This text appears when the second file is about to go, at which point the audio note is
    // complete and the page is not.
    rec.cancelAt = QStringLiteral("Upload: TL032004.htm to ") + settingsFor(server).server;
    const UploadResult r = UploadHtmlCalendar(settingsFor(server), m_export.path(), rec.control);
    QVERIFY(!r.succeeded);
    QCOMPARE(r.text, QStringLiteral("User aborted upload"));
    // The result still lists what was finished before the cancel, and the comparison below shows
    // that this file is whole on the server.
    QCOMPARE(r.sent, QStringList{QStringLiteral("03152004.wav")});
    QCOMPARE(test::readFile(server.root() + QStringLiteral("/03152004.wav")),
             test::readFile(m_export.filePath(QStringLiteral("03152004.wav"))));
    // The third file in order; its absence shows that the cancel ended the whole upload and not
    // just the current file.
    QVERIFY(!QFile::exists(server.root() + QStringLiteral("/TL042004.htm")));
}

void TestFtpUpload::tlsLoginIsEncrypted_data()
{
    QTest::addColumn<bool>("allowPlain");
    QTest::newRow("TLS required") << false;
    QTest::newRow("clear login allowed") << true;
}

// A server with TLS gets the login encrypted, whether or not a clear one
// would be allowed.
void TestFtpUpload::tlsLoginIsEncrypted()
{
    QFETCH(bool, allowPlain);
    test::FtpTestServer server(QStringLiteral("tls"), m_certFile);
    QVERIFY(server.port() > 0);
    UploadSettings s = settingsFor(server);
    s.allowPlain = allowPlain;
    // The server's own certificate is given as the trusted one. Without it the login fails, as
    // untrustedTlsServerGetsNoPassword() shows.
    s.trustedCertificates = m_certFile;
    Recorder rec;
    const UploadResult r = UploadHtmlCalendar(s, m_export.path(), rec.control);
    QVERIFY2(r.succeeded, qPrintable(r.text + server.log()));
    const QString log = server.log();
    QVERIFY2(log.contains(QLatin1String("AUTH TLS")), qPrintable(log));
    // The server's log marks how the password reached it, so the test can tell an encrypted login
    // from a clear one that also worked.
    QVERIFY2(log.contains(QLatin1String("PASS secured")), qPrintable(log));
    QVERIFY(!log.contains(QLatin1String("PASS clear")));
    // PROT P asks for encrypted data connections, so the files are protected as well as the login.
    QVERIFY2(log.contains(QLatin1String("PROT P")), qPrintable(log));
    QCOMPARE(test::readFile(server.root() + QStringLiteral("/back.gif")),
             test::readFile(m_export.filePath(QStringLiteral("back.gif"))));
}

// A server that refuses TLS gets nothing after its refusal unless the clear
// login is allowed; the message says why and what would allow it.
void TestFtpUpload::serverWithoutTlsGetsNoLogin()
{
    test::FtpTestServer server(QStringLiteral("plain"));
    QVERIFY(server.port() > 0);
    UploadSettings s = settingsFor(server);
    s.allowPlain = false;
    Recorder rec;
    const UploadResult r = UploadHtmlCalendar(s, m_export.path(), rec.control);
    QVERIFY(!r.succeeded);
    QCOMPARE(r.text, QStringLiteral(
                         "Err: The FTP server %1 does not offer an encrypted login (TLS), so the "
                         "user name and password were not sent (the server said: 500 Command "
                         "\"AUTH\" not understood).  Only if this server cannot encrypt, tick "
                         "\"Allow unencrypted login\" in the upload settings: the password then "
                         "crosses the network readable")
                         .arg(s.server));
    // A copy of the log as it stands after the first upload. The second one below adds its own
    // commands, so the strict check has to use this list.
    const QStringList commands = commandsOf(server);
    // TLS must be asked for before anything else, above all before USER.
    QVERIFY2(!commands.isEmpty() && commands.first() == QLatin1String("AUTH TLS"),
             qPrintable(server.log()));
    // After the refusal only the other name of the same request, or goodbye.
    for (const QString &command : commands)
        QVERIFY2(command.startsWith(QLatin1String("AUTH ")) || command == QLatin1String("QUIT"),
                 qPrintable(server.log()));
    QVERIFY(QDir(server.root()).entryList(QDir::Files).isEmpty());

    // Allowed, the same server gets the clear login and the files.
    s.allowPlain = true;
    const UploadResult allowed = UploadHtmlCalendar(s, m_export.path(), rec.control);
    QVERIFY2(allowed.succeeded, qPrintable(allowed.text));
    QVERIFY(server.log().contains(QLatin1String("PASS clear")));
    QCOMPARE(allowed.sent, UploadFileNames(m_export.path()));
}

void TestFtpUpload::untrustedTlsServerGetsNoPassword_data()
{
    QTest::addColumn<bool>("allowPlain");
    QTest::newRow("TLS required") << false;
    // Once TLS was agreed nothing falls back to the clear login.
    QTest::newRow("clear login allowed") << true;
}

// The same server as in tlsLoginIsEncrypted(), but trustedCertificates stays unset, so the client
// has no reason to accept the certificate.
void TestFtpUpload::untrustedTlsServerGetsNoPassword()
{
    QFETCH(bool, allowPlain);
    test::FtpTestServer server(QStringLiteral("tls"), m_certFile);
    UploadSettings s = settingsFor(server);
    s.allowPlain = allowPlain;
    Recorder rec;
    const UploadResult r = UploadHtmlCalendar(s, m_export.path(), rec.control);
    QVERIFY(!r.succeeded);
    // The comparison stops at "self" since the rest is the TLS library's wording.
    QVERIFY2(r.text.startsWith(QStringLiteral("Err: The certificate of the FTP server %1 is not "
                                              "trusted, so the user name and password were not "
                                              "sent (SSL certificate problem: self")
                                   .arg(s.server)),
             qPrintable(r.text));
    // Even the user name must stay back, so USER is checked as well as PASS.
    QVERIFY2(!server.log().contains(QLatin1String("USER")), qPrintable(server.log()));
    QVERIFY2(!server.log().contains(QLatin1String("PASS")), qPrintable(server.log()));
}

// A server that stores the very bytes it receives keeps each text file as
// it was written, CR LF and all, though it went in ASCII mode.
void TestFtpUpload::textArrivesByteIdentical()
{
    test::FtpTestServer server(QStringLiteral("bytes"));
    QVERIFY(server.port() > 0);
    Recorder rec;
    const UploadResult r = UploadHtmlCalendar(settingsFor(server), m_export.path(), rec.control);
    QVERIFY2(r.succeeded, qPrintable(r.text));
    // These include the page whose CR and LF lie in different chunks and which holds a lone CR.
    // Converting line ends chunk by chunk, without regard to the byte before, would show up here
    // as a changed file.
    for (const QString &name : UploadFileNames(m_export.path()))
        QVERIFY2(test::readFile(server.root() + QLatin1Char('/') + name) ==
                     test::readFile(m_export.filePath(name)),
                 qPrintable(name));
    QVERIFY(server.log().contains(QLatin1String("TYPE A")));
    // The progress counts the file's own bytes (141: one full chunk).
    const qsizetype at =
        rec.texts.indexOf(QStringLiteral("Upload: TL_03152004_1.htm to ") + server.address());
    QVERIFY(at > 0);
    // Had the count been taken after conversion for the wire, added bytes could shift it; 100 and
    // then the closing text match the 141 bytes on disk.
    QCOMPARE(rec.texts.mid(at + 1, 2), (QStringList{QStringLiteral("Uploaded: 100"),
                                                    QStringLiteral("Uploaded TL_03152004_1.htm")}));
}

void TestFtpUpload::storedUnderTemporaryNameThenRenamed()
{
    test::FtpTestServer server(QStringLiteral("plain"));
    Recorder rec;
    const UploadResult r = UploadHtmlCalendar(settingsFor(server), m_export.path(), rec.control);
    QVERIFY2(r.succeeded, qPrintable(r.text));
    // The remark is kept for uploads that succeed with a reservation, as in
    // serverWithoutRenaming(); an ordinary one leaves it empty.
    QVERIFY(r.remark.isEmpty());
    const QStringList commands = commandsOf(server);
    for (const QString &name : UploadFileNames(m_export.path())) {
        const qsizetype stor =
            commands.indexOf(QStringLiteral("STOR ") + name + QStringLiteral(".part"));
        QVERIFY2(stor >= 0, qPrintable(name));
        // The rename must follow its own STOR directly. Renaming all files at the end would leave
        // finished ones under their temporary names if the line broke.
        QCOMPARE(commands.mid(stor + 1, 2),
                 (QStringList{QStringLiteral("RNFR ") + name + QStringLiteral(".part"),
                              QStringLiteral("RNTO ") + name}));
        // The list is searched for whole entries, so "STOR back.gif.part" does not count as "STOR
        // back.gif".
        QVERIFY(!commands.contains(QStringLiteral("STOR ") + name));
    }
    // The full listing also proves that no .part file stays behind.
    QCOMPARE(QDir(server.root()).entryList(QDir::Files, QDir::Name),
             UploadFileNames(m_export.path()));
}

// A connection broken in the middle of a file leaves the file's earlier
// version on the server whole.
void TestFtpUpload::brokenUploadLeavesNoPartialFileUnderItsName()
{
    test::FtpTestServer server(QStringLiteral("drop"));
    // Written straight into the server's directory before the upload, to stand for the result of
    // an earlier one.
    QVERIFY(
        test::writeFile(server.root() + QStringLiteral("/03152004.wav"), "the earlier audio note"));
    Recorder rec;
    const UploadResult r = UploadHtmlCalendar(settingsFor(server), m_export.path(), rec.control);
    QVERIFY(!r.succeeded);
    // Proves that the server really broke the line during the transfer; an upload that failed
    // sooner would also leave the old file whole and prove nothing.
    QVERIFY(server.log().contains(QLatin1String("DROP")));
    QCOMPARE(test::readFile(server.root() + QStringLiteral("/03152004.wav")),
             QByteArray("the earlier audio note"));
}

// A server that does not permit renaming gets each file under its own name
// (as before there was renaming), and the user is told.
void TestFtpUpload::serverWithoutRenaming()
{
    // Two modes joined by a comma: renaming is refused, and files are stored as received so that
    // they can be compared byte for byte below.
    test::FtpTestServer server(QStringLiteral("norename,bytes"));
    QVERIFY(server.port() > 0);
    Recorder rec;
    const UploadResult r = UploadHtmlCalendar(settingsFor(server), m_export.path(), rec.control);
    QVERIFY2(r.succeeded, qPrintable(r.text));
    QCOMPARE(r.text, QStringLiteral("Upload complete"));
    QCOMPARE(r.remark, QStringLiteral(
                           "The FTP server does not allow renaming files (the server said: 550 Not "
                           "enough privileges), so each file was written under its own name while "
                           "it was sent; an interrupted upload can leave a partial file there."));
    QCOMPARE(r.sent, UploadFileNames(m_export.path()));
    // Only the first file was tried under a temporary name, and that is gone.
    const QStringList commands = commandsOf(server);
    // The first file is stored as .part, its rename is refused and the .part file is deleted;
    // after that it and the others go under their own names. A fourth entry would mean that the
    // refusal was not remembered.
    QCOMPARE(commands.filter(QStringLiteral(".part")).size(), 3); // STOR, RNFR, DELE
    QCOMPARE(QDir(server.root()).entryList(QDir::Files, QDir::Name),
             UploadFileNames(m_export.path()));
    for (const QString &name : r.sent)
        QCOMPARE(test::readFile(server.root() + QLatin1Char('/') + name),
                 test::readFile(m_export.filePath(name)));
}

// The class with Q_OBJECT is defined in a .cpp file, so its generated moc code has to be included
// here, after the class.
TELLARO_CORE_TEST_MAIN(TestFtpUpload)
#include "tst_ftpupload.moc"
