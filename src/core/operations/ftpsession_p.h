#pragma once

#include "core/operations/ftpupload.h"

#include <QByteArray>
#include <QString>

#include <curl/curl.h>

#include <functional>
#include <memory>

class QFile;

namespace tellaro {

// What a transfer reads from: the local file, handed out in 100-byte chunks
// with "Uploaded: N" after each full one, and the cancel mark checked before
// each. A text file loses the CR of every CR LF on the way in, since the
// ASCII transfer type puts one back before each LF: the server receives the
// file's own bytes.
struct UploadFeed
{
    QFile *file = nullptr;
    qint64 size = 0;
    qint64 handed = 0; // bytes of the file read so far
    bool text = false;
    bool started = false;
    bool aborted = false;
    bool readFailed = false;
    const OperationControl *control = nullptr;
};

// One login on one connection, reused for the directory change and every
// file. Each call returns libcurl's code; lastReply() is the server's last
// answer during that call ("552 ...", empty when it said nothing), errorText()
// libcurl's own account of a failure.
class FtpSession
{
public:
    // requireTls: the login and the transfers are encrypted or nothing is
    // sent after the server's answer to AUTH; otherwise TLS is not asked for.
    FtpSession(const UploadSettings &settings, bool requireTls, const OperationControl &control,
               const std::function<void(const QString &)> &verbose);
    ~FtpSession();
    FtpSession(const FtpSession &) = delete;
    FtpSession &operator=(const FtpSession &) = delete;

    bool isOpen() const { return bool(m_curl); }
    QString errorText() const { return QString::fromUtf8(m_errorText).trimmed(); }
    QString lastReply() const { return m_lastReply; }
    // True once the server accepted AUTH (TLS was agreed on this connection).
    bool tlsAgreed() const { return m_tlsAgreed; }
    bool cancelledByUser() const { return m_cancelledByUser; }

    // Logs in (first call) and changes to path, without a transfer; then
    // runs commands there (FTP commands, "*" in front: failure ignored).
    CURLcode visit(const QByteArray &path, const QList<QByteArray> &commands = {});
    // Stores feed as path + name; afterCommands run once the server
    // confirmed the file (a failing one makes the call fail).
    CURLcode send(const QByteArray &path, const QString &name, UploadFeed &feed,
                  const QList<QByteArray> &afterCommands);

private:
    static int debugLine(CURL *, curl_infotype type, char *data, size_t size, void *self);
    static int progress(void *self, curl_off_t, curl_off_t, curl_off_t, curl_off_t);
    void setCommands(CURLoption option, const QList<QByteArray> &commands);

    struct CurlDeleter
    {
        void operator()(CURL *c) const { curl_easy_cleanup(c); }
    };
    struct ListDeleter
    {
        void operator()(curl_slist *l) const { curl_slist_free_all(l); }
    };

    std::unique_ptr<CURL, CurlDeleter> m_curl;
    std::unique_ptr<curl_slist, ListDeleter> m_quote;
    std::unique_ptr<curl_slist, ListDeleter> m_postQuote;
    const OperationControl &m_control;
    std::function<void(const QString &)> m_verbose;
    QByteArray m_base;
    QByteArray m_user;
    QByteArray m_password;
    QByteArray m_proxy;
    QByteArray m_caFile;
    QString m_lastReply;
    QString m_lastCommand;
    bool m_tlsAgreed = false;
    bool m_cancelledByUser = false;
    char m_errorText[CURL_ERROR_SIZE] = {};
};

// "host", "host:port", "[v6]" or "[v6]:port" as the host part of an ftp URL.
QString FtpServerAuthority(const QString &server);

// The remote directory as URL path segments; a leading slash means the
// server's root rather than the login directory.
QByteArray FtpDirectoryPath(const QString &directory);

} // namespace tellaro
