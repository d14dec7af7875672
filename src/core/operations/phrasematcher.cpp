/*
 * Narrows a phrase search to the places in a file's raw bytes where a match may begin, so the full
 * Unicode test need not run on every stored text. The constructor decides once whether the phrase
 * can be searched as bytes and prepares up to two Horspool searches. usableFor() then rules on one
 * file, nextCandidate() gives the offsets in it, and matches() decides on decoded text. The byte
 * search folds ASCII letters only, so a caseless search relies on FoldHazards() to name the bytes
 * it would overlook.
 */
#include "core/operations/phrasematcher.h"

#include "core/store/windows1252.h"

#include <QList>

#include <algorithm>
#include <cstring>
#include <string_view>

namespace tellaro {

namespace {

constexpr char16_t kCR = u'\r';
constexpr char16_t kLF = u'\n';
constexpr char16_t kMiddleDot = u'\u00B7';

uchar FoldAscii(uchar c)
{
    return (c >= 'A' && c <= 'Z') ? uchar(c + ('a' - 'A')) : c;
}

// Characters beyond ASCII that fold to an ASCII letter (the Kelvin sign to
// "k", the long s to "s"), with the bytes that stand for them in a data file.
struct FoldHazard
{
    char letter;
    QByteArray bytes;
};

// The list is built on the first call and then kept, because the loop runs through every Unicode
// code point.
const QList<FoldHazard> &FoldHazards()
{
    static const QList<FoldHazard> hazards = [] {
        QList<FoldHazard> list;
        for (char32_t c = 0x80; c <= 0x10FFFF; ++c) {
            if (c >= 0xD800 && c <= 0xDFFF)
                continue;
            const char32_t folded = QChar::toCaseFolded(c);
            if (folded < 0x80)
                list.append({char(folded), QString::fromUcs4(&c, 1).toUtf8()});
        }
        // Files may hold Windows-1252 text as well, so each high byte is decoded and tested by
        // itself.
        for (int b = 0x80; b <= 0xFF; ++b) {
            const char byte = char(b);
            const QString ch = DecodeWindows1252(QByteArrayView(&byte, 1));
            const char32_t folded = QChar::toCaseFolded(char32_t(ch.at(0).unicode()));
            if (folded < 0x80)
                list.append({char(folded), QByteArray(1, byte)});
        }
        return list;
    }();
    return hazards;
}

} // namespace

void PhraseMatcher::ByteSearch::prepare(const QByteArray &pattern, bool fold)
{
    foldCase = fold;
    needle = pattern;
    if (fold) {
        for (char &c : needle)
            c = char(FoldAscii(uchar(c)));
    }
    const qsizetype m = needle.size();
    skip.fill(m);
    // The last byte gets no entry of its own: its distance would be 0 and find() would stop
    // moving. For "abc" the skips are a = 2, b = 1 and 3 for every other byte, c included.
    for (qsizetype i = 0; i + 1 < m; ++i) {
        const uchar c = uchar(needle.at(i));
        skip[c] = m - 1 - i;
        // A folded needle must also skip on the other case of its letters.
        if (fold && c >= 'a' && c <= 'z')
            skip[c - ('a' - 'A')] = m - 1 - i;
    }
}

qsizetype PhraseMatcher::ByteSearch::find(QByteArrayView hay, qsizetype from) const
{
    const qsizetype m = needle.size();
    const qsizetype n = hay.size();
    if (m == 0 || from < 0)
        return -1;
    const uchar *h = reinterpret_cast<const uchar *>(hay.data());
    const uchar *p = reinterpret_cast<const uchar *>(needle.constData());
    const uchar lastNeedle = p[m - 1];
    if (!foldCase && m == 1) {
        if (from >= n)
            return -1;
        const void *hit = std::memchr(h + from, lastNeedle, size_t(n - from));
        return hit ? static_cast<const uchar *>(hit) - h : -1;
    }
    // Compares the window's last byte first and the rest only when that one fits; the window never
    // reaches past the end.
    for (qsizetype pos = from; pos + m <= n;) {
        const uchar last = h[pos + m - 1];
        const uchar key = foldCase ? FoldAscii(last) : last;
        if (key == lastNeedle) {
            qsizetype i = 0;
            if (foldCase) {
                while (i < m - 1 && FoldAscii(h[pos + i]) == p[i])
                    ++i;
            } else {
                while (i < m - 1 && h[pos + i] == p[i])
                    ++i;
            }
            if (i == m - 1)
                return pos;
        }
        // Looked up with the byte as it stands in the file, which is why prepare() fills in both
        // cases of a letter. Each skip is at least 1.
        pos += skip[last];
    }
    return -1;
}

PhraseMatcher::PhraseMatcher(const QString &phrase, bool matchCase)
    : m_phrase(phrase)
    , m_matchCase(matchCase)
{
    bool ascii = true;
    bool plain = !phrase.isEmpty();
    for (QChar c : phrase) {
        const char16_t u = c.unicode();
        if (u >= 0x80)
            ascii = false;
        if (u == kCR || u == kLF || u == kMiddleDot || c.isSurrogate())
            plain = false;
    }
    // Such a phrase leaves m_filterable false, so usableFor() refuses every file. Without case,
    // letters beyond ASCII are out because FoldAscii() would not bring É and é together.
    if (!plain || (!matchCase && !ascii))
        return;
    m_filterable = true;
    const QByteArray utf8 = phrase.toUtf8();
    m_searches[0].prepare(utf8, !matchCase);
    m_searchCount = 1;
    QByteArray cp1252;
    // An ASCII phrase has the same bytes in both encodings and needs one search. A phrase such as
    // "é" is C3 A9 in UTF-8 but E9 in Windows-1252. Only case-sensitive phrases get here with
    // letters beyond ASCII, so the second search does not fold.
    if (!ascii && EncodeWindows1252(phrase, &cp1252) && cp1252 != utf8) {
        m_searches[1].prepare(cp1252, false);
        m_searchCount = 2;
    }
}

bool PhraseMatcher::matches(QStringView text) const
{
    if (m_phrase.isEmpty())
        return false;
    return text.contains(m_phrase, m_matchCase ? Qt::CaseSensitive : Qt::CaseInsensitive);
}

bool PhraseMatcher::usableFor(QByteArrayView fileBytes) const
{
    if (!m_filterable)
        return false;
    if (m_matchCase)
        return true;
    // The needle is already in lower case, as the hazard letters are. Searching "milk" without
    // case refuses a file that holds the Kelvin sign (E2 84 AA), since that sign folds to k.
    const QByteArray &folded = m_searches[0].needle;
    for (const FoldHazard &hazard : FoldHazards()) {
        if (folded.contains(hazard.letter) &&
            std::string_view(fileBytes.data(), size_t(fileBytes.size()))
                    .find(std::string_view(hazard.bytes.constData(),
                                           size_t(hazard.bytes.size()))) != std::string_view::npos)
            return false;
    }
    return true;
}

qsizetype PhraseMatcher::nextCandidate(QByteArrayView bytes, qsizetype from) const
{
    qsizetype best = -1;
    // The nearer hit of the two encodings wins, so a caller going forward passes over neither.
    for (int i = 0; i < m_searchCount; ++i) {
        const qsizetype hit = m_searches[i].find(bytes, from);
        if (hit >= 0 && (best < 0 || hit < best))
            best = hit;
    }
    return best;
}

} // namespace tellaro
