#pragma once

#include <QString>

namespace tellaro {

// Protects short secrets (the FTP password) for the current user: a libsodium
// secret box under a random key kept in a file of its own (mode 0600) in the
// settings directory. The protected form is text: "sbx1:" followed by the
// base64 of nonce and box, so it fits a settings value or a profile line.
class SecretBox
{
public:
    // The marker every protected text begins with.
    static QString marker();

    // Where the key lives: SettingsDirectory() + "secret.key".
    static QString keyFilePath();

    // True when text has the protected form's marker (it may still fail to open).
    static bool isProtected(const QString &text);

    // Protects plain. Creates the key file when none exists yet (never replaces
    // one). Returns an empty text and false (with *error) when no key can be
    // read or made; the caller must then not store the secret at all.
    static bool protect(const QString &plain, QString *protectedText, QString *error = nullptr);

    // Opens a protected text. On a missing or unreadable key, or a text that
    // does not open under it, *plain is emptied, a warning is logged and false
    // is returned with *error; it never creates a key.
    static bool unprotect(const QString &protectedText, QString *plain, QString *error = nullptr);
};

} // namespace tellaro
