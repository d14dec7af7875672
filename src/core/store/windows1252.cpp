#include "core/store/windows1252.h"

#include <QStringDecoder>

#include <cstring>

namespace tellaro {

namespace {

// Characters of the bytes 0x80..0x9F; the undefined five keep their C1 code.
constexpr char16_t kHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, // 80..87
    0x02C6, 0x2030, 0x0160, 0x2039, 0x0152, 0x008D, 0x017D, 0x008F, // 88..8F
    0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022, 0x2013, 0x2014, // 90..97
    0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178, // 98..9F
};

} // namespace

int Windows1252Byte(char16_t ch)
{
    if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF))
        return ch;
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == ch)
            return 0x80 + i;
    }
    return -1;
}

QString DecodeWindows1252(QByteArrayView bytes)
{
    bool latin1 = true;
    for (const char c : bytes)
        latin1 &= static_cast<uchar>(c) < 0x80 || static_cast<uchar>(c) >= 0xA0;
    if (latin1) // the same as Latin-1 outside 0x80..0x9F
        return QString::fromLatin1(bytes);
    QString text(bytes.size(), Qt::Uninitialized);
    QChar *out = text.data();
    for (qsizetype i = 0; i < bytes.size(); ++i) {
        const uchar b = static_cast<uchar>(bytes[i]);
        out[i] = (b >= 0x80 && b < 0xA0) ? QChar(kHigh[b - 0x80]) : QChar(b);
    }
    return text;
}

bool EncodeWindows1252(QStringView text, QByteArray *out)
{
    out->resize(text.size());
    char *dst = out->data();
    for (qsizetype i = 0; i < text.size(); ++i) {
        const char16_t ch = text[i].unicode();
        if (ch < 0x80 || (ch >= 0xA0 && ch <= 0xFF)) {
            dst[i] = static_cast<char>(ch);
            continue;
        }
        const int b = Windows1252Byte(ch);
        if (b < 0)
            return false;
        dst[i] = static_cast<char>(b);
    }
    return true;
}

bool IsValidUtf8(QByteArrayView bytes)
{
    const uchar *p = reinterpret_cast<const uchar *>(bytes.data());
    const uchar *const end = p + bytes.size();
    while (p < end) {
        const uchar c = *p;
        if (c < 0x80) {
            ++p;
            continue;
        }
        int more = 0;
        uchar lo = 0x80;
        uchar hi = 0xBF;
        if (c >= 0xC2 && c <= 0xDF) {
            more = 1;
        } else if (c >= 0xE0 && c <= 0xEF) {
            more = 2;
            lo = c == 0xE0 ? 0xA0 : 0x80; // no overlong forms
            hi = c == 0xED ? 0x9F : 0xBF; // no surrogates
        } else if (c >= 0xF0 && c <= 0xF4) {
            more = 3;
            lo = c == 0xF0 ? 0x90 : 0x80;
            hi = c == 0xF4 ? 0x8F : 0xBF; // nothing above U+10FFFF
        } else {
            return false;
        }
        if (end - p <= more || p[1] < lo || p[1] > hi)
            return false;
        for (int i = 2; i <= more; ++i) {
            if ((p[i] & 0xC0) != 0x80)
                return false;
        }
        p += more + 1;
    }
    return true;
}

namespace {

bool IsAscii(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (static_cast<uchar>(c) >= 0x80)
            return false;
    }
    return true;
}

QByteArrayView WithoutBom(QByteArrayView bytes)
{
    return bytes.startsWith("\xEF\xBB\xBF") ? bytes.sliced(3) : bytes;
}

// UTF-8 to text where a leading U+FEFF is a character of the text (a note may
// begin with one): only a file's first bytes can be a byte-order mark, and
// those are taken off before. QString::fromUtf8 would drop it.
QString Utf8Text(QByteArrayView bytes)
{
    if (!bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes);
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom |
                                                     QStringDecoder::Flag::Stateless);
    return decoder.decode(bytes);
}

} // namespace

QString DecodeDataFileText(QByteArrayView bytes)
{
    if (IsValidUtf8(bytes))
        return Utf8Text(WithoutBom(bytes));
    return DecodeWindows1252(bytes);
}

QByteArray EncodeDataFileText(QStringView text)
{
    QByteArray bytes;
    // Windows-1252 bytes that happen to form valid UTF-8 would be read back
    // as other characters; such a text goes out as UTF-8 instead.
    if (EncodeWindows1252(text, &bytes) && (IsAscii(bytes) || !IsValidUtf8(bytes)))
        return bytes;
    return text.toUtf8();
}

QStringList DecodeDataFileLines(QByteArrayView bytes, bool *exact)
{
    const bool utf8 = IsValidUtf8(bytes);
    bool same = !utf8 || !bytes.startsWith("\xEF\xBB\xBF");
    if (utf8)
        bytes = WithoutBom(bytes);
    QStringList lines;
    const char *data = bytes.data();
    const qsizetype size = bytes.size();
    qsizetype start = 0;
    auto take = [&](qsizetype from, qsizetype to) {
        const QByteArrayView line(data + from, to - from);
        lines.append(utf8 ? Utf8Text(line) : DecodeWindows1252(line));
    };
    while (start < size) {
        const char *cr = static_cast<const char *>(std::memchr(data + start, '\r', size - start));
        if (!cr) {
            take(start, size);
            same = false; // the last line has no ending
            break;
        }
        const qsizetype end = cr - data;
        take(start, end);
        start = end + 1;
        if (start < size && data[start] == '\n')
            ++start;
        else
            same = false; // a lone CR ending
    }
    if (exact) {
        // Valid UTF-8 beyond ASCII is what the writer picks only for text
        // that does not fit Windows-1252.
        if (same && utf8 && !IsAscii(bytes)) {
            same = false;
            for (qsizetype i = 0; !same && i < lines.size(); ++i) {
                for (const QChar ch : lines.at(i)) {
                    if (Windows1252Byte(ch.unicode()) < 0) {
                        same = true;
                        break;
                    }
                }
            }
        }
        *exact = same;
    }
    return lines;
}

QByteArray EncodeDataFileLines(const QStringList &lines)
{
    qsizetype total = 0;
    for (const QString &line : lines)
        total += line.size() + 2;
    QByteArray out(total, Qt::Uninitialized);
    char *dst = out.data();
    bool ascii = true;
    for (const QString &line : lines) {
        for (const QChar ch : line) {
            const char16_t u = ch.unicode();
            if (u < 0x80) {
                *dst++ = static_cast<char>(u);
                continue;
            }
            const int b = Windows1252Byte(u);
            if (b < 0)
                return (lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n")).toUtf8();
            *dst++ = static_cast<char>(b);
            ascii = false;
        }
        *dst++ = '\r';
        *dst++ = '\n';
    }
    if (!ascii && IsValidUtf8(out))
        return (lines.join(QLatin1String("\r\n")) + QLatin1String("\r\n")).toUtf8();
    return out;
}

} // namespace tellaro
