/*
 * Converts a choice of data kinds between its flags, a string of digits, a list of English names
 * and a translated phrase. The kind number, 0 to 3, ties these together: has() and set() map it to
 * a flag, and the other methods loop over it, which is why their output comes in a fixed order.
 */
#include "core/operations/kindchoice.h"

#include <QCoreApplication>

namespace tellaro {

namespace {

// Indexed by kind number and left untranslated, since fromNames() compares input with these exact
// words.
const char *const kNames[KindChoice::Count] = {"notes", "schedules", "alarms", "audio"};

QString Tr(const char *text)
{
    return QCoreApplication::translate("tellaro::KindChoice", text);
}

} // namespace

// Order and repeats do not matter: "310" and "0113" both give notes, schedules and audio.
KindChoice KindChoice::fromDigits(const QString &digits)
{
    KindChoice k;
    for (int kind = 0; kind < Count; ++kind)
        k.set(kind, digits.contains(QChar(u'0' + kind)));
    return k;
}

QString KindChoice::digits() const
{
    QString text;
    for (int kind = 0; kind < Count; ++kind) {
        if (has(kind))
            text += QChar(u'0' + kind);
    }
    return text;
}

// A number outside 0 to 3 counts as not chosen, and set() ignores it.
bool KindChoice::has(int kind) const
{
    switch (kind) {
    case 0:
        return notes;
    case 1:
        return schedules;
    case 2:
        return alarms;
    case 3:
        return audio;
    default:
        return false;
    }
}

void KindChoice::set(int kind, bool on)
{
    switch (kind) {
    case 0:
        notes = on;
        break;
    case 1:
        schedules = on;
        break;
    case 2:
        alarms = on;
        break;
    case 3:
        audio = on;
        break;
    default:
        break;
    }
}

QStringList KindChoice::names() const
{
    QStringList list;
    for (int kind = 0; kind < Count; ++kind) {
        if (has(kind))
            list << QLatin1String(kNames[kind]);
    }
    return list;
}

// *out is written on success alone. Names are case-sensitive, though spaces around them are
// allowed.
bool KindChoice::fromNames(const QString &list, KindChoice *out)
{
    KindChoice k;
    const QStringList words = list.split(QLatin1Char(','));
    for (const QString &word : words) {
        const QString name = word.trimmed();
        int found = -1;
        for (int kind = 0; kind < Count; ++kind) {
            if (name == QLatin1String(kNames[kind]))
                found = kind;
        }
        // An empty word matches no name, so "" and "notes,,audio" both fail here, as does a
        // repeated name.
        if (found < 0 || k.has(found))
            return false;
        k.set(found, true);
    }
    if (!k.any())
        return false;
    *out = k;
    return true;
}

QString KindChoice::sentenceList() const
{
    const QString words[Count] = {Tr("notes"), Tr("schedules"), Tr("alarms"), Tr("audio")};
    QString text;
    for (int kind = 0; kind < Count; ++kind) {
        if (!has(kind))
            continue;
        // Audio is the last kind, so " and " can only come before the final word. Without audio
        // the list has commas alone: "notes, alarms".
        if (!text.isEmpty())
            text += kind == 3 ? Tr(" and ") : QStringLiteral(", ");
        text += words[kind];
    }
    return text;
}

} // namespace tellaro
