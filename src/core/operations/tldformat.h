#pragma once

#include "core/platform/fileerror.h"
#include "core/store/datalayout.h"

#include <QDate>
#include <QString>
#include <QStringList>

namespace tellaro {

// The calendar's exchange file (".tld"): rules its writer and reader share.
// The file is a data file (CR LF lines, one stored text per line, line breaks
// encoded as the notes files encode them). After five header lines come one
// notes line per day of the range plus the month note after each month's last
// day, then, with schedules, 288 lines per day (hour 1..24, quarter 0..3,
// field 1..3). The range runs from the start date up to the day before the
// end date.

inline constexpr char TldHeader[] = "Tellaro Export Datafile v1.6";
// Files of the older layout: no month-note lines, quarter 0 only.
inline constexpr char TldOldHeader[] = "Tellaro Export Datafile";
inline constexpr char TldSchedules[] = "SCHEDULE";
inline constexpr char TldNoSchedules[] = "NOSCHED";
inline constexpr char TldAudio[] = "AUDIO";
inline constexpr char TldNoAudio[] = "NOAUDIO";
inline constexpr int TldHeaderLines = 5;
inline constexpr int TldScheduleLinesPerDay = 24 * 4 * 3;
inline constexpr int TldOldScheduleLinesPerDay = 24 * 3;

// A date as lines 2 and 3 hold it: the short date form of QLocale() with a
// four-digit year (7/4/2004 in en_US), so the century is never guessed.
QString FormatExchangeDate(const QDate &date);

// Reads a date of lines 2 and 3, or one typed into a date box: the form
// FormatExchangeDate writes, the locale's own short form (a two-digit year
// is taken as 1930..2029) or ISO "yyyy-MM-dd". Invalid when none fits.
QDate ParseExchangeDate(const QString &text);

// True when the whole day entry (or month note) is left out of an export:
// excludedLabel is 1..5 (status label 0..4, the setting htmXStatL) and the
// entry's first note carries that label's marker. 0 excludes nothing.
bool IsExcludedEntry(const QString &entry, int excludedLabel);

// Number of lines of a file for the range [start, end): header, notes (with
// month-note lines in the current layout) and schedules when included.
qint64 TldLineCount(const QDate &start, const QDate &end, bool schedules, bool oldLayout);

// True when both paths name the same existing directory (canonical paths
// compared, so links and "dir/../dir" count as the same).
bool IsSameDirectory(const QString &a, const QString &b);

// The directories of every calendar this user has: the default calendar's
// (sessionState().appDir), the open one (sessionState().dataDir) and each user calendar under
// AppDir. Read on the thread that owns sessionState(); pass the list to the work.
QStringList KnownCalendarDirectories();

} // namespace tellaro
