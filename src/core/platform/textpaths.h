#pragma once

#include "core/platform/colour.h"

#include <QString>
#include <QtGlobal>

namespace tellaro {

// Text, path and date routines shared by every part of the program. Paths use
// "/" as the separator. None of them fails: odd input gives the plain result
// described on each.

// directory + "/" + name, the "/" written only when directory does not already
// end in one. An empty directory gives "/" + name.
QString JoinPath(const QString &directory, const QString &name);

// The path with one "/" at its end (added when missing). An empty path stays
// empty: it must never become the root.
QString WithTrailingSlash(const QString &path);

// The path up to and including its last "/"; empty when it has none.
QString DirectoryPart(const QString &path);

// The part after the last "/"; the whole path when it has none.
QString FileNamePart(const QString &path);

// The path trimmed of blanks, then the part after its last "." in lower case;
// the whole trimmed path in lower case when it has no ".".
QString FileExtension(const QString &path);

// How many times pattern occurs in text, case-sensitive, overlapping finds
// counted ("aa" in "aaa" is 2). An empty pattern occurs 0 times.
int CountOccurrences(const QString &text, const QString &pattern);

// A byte count for people: divided by 1000 while above 1000 (at most three
// times) with the units " bytes", "K bytes", "M bytes", "G bytes", written
// with at most one decimal, no leading zero and the decimal point always
// present: 1500 -> "1.5K bytes", 2000 -> "2.K bytes", 999 -> "999. bytes".
QString SizeText(qint64 bytes);

// The colour's six hexadecimal digits in red, green, blue order, upper case,
// for HTML. colour is red + 256 * green + 65536 * blue; the top byte is
// ignored, so resolve system-colour references before calling.
QString ColourToHtml(Colour colour);

// Takes the next piece for word wrapping off the front of text: up to and
// including the first blank, CR, LF or "-". Without any of them the whole
// text is returned and text becomes empty.
QString NextWord(QString &text);

// The shape of a month for the grid: the weekday of its first day
// (1 = Sunday ... 7 = Saturday) and its number of days. Both are 0 for a
// month that does not exist (month outside 1..12, year 0).
struct MonthShapeInfo
{
    int firstWeekday = 0;
    int days = 0;
};
MonthShapeInfo MonthShape(int year, int month);

// The text up to its first NUL character, or the whole text without one.
QString CutAtNul(const QString &text);

// A stored text (lines ending in CR LF, or a lone CR) as a text box shows it,
// with LF line ends; and back, every line end as CR LF.
QString ToEditText(const QString &stored);
QString ToStoredText(const QString &edited);

} // namespace tellaro
