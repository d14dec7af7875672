#include "core/settings/storedpassword.h"

#include "core/platform/keyring.h"
#include "core/platform/secretbox.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFileInfo>
#include <QHash>
#include <QLoggingCategory>
#include <QMutex>

#include <atomic>

Q_LOGGING_CATEGORY(lcPassword, "tellaro.settings.password")

namespace tellaro {

// The older scrambled form: "~T~" + password is framed by a three-character
// checksum field in front and a two-character length field behind (decimal,
// right-aligned, blank-filled), and every character of the whole is XORed with
// 0x80. The checksum is |c1 - c2 + c3 - ...| over the framed text's character
// codes. The mask keeps printable ASCII printable, so old values survive
// text-only storage.
namespace {

const QLatin1String kScrambleMarker("~T~");
constexpr char16_t kScrambleMask = 0x80;

QString xorMask(const QString &text)
{
    QString out = text;
    for (QChar &c : out)
        c = QChar(char16_t(c.unicode() ^ kScrambleMask));
    return out;
}

int checksum(const QString &text)
{
    int sum = 0;
    for (qsizetype i = 0; i < text.size(); ++i)
        sum += (i % 2 == 0) ? text.at(i).unicode() : -int(text.at(i).unicode());
    return sum < 0 ? -sum : sum;
}

} // namespace

QString ScramblePassword(const QString &plain)
{
    const QString framed = kScrambleMarker + plain;
    const QString sum = QString::number(checksum(framed)).rightJustified(3, QLatin1Char(' '));
    const QString len = QString::number(framed.size()).rightJustified(2, QLatin1Char(' '));
    return xorMask(sum + framed + len);
}

QString UnscramblePassword(const QString &stored)
{
    const QString text = xorMask(stored);
    if (text.size() < 5)
        return stored;
    bool okLen = false;
    bool okSum = false;
    const int n = text.right(2).trimmed().toInt(&okLen);
    const int sum = text.left(3).trimmed().toInt(&okSum);
    if (!okLen || !okSum || n + 5 != text.size())
        return stored;
    const QString framed = text.mid(3, n);
    if (checksum(framed) != sum || !framed.startsWith(kScrambleMarker))
        return stored;
    return framed.mid(kScrambleMarker.size());
}

namespace {

const QLatin1String kKeyringMarker("kr1:");

// What reading left behind, per slot.
struct SlotState
{
    QString unreadable; // the stored value that could not be opened, kept
    QString problem;    // why, in words
    QString keyringKey; // the entry the password was read from
    // The password last read or stored and its stored form: saving it again
    // needs no keyring.
    QString plain;
    QString stored;
};

std::atomic_int g_questionsHeld{0};
std::atomic_bool g_noticeDue{false};
std::atomic_bool g_noticeGiven{false};

QMutex &stateMutex()
{
    static QMutex mutex;
    return mutex;
}

QHash<QString, SlotState> &slotStates()
{
    static QHash<QString, SlotState> states;
    return states;
}

// The keyring entry of a slot: short, so a profile line holds it whole.
QString keyringKey(const QString &slot)
{
    const QByteArray hash =
        QCryptographicHash::hash(slot.toUtf8(), QCryptographicHash::Sha256).toHex().left(16);
    return QStringLiteral("FTP password ") + QString::fromLatin1(hash);
}

} // namespace

QString SettingsPasswordSlot()
{
    return QStringLiteral("settings");
}

QString ProfilePasswordSlot(const QString &dataDir, const QString &name)
{
    const QString canonical = QFileInfo(dataDir).canonicalFilePath();
    return QStringLiteral("profile ") + name.toLower() + QLatin1Char(' ') +
           (canonical.isEmpty() ? QDir::cleanPath(dataDir) : canonical);
}

QString PasswordFromStored(const QString &stored, const QString &slot)
{
    SlotState state;
    QString plain;
    if (stored.startsWith(kKeyringMarker)) {
        const QString key = stored.mid(kKeyringMarker.size());
        FileError keyringError;
        const Keyring::Result r = Keyring::read(key, &plain, &keyringError);
        QString why = keyringError.text();
        if (r == Keyring::Result::Ok)
            state.keyringKey = key;
        else if (r == Keyring::Result::NotFound)
            why = QStringLiteral("The desktop's keyring holds no entry \"%1\".").arg(key);
        else if (r == Keyring::Result::NoService)
            why = QStringLiteral("No desktop keyring runs in this session.");
        else if (r == Keyring::Result::Declined)
            why = QStringLiteral("The keyring was not opened in this session.");
        if (r != Keyring::Result::Ok)
            Keyring::declineForSession();
        if (r != Keyring::Result::Ok)
            state.problem = QStringLiteral("The FTP password kept in the desktop's keyring cannot "
                                           "be read: %1")
                                .arg(why);
    } else if (SecretBox::isProtected(stored)) {
        FileError boxError;
        if (!SecretBox::unprotect(stored, &plain, &boxError))
            state.problem =
                QStringLiteral("The stored FTP password cannot be read: %1").arg(boxError.text());
    } else {
        plain = UnscramblePassword(stored);
    }
    if (!state.problem.isEmpty()) {
        plain.clear();
        state.unreadable = stored;
        qCWarning(lcPassword).noquote() << state.problem;
    } else if (!plain.isEmpty() &&
               (stored.startsWith(kKeyringMarker) || SecretBox::isProtected(stored))) {
        // Only a protected form may be written back as it is; an old
        // scrambled one is protected at the next save.
        state.plain = plain;
        state.stored = stored;
    }
    const QMutexLocker lock(&stateMutex());
    slotStates().insert(slot, state);
    return plain;
}

QString TakePasswordStorageNotice()
{
    if (!g_noticeDue || g_noticeGiven.exchange(true))
        return {};
    return QStringLiteral("The desktop's keyring was not opened, so the FTP password is kept "
                          "protected in a file of Tellaro's own instead. Tellaro will not ask "
                          "for the keyring again until it is started anew.");
}

PasswordQuestionsHeld::PasswordQuestionsHeld()
{
    ++g_questionsHeld;
}

PasswordQuestionsHeld::~PasswordQuestionsHeld()
{
    --g_questionsHeld;
}

QString PasswordReadProblem(const QString &slot)
{
    const QMutexLocker lock(&stateMutex());
    return slotStates().value(slot).problem;
}

QString CalendarPasswordReadProblem(const QString &dataDir, const QString &calendarName)
{
    const QString problem = PasswordReadProblem(ProfilePasswordSlot(dataDir, calendarName));
    return problem.isEmpty() ? PasswordReadProblem() : problem;
}

bool ForgetStoredPassword(const QString &stored, const QString &slot, FileError *error)
{
    {
        const QMutexLocker lock(&stateMutex());
        slotStates().remove(slot);
    }
    if (!stored.startsWith(kKeyringMarker))
        return true;
    return Keyring::remove(stored.mid(kKeyringMarker.size()), error) != Keyring::Result::Failed;
}

bool PasswordToStored(const QString &plain, QString *stored, FileError *error, const QString &slot)
{
    SlotState state;
    {
        const QMutexLocker lock(&stateMutex());
        state = slotStates().value(slot);
    }
    if (plain.isEmpty()) {
        // An empty password may only stand for one that could not be read.
        if (!state.unreadable.isEmpty()) {
            *stored = state.unreadable;
            return true;
        }
        stored->clear();
        if (!state.keyringKey.isEmpty())
            Keyring::remove(state.keyringKey);
        const QMutexLocker lock(&stateMutex());
        slotStates().remove(slot);
        return true;
    }
    if (plain == state.plain && !state.stored.isEmpty()) {
        *stored = state.stored;
        return true;
    }
    const QString key = keyringKey(slot);
    FileError why;
    // While closing, only a keyring that answered already is used: it asks nothing.
    const bool mayAsk = g_questionsHeld == 0 || Keyring::answeredThisSession();
    const Keyring::Result r = mayAsk ? Keyring::write(key, plain, &why) : Keyring::Result::Declined;
    if (r == Keyring::Result::Ok) {
        *stored = kKeyringMarker + key;
        const QMutexLocker lock(&stateMutex());
        slotStates().insert(slot, SlotState{QString(), QString(), key, plain, *stored});
        return true;
    }
    if (r == Keyring::Result::Failed || (r == Keyring::Result::Declined && mayAsk)) {
        const QString reason = r == Keyring::Result::Failed
                                   ? why.text()
                                   : QStringLiteral("The desktop's keyring declined earlier.");
        qCWarning(lcPassword).noquote()
            << reason << "- the password is protected in a file instead";
        g_noticeDue = true;
    }
    if (!SecretBox::protect(plain, stored, error))
        return false;
    const QMutexLocker lock(&stateMutex());
    // A new password: nothing unreadable is kept.
    slotStates().insert(slot, SlotState{QString(), QString(), QString(), plain, *stored});
    return true;
}

} // namespace tellaro
