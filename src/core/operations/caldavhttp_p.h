#pragma once

#include "core/platform/fileerror.h"
#include "core/platform/operationcontrol.h"

#include <QByteArray>
#include <QList>
#include <QPair>
#include <QString>
#include <QUrl>

namespace tellaro {

// Where and how the calendar talks to its CalDAV server.
struct CalDavServer
{
    QUrl collection; // the calendar collection, its path ending in "/"
    QString user;
    QString password;
    QString trustedCertificate; // a PEM file trusted besides the system's
    bool allowPlain = false;    // http:// to a host that is not this machine
    int timeoutSeconds = 30;
};

struct HttpReply
{
    long status = 0;
    QByteArray etag; // as the server wrote it, quotes included
    QByteArray body;
};

// True for a server on this machine (127.0.0.0/8, ::1, localhost).
bool IsLoopbackHost(const QString &host);

// The refusal of a server address: anything but https, or http to a host
// that is not this machine without the explicit choice. Empty when allowed.
QString RefuseCalDavUrl(const QUrl &url, bool allowPlain);

// One HTTP session with the server (libcurl), reused for every request of a
// pass. Failures come back as FileError naming the server and the cause in
// words a user understands; a cancel is seen while waiting.
class CalDavHttp
{
public:
    CalDavHttp(const CalDavServer &server, const OperationControl &control);
    ~CalDavHttp();
    CalDavHttp(const CalDavHttp &) = delete;
    CalDavHttp &operator=(const CalDavHttp &) = delete;

    // Sends method to path (an absolute path on the server, or empty for
    // the collection). False with *error for a failed transfer and for any
    // status outside okStatuses.
    bool request(const QByteArray &method, const QByteArray &path,
                 const QList<QPair<QByteArray, QByteArray>> &headers, const QByteArray &body,
                 const QList<long> &okStatuses, HttpReply *reply, FileError *error);

    QByteArray collectionPath() const { return m_collectionPath; }
    QString serverName() const { return m_serverName; }
    // The error for a status the server answered with.
    FileError statusError(const QByteArray &method, long status) const;

private:
    struct Private;
    Private *d;
    QByteArray m_origin;
    QByteArray m_collectionPath;
    QString m_serverName;
};

} // namespace tellaro
