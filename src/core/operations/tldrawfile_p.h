#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <vector>

namespace tellaro {

// A calendar data file read as bytes, so that an export can copy its lines as
// they stand. That is only done when the bytes are exactly what the store
// writes and what its reader would give back unchanged: Windows-1252 (or
// ASCII) that does not read as UTF-8, every line ended by CR LF and in the
// form EncodeLineBreaks gives, and the expected number of lines.
class TldRawFile
{
public:
    enum class Read {
        Raw,     // the file is the store's own writing: use group()
        Missing, // no file of that name
        Other,   // anything else (another form, a link, an error): use the store's loader
    };

    // Reads path and, for a Raw file of `lines` lines, marks groups of
    // groupLines lines after the first (header) line. The buffer is kept
    // for the next file.
    Read read(const QString &path, qsizetype lines, qsizetype groupLines);

    // The first line without its ending.
    QByteArrayView firstLine() const;
    // Group index (0-based) with the line ends of its lines.
    QByteArrayView group(qsizetype index) const
    {
        const qsizetype start = m_starts[size_t(index)];
        return QByteArrayView(m_bytes.constData() + start, m_starts[size_t(index) + 1] - start);
    }
    // True when a byte of the file is 0x80 or above.
    bool nonAscii() const { return m_nonAscii; }

private:
    bool index(qsizetype lines, qsizetype groupLines);

    QByteArray m_bytes;
    std::vector<qsizetype> m_starts; // offset of each group, and the end
    bool m_nonAscii = false;
};

} // namespace tellaro
