#pragma once

#include <QProcess>
#include <QString>
#include <QTemporaryDir>

namespace tellaro::test {

// One local FTP server (tests/support/ftpserver.py) on 127.0.0.1 with a fault
// of choice ("plain", "tls", "drop", "refuse"), serving a temporary root as
// user "tellaro"; stopped with the object. port() is 0 when it did not start.
class FtpTestServer
{
public:
    explicit FtpTestServer(const QString &mode, const QString &certFile = {});
    ~FtpTestServer();

    int port() const { return m_port; }
    QString address() const { return QStringLiteral("127.0.0.1:%1").arg(m_port); }
    QString root() const { return m_root.path(); }
    // One line per command the server received; the password only as
    // "PASS secured" or "PASS clear".
    QString log() const;

    static QString user() { return QStringLiteral("tellaro"); }
    static QString password() { return QStringLiteral("s3cret-pass"); }

private:
    QTemporaryDir m_root;
    QTemporaryDir m_scratch;
    QString m_logPath;
    QProcess m_process;
    int m_port = 0;
};

// Makes a throwaway certificate and key for 127.0.0.1 in one PEM file; false
// when openssl failed.
bool makeServerCertificate(const QString &pemPath);

} // namespace tellaro::test
