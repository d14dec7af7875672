#include "core/operations/ftpupload.h"

#include "core/settings/settings.h"

#include <QDir>
#include <QFile>
#include <QLoggingCategory>
#include <QUrl>

#include <curl/curl.h>

#include <memory>
#include <mutex>

namespace tellaro {

Q_LOGGING_CATEGORY(lcUpload, "tellaro.upload")

namespace {

constexpr qint64 ChunkSize = 100;

QString connectFailedText()
{
    return QStringLiteral("Err: Unable to connect to FTP server.  Could be invalid/unreachable "
                          "address, or bad username/password");
}

void initialiseCurlOnce()
{
    static std::once_flag once;
    std::call_once(once, [] { curl_global_init(CURL_GLOBAL_DEFAULT); });
}

struct CurlDeleter
{
    void operator()(CURL *c) const { curl_easy_cleanup(c); }
};
using CurlHandle = std::unique_ptr<CURL, CurlDeleter>;

// "host", "host:port", "[v6]" or "[v6]:port" as the host part of an ftp URL.
QString serverAuthority(const QString &server)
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

// The remote directory as URL path segments; a leading slash means the
// server's root rather than the login directory.
QByteArray directoryPath(const QString &directory)
{
    QByteArray path;
    if (directory.startsWith(QLatin1Char('/')))
        path += "%2F/";
    const QStringList parts = directory.split(QLatin1Char('/'), Qt::SkipEmptyParts);
    for (const QString &part : parts)
        path += QUrl::toPercentEncoding(part) + '/';
    return path;
}

bool hasControlCharacter(const QString &name)
{
    for (const QChar c : name) {
        if (c.category() == QChar::Other_Control)
            return true;
    }
    return false;
}

struct Feed
{
    QFile *file = nullptr;
    qint64 size = 0;
    qint64 handed = 0;
    bool started = false;
    bool aborted = false;
    bool readFailed = false;
    const OperationControl *control = nullptr;
};

size_t readChunk(char *buffer, size_t size, size_t items, void *userData)
{
    Feed &feed = *static_cast<Feed *>(userData);
    feed.started = true;
    const qint64 room = qint64(size * items);
    const qint64 remaining = feed.size - feed.handed;
    qint64 wanted = remaining >= ChunkSize ? ChunkSize : remaining;
    if (remaining >= ChunkSize && feed.control->isCancelled()) {
        feed.aborted = true;
        return CURL_READFUNC_ABORT;
    }
    wanted = qMin(wanted, room);
    if (wanted == 0)
        return 0;
    const qint64 got = feed.file->read(buffer, wanted);
    if (got != wanted) {
        feed.readFailed = true;
        return CURL_READFUNC_ABORT;
    }
    feed.handed += got;
    if (got == ChunkSize)
        feed.control->report(QStringLiteral("Uploaded: %1").arg(feed.handed));
    return size_t(got);
}

struct VerboseSink
{
    std::function<void(const QString &)> out;
};

int debugLine(CURL *, curl_infotype type, char *data, size_t size, void *userData)
{
    auto *sink = static_cast<VerboseSink *>(userData);
    if (type != CURLINFO_TEXT && type != CURLINFO_HEADER_IN && type != CURLINFO_HEADER_OUT)
        return 0;
    QString text = QString::fromUtf8(data, qsizetype(size)).trimmed();
    if (type == CURLINFO_HEADER_OUT && text.startsWith(QLatin1String("PASS "), Qt::CaseInsensitive))
        text = QStringLiteral("PASS ********");
    const char *prefix = type == CURLINFO_HEADER_IN ? "< " : type == CURLINFO_HEADER_OUT ? "> " : "* ";
    sink->out(QLatin1String(prefix) + text);
    return 0;
}

// One login on one connection, reused for the directory change and every file.
class FtpSession
{
public:
    FtpSession(const UploadSettings &settings, VerboseSink *sink)
        : m_curl(curl_easy_init())
        , m_base("ftp://" + serverAuthority(settings.server).toUtf8() + '/')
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
        // Encrypted whenever the server offers it; a refused offer is never
        // followed by a clear-text login to a server that answered AUTH TLS.
        curl_easy_setopt(c, CURLOPT_USE_SSL, long(CURLUSESSL_TRY));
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
        curl_easy_setopt(c, CURLOPT_CONNECTTIMEOUT, 30L);
        curl_easy_setopt(c, CURLOPT_FTP_RESPONSE_TIMEOUT, 60L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_LIMIT, 1L);
        curl_easy_setopt(c, CURLOPT_LOW_SPEED_TIME, 60L);
        if (sink && sink->out) {
            curl_easy_setopt(c, CURLOPT_VERBOSE, 1L);
            curl_easy_setopt(c, CURLOPT_DEBUGFUNCTION, &debugLine);
            curl_easy_setopt(c, CURLOPT_DEBUGDATA, sink);
        }
        curl_easy_setopt(c, CURLOPT_ERRORBUFFER, m_errorText);
    }

