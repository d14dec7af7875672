/*
 * Uploads the HTML calendar from a local directory to an FTP server. UploadHtmlCalendar logs in
 * with TLS required, falls back to a plain login only under narrow conditions, changes the
 * directory, then sends the files from UploadFileNames one by one through the same session and
 * stops at the first that cannot be stored. The text helpers word a failure from libcurl's code,
 * the session's last reply and the UploadFeed, so they must be called before another visit() or
 * send() clears that state.
 */
#include "core/operations/ftpupload.h"

#include "core/operations/ftpsession_p.h"
#include "core/settings/settings.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace tellaro {

// Quiet unless asked for: tellaro-cli prints what reaches stderr.
Q_LOGGING_CATEGORY(lcUpload, "tellaro.upload", QtWarningMsg)

namespace {

// curl_global_init may not be run from several threads at once on every platform, so call_once
// makes concurrent uploads wait for the first. It has to come before FtpSession creates its
// handle.
void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

// Names go straight into RNFR and RNTO lines, which end at a line break, so a CR or LF inside a
// name would split the command. The test covers the whole control category, tab and NUL included.
bool hasControlCharacter(const QString &name)
{
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

// " (the server said: 552 ...)", or nothing when the server said nothing;
// the reply's own full stop goes, as the completion box adds one.
QString serverSaid(const FtpSession &session)
{
    QString reply = session.lastReply();
    while (reply.endsWith(QLatin1Char('.')))
        reply.chop(1);
    return reply.isEmpty() ? QString()
                           : QStringLiteral(" (the server said: ") + reply + QLatin1Char(')');
}

QString curlSaid(const FtpSession &session, CURLcode rc)
{
    QString text = session.errorText();
    if (text.isEmpty())
        text = QString::fromUtf8(curl_easy_strerror(rc));
    while (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    return QStringLiteral(" (") + text + QLatin1Char(')');
}

// Why the login did not happen, in the words of its cause.
QString loginFailureText(const UploadSettings &settings, const FtpSession &session, CURLcode rc)
{
    const QString server = settings.server.trimmed();
    switch (rc) {
    case CURLE_LOGIN_DENIED:
        return QStringLiteral("Err: The FTP server ") + server +
               QStringLiteral(" refused the user name or password") + serverSaid(session);
    case CURLE_COULDNT_RESOLVE_HOST:
        return QStringLiteral("Err: The FTP server ") + server +
               QStringLiteral(" was not found; check its address") + curlSaid(session, rc);
    case CURLE_COULDNT_CONNECT:
        return QStringLiteral("Err: Unable to connect to FTP server ") + server +
               QStringLiteral("; it could be down or the address wrong") + curlSaid(session, rc);
    case CURLE_OPERATION_TIMEDOUT:
        return QStringLiteral("Err: The FTP server ") + server +
               QStringLiteral(" did not answer in time (timed out after %1 seconds)")
                   .arg(qMax(1, settings.timeoutSeconds));
    // TLS is required from the start, so the handshake fails before USER and PASS are sent. A
    // certificate file from the settings that cannot be read ends here too.
    case CURLE_PEER_FAILED_VERIFICATION:
    case CURLE_SSL_CACERT_BADFILE:
        return QStringLiteral("Err: The certificate of the FTP server ") + server +
               QStringLiteral(" is not trusted, so the user name and password were not sent") +
               curlSaid(session, rc);
    case CURLE_SSL_CONNECT_ERROR:
        return QStringLiteral("Err: The encrypted connection to the FTP server ") + server +
               QStringLiteral(" failed, so the user name and password were not sent") +
               curlSaid(session, rc);
    case CURLE_USE_SSL_FAILED:
        // libcurl gives this one code for two cases. Without an accepted AUTH the server has no
        // TLS, and the user may allow a plain login; after an accepted AUTH it is the protection
        // of the data connection that was refused, and no fallback is offered.
        if (!session.tlsAgreed())
            return QStringLiteral("Err: The FTP server ") + server +
                   QStringLiteral(" does not offer an encrypted login (TLS), so the user name and "
                                  "password were not sent") +
                   serverSaid(session) +
                   QStringLiteral(".  Only if this server cannot encrypt, tick \"Allow unencrypted "
                                  "login\" in the upload settings: the password then crosses the "
                                  "network readable");
        return QStringLiteral("Err: The FTP server ") + server +
               QStringLiteral(" agreed to encrypt but then refused to protect the transfers, so "
                              "nothing was sent in the clear") +
               serverSaid(session);
    default:
        return QStringLiteral("Err: Unable to connect to FTP server ") + server +
               serverSaid(session) + curlSaid(session, rc);
    }
}

// Why a file did not arrive.
QString fileFailureText(const UploadSettings &settings, const FtpSession &session, CURLcode rc,
                        const UploadFeed &feed, const QString &name, const QString &systemReason)
{
    // The order matters: a cancel or a local read error also leaves the file unfinished and would
    // otherwise be blamed on the connection further down. The cancel may have been seen by
    // readChunk (aborted) or by the progress callback (cancelledByUser).
    if (feed.aborted || session.cancelledByUser())
        return QStringLiteral("User aborted upload");
    if (feed.readFailed)
        return QStringLiteral("Err: Unable to upload to FTP. ") + systemReason;
    if (rc == CURLE_OPERATION_TIMEDOUT)
        return QStringLiteral("Err: The FTP server stopped answering while ") + name +
               QStringLiteral(" was sent (timed out after %1 seconds)")
                   .arg(qMax(1, settings.timeoutSeconds));
    const QString reply = session.lastReply();
    const bool refused = reply.startsWith(QLatin1Char('4')) || reply.startsWith(QLatin1Char('5'));
    // readChunk was not called, so the transfer did not get as far as the file's data. A 4xx or
    // 5xx reply is quoted as the reason; without one, libcurl's own account is used.
    if (!feed.started && refused)
        return QStringLiteral("Err: The FTP server refused the file ") + name + serverSaid(session);
    if (!feed.started)
        return QStringLiteral("Err: Unable to create file ") + name +
               QStringLiteral(" on the FTP server") + curlSaid(session, rc);
    // With 100 of 250 bytes read, the connection broke midway. With all 250 read, the last return
    // applies: everything was handed over but the file was not confirmed, as with a 552 reply for
    // exceeded storage.
    if (feed.handed < feed.size)
        return QStringLiteral(
                   "Err: FTP file write error, upload aborted: the connection broke while ") +
               name + QStringLiteral(" was sent") + curlSaid(session, rc);
    return QStringLiteral("Err: Unable to upload file ") + name + serverSaid(session);
}

UploadResult failed(const QString &text, const QStringList &sent = {})
{
    return UploadResult{false, text, sent, QString()};
}

QByteArray ftpName(const QString &name)
{
    return name.toUtf8();
}

} // namespace

UploadSettings UploadSettingsFrom(const Settings &s)
{
    UploadSettings u;
    u.server = s.exchange.ftpServer;
    u.directory = s.exchange.ftpDir;
    u.user = s.exchange.ftpUser;
    u.password = s.exchange.ftpPassword;
    u.proxy = s.exchange.ftpProxy;
    // Only the exact text "1" means passive; an empty or other value selects active mode.
    // timeoutSeconds is not set here and keeps its initial value.
    u.passive = s.exchange.ftpPassive == QLatin1String("1");
    u.trustedCertificates = s.exchange.trustedCertificates;
    u.allowPlain = s.exchange.allowPlainLogin;
    return u;
}

bool IsTextTransferName(const QString &fileName)
{
    static const QStringList textExtensions = {
        QStringLiteral("txt"), QStringLiteral("ini"),   QStringLiteral("log"),
        QStringLiteral("lst"), QStringLiteral("csv"),   QStringLiteral("nfo"),
        QStringLiteral("htm"), QStringLiteral("html"),  QStringLiteral("xml"),
        QStringLiteral("mht"), QStringLiteral("mhtml"), QStringLiteral("shtml"),
        QStringLiteral("diz"), QStringLiteral("js"),    QStringLiteral("sql")};
    // "Index.HTM" gives "htm" and counts as text; a name without a dot, or ending in one, does
    // not. The answer decides whether readChunk drops CRs, so listing a binary type here would
    // damage its files.
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && textExtensions.contains(fileName.mid(dot + 1).toLower());
}

QStringList UploadFileNames(const QString &exportDir)
{
    static const QStringList webExtensions = {QStringLiteral("htm"), QStringLiteral("html"),
                                              QStringLiteral("wav"), QStringLiteral("gif")};
    QStringList names;
    const QStringList files = QDir(exportDir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &name : files) {
        const QString extension = name.section(QLatin1Char('.'), -1);
        // section returns the whole name when there is no dot, so the dot test keeps out a file
        // called just "gif". The one script is matched by its full name; other .js files stay
        // behind.
        if ((name.contains(QLatin1Char('.')) && webExtensions.contains(extension)) ||
            name == QLatin1String("nwwnd.js"))
            names << name;
    }
    return names;
}

UploadResult UploadHtmlCalendar(const UploadSettings &settings, const QString &exportDir,
                                const OperationControl &control,
                                const std::function<void(const QString &)> &verbose)
{
    initialiseCurlOnce();
    auto session = std::make_unique<FtpSession>(settings, true, control, verbose);
    if (!session->isOpen())
        return failed(QStringLiteral("Err: Unable to open Internet connection."));
    control.report(QStringLiteral("Opened network connection"));

    if (settings.server.trimmed().isEmpty())
        return failed(QStringLiteral("Err: FTP server name not specified."));
    // An empty path only logs in, which keeps a login failure apart from a directory that cannot
    // be entered.
    CURLcode rc = session->visit(QByteArray());
    // Only a server that never agreed to TLS may get the clear login, and
    // only when the user allowed it.
    if (rc == CURLE_USE_SSL_FAILED && !session->tlsAgreed() && settings.allowPlain &&
        !control.isCancelled()) {
        qCInfo(lcUpload) << settings.server << "has no TLS; logging in without it as allowed";
        // Whether TLS is required is fixed at construction, so a new session is needed and the
        // login starts over on a new connection.
        session = std::make_unique<FtpSession>(settings, false, control, verbose);
        rc = session->visit(QByteArray());
    }
    if (rc != CURLE_OK) {
        qCInfo(lcUpload) << "login to" << settings.server << "failed:" << curl_easy_strerror(rc)
                         << session->errorText() << session->lastReply();
        if (session->cancelledByUser())
            return failed(QStringLiteral("User aborted upload"));
        return failed(loginFailureText(settings, *session, rc));
    }
    control.report(QStringLiteral("Connected to ") + settings.server);

    const QDir dir(exportDir);
    // At least one .htm file is required before anything is stored; html, wav or gif files alone
    // do not count.
    if (dir.entryList({QStringLiteral("*.htm")}, QDir::Files).isEmpty())
        return failed(QStringLiteral("Err: No html files in ") + exportDir + QLatin1Char('!'));

    const QByteArray path = FtpDirectoryPath(settings.directory);
    if (!settings.directory.isEmpty()) {
        if (session->visit(path) != CURLE_OK) {
            if (session->cancelledByUser())
                return failed(QStringLiteral("User aborted upload"));
            return failed(QStringLiteral("Err: Unable to set FTP directory to ") +
                          settings.directory + serverSaid(*session));
        }
        control.report(QStringLiteral("Changed directory to ") + settings.directory);
    }

    UploadResult result;
    bool renaming = true;
    const QStringList names = UploadFileNames(exportDir);
    for (const QString &name : names) {
        if (control.isCancelled())
            return failed(QStringLiteral("User aborted upload"), result.sent);
        if (hasControlCharacter(name))
            return failed(
                QStringLiteral("Err: Unable to create file on FTP server: the file name ") + name +
                    QStringLiteral(" holds control characters"),
                result.sent);
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return failed(QStringLiteral("Err: Unable to upload to FTP. ") + file.errorString(),
                          result.sent);
        control.report(QStringLiteral("Upload: ") + name + QStringLiteral(" to ") +
                       settings.server);
        UploadFeed feed;
        feed.file = &file;
        feed.size = file.size();
        feed.text = IsTextTransferName(name);
        feed.control = &control;
        // Stored under a temporary name and renamed once whole, so a broken
        // upload never leaves a partial page under the name a browser asks for.
        const QString temporary = name + QStringLiteral(".part");
        if (renaming) {
            // The commands run only after the server confirmed the file, and inside its directory,
            // so bare names are enough. RNFR must come directly before RNTO, as FTP pairs them.
            rc = session->send(path, temporary, feed,
                               {"RNFR " + ftpName(temporary), "RNTO " + ftpName(name)});
            // send() leaves its QUOTE list empty, so this code can only come from the rename
            // commands.
            if (rc == CURLE_QUOTE_ERROR && !session->cancelledByUser()) {
                // The file arrived but cannot be renamed: from here on each
                // file is written under its own name, as servers without
                // renaming allow, and the user is told.
                qCInfo(lcUpload) << settings.server << "refused renaming:" << session->lastReply();
                // Built before the visit below, which clears the last reply.
                result.remark =
                    QStringLiteral("The FTP server does not allow renaming files") +
                    serverSaid(*session) +
                    QStringLiteral(", so each file was written under its own name while it "
                                   "was sent; an interrupted upload can leave a partial "
                                   "file there.");
                renaming = false;
                session->visit(path, {"*DELE " + ftpName(temporary)});
                // The first attempt read to the end, so both the file position and handed must
                // return to 0; otherwise readChunk would see nothing remaining and an empty file
                // would be stored.
                if (!file.seek(0))
                    return failed(QStringLiteral("Err: Unable to upload to FTP. ") +
                                      file.errorString(),
                                  result.sent);
                feed = UploadFeed{&file, file.size(), 0, feed.text, false, false, false, &control};
            }
        }
        // Covers the second try of the file whose rename was refused and the single send of each
        // later one. If a.htm is refused it goes out twice, b.htm and c.htm once.
        if (!renaming)
            rc = session->send(path, name, feed, {});
        if (rc != CURLE_OK) {
            qCInfo(lcUpload) << "sending" << name << "failed:" << curl_easy_strerror(rc)
                             << session->errorText() << session->lastReply();
            return failed(fileFailureText(settings, *session, rc, feed, name, file.errorString()),
                          result.sent);
        }
        // Added only after the server confirmed the file and, where used, the rename, so sent
        // lists what stands under its final name.
        result.sent << name;
        result.text = QStringLiteral("Upload ") + name + QStringLiteral(" complete");
        control.report(QStringLiteral("Uploaded ") + name);
    }
    // Reached only when no file failed; a remark about renaming set above is still returned with
    // the success.
    result.succeeded = true;
    result.text = QStringLiteral("Upload complete");
    return result;
}

} // namespace tellaro
