#pragma once

#include "store/fileerror.h"

#include <QByteArray>
#include <QDateTime>
#include <QString>
#include <QStringList>

namespace tellaro {

// Rules shared by every data file of a calendar (notes years, schedule months,
// the exchange file): one stored text per line, CR LF line ends, line breaks
// inside a text encoded with the middle dot.

// Writing direction of the line-break encoding. A lone CR (not followed by
// LF) first becomes CR LF, so it can never split the stored line; then, when
// the text holds a CR, each CR LF becomes U+00B7 + LF and trailing CR and LF
// characters are removed. A text without CR is returned unchanged.
QString EncodeLineBreaks(const QString &text);

// Reading direction: when the line holds U+00B7, each becomes CR and trailing
// CR and LF characters are removed; otherwise the line is returned unchanged.
QString DecodeLineBreaks(const QString &line);

// Splits file text into lines that end only at CR or CR LF (a lone LF belongs
// to its line). A final line without an ending counts; nothing follows a final
// line ending.
QStringList SplitDataLines(const QString &text);

// What a data file held when this process last read or wrote it, with its
// size and times then, so a save that would write the same bytes over a file
// nobody has touched since can be left out.
struct FileStamp
{
    QByteArray bytes;
    qint64 size = -1; // -1: nothing known
    QDateTime modified;
    QDateTime changed;

    void clear() { *this = FileStamp(); }
};

// Reads a whole data file and splits it into lines (encoding as
// DecodeDataFileText). A missing file gives true and no lines; a file that
// exists but cannot be read gives false with *error set.
// *stamp (when given) records what was read.
bool ReadDataFileLines(const QString &path, QStringList *lines, FileError *error = nullptr,
                       FileStamp *stamp = nullptr);

// Writes lines, each ended by CR LF, through a temporary file renamed over the
// old one: a crash or a failed write leaves the old file whole. False with
// *error (path and system reason) on failure. With a stamp, nothing is written
// when the file still is exactly as the stamp recorded it and holds these
// bytes already; the stamp then records what was written.
bool WriteDataFileLines(const QString &path, const QStringList &lines, FileError *error = nullptr,
                        FileStamp *stamp = nullptr);

// Deletes a data file; a missing file is no failure. False with *error when
// an existing file cannot be removed.
bool RemoveDataFile(const QString &path, FileError *error = nullptr);

// dataDir + name, where an existing file whose name differs only in case is
// preferred (lookups match names case-insensitively). dataDir ends in "/".
QString ResolveDataFile(const QString &dataDir, const QString &name);

} // namespace tellaro
