/*
 * Runs the Python FTP server as a child process for as long as the object lives, and makes
 * certificates with openssl. The constructor blocks until the server prints its first line, which
 * is read as the port. The server gets the log path as an argument, and log() reads that file
 * afresh on each call.
 */
#include "ftptestserver.h"

#include "testenv.h"

namespace tellaro::test {

FtpTestServer::FtpTestServer(const QString &mode, const QString &certFile)
{
    m_logPath = m_scratch.filePath(QStringLiteral("server.log"));
    QStringList args{qEnvironmentVariable("TELLARO_SOURCE_DIR") + QStringLiteral("/tests/support/ftpserver.py"),
                     m_root.path(), mode, m_logPath};
    if (!certFile.isEmpty())
        args << certFile;
    m_process.start(QStringLiteral("/usr/bin/python3"), args);
    // The port stays 0 after a timeout, and toInt also gives 0 for a line that is not a number.
    if (m_process.waitForReadyRead(10000))
        m_port = m_process.readLine().trimmed().toInt();
}

FtpTestServer::~FtpTestServer()
{
    // The server has to be gone before the member directories it works in are removed.
    m_process.kill();
    m_process.waitForFinished(3000);
}

QString FtpTestServer::log() const
{
    return QString::fromUtf8(readFile(m_logPath));
}

bool makeServerCertificate(const QString &pemPath)
{
    QProcess openssl;
    // With -nodes the key is stored unencrypted, so nothing stops to ask for a passphrase.
    openssl.start(QStringLiteral("openssl"),
                  {QStringLiteral("req"), QStringLiteral("-x509"), QStringLiteral("-newkey"),
                   QStringLiteral("rsa:2048"), QStringLiteral("-nodes"), QStringLiteral("-days"),
                   QStringLiteral("1"), QStringLiteral("-subj"), QStringLiteral("/CN=127.0.0.1"),
                   QStringLiteral("-addext"), QStringLiteral("subjectAltName=IP:127.0.0.1"),
                   QStringLiteral("-keyout"), pemPath, QStringLiteral("-out"), pemPath});
    return openssl.waitForFinished(30000) && openssl.exitStatus() == QProcess::NormalExit
        && openssl.exitCode() == 0;
}

} // namespace tellaro::test
