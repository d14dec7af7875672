#pragma once

#include "core/store/datafile.h"
#include "core/platform/fileerror.h"

#include <QString>
#include <QStringList>
#include <array>

namespace tellaro {

// The note separator "¦¶¦" that joins the notes of one day in its entry.
QString NoteSeparator();

// The notes of a day entry, split at every separator, in order. An empty
// entry has no notes (empty list); empty notes between separators are kept.
QStringList SplitNotes(const QString &entry);
// The inverse of SplitNotes: the notes joined by the separator.
QString JoinNotes(const QStringList &notes);

// The status label index of a note: -1 when it does not begin with "<C";
// otherwise the numeric value of its third character (0 when that is no
// digit). The fourth character is not checked.
int NoteStatus(const QString &note);
// The note without its status marker (its first four characters dropped when
// it begins with "<C"), else the note itself.
QString NoteText(const QString &note);
// "<C" + label + ">" + text; label -1 gives text without a marker.
QString MarkNote(int label, const QString &text);

// One calendar year of notes: 12 months x 32 entries (1..31 the days, 32 the
// month note), with the path of the file it was read from. An empty entry
// means no notes. Out-of-range indexes read as empty and are not stored.
class NotesYear
{
public:
    static constexpr int Months = 12;
    static constexpr int Entries = 32;
    static constexpr int MonthNote = 32;

    QString entry(int month, int day) const;
    void setEntry(int month, int day, const QString &text);

    // True when all 384 entries are empty.
    bool isEmpty() const;
    // Empties every entry and forgets year and path.
    void clear();
    // Empties the entries only.
    void clearEntries();

    int year() const { return m_year; }
    QString path() const { return m_path; }
    void setYear(int year) { m_year = year; }
    void setPath(const QString &path);

    bool operator==(const NotesYear &other) const;

private:
    std::array<QString, Months * Entries> m_entries;
    int m_year = 0;
    QString m_path;
    // The data as the file at m_path holds it, when known, and that file's
    // stamp: an unchanged NotesYear is not written again. No part of the data.
    struct Saved
    {
        FileStamp file;
        std::array<QString, Months * Entries> data;
    };
    mutable Saved m_saved;

    friend bool LoadNotesYear(const QString &dataDir, int year, NotesYear *notes, FileError *error);
    friend bool SaveNotesYear(const NotesYear &notes, FileError *error);
};

// "TL" + year + ".DAT" (no leading zeros).
QString NotesYearFileName(int year);

// Clears *notes, then reads the notes year file of `year` in dataDir (current
// layout after a "Tellaro vs" header, or the older 372-line layout) and
// remembers the path whether or not the file exists. A missing file or one
// that ends early leaves the rest empty and is no failure; a file that exists
// but cannot be read gives false with *error (the year stays empty).
bool LoadNotesYear(const QString &dataDir, int year, NotesYear *notes, FileError *error = nullptr);

// Writes the year to its remembered path in the current layout (version text,
// then 12 x 32 encoded entries), or deletes the file when every entry is
// empty. Nothing happens for an empty path, and nothing is written when the
// file is unchanged since it was read or written with these very entries.
// False with *error on failure; the old file is then left whole.
bool SaveNotesYear(const NotesYear &notes, FileError *error = nullptr);

// The file's lines of a year in the current layout (for tests and tools).
QStringList NotesYearLines(const NotesYear &notes);

} // namespace tellaro
