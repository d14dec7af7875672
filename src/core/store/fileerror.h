#pragma once

#include <QMetaType>
#include <QString>

namespace tellaro {

// A data file that could not be read, written or deleted: the file's path and
// the system's reason, for the caller to show.
struct FileError
{
    QString path;
    QString reason;

    bool isNull() const { return path.isEmpty() && reason.isEmpty(); }
    // path + ": " + reason, one line for messages and logs.
    QString text() const;
};

} // namespace tellaro

Q_DECLARE_METATYPE(tellaro::FileError)
