#pragma once

#include "core/platform/fileerror.h"

#include <QString>

namespace tellaro {

// The desktop's secret service (GNOME Keyring, KWallet, through QtKeychain),
// where secrets are kept under a key of ours instead of in a file. Each call
// waits for the service (at most a few seconds) and is meant for the thread
// that owns the application object.
class Keyring
{
public:
    enum class Result {
        Ok,
        NotFound,  // read: nothing is stored under the key
        NoService, // no session bus or no secret service answers on it
        Failed,    // the service refused or failed; *error says why
    };

    // False when this session has no message bus at all, so asking would only
    // wait or start one of its own.
    static bool sessionBusPresent();

    static Result write(const QString &key, const QString &secret, FileError *error = nullptr);
    static Result read(const QString &key, QString *secret, FileError *error = nullptr);
    // Deletes the entry; a missing one is no failure.
    static Result remove(const QString &key, FileError *error = nullptr);
};

} // namespace tellaro
