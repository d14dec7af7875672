/*
 * Sends CalDAV requests through one libcurl handle and turns failures into readable errors. The
 * constructor sets the options that hold for the handle's whole life, and request sets those that
 * differ per call. During a transfer libcurl calls the static functions of Private, which fill the
 * current reply and check for cancelling. The constructor accepts http and https alike, so
 * RefuseCalDavUrl has to be asked beforehand. A handle serves one request at a time, because the
 * reply pointer and error text are shared.
 */
#include "core/operations/caldavhttp_p.h"

#include <QFile>
#include <QRegularExpression>

#include <curl/curl.h>

namespace tellaro {

bool IsLoopbackHost(const QString &host)
{
    if (host.compare(QLatin1String("localhost"), Qt::CaseInsensitive) == 0)
        return true;
    // QUrl::host() gives an IPv6 address without its brackets.
    if (host == QLatin1String("::1"))
        return true;
    static const QRegularExpression v4(QStringLiteral("^127\\.\\d{1,3}\\.\\d{1,3}\\.\\d{1,3}$"));
    return v4.match(host).hasMatch();
}

// Returns an empty string when the address may be used, else the reason for refusing it.
QString RefuseCalDavUrl(const QUrl &url, bool allowPlain)
{
    // The host test catches an address typed without a scheme, such as "server/path", which parses
    // as a mere path.
    if (!url.isValid() || url.host().isEmpty())
        return QStringLiteral("\"%1\" is not a server address (https://server/path/)")
            .arg(url.toString());
    if (url.scheme() == QLatin1String("https"))
        return {};
    if (url.scheme() != QLatin1String("http"))
        return QStringLiteral("The CalDAV address %1 must begin with https://")
            .arg(url.toDisplayString());
    // Loopback traffic stays on the machine, so plain http is accepted there without allowPlain.
    if (IsLoopbackHost(url.host()) || allowPlain)
        return {};
    return QStringLiteral("The CalDAV server %1 would get the password in the clear over http://; "
                          "use https:// or choose plain http explicitly (--allow-plain)")
        .arg(url.host());
}

struct CalDavHttp::Private
{
    CURL *curl = nullptr;
    QByteArray user, password, caFile;
    char errorText[CURL_ERROR_SIZE] = {};
    // Not owned: the caller's OperationControl must outlive this object, since the progress
    // callback reads it in each transfer.
    const OperationControl *control = nullptr;
    // Set only while request runs curl_easy_perform; the callbacks rely on it then.
    HttpReply *reply = nullptr;

