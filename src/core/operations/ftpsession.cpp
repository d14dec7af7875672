/*
 * Wraps one libcurl handle as an FTP connection: the constructor sets the options that hold for
 * its whole life, and visit() and send() set the per-call ones and run it. While a call runs,
 * libcurl calls back into readChunk for file bytes, debugLine for the dialogue and progress for
 * cancelling. What they find stays in the UploadFeed and the session's members, where the caller
 * can tell a cancel from a local read error or a server's refusal.
 */
#include "core/operations/ftpsession_p.h"

#include <QFile>
#include <QUrl>

namespace tellaro {

namespace {

constexpr qint64 ChunkSize = 100;

// Reads the next chunk of the file; for text, drops the CR of each CR LF
// (looking past the chunk's end for a CR that ends it).
qint64 readFeed(UploadFeed &feed, char *buffer, qint64 wanted)
{
    const qint64 got = feed.file->read(buffer, wanted);
    // wanted stays within what is left of the size taken at the start, so a short read means the
    // file shrank or could not be read. The upload is then aborted rather than a cut file stored.
    if (got != wanted)
        return -1;
    // Counts bytes of the file, not bytes handed to libcurl: a, CR, LF, b adds 4 here while 3 go
    // out. The end test in readChunk depends on this.
    feed.handed += got;
    if (!feed.text)
        return got;
    qint64 out = 0;
    for (qint64 i = 0; i < got; ++i) {
        if (buffer[i] == '\r') {
            const bool lfFollows = i + 1 < got ? buffer[i + 1] == '\n' : feed.file->peek(1) == "\n";
            if (lfFollows)
                continue;
        }
        buffer[out++] = buffer[i];
    }
    return out;
}

// With ample room, a binary file of 250 bytes goes out as 100, 100 and 50 bytes, with reports at
// 100 and 200; then 0 is returned, which libcurl takes as the end. The cancel mark is looked at
// with 250 and 150 left but not with 50; progress() can still stop that tail.
size_t readChunk(char *buffer, size_t size, size_t items, void *userData)
{
    UploadFeed &feed = *static_cast<UploadFeed *>(userData);
    feed.started = true;
    const qint64 room = qint64(size * items);
    // Goes round again only when a text chunk was a single CR before an LF, which takes room for
    // just one byte.
    for (;;) {
        const qint64 remaining = feed.size - feed.handed;
        if (remaining >= ChunkSize && feed.control->isCancelled()) {
            feed.aborted = true;
            return CURL_READFUNC_ABORT;
        }
        const qint64 wanted = qMin(qMin(remaining, ChunkSize), room);
        if (wanted == 0)
            return 0;
        const qint64 out = readFeed(feed, buffer, wanted);
        if (out < 0) {
            feed.readFailed = true;
            return CURL_READFUNC_ABORT;
        }
        if (wanted == ChunkSize)
            feed.control->report(QStringLiteral("Uploaded: %1").arg(feed.handed));
        // Nothing handed back would read as the end of the file.
        if (out > 0)
            return size_t(out);
    }
}

} // namespace

// "host:2121" keeps its port, a bare "::1" becomes "[::1]:21", and a port that is no number or
// outside 1 to 65535 falls back to 21.
QString FtpServerAuthority(const QString &server)
{
    QString host = server.trimmed();
    int port = 21;
    if (host.startsWith(QLatin1Char('['))) {
        const int close = host.indexOf(QLatin1Char(']'));
        if (close > 0 && host.mid(close + 1).startsWith(QLatin1Char(':')))
            port = host.mid(close + 2).toInt();
        host = host.left(close + 1);
    } else if (host.count(QLatin1Char(':')) == 1) {
        port = host.section(QLatin1Char(':'), 1).toInt();
        host = host.section(QLatin1Char(':'), 0, 0);
    } else if (host.count(QLatin1Char(':')) > 1) {
        host = QLatin1Char('[') + host + QLatin1Char(']');
    }
    if (port <= 0 || port > 65535)
        port = 21;
    return host + QLatin1Char(':') + QString::number(port);
}

// "/pub/my files" gives "%2F/pub/my%20files/". Repeated slashes vanish, and the closing slash
// marks the last part as a directory, so send() can append the file name directly.
QByteArray FtpDirectoryPath(const QString &directory)
{
    QByteArray path;
    if (directory.startsWith(QLatin1Char('/')))
        path += "%2F/";
    const QStringList parts = directory.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts)
        path += QUrl::toPercentEncoding(part) + '/';
    return path;
}

