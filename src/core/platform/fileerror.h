#pragma once

#include <QFileDevice>
#include <QMetaType>
#include <QString>

namespace tellaro {

// The one error value of every module: what failed, the file, directory or
// server concerned, and the system's reason. Functions that can fail return
// false and fill a FileError the caller passes (or nullptr when it does not
// care); the window that shows it picks the words from kind (see
// ReportError in errorreport.h).
struct FileError
{
    enum Kind {
        Failed,        // anything else: text() says what happened
        NotFound,      // the file does not exist
        PathNotFound,  // its directory does not exist
        AccessDenied,  // the system refused access
        DeviceFailed,  // reading or writing the medium failed
        BadFileName,   // a name the file system cannot take
        OutOfMemory,
        PrinterFailed, // the printer or its driver refused the job
        BadFormat,     // the file exists but is not in a form we read
        NoDevice,      // no sound server or no usable audio device
    };

    Kind kind = Failed;
    QString what;   // what failed, in words ("Cannot read"); may be empty
    QString path;   // the file, directory or server; may be empty
    QString reason; // the system's reason; may be empty

    bool isNull() const { return what.isEmpty() && path.isEmpty() && reason.isEmpty(); }
    // "what path: reason", leaving out the empty parts; one line for messages and logs.
    QString text() const;

    static FileError make(Kind kind, const QString &what, const QString &path,
                          const QString &reason = {});
    // The error of a failed QFile/QSaveFile operation on file, with its kind
    // told from the file's error and whether the file and its directory exist.
    static FileError fromFile(const QFileDevice &file, const QString &what = {});
    static Kind kindFor(QFileDevice::FileError error, const QString &path);
};

// Stores error in *out when out is set and returns false, for `return fail(...)`.
inline bool Fail(FileError *out, const FileError &error)
{
    if (out)
        *out = error;
    return false;
}

} // namespace tellaro

Q_DECLARE_METATYPE(tellaro::FileError)
