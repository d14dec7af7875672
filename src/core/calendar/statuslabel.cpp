/*
 * Copies status labels between the settings record and plain StatusLabel values, and changes the
 * label mark on a note. A day's entry is one string holding notes joined by NoteSeparator(). The
 * string form of ChangeStat() splits it, re-marks one note and joins it again; the store form
 * picks the note, calls the string form and writes back the result. Label -1 means no mark
 * throughout.
 */
#include "core/calendar/statuslabel.h"

#include "core/store/calendarstore.h"
#include "core/store/notesyear.h"

#include <QCoreApplication>
#include <QLoggingCategory>

namespace tellaro {

Q_LOGGING_CATEGORY(lcStatusLabel, "tellaro.editors.statuslabel")

namespace {

bool ValidIndex(int index)
{
    return index >= 0 && index < StatusLabelCount;
}

// The note with its leading marker (if any) replaced by the one for label.
QString Remark(const QString &note, int label)
{
    return MarkNote(label, NoteText(note));
}

} // namespace

StatusLabel StatusLabelOf(const Settings &settings, int index)
{
    // This copy and the one in SetStatusLabel() must list the same fields, or a label read and
    // written back would lose a value.
    StatusLabel l;
    if (!ValidIndex(index))
        return l;
    l.name = settings.statusLabels[index].name;
    l.fontName = settings.statusLabels[index].fontName;
    l.foreColour = settings.statusLabels[index].colour;
    l.backColour = settings.statusLabels[index].background;
    l.size = settings.statusLabels[index].size;
    l.bold = settings.statusLabels[index].bold;
    l.italic = settings.statusLabels[index].italic;
    l.underline = settings.statusLabels[index].underline;
    return l;
}

StatusLabelTable StatusLabels(const Settings &settings)
{
    StatusLabelTable t;
    for (int i = 0; i < StatusLabelCount; ++i)
        t[i] = StatusLabelOf(settings, i);
    return t;
}

void SetStatusLabel(Settings &settings, int index, const StatusLabel &label)
{
    if (!ValidIndex(index))
        return;
    settings.statusLabels[index].name = label.name;
    settings.statusLabels[index].fontName = label.fontName;
    settings.statusLabels[index].colour = label.foreColour;
    settings.statusLabels[index].background = label.backColour;
    // Limited before the cast to 16 bits, so a size of 40000 is kept as 32767 and does not turn
    // into another number.
    settings.statusLabels[index].size = qint16(qBound(-32768, label.size, 32767));
    settings.statusLabels[index].bold = label.bold;
    settings.statusLabels[index].italic = label.italic;
    settings.statusLabels[index].underline = label.underline;
}

void SetStatusLabels(Settings &settings, const StatusLabelTable &labels)
{
    for (int i = 0; i < StatusLabelCount; ++i)
        SetStatusLabel(settings, i, labels[i]);
}

QStringList StatusChooserItems(const Settings &settings)
{
    QStringList items;
    for (int i = 0; i < StatusLabelCount; ++i)
        items << settings.statusLabels[i].name;
    // "None" is item 5, but ChangeStat() knows it as -1 and leaves the entry unchanged for 5, so a
    // chooser index has to be converted.
    items << QCoreApplication::translate("tellaro::StatusLabel", "None");
    return items;
}

QStringList SplitNoteEntry(const QString &entry)
{
    const QString sep = NoteSeparator();
    QStringList notes;
    qsizetype from = 0;
    for (;;) {
        const qsizetype at = entry.indexOf(sep, from);
        if (at < 0)
            break;
        notes << entry.mid(from, at - from);
        // Moving past the separator is what ends the loop, so NoteSeparator() must not be empty.
        from = at + sep.size();
    }
    const QString rest = entry.mid(from);
    // With "|" standing for the separator, "a|b" gives a and b, "a|" gives only a, and "|a" gives
    // an empty note and a.
    if (!rest.isEmpty() || notes.isEmpty())
        notes << rest;
    return notes;
}

QString ChangeStat(const QString &entry, int label, int noteNumber)
{
    if (label != -1 && !ValidIndex(label))
        return entry;
    // The mark sits at the start of a note, so re-marking the whole entry changes just its first
    // note and needs no split.
    if (noteNumber <= 0)
        return Remark(entry, label);
    QStringList notes = SplitNoteEntry(entry);
    if (noteNumber > notes.size())
        return entry;
    notes[noteNumber - 1] = Remark(notes[noteNumber - 1], label);
    return JoinNotes(notes);
}

bool ChangeStat(CalendarStore &store, int year, int month, int day, int hoveredDay, int hoveredNote,
                int label)
{
    // hasNotesYear() is tested first, so notesYear() is not called on a store without a year.
    if (!store.hasNotesYear() || store.notesYear().year() != year || month < 1 || month > 12 ||
        day < 1 || day > NotesYear::Entries) {
        qCWarning(lcStatusLabel) << "status change refused: the year" << year
                                 << "is not the loaded one or the date is out of range";
        return false;
    }
    const QString entry = store.notesYear().entry(month, day);
    // A note hovered in another day's cell must not count: with day 6 selected and note 3 of day 5
    // hovered, this gives 0, the first note of day 6.
    const int note = hoveredDay == day && hoveredNote > 0 ? hoveredNote : 0;
    const QString changed = ChangeStat(entry, label, note);
    // An unchanged entry is not written, so the store announces no change; the result is still
    // true.
    if (changed != entry)
        store.setNoteEntry(month, day, changed);
    return true;
}

} // namespace tellaro
