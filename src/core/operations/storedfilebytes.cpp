#include "core/operations/storedfilebytes.h"

#include "core/operations/phrasematcher.h"
#include "core/store/datafile.h"
#include "core/store/datalayout.h"
#include "core/store/windows1252.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>

#include <cstring>

namespace tellaro {

namespace {

QString CannotRead()
{
    return QCoreApplication::translate("Search", "Cannot read");
}

// How many CR bytes lie in [from, to), eight bytes at a time: schedule files
// are mostly empty lines, so line endings are counted far more often than
// anything else is looked at.
qsizetype CountCRs(const char *data, qsizetype from, qsizetype to)
{
    constexpr quint64 ones = 0x0101010101010101ULL;
    constexpr quint64 low7 = 0x7F7F7F7F7F7F7F7FULL;
    qsizetype count = 0;
    qsizetype i = from;
    for (; to - i >= 8; i += 8) {
        quint64 word;
        std::memcpy(&word, data + i, 8);
        const quint64 x = word ^ (ones * '\r');
        // High bit set in each byte of x that is not zero; exact per byte.
        const quint64 nonZero = ((x & low7) + low7) | x;
        // One bit per CR at the bottom of its byte, summed into the top byte.
        count += qsizetype((((~nonZero & ~low7) >> 7) * ones) >> 56);
    }
    for (; i < to; ++i)
        count += data[i] == '\r';
    return count;
}

} // namespace

bool StoredFileBytes::read(const QString &path, FileError *error)
{
    m_bytes.clear();
    m_body = {};
    m_utf8 = false;
    m_settled = false;
    // Refused as the store refuses it: a link could show another file.
    if (QFileInfo(path).isSymLink())
        return Fail(error,
                    FileError::make(FileError::Failed, CannotRead(), path, DataFileLinkReason()));
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly))
        return Fail(error, FileError::fromFile(file, CannotRead()));
    m_bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        m_bytes.clear();
        return Fail(error, FileError::fromFile(file, CannotRead()));
    }
    m_body = m_bytes;
    return true;
}

void StoredFileBytes::settleEncoding()
{
    if (m_settled)
        return;
    m_settled = true;
    m_utf8 = IsValidUtf8(m_bytes);
    m_body = m_bytes;
    if (m_utf8 && m_body.startsWith("\xEF\xBB\xBF"))
        m_body = m_body.sliced(3);
}

QString StoredFileBytes::text(QByteArrayView line) const
{
    return DecodeLineBreaks(m_utf8 ? QString::fromUtf8(line) : DecodeWindows1252(line));
}

bool StoredFileBytes::isAscii(QByteArrayView line)
{
    const char *data = line.data();
    const qsizetype size = line.size();
    qsizetype i = 0;
    quint64 bits = 0;
    for (; size - i >= 8; i += 8) {
        quint64 word;
        std::memcpy(&word, data + i, 8);
        bits |= word;
    }
    for (; i < size; ++i)
        bits |= uchar(data[i]);
    return (bits & 0x8080808080808080ULL) == 0;
}

void StoredFileBytes::visitLines(const PhraseMatcher *matcher, const Visitor &visit) const
{
    const char *data = m_body.data();
    const qsizetype size = m_body.size();
    auto lineEnd = [&](qsizetype from) {
        const void *cr = std::memchr(data + from, '\r', size_t(size - from));
        return cr ? static_cast<const char *>(cr) - data : size;
    };
    auto afterEnding = [&](qsizetype cr) {
        return cr + 1 < size && data[cr + 1] == '\n' ? cr + 2 : cr + 1;
    };

    if (!matcher) {
        int index = 0;
        for (qsizetype start = 0; start < size; ++index) {
            const qsizetype end = lineEnd(start);
            if (!visit(index, m_body.sliced(start, end - start)))
                return;
            if (end >= size)
                break;
            start = afterEnding(end);
        }
        return;
    }

    // Only lines holding a candidate: count line endings up to each one.
    int index = 0;
    qsizetype lineStart = 0;
    qsizetype counted = 0;
    for (qsizetype hit = matcher->nextCandidate(m_body, 0); hit >= 0;) {
        if (const qsizetype crs = CountCRs(data, counted, hit)) {
            index += int(crs);
            const void *lastCR = memrchr(data + counted, '\r', size_t(hit - counted));
            lineStart = afterEnding(static_cast<const char *>(lastCR) - data);
        }
        const qsizetype end = lineEnd(hit);
        if (!visit(index, m_body.sliced(lineStart, end - lineStart)) || end >= size)
            return;
        counted = end;
        hit = matcher->nextCandidate(m_body, end);
    }
}

} // namespace tellaro
