#include "core/store/datafile.h"

#include "core/platform/filemodes.h"

#include "core/store/changejournal.h"
#include "core/store/datalayout.h"
#include "core/store/storelog_p.h"
#include "core/store/windows1252.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QMutex>
#include <QSaveFile>
#include <QTemporaryFile>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <fcntl.h>
#include <unistd.h>

namespace tellaro {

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

// Data files are plain files; one that is a link could make a read show
// another file or a save replace it (the data directory itself may be a link).
bool RefuseLink(const QString &path, FileError *error)
{
    if (!QFileInfo(path).isSymLink())
        return false;
    const QString reason = DataFileLinkReason();
    if (error)
        *error = FileError::make(FileError::Failed, {}, path, reason);
    qCWarning(lcStore) << "refused" << path << reason;
    return true;
}

// Makes the rename of a new file into its directory durable: without this a
// power cut can bring the old file (or none) back after the save reported
// success. File systems that cannot sync a directory (EINVAL) are accepted.
bool SyncDirectoryOf(const QString &path, FileError *error)
{
    const QByteArray dir = QFile::encodeName(QFileInfo(path).absolutePath());
    const int fd = ::open(dir.constData(), O_RDONLY | O_DIRECTORY | O_CLOEXEC);
    bool ok = fd >= 0 && (::fsync(fd) == 0 || errno == EINVAL);
    if (!ok)
        Fail(error, FileError::make(FileError::Failed, {}, path,
                                    QString::fromLocal8Bit(std::strerror(errno))));
    if (fd >= 0)
        ::close(fd);
    return ok;
}

FileStamp StampOf(const QFileInfo &info)
{
    FileStamp stamp;
    if (info.isFile()) {
        stamp.size = info.size();
        stamp.modified = info.lastModified();
        stamp.changed = info.metadataChangeTime();
    }
    return stamp;
}

} // namespace

QString EncodeLineBreaks(const QString &text)
{
    if (!text.contains(kCR))
        return text;
    QString out(text.size() * 2, Qt::Uninitialized);
    QChar *dst = out.data();
    const QChar *src = text.constData();
    const qsizetype size = text.size();
    for (qsizetype i = 0; i < size; ++i) {
        if (src[i] != kCR) {
            *dst++ = src[i];
            continue;
        }
        // A lone CR is taken as a line break, so it never splits the line.
        *dst++ = kMiddleDot;
        *dst++ = kLF;
        if (i + 1 < size && src[i + 1] == kLF)
            ++i;
    }
    out.truncate(dst - out.constData());
    ChopLineEnds(out);
    return out;
}

QString DecodeLineBreaks(const QString &line)
{
    if (!line.contains(kMiddleDot))
        return line;
    QString out = line;
    out.replace(kMiddleDot, kCR);
    ChopLineEnds(out);
    return out;
}

bool IsCanonicalStoredLine(const QString &line)
{
    qsizetype i = line.indexOf(kMiddleDot);
    if (i < 0)
        return true;
    if (line.endsWith(kLF) || line.endsWith(kMiddleDot))
        return false;
    for (; i >= 0; i = line.indexOf(kMiddleDot, i + 1)) {
        if (i + 1 >= line.size() || line.at(i + 1) != kLF)
            return false;
    }
    return true;
}

QString TakeStoredText(QString &&line, bool *canonical)
{
    const qsizetype first = line.indexOf(kMiddleDot);
    if (first < 0)
        return std::move(line);
    if (*canonical)
        *canonical = IsCanonicalStoredLine(line);
    line.replace(kMiddleDot, kCR);
    ChopLineEnds(line);
    return std::move(line);
}

bool FileStamp::matches(const QString &path) const
{
    const QFileInfo info(path);
    return !isNull() && info.isFile() && info.size() == size && info.lastModified() == modified &&
           info.metadataChangeTime() == changed;
}

QStringList SplitDataLines(const QString &text)
{
    QStringList lines;
    const QChar *data = text.constData();
    const qsizetype size = text.size();
    qsizetype start = 0;
    for (qsizetype i = 0; i < size; ++i) {
        if (data[i] != kCR)
            continue;
        lines.append(QString(data + start, i - start));
        if (i + 1 < size && data[i + 1] == kLF)
            ++i;
        start = i + 1;
    }
    if (start < size)
        lines.append(QString(data + start, size - start));
    return lines;
}

bool ReadDataFileLines(const QString &path, QStringList *lines, FileError *error, FileStamp *stamp,
                       bool *exact)
{
    lines->clear();
    if (stamp)
        stamp->clear();
    if (exact)
        *exact = false;
    if (RefuseLink(path, error))
        return false;
    QFile file(path);
    if (!file.exists())
        return true;
    const FileStamp before = StampOf(QFileInfo(path));
    const bool opened = file.open(QIODevice::ReadOnly);
    const QByteArray bytes = opened ? file.readAll() : QByteArray();
    if (!opened || file.error() != QFileDevice::NoError) {
        if (error)
            *error = FileError::fromFile(file);
        qCWarning(lcStore) << "cannot read" << path << file.errorString();
        return false;
    }
    *lines = DecodeDataFileLines(bytes, exact);
    if (stamp)
        *stamp = before;
    return true;
}

