/*
 * Keeps an initialisation file as a list of raw lines and edits it in place, so comments, blank
 * lines and order survive a load and save. Reading splits the decoded text into lines; lookups and
 * changes scan those lines afresh each time, with no index to keep in step. Saving joins the lines
 * again and replaces the file in one step.
 */
#include "core/settings/inifile.h"

#include "core/platform/filemodes.h"

#include "core/store/windows1252.h"

#include <QFile>
#include <QSaveFile>

namespace tellaro {

namespace {

// True for a "[name]" line, with the name trimmed into *name.
bool isSectionLine(const QString &line, QString *name = nullptr)
{
    // "[ Main ] x" gives "Main": blanks and whatever follows the bracket are dropped. Without a
    // closing bracket the rest of the line is the name.
    const QString t = line.trimmed();
    if (!t.startsWith(QLatin1Char('[')))
        return false;
    if (name) {
        const qsizetype close = t.indexOf(QLatin1Char(']'));
        *name = (close < 0 ? t.mid(1) : t.mid(1, close - 1)).trimmed();
    }
    return true;
}

// Splits a "key=value" line; false for lines that hold no key.
bool splitKeyLine(const QString &line, QString *key, QString *value)
{
    // The first "=" splits the line, so "a=b=c" is key "a" with value "b=c". A line starting with
    // "=" has no key.
    const qsizetype eq = line.indexOf(QLatin1Char('='));
    if (eq <= 0)
        return false;
    *key = line.left(eq).trimmed();
    // A leading ";" marks a comment, even one that contains "=".
    if (key->isEmpty() || key->startsWith(QLatin1Char(';')))
        return false;
    if (value)
        *value = line.mid(eq + 1).trimmed();
    return true;
}

} // namespace

QStringList SplitProfileLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text.at(i);
        if (c != QLatin1Char('\r') && c != QLatin1Char('\n'))
            continue;
        lines.append(text.mid(start, i - start));
        // Steps over the LF of a pair, so CR LF ends one line and does not add an empty one.
        if (c == QLatin1Char('\r') && i + 1 < n && text.at(i + 1) == QLatin1Char('\n'))
            ++i;
        start = i + 1;
    }
    // Text that ends in a line break adds no empty last line: "a\n" gives just "a".
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

bool IniFile::load(const QString &path, FileError *error)
{
    // Cleared first, so a failed load leaves an empty document and not the previous one.
    m_lines.clear();
    QFile f(path);
    if (!f.exists())
        return true;
    if (!f.open(QIODevice::ReadOnly)) {
        return Fail(error, FileError::fromFile(f));
    }
    const QByteArray bytes = f.readAll();
    if (f.error() != QFileDevice::NoError) {
        return Fail(error, FileError::fromFile(f));
    }
    m_lines = SplitProfileLines(DecodeDataFileText(bytes));
    return true;
}

qsizetype IniFile::findSection(const QString &section) const
{
    for (qsizetype i = 0; i < m_lines.size(); ++i) {
        QString name;
        if (isSectionLine(m_lines.at(i), &name) && name.compare(section, Qt::CaseInsensitive) == 0)
            return i;
    }
    return -1;
}

bool IniFile::value(const QString &section, const QString &key, QString *value) const
{
    // Only the first section of that name is searched. Use *value only when true is returned,
    // since key lines passed on the way write to it too.
    const qsizetype s = findSection(section);
    if (s < 0)
        return false;
    for (qsizetype i = s + 1; i < m_lines.size(); ++i) {
        if (isSectionLine(m_lines.at(i)))
            break;
        QString k;
        if (splitKeyLine(m_lines.at(i), &k, value) && k.compare(key, Qt::CaseInsensitive) == 0)
            return true;
    }
    return false;
}

void IniFile::setValue(const QString &section, const QString &key, const QString &value)
{
    QString v = value;
    // The pair goes first, so CR LF becomes one blank and not two.
    v.replace(QLatin1String("\r\n"), QLatin1String(" "));
    v.replace(QLatin1Char('\r'), QLatin1Char(' '));
    v.replace(QLatin1Char('\n'), QLatin1Char(' '));
    const QString line = key + QLatin1Char('=') + v;

    qsizetype s = findSection(section);
    if (s < 0) {
        m_lines.append(QLatin1Char('[') + section + QLatin1Char(']'));
        m_lines.append(line);
        return;
    }
    // Tracks the last line that is not blank, so a new key lands before the blank lines that part
    // two sections. With "[A]", "x=1", "", "[B]" a new key of A is inserted at index 2.
    qsizetype lastContent = s;
    for (qsizetype i = s + 1; i < m_lines.size(); ++i) {
        if (isSectionLine(m_lines.at(i)))
            break;
        QString k;
        if (splitKeyLine(m_lines.at(i), &k, nullptr) && k.compare(key, Qt::CaseInsensitive) == 0) {
            m_lines[i] = line;
            return;
        }
        if (!m_lines.at(i).trimmed().isEmpty())
            lastContent = i;
    }
    m_lines.insert(lastContent + 1, line);
}

bool IniFile::save(const QString &path, FileError *error) const
{
    QString text;
    for (const QString &l : m_lines)
        text += l + QLatin1String("\r\n");
    QSaveFile f(path);
    if (!f.open(QIODevice::WriteOnly) || !f.setPermissions(PrivateFilePermissions())) {
        return Fail(error, FileError::fromFile(f));
    }
    // The result needs no test: QSaveFile remembers a write error and commit() then fails without
    // touching the old file.
    f.write(EncodeDataFileText(text));
    if (!f.commit()) {
        return Fail(error, FileError::fromFile(f));
    }
    return true;
}

} // namespace tellaro
