#pragma once

#include "core/platform/fileerror.h"

#include <QFileDevice>
#include <QString>

namespace tellaro {

// A calendar keeps personal data: its directory is its owner's alone (0700)
// and so are its files, settings and lock (0600), as mail and calendar
// programs keep theirs. Exports are the user's own documents and follow the
// umask like any file a program creates.

// Read and write for the owner only (0600).
QFileDevice::Permissions PrivateFilePermissions();

// What open() gives a new file under the process's umask (0666 without the
// umask's bits). Read without changing the umask, so other threads never
// create a file under a cleared one.
QFileDevice::Permissions UmaskFilePermissions();

// Creates dir and any missing parent, each new one for its owner only
// (0700); directories that exist are left as they are. False with *error
// when one cannot be created.
bool MakePrivateDirectory(const QString &dir, FileError *error = nullptr);

} // namespace tellaro
