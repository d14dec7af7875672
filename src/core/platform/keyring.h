#pragma once

#include "core/platform/fileerror.h"

#include <QString>

namespace tellaro {

// The desktop's secret service (through QtKeychain), where secrets are kept
// under a key of ours instead of in a file. Each call waits for the service
// (at most a few seconds) and is meant for the thread that owns the
// application object.
//
// The service may ask the user (to create or unlock a keyring). It is asked
// at most once per session: once a call was refused, cancelled or not
// answered, every later call returns Declined at once without asking.
class Keyring
{
public:
    enum class Result {
        Ok,
        NotFound,  // read: nothing is stored under the key
        NoService, // no session bus or no secret service answers on it
        Failed,    // the service refused or failed; *error says why
        Declined,  // not asked: the service refused earlier in this session
    };

    // False when this session has no message bus at all, so asking would only
    // wait or start one of its own.
    static bool sessionBusPresent();

    static Result write(const QString &key, const QString &secret, FileError *error = nullptr);
    static Result read(const QString &key, QString *secret, FileError *error = nullptr);
    // Deletes the entry; a missing one is no failure.
    static Result remove(const QString &key, FileError *error = nullptr);

    // True once a call of this session was refused, cancelled or not answered.
    static bool declinedThisSession();
    // True once a call of this session was answered by the service.
    static bool answeredThisSession();
    // Asks nothing more this session: a read that found nothing where an
    // entry should be may already have asked (to unlock), in vain.
    static void declineForSession();
    // Forgets both, as at the start of a session (for tests).
    static void resetSession();
};

} // namespace tellaro
