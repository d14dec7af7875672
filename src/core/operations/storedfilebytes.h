#pragma once

#include "core/platform/fileerror.h"

#include <QByteArray>
#include <QByteArrayView>
#include <QString>

#include <functional>

namespace tellaro {

class PhraseMatcher;

// The bytes of one data file taken as the store takes them (valid UTF-8 as
// UTF-8 without its byte order mark, anything else as Windows-1252; lines
// end only at CR or CR LF; line breaks inside a text stored with the middle
// dot), for reading lines without decoding the whole file.
class StoredFileBytes
{
public:
    // Reads the file. A missing file is no failure and reads as empty; a
    // file that exists but cannot be read, or is a symbolic link, gives
    // false with *error.
    bool read(const QString &path, FileError *error = nullptr);

    bool isEmpty() const { return m_body.isEmpty(); }
    QByteArrayView raw() const { return m_bytes; }

    // Settles the encoding (valid UTF-8 or not) and drops a byte order mark.
    // Needed before lines are visited; done lazily, as a file that cannot
    // hold the phrase is skipped without it.
    void settleEncoding();

    // The stored text of a line: decoded, line breaks restored.
    QString text(QByteArrayView line) const;

    // True when every byte of line is ASCII: such a line's stored text is
    // the line itself.
    static bool isAscii(QByteArrayView line);

    // Calls visit(index, line) for every line (index from 0) in order, or,
    // when matcher is given (it must be usable for this file), only for the
    // lines that may hold its phrase. Stops when visit returns false.
    using Visitor = std::function<bool(int index, QByteArrayView line)>;
    void visitLines(const PhraseMatcher *matcher, const Visitor &visit) const;

private:
    QByteArray m_bytes;
    QByteArrayView m_body;
    bool m_utf8 = false;
    bool m_settled = false;
};

} // namespace tellaro
