/*
 * Keeps exports and printouts out of directories that hold a calendar. The target path is made
 * absolute and turned into the directories a write could reach; each is then compared with the
 * known calendars and searched for calendar files. The comparison uses canonical paths, so a link
 * to a calendar's directory counts as that directory. True means refused, with the reason in
 * *error, so a caller must stop on true and go on only after false.
 */
#include "core/store/outputtarget.h"

#include "core/store/datalayout.h"
#include "core/store/storelog_p.h"

#include <QCoreApplication>
#include <QDir>
#include <QDirIterator>
#include <QFileInfo>

namespace tellaro {

namespace {

// The canonical path of an existing directory, else empty.
QString CanonicalDir(const QString &dir)
{
    const QFileInfo info(dir);
    return info.isDir() ? info.canonicalFilePath() : QString();
}

bool HoldsCalendarFiles(const QString &dir)
{
    // Links count like plain files here: a link named like a data file still marks the directory
    // as a calendar's.
    const DataFileListing listing =
        ListDataFiles(dir, {DataFileKind::NotesYear, DataFileKind::ScheduleMonth});
    if (!listing.files.isEmpty() || !listing.links.isEmpty())
        return true;
    QDirIterator it(dir, {QStringLiteral("tellaro.tlp")},
                    QDir::Files | QDir::Hidden | QDir::System);
    return it.hasNext(); // name filters match regardless of case
}

} // namespace

bool IsCalendarDirectory(const QString &dir, const QStringList &calendarDirs)
{
    const QString canonical = CanonicalDir(dir);
    // A directory that does not exist has an empty canonical path. Returning here keeps it from
    // matching a listed calendar whose directory is missing too.
    if (canonical.isEmpty())
        return false;
    for (const QString &calendar : calendarDirs) {
        if (!calendar.isEmpty() && CanonicalDir(calendar) == canonical)
            return true;
    }
    return HoldsCalendarFiles(canonical);
}

bool RefuseOutputTarget(const QString &path, OutputTarget kind, const QStringList &calendarDirs,
                        FileError *error)
{
    if (path.isEmpty()) {
        // No place chosen would mean the working directory, which may be a calendar's.
        qCWarning(lcStore) << "refused output without a path";
        return !Fail(error,
                     FileError::make(
                         FileError::Failed,
                         QCoreApplication::translate("tellaro::OutputTarget", "Cannot write"), path,
                         QCoreApplication::translate("tellaro::OutputTarget",
                                                     "no file or directory was chosen")));
    }
    // cleanPath() drops a trailing slash, so for a file given as "out/" the directory checked is
    // the parent of "out".
    const QFileInfo info(QDir::cleanPath(QDir::current().absoluteFilePath(path)));
    QStringList dirs;
    if (kind == OutputTarget::Directory) {
        dirs << info.absoluteFilePath();
    } else {
        dirs << info.absolutePath();
        // A file that is a link is written through by most writers: where it
        // points counts too, even where it points to nothing yet.
        if (info.isSymLink()) {
            // symLinkTarget() follows one link, while canonicalFilePath() follows the whole chain
            // but is empty for a dangling link, hence the exists() test. For a link to B/x that is
            // itself a link to C/y, both B and C are checked.
            dirs << QFileInfo(info.symLinkTarget()).absolutePath();
            if (info.exists())
                dirs << QFileInfo(info.canonicalFilePath()).absolutePath();
        }
    }
    for (const QString &dir : std::as_const(dirs)) {
        if (!IsCalendarDirectory(dir, calendarDirs))
            continue;
        const QString reason =
            QCoreApplication::translate("tellaro::OutputTarget",
                                        "%1 is a calendar's data directory; nothing is exported or "
                                        "printed there, so the calendar's own files stay as they "
                                        "are. Please choose another place.")
                .arg(QDir::toNativeSeparators(dir));
        qCWarning(lcStore) << "refused output" << path << reason;
        return !Fail(error, FileError::make(FileError::Failed,
                                            QCoreApplication::translate("tellaro::OutputTarget",
                                                                        "Cannot write"),
                                            info.absoluteFilePath(), reason));
    }
    return false;
}

} // namespace tellaro