    // Called once per piece of the body, hence the append. Returning anything but the full byte
    // count makes libcurl abort the transfer.
    static size_t write(char *data, size_t size, size_t n, void *self)
    {
        static_cast<Private *>(self)->reply->body.append(data, qsizetype(size * n));
        return size * n;
    }
    // Gets one header line per call. The name is compared in lower case as header names ignore
    // case, but the value is cut from the original line: ETag: "Ab1" gives "Ab1" with its quotes,
    // as a later comparison needs it.
    static size_t header(char *data, size_t size, size_t n, void *self)
    {
        const QByteArray line = QByteArray(data, qsizetype(size * n)).trimmed();
        if (line.toLower().startsWith("etag:"))
            static_cast<Private *>(self)->reply->etag = line.mid(5).trimmed();
        return size * n;
    }
    // A value other than 0 aborts the transfer with CURLE_ABORTED_BY_CALLBACK, which request
    // reports as "cancelled".
    static int progress(void *self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
    {
        return static_cast<Private *>(self)->control->isCancelled() ? 1 : 0;
    }
};

CalDavHttp::CalDavHttp(const CalDavServer &server, const OperationControl &control)
    : d(new Private)
{
    d->control = &control;
    d->curl = curl_easy_init();
    const QUrl &url = server.collection;
    m_serverName = url.host();
    m_origin = url.adjusted(QUrl::RemovePath | QUrl::RemoveQuery | QUrl::RemoveFragment |
                            QUrl::RemoveUserInfo)
                   .toEncoded();
    m_collectionPath = url.toEncoded(QUrl::RemoveScheme | QUrl::RemoveAuthority |
                                     QUrl::RemoveQuery | QUrl::RemoveFragment);
    if (!m_collectionPath.endsWith('/'))
        m_collectionPath += '/';
    // The object stays usable as far as request, which reports the missing handle as an error.
    if (!d->curl)
        return;
    CURL *c = d->curl;
    // Keeps libcurl from using signals for timeouts, which would disturb a program with several
    // threads.
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Tellaro");
    d->user = server.user.toUtf8();
    d->password = server.password.toUtf8();
    curl_easy_setopt(c, CURLOPT_USERNAME, d->user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, d->password.constData());
    // With two methods allowed, libcurl first learns from the server's answer which one it offers,
    // then picks Digest over Basic.
    curl_easy_setopt(c, CURLOPT_HTTPAUTH, long(CURLAUTH_BASIC | CURLAUTH_DIGEST));
    curl_easy_setopt(c, CURLOPT_PROTOCOLS_STR, "http,https");
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYPEER, 1L);
    curl_easy_setopt(c, CURLOPT_SSL_VERIFYHOST, 2L);
    if (!server.trustedCertificate.isEmpty()) {
        // The given certificate besides the system's store.
        d->caFile = QFile::encodeName(server.trustedCertificate);
        // CURLOPT_CAINFO replaces the default bundle, so the system's directory has to be named as
        // well.
        curl_easy_setopt(c, CURLOPT_CAINFO, d->caFile.constData());
        curl_easy_setopt(c, CURLOPT_CAPATH, "/etc/ssl/certs");
    }
    // At least 1, because libcurl reads 0 as its own default for connecting and as no limit for
    // slow transfers.
    const long timeout = qMax(1, server.timeoutSeconds);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, timeout);
    // Ends a transfer that stays below one byte per second for the timeout. A long transfer that
    // keeps moving is not cut off.
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, timeout);
    // Progress calls are off by default; without this line cancelling would have no effect.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &Private::progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, d);
    curl_easy_setopt(c, CURLOPT_WRITEFUNCTION, &Private::write);
    curl_easy_setopt(c, CURLOPT_WRITEDATA, d);
    curl_easy_setopt(c, CURLOPT_HEADERFUNCTION, &Private::header);
    curl_easy_setopt(c, CURLOPT_HEADERDATA, d);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, d->errorText);
}

CalDavHttp::~CalDavHttp()
{
    // The handle goes first, as it still points to the error buffer and callback data inside d.
    if (d->curl)
        curl_easy_cleanup(d->curl);
    d->password.fill('\0');
    delete d;
}

// Gives the usual CalDAV failures a reason the user can act on; other statuses are named by number
// together with the method.
FileError CalDavHttp::statusError(const QByteArray &method, long status) const
{
    const QString server = QStringLiteral("CalDAV server ") + m_serverName;
    QString reason;
    switch (status) {
    case 401:
        reason = QStringLiteral("the user name or password is wrong (401 Unauthorized)");
        break;
    case 403:
        reason = QStringLiteral("the user may not do this here (403 Forbidden)");
        break;
    case 404:
        reason = QStringLiteral("the calendar collection does not exist (404 Not Found)");
        break;
    case 412:
        reason = QStringLiteral("an event changed on the server during this pass (412 "
                                "Precondition Failed); the next pass takes it into account");
        break;
    case 507:
        reason = QStringLiteral("the server has no room left (507 Insufficient Storage)");
        break;
    default:
        reason = QStringLiteral("the server answered %1 to %2")
                     .arg(status)
                     .arg(QString::fromLatin1(method));
    }
    return FileError::make(FileError::Failed, QStringLiteral("Cannot synchronise with the"), server,
                           reason);
}