    ~FtpSession()
    {
        // The password is not left in freed memory.
        m_password.fill('\0');
    }

    bool isOpen() const { return bool(m_curl); }
    QString errorText() const { return QString::fromUtf8(m_errorText); }

    // Logs in (first call) and changes to path, without a transfer.
    CURLcode visit(const QByteArray &path)
    {
        CURL *c = m_curl.get();
        const QByteArray url = m_base + path;
        curl_easy_setopt(c, CURLOPT_URL, url.constData());
        curl_easy_setopt(c, CURLOPT_UPLOAD, 0L);
        curl_easy_setopt(c, CURLOPT_NOBODY, 1L);
        m_errorText[0] = '\0';
        return curl_easy_perform(c);
    }

    CURLcode send(const QByteArray &path, const QString &name, Feed &feed, bool text)
    {
        CURL *c = m_curl.get();
        const QByteArray url = m_base + path + QUrl::toPercentEncoding(name);
        curl_easy_setopt(c, CURLOPT_URL, url.constData());
        curl_easy_setopt(c, CURLOPT_NOBODY, 0L);
        curl_easy_setopt(c, CURLOPT_UPLOAD, 1L);
        curl_easy_setopt(c, CURLOPT_TRANSFERTEXT, text ? 1L : 0L);
        curl_easy_setopt(c, CURLOPT_READFUNCTION, &readChunk);
        curl_easy_setopt(c, CURLOPT_READDATA, &feed);
        curl_easy_setopt(c, CURLOPT_INFILESIZE_LARGE, curl_off_t(feed.size));
        m_errorText[0] = '\0';
        return curl_easy_perform(c);
    }

private:
    CurlHandle m_curl;
    QByteArray m_base;
    QByteArray m_user;
    QByteArray m_password;
    QByteArray m_proxy;
    QByteArray m_caFile;
    char m_errorText[CURL_ERROR_SIZE] = {};
};

UploadResult failed(const QString &text, const QStringList &sent = {})
{
    return UploadResult{false, text, sent};
}

// The text for a file whose transfer ended in rc.
QString fileFailureText(const Feed &feed, const QString &name, const QString &systemReason)
{
    if (feed.aborted)
        return QStringLiteral("User aborted upload");
    if (feed.readFailed)
        return QStringLiteral("Err: Unable to upload to FTP. ") + systemReason;
    if (!feed.started)
        return QStringLiteral("Err: Unable to create file on FTP server");
    if (feed.handed < feed.size)
        return QStringLiteral("Err: FTP file write error, upload aborted.");
    return QStringLiteral("Err: Unable to upload file ") + name;
}

} // namespace

UploadSettings UploadSettingsFrom(const Settings &s)
{
    UploadSettings u;
    u.server = s.INSftpAddr;
    u.directory = s.INSftpDir;
    u.user = s.INSUser;
    u.password = s.INSPass;
    u.proxy = s.INSProxy;
    u.passive = s.INSPassive == QLatin1String("1");
    u.trustedCertificates = s.INSTrustedCerts;
    return u;
}