FtpSession::FtpSession(const UploadSettings &settings, bool requireTls,
                       const OperationControl &control,
                       const std::function<void(const QString &)> &verbose)
    : m_curl(curl_easy_init())
    , m_control(control)
    , m_verbose(verbose)
    , m_base("ftp://" + FtpServerAuthority(settings.server).toUtf8() + '/')
{
    if (!m_curl)
        return;
    CURL *c = m_curl.get();
    curl_easy_setopt(c, CURLOPT_NOSIGNAL, 1L);
    curl_easy_setopt(c, CURLOPT_USERAGENT, "Tellaro");
    m_user = settings.user.toUtf8();
    m_password = settings.password.toUtf8();
    curl_easy_setopt(c, CURLOPT_USERNAME, m_user.constData());
    curl_easy_setopt(c, CURLOPT_PASSWORD, m_password.constData());
    // Required TLS covers the login and every transfer; once the server
    // agreed to it, any later refusal ends the run rather than going on in
    // the clear.
    curl_easy_setopt(c, CURLOPT_USE_SSL, long(requireTls ? CURLUSESSL_ALL : CURLUSESSL_NONE));
    curl_easy_setopt(c, CURLOPT_FTPSSLAUTH, long(CURLFTPAUTH_TLS));
    if (!settings.trustedCertificates.isEmpty()) {
        m_caFile = QFile::encodeName(settings.trustedCertificates);
        curl_easy_setopt(c, CURLOPT_CAINFO, m_caFile.constData());
    }
    if (!settings.passive)
        curl_easy_setopt(c, CURLOPT_FTPPORT, "-");
    const QString proxy = settings.proxy.trimmed();
    if (!proxy.isEmpty() && proxy.compare(QLatin1String("None"), Qt::CaseInsensitive) != 0) {
        m_proxy = proxy.toUtf8();
        curl_easy_setopt(c, CURLOPT_PROXY, m_proxy.constData());
        curl_easy_setopt(c, CURLOPT_HTTPPROXYTUNNEL, 1L);
    }
    // At least 1, because 0 would select libcurl's defaults or switch the low-speed check off. The
    // whole transfer has no limit: a slow large file goes on as long as bytes keep coming.
    const long timeout = qMax(1, settings.timeoutSeconds);
    curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, timeout);
    curl_easy_setopt(c, CURLOPT_SERVER_RESPONSE_TIMEOUT, timeout);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
    curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, timeout);
    // The dialogue is always followed: the server's own answer names the
    // cause of a failure.
    curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
    curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, &FtpSession::debugLine);
    curl_easy_setopt(c, CURLOPT_DEBUGDATA, this);
    // Cancel also works while the server keeps the client waiting.
    curl_easy_setopt(c, CURLOPT_NOPROGRESS, 0L);
    curl_easy_setopt(c, CURLOPT_XFERINFOFUNCTION, &FtpSession::progress);
    curl_easy_setopt(c, CURLOPT_XFERINFODATA, this);
    curl_easy_setopt(c, CURLOPT_ERRORBUFFER, m_errorText);
}

FtpSession::~FtpSession()
{
    // Closing the handle can still send QUIT and call debugLine, which uses the other members, so
    // it comes before they are destroyed.
    m_curl.reset();
    // The password is not left in freed memory.
    m_password.fill('\0');
}

