#include "core/operations/tldrawfile_p.h"

#include "core/store/windows1252.h"

#include <QFile>

#include <bit>
#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#if defined(__SSE2__)
#include <emmintrin.h>
#endif

namespace tellaro {

namespace {

constexpr char kMiddleDot = char(0xB7);
constexpr int kBlock = 64;

// True when every line that holds a middle dot is in the form
// EncodeLineBreaks gives (IsCanonicalStoredLine): each dot stands before
// LF, and the line does not end with LF. data ends with CR LF.
bool DottedLinesStored(const char *data, qsizetype size)
{
    const char *const end = data + size;
    const char *lineEnd = data; // the CR that ends the line of the last dot
    for (const char *p = data;; ++p) {
        p = static_cast<const char *>(std::memchr(p, kMiddleDot, size_t(end - p)));
        if (!p)
            return true;
        if (p[1] != '\n')
            return false;
        if (p < lineEnd)
            continue;
        lineEnd = static_cast<const char *>(std::memchr(p, '\r', size_t(end - p)));
        if (lineEnd[-1] == '\n')
            return false;
    }
}

// Reads a data file kBlock bytes at a time: a schedule month is mostly line
// ends, and looking at each byte on its own made up much of an export.
// count() takes a block and the byte after it.
#if defined(__SSE2__)
class BlockScanner
{
public:
    // The CRs of the block; also notes whether a CR stands before anything
    // but LF, a byte is 0x80 or above, or a middle dot occurs.
    int count(const unsigned char *p)
    {
        __m128i sum = _mm_setzero_si128();
        for (int part = 0; part < kBlock; part += 16) {
            const __m128i v = Load(p + part);
            const __m128i cr = _mm_cmpeq_epi8(v, _mm_set1_epi8('\r'));
            const __m128i lfNext = _mm_cmpeq_epi8(Load(p + part + 1), _mm_set1_epi8('\n'));
            m_lone = _mm_or_si128(m_lone, _mm_andnot_si128(lfNext, cr));
            m_high = _mm_or_si128(m_high, v);
            m_dot = _mm_or_si128(m_dot, _mm_cmpeq_epi8(v, _mm_set1_epi8(kMiddleDot)));
            sum = _mm_sub_epi8(sum, cr);
        }
        const __m128i halves = _mm_sad_epu8(sum, _mm_setzero_si128());
        return _mm_cvtsi128_si32(halves) + _mm_cvtsi128_si32(_mm_srli_si128(halves, 8));
    }
    // The CRs of the block, one bit a byte.
    static quint64 crBits(const unsigned char *p)
    {
        quint64 bits = 0;
        for (int part = 0; part < kBlock; part += 16) {
            const __m128i cr = _mm_cmpeq_epi8(Load(p + part), _mm_set1_epi8('\r'));
            bits |= quint64(unsigned(_mm_movemask_epi8(cr))) << part;
        }
        return bits;
    }
    bool loneCr() const { return _mm_movemask_epi8(m_lone) != 0; }
    bool high() const { return _mm_movemask_epi8(m_high) != 0; }
    bool dot() const { return _mm_movemask_epi8(m_dot) != 0; }

private:
    static __m128i Load(const unsigned char *p)
    {
        return _mm_loadu_si128(reinterpret_cast<const __m128i *>(p));
    }

    __m128i m_lone = _mm_setzero_si128();
    __m128i m_high = _mm_setzero_si128();
    __m128i m_dot = _mm_setzero_si128();
};
#else
class BlockScanner
{
public:
    int count(const unsigned char *p)
    {
        int crs = 0;
        for (int k = 0; k < kBlock; ++k) {
            const bool cr = p[k] == '\r';
            crs += cr;
            m_lone = m_lone || (cr && p[k + 1] != '\n');
            m_high = m_high || p[k] >= 0x80;
            m_dot = m_dot || p[k] == static_cast<unsigned char>(kMiddleDot);
        }
        return crs;
    }
    static quint64 crBits(const unsigned char *p)
    {
        quint64 bits = 0;
        for (int k = 0; k < kBlock; ++k)
            bits |= quint64(p[k] == '\r') << k;
        return bits;
    }
    bool loneCr() const { return m_lone; }
    bool high() const { return m_high; }
    bool dot() const { return m_dot; }

private:
    bool m_lone = false;
    bool m_high = false;
    bool m_dot = false;
};
#endif

} // namespace

TldRawFile::Read TldRawFile::read(const QString &path, qsizetype lines, qsizetype groupLines)
{
    m_starts.clear();
    // A link is left to the store's loader, which refuses it.
    const int fd = ::open(QFile::encodeName(path).constData(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW);
    if (fd < 0)
        return errno == ENOENT ? Read::Missing : Read::Other;
    struct stat info;
    bool ok = ::fstat(fd, &info) == 0 && S_ISREG(info.st_mode);
    qsizetype done = 0;
    if (ok) {
        m_bytes.resize(qsizetype(info.st_size));
        while (done < m_bytes.size()) {
            const ssize_t n = ::read(fd, m_bytes.data() + done, size_t(m_bytes.size() - done));
            if (n < 0 && errno == EINTR)
                continue;
            if (n <= 0) {
                ok = n == 0;
                break;
            }
            done += n;
        }
    }
    ::close(fd);
    if (!ok)
        return Read::Other;
    m_bytes.resize(done);
    return index(lines, groupLines) ? Read::Raw : Read::Other;
}

bool TldRawFile::index(qsizetype lines, qsizetype groupLines)
{
    const auto *data = reinterpret_cast<const unsigned char *>(m_bytes.constData());
    const qsizetype size = m_bytes.size();
    if (size < 2 || data[size - 2] != '\r' || data[size - 1] != '\n')
        return false;
    m_starts.reserve(size_t(lines / groupLines + 2));
    BlockScanner scanner;
    qsizetype ended = 0; // lines ended before the block
    qsizetype mark = 1;  // the next group starts after this many lines
    unsigned char tail[kBlock + 1] = {};
    for (qsizetype i = 0; i < size; i += kBlock) {
        const unsigned char *p = data + i;
        if (size - i <= kBlock) {
            std::memcpy(tail, p, size_t(size - i));
            p = tail;
        }
        const int crs = scanner.count(p);
        if (ended + crs < mark) {
            ended += crs;
            continue;
        }
        for (quint64 cr = BlockScanner::crBits(p); cr; cr &= cr - 1) {
            if (++ended == mark) {
                m_starts.push_back(i + std::countr_zero(cr) + 2);
                mark += groupLines;
            }
        }
    }
    m_nonAscii = scanner.high();
    if (scanner.loneCr() || ended != lines)
        return false;
    if (m_nonAscii && IsValidUtf8(m_bytes))
        return false; // read as UTF-8
    return !scanner.dot() || DottedLinesStored(m_bytes.constData(), size);
}

QByteArrayView TldRawFile::firstLine() const
{
    return QByteArrayView(m_bytes.constData(), m_starts.empty() ? 0 : m_starts.front() - 2);
}

} // namespace tellaro