bool WriteDataFileLines(const QString &path, const QStringList &lines, FileError *error,
                        FileStamp *stamp)
{
    if (stamp)
        stamp->clear();
    if (!WriteDataFileBytes(path, EncodeDataFileLines(lines), error))
        return false;
    if (stamp)
        *stamp = StampOf(QFileInfo(path));
    return true;
}

bool WriteDataFileBytes(const QString &path, const QByteArray &bytes, FileError *error)
{
    if (RefuseLink(path, error) || !JournalBeforeChange(path, error))
        return false;
    QSaveFile file(path);
    bool ok = file.open(QIODevice::WriteOnly | QIODevice::Unbuffered) &&
              file.setPermissions(PrivateFilePermissions());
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
            *error = FileError::make(FileError::kindFor(file.error(), path), {}, path, reason);
        qCWarning(lcStore) << "cannot write" << path << reason;
        return false;
    }
    FileError syncError;
    if (!SyncDirectoryOf(path, &syncError)) {
        qCWarning(lcStore) << "cannot sync the directory of" << path << syncError.reason;
        return Fail(error, syncError);
    }
    return true;
}

bool CopyDataFile(const QString &from, const QString &to, FileSharing sharing, FileError *error)
{
    const QFileInfo toInfo(to);
    const QString fromCanonical = QFileInfo(from).canonicalFilePath();
    if (!fromCanonical.isEmpty() && fromCanonical == toInfo.canonicalFilePath())
        return true; // nothing to write
    if (RefuseLink(from, error) || RefuseLink(to, error))
        return false;
    QFile in(from);
    if (!in.open(QIODevice::ReadOnly))
        return Fail(error, FileError::fromFile(in));
    // A temporary file of its own beside the target, renamed over it: rename()
    // replaces whatever the name is, never a file a link points to.
    QTemporaryFile out(toInfo.absolutePath() + QStringLiteral("/.") + toInfo.fileName() +
                       QStringLiteral(".XXXXXX"));
    if (!out.open())
        return Fail(
            error, FileError::make(FileError::kindFor(out.error(), to), {}, to, out.errorString()));
    bool ok = true;
    while (ok && !in.atEnd()) {
        const QByteArray chunk = in.read(1 << 20);
        if (chunk.isEmpty() && in.error() != QFileDevice::NoError)
            return Fail(error, FileError::fromFile(in));
        ok = out.write(chunk) == chunk.size();
    }
    // QTemporaryFile creates its file for the owner only.
    if (sharing == FileSharing::Shared)
        ok = ok && out.setPermissions(UmaskFilePermissions());
    ok = ok && out.flush() && ::fsync(out.handle()) == 0;
    if (!ok)
        return Fail(
            error, FileError::make(FileError::kindFor(out.error(), to), {}, to, out.errorString()));
    out.close();
    if (!JournalBeforeChange(to, error))
        return false;
    if (std::rename(QFile::encodeName(out.fileName()).constData(),
                    QFile::encodeName(to).constData()) != 0)
        return Fail(error, FileError::make(FileError::Failed, {}, to,
                                           QString::fromLocal8Bit(std::strerror(errno))));
    out.setAutoRemove(false);
    return SyncDirectoryOf(to, error);
}

bool RemoveDataFile(const QString &path, FileError *error)
{
    QFile file(path);
    if (!QFileInfo::exists(path) && !QFileInfo(path).isSymLink())
        return true;
    if (!JournalBeforeChange(path, error))
        return false;
    if (file.remove())
        return true;
    if (error)
        *error = FileError::fromFile(file);
    qCWarning(lcStore) << "cannot delete" << path << file.errorString();
    return false;
}

QString ResolveDataFile(const QString &dataDir, const QString &name)
{
    const QString exact = dataDir + name;
    if (QFileInfo::exists(exact))
        return exact;
    // Names of the directory by lower case, listed again only when the
    // directory changed (painting asks for every day of a month). Times of
    // files are coarse, so a listing made within a moment of the directory's
    // last change is not trusted for the next call.
    static QMutex mutex;
    static QString listedDir;
    static QDateTime listedModified;
    static QDateTime listedChanged;
    static bool trusted = false;
    static QHash<QString, QString> names;
    const QFileInfo dirInfo(dataDir);
    const QDateTime modified = dirInfo.lastModified();
    const QDateTime changed = dirInfo.metadataChangeTime();
    QMutexLocker lock(&mutex);
    if (!trusted || listedDir != dataDir || listedModified != modified ||
        listedChanged != changed) {
        const QDateTime listedAt = QDateTime::currentDateTime();
        names.clear();
        // Links too: the read or write that follows refuses them by name.
        const DataFileListing listing = ListDataFiles(dataDir);
        for (const QList<DataFileName> *list : {&listing.files, &listing.links}) {
            for (const DataFileName &file : *list)
                names.insert(file.name.toLower(), file.name);
        }
        listedDir = dataDir;
        listedModified = modified;
        listedChanged = changed;
        trusted = qMax(modified, changed).msecsTo(listedAt) > 100;
    }
    const auto found = names.constFind(name.toLower());
    return found == names.cend() ? exact : dataDir + found.value();
}

} // namespace tellaro
