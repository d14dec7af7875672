#pragma once

#include "core/platform/fileerror.h"

#include <QString>

namespace tellaro {

// Protects short secrets (the FTP password) for the current user where no
// desktop keyring runs: a libsodium secret box under a random key kept in a
// file of its own (mode 0600), apart from the settings (in the user's state
// directory), so a copy of the settings folder alone does not open it. A key
// file that other users may read or write, or that another user owns, is
// refused. The protected form is text: "sbx1:" followed by the base64 of
// nonce and box, so it fits a settings value or a profile line.
class SecretBox
{
public:
    // The marker every protected text begins with.
    static QString marker();

    // Where the key lives: $XDG_STATE_HOME (else ~/.local/state) +
    // "/Norvale Software/Tellaro/secret.key". A key left by older versions in
    // the settings directory is moved there when first needed.
    static QString keyFilePath();
    static QString legacyKeyFilePath();

    // True when text has the protected form's marker (it may still fail to open).
    static bool isProtected(const QString &text);

    // Protects plain. Creates the key file when none exists yet (never replaces
    // one). Returns an empty text and false (with *error) when no key can be
    // read or made; the caller must then not store the secret at all.
    static bool protect(const QString &plain, QString *protectedText, FileError *error = nullptr);

    // Opens a protected text. On a missing or unreadable key, or a text that
    // does not open under it, *plain is emptied, a warning is logged and false
    // is returned with *error; it never creates a key.
    static bool unprotect(const QString &protectedText, QString *plain, FileError *error = nullptr);
};

} // namespace tellaro
