#pragma once

#include "core/platform/fileerror.h"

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

// True when EncodeLineBreaks(DecodeLineBreaks(line)) gives line back.
bool IsCanonicalStoredLine(const QString &line);

// DecodeLineBreaks for a line the caller gives up, which is then changed in
// place; clears *canonical when the line is not in the form EncodeLineBreaks
// writes.
QString TakeStoredText(QString &&line, bool *canonical);

// Splits file text into lines that end only at CR or CR LF (a lone LF belongs
// to its line). A final line without an ending counts; nothing follows a final
// line ending.
QStringList SplitDataLines(const QString &text);

// Size and times of a data file when this process last read or wrote it.
struct FileStamp
{
    qint64 size = -1; // -1: nothing known
    QDateTime modified;
    QDateTime changed;

    bool isNull() const { return size < 0; }
    void clear() { *this = FileStamp(); }
    // True when the file at path still has this size and these times.
    bool matches(const QString &path) const;
};

// Reads a whole data file and splits it into lines (encoding as
// DecodeDataFileText). A missing file gives true and no lines; a file that
// exists but cannot be read, or is a symbolic link, gives false with *error
// set. *stamp records the
// file as read; *exact tells whether the file holds exactly what
// WriteDataFileLines would write for these lines (CR LF endings, the encoding
// the writer picks); whether each line has the form EncodeLineBreaks gives is
// left to IsCanonicalStoredLine or TakeStoredText.
bool ReadDataFileLines(const QString &path, QStringList *lines, FileError *error = nullptr,
                       FileStamp *stamp = nullptr, bool *exact = nullptr);

// Writes lines, each ended by CR LF, through a temporary file renamed over the
// old one, then syncs the directory so the rename survives a power cut: a
// crash or a failed write leaves the old file whole. The file is readable by
// its owner only (FileSharing::Private). A path that is a symbolic link is
// refused. False with *error (path and system reason) on failure.
// *stamp records the new file.
bool WriteDataFileLines(const QString &path, const QStringList &lines, FileError *error = nullptr,
                        FileStamp *stamp = nullptr);

// The same for a data file given as its bytes (an audio note just recorded).
bool WriteDataFileBytes(const QString &path, const QByteArray &bytes, FileError *error = nullptr);

// Who may read a file the program writes: Private (owner only, 0600) for a
// calendar's own files, which hold personal data; Shared for exports, which
// follow the user's umask like any file a program creates.
enum class FileSharing { Private, Shared };

// Copies the file from over the file to (an audio note into a calendar or an
// export) through a temporary file in to's directory renamed over it: the
// copy never writes through a link at to and a failure leaves the old file
// whole. The two naming the same file is no failure and changes nothing;
// otherwise either path being a symbolic link is refused, as for data files. False with
// *error (the failing path and the system's reason).
bool CopyDataFile(const QString &from, const QString &to, FileSharing sharing,
                  FileError *error = nullptr);

// Deletes a data file; a missing file is no failure. False with *error when
// an existing file cannot be removed.
bool RemoveDataFile(const QString &path, FileError *error = nullptr);

// dataDir + name, where an existing file whose name differs only in case is
// preferred (lookups match names case-insensitively). dataDir ends in "/".
QString ResolveDataFile(const QString &dataDir, const QString &name);

} // namespace tellaro
