/*
 * Converts data file bytes to text and back, choosing between Windows-1252 and UTF-8 by content
 * alone. Reading tries UTF-8 and falls back to Windows-1252, which accepts any bytes; writing
 * prefers Windows-1252 and turns to UTF-8 when a character has no such byte or the reader would
 * take the bytes for UTF-8.
 */
#include "store/windows1252.h"

#include <QStringDecoder>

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
    // U+2019 stands at index 18, giving 0x80 + 18 = 0x92.
    for (int i = 0; i < 32; ++i) {
        if (kHigh[i] == ch)
            return 0x80 + i;
    }
    return -1;
}

QString DecodeWindows1252(QByteArrayView bytes)
{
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
        // *out is then only partly filled, and the caller must not use it.
        if (b < 0)
            return false;
        dst[i] = static_cast<char>(b);
    }
    return true;
}

namespace {

bool DecodeUtf8(QByteArrayView bytes, QString *text)
{
    // Stateless makes a sequence cut off at the end an error instead of holding it back for more
    // input.
    QStringDecoder decoder(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
    *text = decoder.decode(bytes);
    return !decoder.hasError();
}

bool IsAscii(QByteArrayView bytes)
{
    for (const char c : bytes) {
        if (static_cast<uchar>(c) >= 0x80)
            return false;
    }
    return true;
}

} // namespace

QString DecodeDataFileText(QByteArrayView bytes)
{
    QString text;
    if (DecodeUtf8(bytes, &text))
        return text;
    return DecodeWindows1252(bytes);
}

QByteArray EncodeDataFileText(QStringView text)
{
    QByteArray bytes;
    if (EncodeWindows1252(text, &bytes)) {
        // Windows-1252 bytes that happen to form valid UTF-8 would be read back
        // as other characters; such a text goes out as UTF-8 instead.
        QString probe;
        // The text "Ã©" would be the bytes C3 A9, which read back as "é", so it goes out as UTF-8.
        // A lone "é" is E9, no valid UTF-8, and stays Windows-1252. ASCII is the same in both.
        if (IsAscii(bytes) || !DecodeUtf8(bytes, &probe))
            return bytes;
    }
    return text.toUtf8();
}

} // namespace tellaro
