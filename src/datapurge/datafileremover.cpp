/*
 * Deletes a calendar's data files from one directory and reports what had to stay. The directory
 * is vetted first, then listed once; the listing is walked twice, for data files known by name and
 * header and then for audio notes known by name alone, and the undo history goes last. Each
 * removal runs announce, the deletion and settled in that order. Problems collect in one failure
 * list that is logged and returned, so one stubborn file does not stop the rest.
 */
#include "datapurge/datafileremover.h"

#include "core/platform/systemdirs.h"
#include "core/platform/textpaths.h"
#include "core/store/datalayout.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSettings>

Q_LOGGING_CATEGORY(lcDataPurge, "tellaro.datapurge")

namespace tellaro {

namespace {

// The class is no QObject and so inherits no tr(); this one supplies its translation context.
QString tr(const char *text)
{
    return QCoreApplication::translate("tellaro::DataFileRemover", text);
}

// Only regular files (or links to them) are ever opened: a FIFO named like a
// data file would block the read forever.
enum class EntryKind { Regular, Directory, Other };

// isDir() and isFile() look through links, so a link to a folder counts as Directory, while a
// dangling link matches neither and ends as Other.
EntryKind kindOf(const QFileInfo &info)
{
    if (info.isDir())
        return EntryKind::Directory;
    if (info.isFile())
        return EntryKind::Regular;
    return EntryKind::Other;
}

QString otherReason(const QFileInfo &info)
{
    // exists() follows the link, so it is false for a link whose target is gone even though the
    // link itself is there.
    return info.isSymLink() && !info.exists() ? tr("The link points to nothing.")
                                              : tr("Not a regular file.");
}

} // namespace

bool DataFileRemover::refusesDirectory(const QString &directory, QString *reason)
{
    QString path = directory;
    // With a trailing slash the system would look at the link's target and isSymLink() would miss
    // the link. "/data/cal//" becomes "/data/cal", and "/" alone is kept.
    while (path.size() > 1 && path.endsWith(QLatin1Char('/')))
        path.chop(1);
    const QFileInfo info(path);
    if (info.isSymLink()) {
        *reason = tr("The directory is a symbolic link; nothing in it is removed.");
        return true;
    }
    if (IsSystemDirectory(path)) {
        *reason = tr("This is a system directory; nothing in it is removed.");
        return true;
    }
    return false;
}

QString InstallDirectory()
{
    const QSettings system(QSettings::NativeFormat, QSettings::SystemScope,
                           QStringLiteral("Norvale Software"), QStringLiteral("Tellaro"));
    QString dir = system.value(QStringLiteral("InstallDir")).toString();
    // A value that starts with NUL is cut to nothing and so falls through to the default
    // directory.
    const qsizetype nul = dir.indexOf(QChar(0));
    if (nul >= 0)
        dir.truncate(nul);
    if (!dir.isEmpty())
        return WithTrailingSlash(dir);
    return DefaultAppDir();
}

DataFileRemover::DataFileRemover(const QString &directory)
    : m_directory(WithTrailingSlash(directory))
{}

bool DataFileRemover::isDataFileName(const QString &name)
{
    // Six characters plus the four of ".dat" make 10. Those six are not checked, so "README.dat"
    // passes too, which is why removeAll() also looks at the header.
    return name.size() == 10 && name.endsWith(QLatin1String(".dat"), Qt::CaseInsensitive);
}

bool DataFileRemover::isAudioNoteName(const QString &name)
{
    if (name.size() != 12 || !name.endsWith(QLatin1String(".wav"), Qt::CaseInsensitive))
        return false;
    for (int i = 0; i < 8; ++i) {
        // QChar::isDigit() would also accept digits of other scripts.
        if (name[i] < QLatin1Char('0') || name[i] > QLatin1Char('9'))
            return false;
    }
    return true;
}

bool DataFileRemover::hasDataHeader(const QByteArray &firstLine)
{
    return IsWrittenDataFileHeader(FirstDataLine(firstLine));
}

QList<DataFileRemover::Failure>
DataFileRemover::removeAll(const std::function<void(const QString &path)> &announce,
                           const std::function<void()> &settled)
{
    QList<Failure> failures;
    // QDir takes an empty path for the working directory, so going on would delete files there.
    if (m_directory.isEmpty())
        return failures;
    QString refused;
    if (refusesDirectory(m_directory, &refused)) {
        qCWarning(lcDataPurge) << "refused" << m_directory << refused;
        failures.append({m_directory, refused});
        return failures;
    }
    const QDir dir(m_directory);
    // Hidden entries stay out of the listing, as none of ours is hidden.
    const QStringList names =
        dir.entryList(QDir::AllEntries | QDir::System | QDir::NoDotAndDotDot, QDir::Name);

    // A folder is passed over; anything else but a plain file is a failure.
    const auto plainFile = [&](const QString &path) {
        const QFileInfo info(path);
        const EntryKind kind = kindOf(info);
        if (kind == EntryKind::Other)
            failures.append({path, otherReason(info)});
        return kind != EntryKind::Directory && kind != EntryKind::Other;
    };

    for (const QString &name : names) {
        const QString path = m_directory + name;
        // The name test comes first because plainFile() records failures, and an unrelated FIFO or
        // dead link must not be reported.
        if (!isDataFileName(name) || !plainFile(path))
            continue;
        QFile file(path);
        if (!file.open(QIODevice::ReadOnly)) {
            failures.append({path, file.errorString()});
            continue;
        }
        // Both headers stand at the start of the first line, so its first
        // bytes decide without reading a whole line.
        const QByteArray first = file.read(64);
        // A failed read would otherwise look like a file without a header and be kept without a
        // word.
        if (file.error() != QFileDevice::NoError) {
            failures.append({path, file.errorString()});
            continue;
        }
        // Windows refuses to delete a file that is still open.
        file.close();
        if (hasDataHeader(first))
            removeOne(path, &failures, announce, settled);
    }

    for (const QString &name : names) {
        const QString path = m_directory + name;
        if (isAudioNoteName(name) && plainFile(path))
            removeOne(path, &failures, announce, settled);
    }

    removeUndoHistory(&failures, announce, settled);

    for (const Failure &f : std::as_const(failures))
        qCWarning(lcDataPurge) << "kept" << f.path << f.reason;
    return failures;
}

void DataFileRemover::removeUndoHistory(QList<Failure> *failures,
                                        const std::function<void(const QString &)> &announce,
                                        const std::function<void()> &settled)
{
    // It holds earlier copies of the data files: it goes with them.
    const QString path = m_directory + UndoHistoryFolderName();
    const QFileInfo info(path);
    // exists() is false for a dangling link, so the link is asked about separately.
    if (!info.exists() && !info.isSymLink())
        return;
    if (announce)
        announce(path);
    // A link is removed as a link; what it points to is not ours.
    const bool ok =
        info.isSymLink() || !info.isDir() ? QFile::remove(path) : QDir(path).removeRecursively();
    if (ok)
        qCInfo(lcDataPurge) << "removed" << path;
    else
        failures->append({path, tr("The undo history could not be removed.")});
    if (settled)
        settled();
}

bool DataFileRemover::removeOne(const QString &path, QList<Failure> *failures,
                                const std::function<void(const QString &)> &announce,
                                const std::function<void()> &settled)
{
    if (announce)
        announce(path);
    QFile file(path);
    const bool ok = file.remove();
    if (ok)
        qCInfo(lcDataPurge) << "removed" << path;
    else
        failures->append({path, file.errorString()});
    if (settled)
        settled();
    return ok;
}

} // namespace tellaro
