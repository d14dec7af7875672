/*
 * Builds FileError values and puts them into words; fromFile takes the kind from kindFor and the
 * reason from the file's current error state, so it must run before the file is reopened or its
 * error cleared.
 */
#include "core/platform/fileerror.h"

#include <QDir>
#include <QFileInfo>

namespace tellaro {

QString FileError::text() const
{
    QString head = what;
    if (!path.isEmpty())
        head += (head.isEmpty() ? QString() : QStringLiteral(" ")) + path;
    if (reason.isEmpty())
        return head;
    // "Cannot read", "/a/b" and "No space" give "Cannot read /a/b: No space".
    return head.isEmpty() ? reason : head + QStringLiteral(": ") + reason;
}

FileError FileError::make(Kind kind, const QString &what, const QString &path, const QString &reason)
{
    FileError e;
    e.kind = kind;
    e.what = what;
    e.path = path;
    e.reason = reason;
    return e;
}

FileError FileError::fromFile(const QFileDevice &file, const QString &what)
{
    return make(kindFor(file.error(), file.fileName()), what, file.fileName(), file.errorString());
}

FileError::Kind FileError::kindFor(QFileDevice::FileError error, const QString &path)
{
    switch (error) {
    // OpenError does not tell the cause, so the disk is asked: a file that exists must have been
    // refused.
    case QFileDevice::OpenError: {
        const QFileInfo info(path);
        if (info.exists())
            return AccessDenied;
        return info.absoluteDir().exists() ? NotFound : PathNotFound;
    }
    case QFileDevice::PermissionsError:
        return AccessDenied;
    case QFileDevice::NoError:
        return Failed;
    default:
        return DeviceFailed;
    }
}

} // namespace tellaro
