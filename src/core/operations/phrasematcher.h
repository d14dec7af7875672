#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringView>

#include <array>

namespace tellaro {

// Tests texts for a search phrase, with or without regard to case (case is
// ignored by Unicode case folding), and finds in the raw bytes of a data file
// the places where a stored text holding the phrase could begin, so a search
// decodes only the lines that may match. The byte search never misses a
// match: where it cannot be sure for a file (a phrase with line breaks, a
// phrase beyond ASCII searched without case, a file holding characters that
// fold to ASCII letters), usableFor() says so and every line must be tested.
class PhraseMatcher
{
public:
    PhraseMatcher(const QString &phrase, bool matchCase);

    QString phrase() const { return m_phrase; }
    bool matchCase() const { return m_matchCase; }

    // True when text contains the phrase under the case rule. An empty phrase
    // matches nothing.
    bool matches(QStringView text) const;

    // True when nextCandidate() may be trusted for a file with these bytes
    // (read as UTF-8 or Windows-1252, line breaks stored as the data files
    // store them).
    bool usableFor(QByteArrayView fileBytes) const;

    // The first offset at or after `from` where the phrase's bytes (in either
    // encoding, case ignored when asked) begin, or -1. Only meaningful when
    // usableFor(bytes) is true.
    qsizetype nextCandidate(QByteArrayView bytes, qsizetype from) const;

private:
    // Horspool search for one byte pattern, folding ASCII letters when asked.
    struct ByteSearch
    {
        QByteArray needle;
        bool foldCase = false;
        std::array<qsizetype, 256> skip{};

        void prepare(const QByteArray &pattern, bool fold);
        qsizetype find(QByteArrayView hay, qsizetype from) const;
    };

    QString m_phrase;
    bool m_matchCase = false;
    bool m_filterable = false;
    int m_searchCount = 0;
    std::array<ByteSearch, 2> m_searches; // the UTF-8 and Windows-1252 forms
};

} // namespace tellaro