int FtpSession::debugLine(CURL *, curl_infotype type, char *data, size_t size, void *self)
{
    auto *session = static_cast<FtpSession *>(self);
    if (type != CURLINFO_TEXT && type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT)
        return 0;
    QString text = QString::fromUtf8(data, qsizetype(size)).trimmed();
    if (type == CURLINFO_HEADER_OUT) {
        if (text.startsWith(QLatin1String("PASS "), Qt::CaseInsensitive))
            text = QStringLiteral("PASS ********");
        session->m_lastCommand = text;
    } else if (type == CURLINFO_HEADER_IN && !text.isEmpty()) {
        session->m_lastReply = text;
        // The last line of a reply has a space after its code ("234 "), an earlier one a hyphen
        // ("234-"), so only a complete acceptance of AUTH counts.
        const bool final = text.size() >= 4 && text.at(3) == QLatin1Char(' ');
        if (final &&
            session->m_lastCommand.startsWith(QLatin1String("AUTH "), Qt::CaseInsensitive) &&
            (text.startsWith(QLatin1String("234")) || text.startsWith(QLatin1String("334"))))
            session->m_tlsAgreed = true;
    }
    if (session->m_verbose) {
        const char *prefix = type == CURLINFO_HEADER_IN    ? "< "
                             : type == CURLINFO_HEADER_OUT ? "> "
                                                           : "* ";
        session->m_verbose(QLatin1String(prefix) + text);
    }
    return 0;
}

int FtpSession::progress(void *self, curl_off_t, curl_off_t, curl_off_t, curl_off_t)
{
    auto *session = static_cast<FtpSession *>(self);
    if (!session->m_control.isCancelled())
        return 0;
    // The nonzero return makes libcurl end the call with a general callback error; this flag keeps
    // the real cause for the caller.
    session->m_cancelledByUser = true;
    return 1;
}

void FtpSession::setCommands(CURLoption option, const QList<QByteArray> &commands)
{
    curl_slist *list = nullptr;
    for (const QByteArray &command : commands)
        list = curl_slist_append(list, command.constData());
    // libcurl keeps the pointer and does not copy the list, so the handle gets the new one before
    // reset frees the old. No commands gives a null list, which clears the option.
    curl_easy_setopt(m_curl.get(), option, list);
    if (option == CURLOPT_QUOTE)
        m_quote.reset(list);
    else
        m_postQuote.reset(list);
}

CURLcode FtpSession::visit(const QByteArray &path, const QList<QByteArray> &commands)
{
    CURL *c = m_curl.get();
    const QByteArray url = m_base + path;
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    // Upload is switched off before NOBODY is set, since both options change the kind of request;
    // send() likewise clears NOBODY before it sets UPLOAD.
    curl_easy_setopt(c, CURLOPT_UPLOAD, 0L);
    curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
    // After the directory change, so the commands act where the files go.
    setCommands(CURLOPT_QUOTE, {});
    setCommands(CURLOPT_POSTQUOTE, commands);
    m_errorText[0] = '\0';
    m_lastReply.clear();
    return curl_easy_perform(c);
}

CURLcode FtpSession::send(const QByteArray &path, const QString &name, UploadFeed &feed,
                          const QList<QByteArray> &afterCommands)
{
    CURL *c = m_curl.get();
    const QByteArray url = m_base + path + QUrl::toPercentEncoding(name);
    curl_easy_setopt(c, CURLOPT_URL, url.constData());
    curl_easy_setopt(c, CURLOPT_NOBODY, 0L);
    curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
    curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, feed.text ? 1L : 0L);
    curl_easy_setopt(c, CURLOPT_READFUNCTION, &readChunk);
    curl_easy_setopt(c, CURLOPT_READDATA, &feed);
    // A text file's size on the line is not known beforehand.
    curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(feed.text ? -1 : feed.size));
    setCommands(CURLOPT_QUOTE, {});
    setCommands(CURLOPT_POSTQUOTE, afterCommands);
    m_errorText[0] = '\0';
    m_lastReply.clear();
    return curl_easy_perform(c);
}

} // namespace tellaro
