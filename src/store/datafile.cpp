/*
 * Reads and writes the calendar's line-based data files. Reading decodes the whole file and splits
 * it at CR or CR LF; writing joins the lines with CR LF, encodes them and replaces the file
 * through QSaveFile. A FileStamp that the caller passes to both lets a save be skipped when
 * neither the content nor the file has changed. Neither path calls EncodeLineBreaks() or
 * DecodeLineBreaks(): they are for single texts, before writing and after reading, so that a text
 * of several lines fits one stored line.
 */
#include "store/datafile.h"

#include "store/storelog_p.h"
#include "store/windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace tellaro {

QString FileError::text() const
{
    return path + QStringLiteral(": ") + reason;
}

namespace {

constexpr QChar kCR = QLatin1Char('\r');
constexpr QChar kLF = QLatin1Char('\n');
constexpr QChar kMiddleDot = QChar(0x00B7);

void ChopLineEnds(QString &text)
{
    qsizetype n = text.size();
    while (n > 0 && (text.at(n - 1) == kCR || text.at(n - 1) == kLF))
        --n;
    text.truncate(n);
}

// Records size and times of the file as it is now.
void Stamp(const QString &path, const QByteArray &bytes, FileStamp *stamp)
{
    const QFileInfo info(path);
    stamp->bytes = bytes;
    stamp->size = info.size();
    stamp->modified = info.lastModified();
    stamp->changed = info.metadataChangeTime();
}

// The bytes are compared before the disk is asked. A cleared stamp has size -1, which equals no
// byte count, so it always leads to a write. The metadata change time catches a file whose size
// and modification time were put back.
bool Unchanged(const QString &path, const QByteArray &bytes, const FileStamp &stamp)
{
    if (stamp.size != bytes.size() || stamp.bytes != bytes)
        return false;
    const QFileInfo info(path);
    return info.isFile() && info.size() == stamp.size && info.lastModified() == stamp.modified
           && info.metadataChangeTime() == stamp.changed;
}

} // namespace

QString EncodeLineBreaks(const QString &text)
{
    if (!text.contains(kCR))
        return text;
    QString out;
    out.reserve(text.size() + 8);
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar ch = text.at(i);
        if (ch != kCR) {
            out += ch;
            continue;
        }
        // A lone CR is taken as a line break, so it never splits the line.
        out += kMiddleDot;
        out += kLF;
        // "a\r\nb\rc\r\n" becomes "a·\nb·\nc·": the LF of a pair is skipped here, and only the
        // last LF is chopped, as the dot before it is no line end.
        if (i + 1 < text.size() && text.at(i + 1) == kLF)
            ++i;
    }
    ChopLineEnds(out);
    return out;
}

QString DecodeLineBreaks(const QString &line)
{
    if (!line.contains(kMiddleDot))
        return line;
    QString out = line;
    // The LF after each dot is still in the line, so the dot alone turns back into CR and the pair
    // is whole again.
    out.replace(kMiddleDot, kCR);
    ChopLineEnds(out);
    return out;
}

QStringList SplitDataLines(const QString &text)
{
    QStringList lines;
    const QChar *data = text.constData();
    const qsizetype size = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        // "a\r\nb\nc\rd" gives "a", "b\nc" and "d".
        if (data[i] != kCR)
            continue;
        lines.append(QString(data + start, i - start));
        if (i + 1 < size && data[i + 1] == kLF)
            ++i;
        start = i + 1;
    }
    // Text that ends in a line end leaves start at size, so no empty line is added.
    if (start < size)
        lines.append(QString(data + start, size - start));
    return lines;
}

bool ReadDataFileLines(const QString &path, QStringList *lines, FileError *error, FileStamp *stamp)
{
    // Cleared first, so a failed read leaves no old lines or stamp behind.
    lines->clear();
    if (stamp)
        stamp->clear();
    QFile file(path);
    if (!file.exists())
        return true;
    if (!file.open(QIODevice::ReadOnly)) {
        if (error)
            *error = {path, file.errorString()};
        qCWarning(lcStore) << "cannot read" << path << file.errorString();
        return false;
    }
    const QByteArray bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        if (error)
            *error = {path, file.errorString()};
        qCWarning(lcStore) << "cannot read" << path << file.errorString();
        return false;
    }
    *lines = SplitDataLines(DecodeDataFileText(bytes));
    if (stamp)
        Stamp(path, bytes, stamp);
    return true;
}

bool WriteDataFileLines(const QString &path, const QStringList &lines, FileError *error,
                        FileStamp *stamp)
{
    qsizetype total = 0;
    for (const QString &line : lines)
        total += line.size() + 2;
    QString text;
    text.reserve(total);
    for (const QString &line : lines) {
        text += line;
        text += QLatin1String("\r\n");
    }
    const QByteArray bytes = EncodeDataFileText(text);
    if (stamp && Unchanged(path, bytes, *stamp))
        return true;

    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered);
    // Unbuffered and written to the end, so a short write (a full disk) is
    // followed by the failing one that carries the system's reason.
    for (qsizetype done = 0; ok && done < bytes.size();) {
        const qint64 n = file.write(bytes.constData() + done, bytes.size() - done);
        ok = n > 0;
        done += n;
    }
    if (!ok || !file.commit()) {
        const QString reason = file.errorString();
        file.cancelWriting();
        if (error)
            *error = {path, reason};
        qCWarning(lcStore) << "cannot write" << path << reason;
        // After a failure nothing is known, so the next save writes again.
        if (stamp)
            stamp->clear();
        return false;
    }
    // Taken after commit(), because the renamed file has its own times.
    if (stamp)
        Stamp(path, bytes, stamp);
    return true;
}

bool RemoveDataFile(const QString &path, FileError *error)
{
    QFile file(path);
    // exists() is false for a dangling link, which still has to be deleted.
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return true;
    if (file.remove())
        return true;
    if (error)
        *error = {path, file.errorString()};
    qCWarning(lcStore) << "cannot delete" << path << file.errorString();
    return false;
}

QString ResolveDataFile(const QString &dataDir, const QString &name)
{
    const QString exact = dataDir + name;
    if (QFileInfo::exists(exact))
        return exact;
    const QDir dir(dataDir);
    // entryList() matches without regard to case but reads the name as a wildcard pattern, so the
    // loop compares it in full.
    const QStringList found = dir.entryList({name}, QDir::Files | QDir::Hidden | QDir::System);
    for (const QString &candidate : found) {
        if (candidate.compare(name, Qt::CaseInsensitive) == 0)
            return dataDir + candidate;
    }
    return exact;
}

} // namespace tellaro
