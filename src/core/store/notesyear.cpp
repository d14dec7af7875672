/*
 * Holds a year of notes in memory and moves it to and from its file. Loading picks the layout from
 * the first line and decodes each line into an entry; saving encodes the entries in the current
 * layout. A load of a file already in exactly that form, or a successful write, records stamp and
 * entries in m_saved, which lets a later save skip the write. The free functions at the top work
 * on the text of one entry or one note.
 */
#include "core/store/notesyear.h"

#include "core/platform/startuptexts.h"
#include "core/store/datafile.h"
#include "core/store/datalayout.h"

namespace tellaro {

QString NoteSeparator()
{
    return QStringLiteral("\u00A6\u00B6\u00A6");
}

QStringList SplitNotes(const QString &entry)
{
    // split() on an empty string would return one empty note instead of none.
    if (entry.isEmpty())
        return {};
    return entry.split(NoteSeparator());
}

QString JoinNotes(const QStringList &notes)
{
    return notes.join(NoteSeparator());
}

int NoteStatus(const QString &note)
{
    if (!note.startsWith(QLatin1String("<C")))
        return -1;
    // isDigit() also accepts digits of other scripts; the comparison with '9' leaves only 0 to 9.
    // "<C3>Call" gives 3, "<Cx>Call" gives 0.
    if (note.size() < 3 || !note.at(2).isDigit() || note.at(2).unicode() > '9')
        return 0;
    return note.at(2).unicode() - '0';
}

QString NoteText(const QString &note)
{
    return note.startsWith(QLatin1String("<C")) ? note.mid(4) : note;
}

QString MarkNote(int label, const QString &text)
{
    if (label < 0)
        return text;
    return QStringLiteral("<C") + QString::number(label) + QLatin1Char('>') + text;
}

namespace {

bool InRange(int month, int day)
{
    return month >= 1 && month <= NotesYear::Months && day >= 1 && day <= NotesYear::Entries;
}

int Index(int month, int day)
{
    // Valid only after InRange(). 15 March is 2 * 32 + 14 = 78, and the last place, month 12 entry
    // 32, is 383.
    return (month - 1) * NotesYear::Entries + (day - 1);
}

} // namespace

QString NotesYear::entry(int month, int day) const
{
    return InRange(month, day) ? m_entries[Index(month, day)] : QString();
}

void NotesYear::setEntry(int month, int day, const QString &text)
{
    if (InRange(month, day))
        m_entries[Index(month, day)] = text;
}

bool NotesYear::isEmpty() const
{
    for (const QString &e : m_entries) {
        if (!e.isEmpty())
            return false;
    }
    return true;
}

void NotesYear::clear()
{
    clearEntries();
    m_year = 0;
    m_path.clear();
    m_saved = {};
}

void NotesYear::setPath(const QString &path)
{
    // m_saved describes the file at the old path, so it must not vouch for a file at another.
    if (path != m_path)
        m_saved = {};
    m_path = path;
}

bool NotesYear::operator==(const NotesYear &other) const
{
    return m_entries == other.m_entries && m_year == other.m_year && m_path == other.m_path;
}

void NotesYear::clearEntries()
{
    for (QString &e : m_entries)
        e.clear();
}

QString NotesYearFileName(int year)
{
    return QStringLiteral("TL") + QString::number(year) + QStringLiteral(".DAT");
}

bool LoadNotesYear(const QString &dataDir, int year, NotesYear *notes, FileError *error)
{
    notes->clear();
    notes->setYear(year);
    notes->setPath(ResolveDataFile(dataDir, NotesYearFileName(year)));

    QStringList lines;
    FileStamp stamp;
    bool exact = false;
    if (!ReadDataFileLines(notes->path(), &lines, error, &stamp, &exact))
        return false;
    if (lines.isEmpty())
        return true;

    qsizetype next = 0;
    // The older layout has no header and no month notes: its first line is 1 January, and entry 32
    // of each month stays empty.
    int perMonth = 31;
    if (IsNotesYearHeader(lines.first())) {
        next = 1;
        perMonth = NotesYear::Entries;
    }
    for (int month = 1; month <= NotesYear::Months; ++month) {
        for (int day = 1; day <= perMonth; ++day) {
            if (next >= lines.size())
                return true;
            // A line not in the written form clears exact, so m_saved stays unset and the next
            // save rewrites the file.
            notes->setEntry(month, day, TakeStoredText(std::move(lines[next++]), &exact));
        }
    }
    // A file exactly as we would write it now need not be written again.
    if (exact && lines.size() == 1 + NotesYear::Months * NotesYear::Entries &&
        lines.first() == VersionText())
        notes->m_saved = {stamp, notes->m_entries};
    return true;
}

QStringList NotesYearLines(const NotesYear &notes)
{
    QStringList lines;
    lines.reserve(1 + NotesYear::Months * NotesYear::Entries);
    lines.append(VersionText());
    for (int month = 1; month <= NotesYear::Months; ++month) {
        for (int day = 1; day <= NotesYear::Entries; ++day)
            lines.append(EncodeLineBreaks(notes.entry(month, day)));
    }
    return lines;
}

bool SaveNotesYear(const NotesYear &notes, FileError *error)
{
    if (notes.path().isEmpty())
        return true;
    if (notes.isEmpty()) {
        notes.m_saved = {};
        return RemoveDataFile(notes.path(), error);
    }
    // An unset m_saved holds only empty entries, so it cannot equal a year that got past the
    // isEmpty() test above.
    if (notes.m_saved.data == notes.m_entries && notes.m_saved.file.matches(notes.path()))
        return true;
    // Forgotten before the write, so that a failed write leaves no old stamp that could make a
    // later save skip its work.
    notes.m_saved = {};
    if (!WriteDataFileLines(notes.path(), NotesYearLines(notes), error, &notes.m_saved.file))
        return false;
    notes.m_saved.data = notes.m_entries;
    return true;
}

} // namespace tellaro
