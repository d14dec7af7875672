/*
 * Encrypts short texts with a key kept in a private file and opens them again. Both directions get
 * the key through readKey(), which first tries to move an old key to its present place and refuses
 * a file that fails the ownership and mode check. Only protect() goes on to createKey(), and only
 * when the key is missing. The stored text is the marker followed by base64 of the nonce, the
 * authentication tag and the encrypted bytes, in that order. Keys and the UTF-8 working copies are
 * wiped after use.
 */
#include "core/platform/secretbox.h"

#include "core/platform/systemdirs.h"

#include <QByteArray>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

#include <sodium.h>

#include <cerrno>
#include <cstring>
#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

Q_LOGGING_CATEGORY(lcSecretBox, "tellaro.platform.secretbox")

namespace tellaro {

namespace {

const char kMarker[] = "sbx1:";

bool sodiumReady(FileError *error)
{
    // Runs once per process and keeps the result. sodium_init() returns 0 the first time and 1
    // when the library is already set up, so only a negative value is a failure.
    static const int rc = sodium_init();
    if (rc < 0)
        return Fail(error, FileError::make(FileError::Failed,
                                           QStringLiteral("The encryption library could not be "
                                                          "initialised."),
                                           QString()));
    return true;
}

QString systemReason()
{
    return QString::fromLocal8Bit(std::strerror(errno));
}

// The key file's messages name the file inside the sentence, so the whole
// sentence is what failed and the kind tells the cause.
FileError keyError(FileError::Kind kind, const QString &sentence)
{
    return FileError::make(kind, sentence, QString());
}

// The key is only as private as its file: one that others may read or
// change, or that is not ours, is never used.
bool keyFileIsPrivate(int fd, const QString &path, FileError *error)
{
    struct stat st;
    // Asks about the open descriptor, not the path, so the answer holds for the very file the key
    // is read from even if the name is replaced meanwhile.
    if (::fstat(fd, &st) != 0) {
        return Fail(error, keyError(FileError::DeviceFailed,
                                    QStringLiteral("The key file %1 cannot be read: %2")
                                        .arg(path, systemReason())));
    }
    // 077 covers all group and other bits: mode 0600 leaves 0 and passes, 0640 leaves 040 and is
    // refused.
    if (!S_ISREG(st.st_mode) || st.st_uid != ::getuid() || (st.st_mode & 077) != 0) {
        return Fail(error,
                    keyError(FileError::AccessDenied,
                             QStringLiteral("The key file %1 can be read or changed by other "
                                            "users, so it is not used. Make it private (chmod "
                                            "600) or remove it and enter the password again.")
                                 .arg(path)));
    }
    return true;
}

// Moves a key left in the settings directory by older versions to its own
// place, so the settings folder no longer carries it. Best effort: on failure
// the old key stays where it is and keeps working.
void moveLegacyKey()
{
    const QString legacy = SecretBox::legacyKeyFilePath();
    const QString path = SecretBox::keyFilePath();
    // A key already in the new place wins, and the old file is then left untouched.
    if (QFileInfo::exists(path) || !QFileInfo::exists(legacy))
        return;
    // Neither rename nor copy makes directories, so the target's must exist first.
    if (!QDir().mkpath(QFileInfo(path).absolutePath()))
        return;
    QFile::setPermissions(QFileInfo(path).absolutePath(),
                          QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (::rename(QFile::encodeName(legacy).constData(), QFile::encodeName(path).constData()) == 0)
        return;
    // rename fails across file systems, for instance when the state directory is on another disk;
    // a copy still works there. QFile::copy does not overwrite an existing file.
    if (QFile::copy(legacy, path)) {
        QFile::setPermissions(path, QFile::ReadOwner | QFile::WriteOwner);
        // The old file goes only after the copy succeeded, so a failure before this point still
        // leaves a key to read.
        QFile::remove(legacy);
    }
}

// Reads the key. False (and *error) when it is missing, unreadable, not
// private or of the wrong size; *missing tells the first case apart.
bool readKey(QByteArray *key, bool *missing, FileError *error)
{
    moveLegacyKey();
    QString path = SecretBox::keyFilePath();
    if (!QFileInfo::exists(path) && QFileInfo::exists(SecretBox::legacyKeyFilePath()))
        path = SecretBox::legacyKeyFilePath(); // could not be moved: still used
    *missing = false;
    QFile f(path);
    // Only this case sets *missing. protect() relies on that: a key that is there but damaged or
    // refused must be reported, not answered with a new one.
    if (!f.exists()) {
        *missing = true;
        return Fail(error, keyError(FileError::NotFound,
                                    QStringLiteral("The key file %1 does not exist.").arg(path)));
    }
    if (!f.open(QIODevice::ReadOnly)) {
        return Fail(error, keyError(FileError::kindFor(f.error(), path),
                                    QStringLiteral("The key file %1 cannot be read: %2")
                                        .arg(path, f.errorString())));
    }
    // The check comes before the first read, so no byte of a refused file is used.
    if (!keyFileIsPrivate(f.handle(), path, error))
        return false;
    *key = f.read(crypto_secretbox_KEYBYTES + 1);
    // The read asks for one byte more than a key has, so a file that is too long shows up too: a
    // key is 32 bytes, and a longer file gives 33.
    if (key->size() != int(crypto_secretbox_KEYBYTES)) {
        sodium_memzero(key->data(), size_t(key->size()));
        key->clear();
        return Fail(error, keyError(FileError::BadFormat,
                                    QStringLiteral("The key file %1 is damaged.").arg(path)));
    }
    return true;
}

// Makes a new random key file. The key is written to a private temporary file
// first and then linked into place, so a second process racing us, or a crash
// half-way, can never leave a short key file behind or replace an existing one.
bool createKey(FileError *error)
{
    const QString path = SecretBox::keyFilePath();
    // The temporary file goes into the key's own directory because a hard link cannot cross file
    // systems.
    const QString dir = QFileInfo(path).absolutePath() + QLatin1Char('/');
    if (!QDir().mkpath(dir)) {
        return Fail(error, keyError(FileError::PathNotFound,
                                    QStringLiteral("The directory %1 cannot be created.").arg(dir)));
    }
    QFile::setPermissions(dir, QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // mkstemp writes the chosen name over the six X's, so this needs a buffer of its own; link and
    // unlink below use the filled-in name.
    QByteArray tmpl = QFile::encodeName(dir + QStringLiteral(".secret.key.XXXXXX"));
    const int fd = mkstemp(tmpl.data());
    if (fd < 0) {
        return Fail(error, keyError(FileError::AccessDenied,
                                    QStringLiteral("The key file %1 cannot be created: %2")
                                        .arg(path, systemReason())));
    }
    // Sets exactly the mode keyFileIsPrivate() accepts.
    fchmod(fd, 0600);
    unsigned char key[crypto_secretbox_KEYBYTES];
    randombytes_buf(key, sizeof key);
    // fsync puts the bytes on disk before the file gets its real name, so a crash cannot leave
    // that name on an empty or partial key.
    const bool written = ::write(fd, key, sizeof key) == ssize_t(sizeof key) && fsync(fd) == 0;
    sodium_memzero(key, sizeof key);
    ::close(fd);
    // link fails with EEXIST when the name is taken, where rename would replace the file.
    // Replacing a key would make every text protected under it unreadable.
    bool ok = false;
    if (!written)
        Fail(error, keyError(FileError::DeviceFailed,
                             QStringLiteral("The key file %1 cannot be written: %2")
                                 .arg(path, systemReason())));
    else if (::link(tmpl.constData(), QFile::encodeName(path).constData()) == 0 || errno == EEXIST)
        ok = true; // EEXIST: another process made one first; it is used instead
    else
        Fail(error, keyError(FileError::AccessDenied,
                             QStringLiteral("The key file %1 cannot be created: %2")
                                 .arg(path, systemReason())));
    ::unlink(tmpl.constData());
    // Only the temporary name has been removed; after a successful link the key lives on under its
    // real one.
    return ok;
}

} // namespace

QString SecretBox::marker()
{
    return QString::fromLatin1(kMarker);
}

QString SecretBox::keyFilePath()
{
    QString state = qEnvironmentVariable("XDG_STATE_HOME");
    // A relative value counts as unset, otherwise the key's place would change with the working
    // directory.
    if (state.isEmpty() || !QDir::isAbsolutePath(state))
        state = QDir::homePath() + QStringLiteral("/.local/state");
    return state + QStringLiteral("/Norvale Software/Tellaro/secret.key");
}

QString SecretBox::legacyKeyFilePath()
{
    // SettingsDirectory() already ends in a slash.
    return SettingsDirectory() + QStringLiteral("secret.key");
}

bool SecretBox::isProtected(const QString &text)
{
    return text.startsWith(QLatin1String(kMarker));
}

bool SecretBox::protect(const QString &plain, QString *protectedText, FileError *error)
{
    // A local error is used because the caller may pass null while the log line still needs the
    // text.
    FileError err;
    protectedText->clear();
    if (!sodiumReady(&err)) {
        if (error)
            *error = err;
        return false;
    }
    QByteArray key;
    bool missing = false;
    if (!readKey(&key, &missing, &err)) {
        // The new key is read back from the file, not handed over by createKey(). If another
        // process made its key first, both then encrypt under the one that is on disk.
        if (!missing || !createKey(&err) || !readKey(&key, &missing, &err)) {
            qCWarning(lcSecretBox) << "cannot protect the password:" << err.text();
            if (error)
                *error = err;
            return false;
        }
    }
    QByteArray message = plain.toUtf8();
    // A 5-byte password gives 24 + 16 + 5 = 45 bytes, which is 60 base64 characters, or 65 with
    // the marker.
    QByteArray out(int(crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES) + message.size(),
                   Qt::Uninitialized);
    auto *nonce = reinterpret_cast<unsigned char *>(out.data());
    // A fresh nonce for each call is essential: two messages under the same key and nonce would
    // give away information about each other. It also makes the same password look different each
    // time.
    randombytes_buf(nonce, crypto_secretbox_NONCEBYTES);
    // Writes the tag and then the encrypted bytes directly behind the nonce, the layout
    // unprotect() expects.
    crypto_secretbox_easy(nonce + crypto_secretbox_NONCEBYTES,
                          reinterpret_cast<const unsigned char *>(message.constData()),
                          quint64(message.size()), nonce,
                          reinterpret_cast<const unsigned char *>(key.constData()));
    sodium_memzero(message.data(), size_t(message.size()));
    sodium_memzero(key.data(), size_t(key.size()));
    *protectedText = QLatin1String(kMarker) + QString::fromLatin1(out.toBase64());
    return true;
}

bool SecretBox::unprotect(const QString &protectedText, QString *plain, FileError *error)
{
    // Emptied first, so each failure below leaves an empty text.
    plain->clear();
    FileError err;
    auto fail = [&](const FileError &why) {
        qCWarning(lcSecretBox) << "the stored password cannot be read, it is taken as empty:"
                               << why.text();
        return Fail(error, why);
    };
    const auto damaged = [](const QString &sentence) {
        return FileError::make(FileError::BadFormat, sentence, QString());
    };
    if (!isProtected(protectedText))
        return fail(damaged(QStringLiteral("The text is not a protected value.")));
    if (!sodiumReady(&err))
        return fail(err);
    // sizeof counts the closing zero, so 6 - 1 = 5 characters are skipped. Invalid base64 gives an
    // empty array, which the length check below catches.
    const QByteArray box =
        QByteArray::fromBase64(protectedText.mid(int(sizeof kMarker) - 1).toLatin1(),
                               QByteArray::AbortOnBase64DecodingErrors);
    const qsizetype overhead = crypto_secretbox_NONCEBYTES + crypto_secretbox_MACBYTES;
    // Exactly 40 bytes is valid and stands for an empty text; anything shorter would make the
    // message size below negative.
    if (box.size() < overhead)
        return fail(damaged(QStringLiteral("The protected value is damaged.")));
    QByteArray key;
    bool missing = false;
    // A missing key is an error like the others here, since a new one could not open the text.
    if (!readKey(&key, &missing, &err))
        return fail(err);
    QByteArray message(box.size() - overhead, Qt::Uninitialized);
    const auto *nonce = reinterpret_cast<const unsigned char *>(box.constData());
    // Checks the tag before decrypting; a different key or a single changed byte gives a nonzero
    // result.
    const int rc = crypto_secretbox_open_easy(
        reinterpret_cast<unsigned char *>(message.data()), nonce + crypto_secretbox_NONCEBYTES,
        quint64(box.size() - crypto_secretbox_NONCEBYTES), nonce,
        reinterpret_cast<const unsigned char *>(key.constData()));
    // Wiped before rc is looked at, so the failing path is covered as well.
    sodium_memzero(key.data(), size_t(key.size()));
    if (rc != 0)
        return fail(damaged(QStringLiteral("The protected value does not open with the key in %1.")
                                .arg(keyFilePath())));
    *plain = QString::fromUtf8(message);
    sodium_memzero(message.data(), size_t(message.size()));
    return true;
}

} // namespace tellaro