bool IsTextTransferName(const QString &fileName)
{
    static const QStringList textExtensions = {
        QStringLiteral("txt"), QStringLiteral("ini"),  QStringLiteral("log"),  QStringLiteral("lst"),
        QStringLiteral("csv"), QStringLiteral("nfo"),  QStringLiteral("htm"),  QStringLiteral("html"),
        QStringLiteral("xml"), QStringLiteral("mht"),  QStringLiteral("mhtml"), QStringLiteral("shtml"),
        QStringLiteral("diz"), QStringLiteral("js"),   QStringLiteral("sql")};
    const int dot = fileName.lastIndexOf(QLatin1Char('.'));
    return dot >= 0 && textExtensions.contains(fileName.mid(dot + 1).toLower());
}

QStringList UploadFileNames(const QString &exportDir)
{
    QStringList names;
    const QStringList files = QDir(exportDir).entryList(QDir::Files | QDir::Hidden, QDir::Name);
    for (const QString &name : files) {
        if (name.contains(QLatin1String(".htm")) || name.contains(QLatin1String(".wav"))
            || name.contains(QLatin1String(".gif")) || name == QLatin1String("nwwnd.js"))
            names << name;
    }
    return names;
}

UploadResult UploadHtmlCalendar(const UploadSettings &settings, const QString &exportDir,
                                const OperationControl &control,
                                const std::function<void(const QString &)> &verbose)
{
    initialiseCurlOnce();
    VerboseSink sink{verbose};
    FtpSession session(settings, &sink);
    if (!session.isOpen())
        return failed(QStringLiteral("Err: Unable to open Internet connection."));
    control.report(QStringLiteral("Opened network connection"));

    if (settings.server.trimmed().isEmpty())
        return failed(QStringLiteral("Err: FTP server name not specified."));
    if (const CURLcode rc = session.visit(QByteArray()); rc != CURLE_OK) {
        qCInfo(lcUpload) << "login to" << settings.server << "failed:" << curl_easy_strerror(rc)
                         << session.errorText();
        return failed(connectFailedText());
    }
    control.report(QStringLiteral("Connected to ") + settings.server);

    const QDir dir(exportDir);
    if (dir.entryList({QStringLiteral("*.htm")}, QDir::Files).isEmpty())
        return failed(QStringLiteral("Err: No html files in ") + exportDir + QLatin1Char('!'));

    const QByteArray path = directoryPath(settings.directory);
    if (!settings.directory.isEmpty()) {
        if (session.visit(path) != CURLE_OK)
            return failed(QStringLiteral("Err: Unable to set FTP directory to ") + settings.directory);
        control.report(QStringLiteral("Changed directory to ") + settings.directory);
    }

    UploadResult result;
    const QStringList names = UploadFileNames(exportDir);
    for (const QString &name : names) {
        if (control.isCancelled())
            return failed(QStringLiteral("User aborted upload"), result.sent);
        if (hasControlCharacter(name))
            return failed(QStringLiteral("Err: Unable to create file on FTP server"), result.sent);
        QFile file(dir.filePath(name));
        if (!file.open(QIODevice::ReadOnly))
            return failed(QStringLiteral("Err: Unable to upload to FTP. ") + file.errorString(), result.sent);
        control.report(QStringLiteral("Upload: ") + name + QStringLiteral(" to ") + settings.server);
        Feed feed;
        feed.file = &file;
        feed.size = file.size();
        feed.control = &control;
        const CURLcode rc = session.send(path, name, feed, IsTextTransferName(name));
        if (rc != CURLE_OK) {
            qCInfo(lcUpload) << "sending" << name << "failed:" << curl_easy_strerror(rc) << session.errorText();
            return failed(fileFailureText(feed, name, file.errorString()), result.sent);
        }
        result.sent << name;
        result.text = QStringLiteral("Upload ") + name + QStringLiteral(" complete");
        control.report(QStringLiteral("Uploaded ") + name);
    }
    result.succeeded = true;
    result.text = QStringLiteral("Upload complete");
    return result;
}

} // namespace tellaro
