/*
 * Supplies the permissions for private and exported files and creates private directories.
 * UmaskFilePermissions works out its bits from the mask CurrentUmask reads, while
 * MakePrivateDirectory calls itself for the parent first, so directories appear from the top down.
 */
#include "core/platform/filemodes.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstring>
#include <sys/stat.h>

namespace tellaro {

namespace {

// The umask from the kernel's status of this process; 022 where it is not
// told (kernels before 4.7).
mode_t CurrentUmask()
{
    QFile status(QStringLiteral("/proc/self/status"));
    if (status.open(QIODevice::ReadOnly)) {
        // Files in /proc report size 0, so the loop ends on an empty read; a blank line would
        // still hold its line break.
        for (QByteArray line = status.readLine(); !line.isEmpty(); line = status.readLine()) {
            if (!line.startsWith("Umask:"))
                continue;
            bool ok = false;
            // The value is octal: "Umask:\t0022" leaves "0022" after the label, which is 18 in
            // decimal.
            const uint mask = line.mid(6).trimmed().toUInt(&ok, 8);
            if (ok)
                return mode_t(mask & 0777);
        }
    }
    return 022;
}

} // namespace

QFileDevice::Permissions PrivateFilePermissions()
{
    return QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadUser |
           QFileDevice::WriteUser;
}

QFileDevice::Permissions UmaskFilePermissions()
{
    // With umask 022, 0666 becomes 0644: read and write for the owner, read for the rest.
    const mode_t mode = 0666 & ~CurrentUmask();
    QFileDevice::Permissions p;
    const std::pair<mode_t, QFileDevice::Permissions> bits[] = {
        {S_IRUSR, QFileDevice::ReadOwner | QFileDevice::ReadUser},
        {S_IWUSR, QFileDevice::WriteOwner | QFileDevice::WriteUser},
        {S_IRGRP, QFileDevice::ReadGroup},
        {S_IWGRP, QFileDevice::WriteGroup},
        {S_IROTH, QFileDevice::ReadOther},
        {S_IWOTH, QFileDevice::WriteOther}};
    for (const auto &[bit, permission] : bits) {
        if (mode & bit)
            p |= permission;
    }
    return p;
}

bool MakePrivateDirectory(const QString &dir, FileError *error)
{
    // Without a trailing "/", absolutePath() below names the parent; with one it would name the
    // directory itself.
    const QString path = QDir::cleanPath(QDir(dir).absolutePath());
    if (QFileInfo(path).isDir())
        return true;
    const QString parent = QFileInfo(path).absolutePath();
    // The root is its own parent, which ends the recursion.
    if (parent != path && !MakePrivateDirectory(parent, error))
        return false;
    // EEXIST can mean that another process created the directory since the check above, or that a
    // plain file has the name; isDir() tells them apart.
    if (::mkdir(QFile::encodeName(path).constData(), 0700) == 0 || errno == EEXIST) {
        if (QFileInfo(path).isDir())
            return true;
    }
    const int code = errno;
    return Fail(error, FileError::make(code == EACCES || code == EPERM ? FileError::AccessDenied
                                                                       : FileError::Failed,
                                       QStringLiteral("Cannot create the directory"), path,
                                       QString::fromLocal8Bit(std::strerror(code))));
}

} // namespace tellaro
