#pragma once

#include "core/platform/fileerror.h"

#include <QString>
#include <QStringList>

namespace tellaro {

// A small initialisation file ("[section]" lines, "key=value" lines) edited the
// way the classic profile service does it: sections and keys are matched
// without regard to case, the first match wins, a key that is set again is
// replaced in place, a new key goes after the last line of its section and a
// new section at the end. Every other line is kept as it was. Written with CR LF
// line ends, in Windows-1252 when every character fits and in UTF-8 otherwise.
class IniFile
{
public:
    // Reads path. A missing file gives an empty document and true; a file that
    // exists but cannot be read gives false with *error (path and reason).
    bool load(const QString &path, FileError *error = nullptr);

    // The value of key in section, trimmed of blanks; false when absent.
    bool value(const QString &section, const QString &key, QString *value) const;

    // Sets key in section (creating either when missing). Line breaks inside
    // value would split the line, so they become blanks.
    void setValue(const QString &section, const QString &key, const QString &value);

    // Writes the document to path through a temporary file renamed over the old
    // one. False with *error (path and the system's reason) on failure; the old
    // file is then left whole.
    bool save(const QString &path, FileError *error = nullptr) const;

    const QStringList &lines() const { return m_lines; }

private:
    // Index of the section line, or -1.
    qsizetype findSection(const QString &section) const;

    QStringList m_lines;
};

// Splits text at CR LF, CR or LF; a final line without an ending counts.
QStringList SplitProfileLines(const QString &text);

} // namespace tellaro
