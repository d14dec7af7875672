#include "core/settings/storedpassword.h"

#include "core/platform/secretbox.h"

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

QString PasswordFromStored(const QString &stored)
{
    if (SecretBox::isProtected(stored)) {
        QString plain;
        SecretBox::unprotect(stored, &plain); // logs and empties on failure
        return plain;
    }
    return UnscramblePassword(stored);
}

bool PasswordToStored(const QString &plain, QString *stored, QString *error)
{
    if (plain.isEmpty()) {
        stored->clear();
        return true;
    }
    return SecretBox::protect(plain, stored, error);
}

} // namespace tellaro
