#pragma once

#include <QByteArray>
#include <QFile>
#include <QString>

#include <csignal>
#include <sys/resource.h>

namespace tellaro::test {

// Makes every write beyond `bytes` fail (as on a full disk) while it lives;
// works for root too, where a read-only directory would not stop a write.
class FileSizeLimit
{
public:
    explicit FileSizeLimit(rlim_t bytes)
    {
        std::signal(SIGXFSZ, SIG_IGN);
        getrlimit(RLIMIT_FSIZE, &m_old);
        rlimit limit = m_old;
        limit.rlim_cur = bytes;
        m_ok = setrlimit(RLIMIT_FSIZE, &limit) == 0;
    }
    ~FileSizeLimit() { setrlimit(RLIMIT_FSIZE, &m_old); }
    bool active() const { return m_ok; }

private:
    rlimit m_old{};
    bool m_ok = false;
};

// The file split at CR LF (a lone LF stays in its line); the final ending
// gives no extra element.
inline QList<QByteArray> FileLines(const QByteArray &bytes)
{
    QList<QByteArray> lines;
    qsizetype start = 0;
    while (start < bytes.size()) {
        const qsizetype end = bytes.indexOf("\r\n", start);
        if (end < 0) {
            lines.append(bytes.mid(start));
            break;
        }
        lines.append(bytes.mid(start, end - start));
        start = end + 2;
    }
    return lines;
}

} // namespace tellaro::test
