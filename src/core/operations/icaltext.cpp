/*
 * Turns text into the escaped, folded UTF-8 lines of an iCalendar file and collects them in a
 * growing byte buffer. AppendTextLine converts and escapes in one pass straight into room it has
 * reserved, and commits the bytes if the line is short enough. A longer line is copied out and
 * goes through AppendFoldedLine, which breaks it up. EscapeIcsText applies the same escapes but
 * returns a separate array.
 */
#include "core/operations/icaltext_p.h"

#include <algorithm>
#include <cstring>

namespace tellaro {

namespace {

inline void put(IcsBuffer &out, const char *bytes, qsizetype n)
{
    out.append(bytes, n);
}

} // namespace

// Works byte by byte on the UTF-8 form. That cannot damage other characters, because the bytes of
// a multi-byte sequence are all 0x80 or above and never equal one of the escaped ones.
QByteArray EscapeIcsText(const QString &text)
{
    const QByteArray utf8 = text.toUtf8();
    bool plain = true;
    for (const char c : utf8)
        plain = plain && c != '\\' && c != ';' && c != ',' && c != '\r' && c != '\n';
    if (plain)
        return utf8;
    QByteArray out;
    out.reserve(utf8.size() + 8);
    for (qsizetype i = 0; i < utf8.size(); ++i) {
        const char c = utf8.at(i);
        switch (c) {
        case '\\':
            out += "\\\\";
            break;
        case ';':
            out += "\\;";
            break;
        case ',':
            out += "\\,";
            break;
        case '\r':
            // Skips the LF of a CR LF pair so that it yields one escape: "a", CR LF, "b;c" becomes
            // a\nb\;c. A lone CR is a break as well.
            if (i + 1 < utf8.size() && utf8.at(i + 1) == '\n')
                ++i;
            out += "\\n";
            break;
        case '\n':
            out += "\\n";
            break;
        default:
            out += c;
        }
    }
    return out;
}

// Makes room for n bytes beyond m_size, at least doubling so that many small appends cause few
// copies: with 60 bytes used of 64, grow(10) gives 128. Pointers got earlier from room() or data()
// are invalid afterwards, and bytes written but not committed are not carried over.
void IcsBuffer::grow(qsizetype n)
{
    const qsizetype capacity = std::max(m_size + n, 2 * m_capacity);
    auto data = std::make_unique<char[]>(size_t(capacity));
    if (m_size > 0)
        std::memcpy(data.get(), m_data.get(), size_t(m_size));
    m_data = std::move(data);
    m_capacity = capacity;
}

// line must not point into out, whose storage may move while pieces are appended. The limit counts
// bytes without the CR LF: 200 ASCII bytes are cut into 75, 74 and 51, and the last two each gain
// a leading space.
void AppendFoldedLine(IcsBuffer &out, QByteArrayView line)
{
    constexpr qsizetype limit = 75;
    qsizetype start = 0;
    qsizetype room = limit;
    while (line.size() - start > room) {
        // The loop condition leaves more than room bytes, so reading the byte at cut stays inside
        // the line.
        qsizetype cut = start + room;
        // Back up to the first byte of a UTF-8 sequence.
        while (cut > start && (static_cast<unsigned char>(line.at(cut)) & 0xC0) == 0x80)
            --cut;
        put(out, line.data() + start, cut - start);
        put(out, "\r\n ", 3);
        start = cut;
        room = limit - 1; // the leading space counts
    }
    put(out, line.data() + start, line.size() - start);
    put(out, "\r\n", 2);
}

void AppendTextLine(IcsBuffer &out, QByteArrayView name, QStringView text)
{
    // At most three bytes for each UTF-16 unit (an escape takes two, a pair four).
    char *const first = out.room(name.size() + 3 * text.size() + 2);
    // One reservation covers the worst case, including the final CR LF, so the writes through p
    // below need no bounds checks. A new branch that writes more than three bytes for one unit
    // would break this.
    char *p = first;
    std::memcpy(p, name.data(), size_t(name.size()));
    p += name.size();
    const char16_t *units = reinterpret_cast<const char16_t *>(text.utf16());
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        // A run of plain ASCII, the common case, is copied in a tight loop.
        while (i < n && units[i] >= 0x20 && units[i] < 0x80 && units[i] != '\\' &&
               units[i] != ';' && units[i] != ',')
            *p++ = char(units[i++]);
        if (i == n)
            break;
        // Stopped at a unit that needs an escape or more than one byte, or at a control character.
        // The branches go by UTF-8 length: U+00E9 takes the two-byte one and gives C3 A9.
        const char16_t c = units[i];
        if (c < 0x80) {
            switch (c) {
            case '\\':
            case ';':
            case ',':
                *p++ = '\\';
                *p++ = char(c);
                break;
            case '\r':
                if (i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                    ++i;
                [[fallthrough]];
            case '\n':
                *p++ = '\\';
                *p++ = 'n';
                break;
            // Other control characters, such as a tab, are written unchanged.
            default:
                *p++ = char(c);
            }
        } else if (c < 0x800) {
            *p++ = char(0xC0 | (c >> 6));
            *p++ = char(0x80 | (c & 0x3F));
        } else if (QChar::isHighSurrogate(c) && i + 1 < text.size() &&
                   text.at(i + 1).isLowSurrogate()) {
            // Consumes the low surrogate too: D83D DE00 is U+1F600 and gives F0 9F 98 80.
            const char32_t u = QChar::surrogateToUcs4(c, text.at(++i).unicode());
            *p++ = char(0xF0 | (u >> 18));
            *p++ = char(0x80 | ((u >> 12) & 0x3F));
            *p++ = char(0x80 | ((u >> 6) & 0x3F));
            *p++ = char(0x80 | (u & 0x3F));
        } else {
            // A lone surrogate cannot be written in UTF-8: the replacement character.
            const char32_t u = QChar::isSurrogate(c) ? 0xFFFD : c;
            *p++ = char(0xE0 | (u >> 12));
            *p++ = char(0x80 | ((u >> 6) & 0x3F));
            *p++ = char(0x80 | (u & 0x3F));
        }
    }
    // Counted in bytes without the line end, to match the folding limit.
    const qsizetype length = p - first;
    if (length <= 75) {
        *p++ = '\r';
        *p++ = '\n';
        out.commit(length + 2);
        return;
    }
    // Not yet taken: folding appends it again from a copy.
    const QByteArray line(first, length);
    AppendFoldedLine(out, line);
}

} // namespace tellaro