// path must be already encoded and begin with a slash; an empty one means the collection itself.
// True means the transfer worked and the status is in okStatuses. After an unexpected status the
// result is false, but reply still holds the status and body.
bool CalDavHttp::request(const QByteArray &method, const QByteArray &path,
                         const QList<QPair<QByteArray, QByteArray>> &headers,
                         const QByteArray &body, const QList<long> &okStatuses, HttpReply *reply,
                         FileError *error)
{
    const QString server = QStringLiteral("CalDAV server ") + m_serverName;
    const QString what = QStringLiteral("Cannot synchronise with the");
    if (!d->curl)
        return Fail(error, FileError::make(FileError::Failed, what, server,
                                           QStringLiteral("the HTTP library did not start")));
    *reply = HttpReply();
    d->reply = reply;
    // The buffer is reused, so a message from an earlier request must not show up in this one's
    // error.
    d->errorText[0] = 0;
    CURL *c = d->curl;
    const QByteArray url = m_origin + (path.isEmpty() ? m_collectionPath : path);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_CUSTOMREQUEST, method.constData());
    // CURLOPT_CUSTOMREQUEST changes only the verb. Since the handle is reused, a GET after a PUT
    // must also switch back to a transfer without a request body.
    if (method == "GET") {
        curl_easy_setopt(c, CURLOPT_HTTPGET, 1L);
    } else {
        // libcurl keeps this pointer without copying, so body must live until the transfer ends.
        // The explicit size allows zero bytes and an empty body.
        curl_easy_setopt(c, CURLOPT_POSTFIELDS, body.constData());
        curl_easy_setopt(c, CURLOPT_POSTFIELDSIZE_LARGE, curl_off_t(body.size()));
    }
    // Set on each call: HEAD has to stop libcurl waiting for a body, and the next request has to
    // undo that.
    curl_easy_setopt(c, CURLOPT_NOBODY, method == "HEAD" ? 1L : 0L);
    curl_slist *list = nullptr;
    for (const auto &h : headers)
        list = curl_slist_append(list, QByteArray(h.first + ": " + h.second).constData());
    // No "Expect: 100-continue" round trip.
    list = curl_slist_append(list, "Expect:");
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, list);
    const CURLcode code = curl_easy_perform(c);
    // The list must last until the transfer is over. Clearing the option afterwards leaves no
    // pointer to freed memory in the handle.
    curl_slist_free_all(list);
    curl_easy_setopt(c, CURLOPT_HTTPHEADER, nullptr);
    d->reply = nullptr;
    if (code != CURLE_OK) {
        QString reason;
        switch (code) {
        case CURLE_ABORTED_BY_CALLBACK:
            reason = QStringLiteral("cancelled");
            break;
        case CURLE_COULDNT_RESOLVE_HOST:
            reason = QStringLiteral("the server name is not known");
            break;
        case CURLE_COULDNT_CONNECT:
            reason = QStringLiteral("the server cannot be reached (no connection)");
            break;
        case CURLE_OPERATION_TIMEDOUT:
            reason = QStringLiteral("the server did not answer in time");
            break;
        case CURLE_PEER_FAILED_VERIFICATION:
        case CURLE_SSL_CACERT_BADFILE:
        case CURLE_SSL_CONNECT_ERROR:
            reason = QStringLiteral("its TLS certificate is not trusted or the secure connection "
                                    "failed, so nothing was sent");
            break;
        default:
            reason = QString::fromUtf8(curl_easy_strerror(code));
        }
        // Adds libcurl's own detail to the reason, except after cancelling, where it would tell
        // the user nothing new.
        if (d->errorText[0] && code != CURLE_ABORTED_BY_CALLBACK)
            reason += QStringLiteral(" (") + QString::fromUtf8(d->errorText) + QLatin1Char(')');
        return Fail(error, FileError::make(FileError::Failed, what, server, reason));
    }
    curl_easy_getinfo(c, CURLINFO_RESPONSE_CODE, &reply->status);
    // libcurl counts a completed exchange as success whatever the HTTP status, so statuses such as
    // 401 or 412 are caught here.
    if (!okStatuses.contains(reply->status))
        return Fail(error, statusError(method, reply->status));
    return true;
}

} // namespace tellaro
