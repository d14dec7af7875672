#pragma once

#include <QString>

namespace tellaro {

// The FTP password as it is stored in the settings and in calendar profiles.

// The plain password of a stored value: the protected form is opened (a value
// that does not open gives an empty password and a logged warning), the older
// scrambled form is unscrambled, and anything else is the plain password itself.
QString PasswordFromStored(const QString &stored);

// The stored form of a plain password: empty stays empty, anything else is
// protected. False (and *error) when it cannot be protected; the caller must
// then not write the value at all, so the password never reaches a file.
bool PasswordToStored(const QString &plain, QString *stored, QString *error = nullptr);

// The older scrambled form, still read so values written by older versions
// keep working. Scramble exists so such values can be produced for checks.
QString ScramblePassword(const QString &plain);
// The password inside a scrambled text, or the text unchanged when it is not one.
QString UnscramblePassword(const QString &stored);

} // namespace tellaro
