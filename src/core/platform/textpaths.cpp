/*
 * Plain string, number and date helpers that keep no state between calls. They return new values;
 * NextWord() alone also changes its argument, so a caller can loop on it until the text is empty.
 * FileNamePart() and FileExtension() rely on lastIndexOf() giving -1 when nothing is found, which
 * the added 1 turns into position 0, the whole text.
 */
#include "core/platform/textpaths.h"

#include <QDate>
#include <QLocale>

namespace tellaro {

namespace {
const QChar kSep = QLatin1Char('/');
}

QString JoinPath(const QString &directory, const QString &name)
{
    if (directory.endsWith(kSep))
        return directory + name;
    return directory + kSep + name;
}

QString WithTrailingSlash(const QString &path)
{
    if (path.isEmpty() || path.endsWith(QLatin1Char('/')))
        return path;
    return path + QLatin1Char('/');
}

QString DirectoryPart(const QString &path)
{
    const qsizetype i = path.lastIndexOf(kSep);
    return i < 0 ? QString() : path.left(i + 1);
}

QString FileNamePart(const QString &path)
{
    return path.mid(path.lastIndexOf(kSep) + 1);
}

QString FileExtension(const QString &path)
{
    // Blanks only, as the names come from lists the user types.
    qsizetype b = 0;
    qsizetype e = path.size();
    while (b < e && path.at(b) == QLatin1Char(' '))
        ++b;
    while (e > b && path.at(e - 1) == QLatin1Char(' '))
        --e;
    const QString t = path.mid(b, e - b);
    return t.mid(t.lastIndexOf(QLatin1Char('.')) + 1).toLower();
}

int CountOccurrences(const QString &text, const QString &pattern)
{
    if (pattern.isEmpty())
        return 0;
    int n = 0;
    // Moving on by one character, not by the pattern's length, is what lets overlapping finds
    // count.
    for (qsizetype i = text.indexOf(pattern); i >= 0; i = text.indexOf(pattern, i + 1))
        ++n;
    return n;
}

QString SizeText(qint64 bytes)
{
    static const char *const units[] = {" bytes", "K bytes", "M bytes", "G bytes"};
    const bool negative = bytes < 0;
    // Negating after the cast to unsigned keeps the most negative qint64 in range, where -bytes
    // would overflow.
    const quint64 n = negative ? 0 - quint64(bytes) : quint64(bytes);
    int unit = 0;
    quint64 divisor = 1;
    // Strictly above, so 1000 stays "1000. bytes" while 1001 becomes "1.K bytes".
    while (unit < 3 && n > 1000 * divisor) {
        divisor *= 1000;
        ++unit;
    }
    // Tenths, halves rounded up, in integers so 1050 bytes gives 1.1K exactly.
    const quint64 whole = n / divisor;
    const quint64 rest = n % divisor;
    // Rounding can carry into the whole part: 1960 gives 19 tenths with remainder 600 of 1000,
    // rounds up to 20 and prints "2.K bytes".
    quint64 tenths = whole * 10 + (rest * 10) / divisor;
    const quint64 remainder = (rest * 10) % divisor;
    if (divisor > 1 && remainder * 2 >= divisor)
        ++tenths;
    QString text;
    if (negative)
        text += QLatin1Char('-');
    if (tenths / 10 > 0)
        text += QString::number(tenths / 10);
    text += QLocale().decimalPoint();
    if (tenths % 10)
        text += QString::number(tenths % 10);
    return text + QLatin1String(units[unit]);
}

QString ColourToHtml(Colour colour)
{
    const int r = ColourRed(colour);
    const int g = ColourGreen(colour);
    const int b = ColourBlue(colour);
    return QStringLiteral("%1%2%3")
        .arg(r, 2, 16, QLatin1Char('0'))
        .arg(g, 2, 16, QLatin1Char('0'))
        .arg(b, 2, 16, QLatin1Char('0'))
        .toUpper();
}

QString NextWord(QString &text)
{
    qsizetype i = 0;
    for (; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char(' ') || c == QLatin1Char('\r') || c == QLatin1Char('\n') ||
            c == QLatin1Char('-'))
            break;
    }
    if (i == text.size()) {
        QString all;
        all.swap(text);
        return all;
    }
    // The separator stays with its piece: "well-known" returns "well-" and leaves "known".
    const QString piece = text.left(i + 1);
    text.remove(0, i + 1);
    return piece;
}

MonthShapeInfo MonthShape(int year, int month)
{
    const QDate first(year, month, 1);
    if (!first.isValid())
        return {};
    // Qt counts Monday as 1 to Sunday as 7; the remainder turns Sunday into 0, so it becomes 1 and
    // Saturday, 6, becomes 7.
    return {first.dayOfWeek() % 7 + 1, first.daysInMonth()};
}

QString CutAtNul(const QString &text)
{
    const qsizetype i = text.indexOf(QChar(0));
    return i < 0 ? text : text.left(i);
}

QString ToEditText(const QString &stored)
{
    QString t = stored;
    // The pairs must go first; replacing lone CRs first would turn each CR LF into two line ends.
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    t.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    return t;
}

QString ToStoredText(const QString &edited)
{
    // Brought to bare LFs first, so a CR LF already in the text does not become CR CR LF.
    QString t = ToEditText(edited);
    t.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return t;
}

} // namespace tellaro
