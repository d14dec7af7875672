#pragma once

#include "core/settings/settings.h"

#include <QString>
#include <QStringList>
#include <array>

namespace tellaro {

class CalendarStore;

// One status label: how a note marked with it looks. The values live in the
// settings (section "Status Labels"); this is a view of one label's fields.
struct StatusLabel
{
    QString name;
    QString fontName;
    Colour foreColour = 0;
    Colour backColour = 0xFFFFFF;
    int size = 12;
    bool bold = false;
    bool italic = false;
    bool underline = false;

    bool operator==(const StatusLabel &other) const = default;
};

inline constexpr int StatusLabelCount = 5;
using StatusLabelTable = std::array<StatusLabel, StatusLabelCount>;

// Label `index` (0..4) as the settings hold it; an index outside 0..4 gives a
// default-constructed label.
StatusLabel StatusLabelOf(const Settings &settings, int index);
// All five labels.
StatusLabelTable StatusLabels(const Settings &settings);
// Writes one label (index 0..4; other indexes are ignored) or all five back
// into the settings record. The size is kept as the settings' 16-bit value.
void SetStatusLabel(Settings &settings, int index, const StatusLabel &label);
void SetStatusLabels(Settings &settings, const StatusLabelTable &labels);

// The status chooser's items: the five label names in order, then "None".
QStringList StatusChooserItems(const Settings &settings);

// A day's entry cut into notes at every note separator. The text after the
// last separator is a note of its own only when it is not empty or when
// there is no separator at all, so an entry ending with the separator does
// not gain an empty note and an empty entry is one empty note.
QStringList SplitNoteEntry(const QString &entry);

// Marks one note of a day's entry with label 0..4, or removes its mark for
// -1, and returns the new entry. noteNumber 1..n names a note of
// SplitNoteEntry(entry), after which the entry is rebuilt from those notes
// (an empty note after the last separator is dropped). noteNumber 0 works on
// the entry as a whole, i.e. its first note, and leaves the rest untouched.
// A noteNumber past the last note, or a label outside -1..4, leaves the
// entry as it is.
QString ChangeStat(const QString &entry, int label, int noteNumber);

// ChangeStat on the store's loaded notes year for the selected day
// (month 1..12, day 1..31 or 32 for the month note): the hovered note when
// hoveredDay is the selected day and hoveredNote is above 0, else the day's
// first note. Stores the entry only when it changed (the store then emits
// changed()). Returns false, changing nothing, when the store holds no year
// or another year than `year`, or when the date is out of range.
bool ChangeStat(CalendarStore &store, int year, int month, int day, int hoveredDay, int hoveredNote,
                int label);

} // namespace tellaro
