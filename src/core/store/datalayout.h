#pragma once

#include <QByteArrayView>
#include <QList>
#include <QString>
#include <QStringList>
#include <QStringView>

// The names and first lines by which a calendar's data files are known. Only
// QtCore and the text codec: the data-removal utility builds this file in too.

namespace tellaro {

// The years a calendar's dates may have wherever a date is typed, a range is
// walked or data is exported: data file names carry four-digit years.
inline constexpr int FirstDataYear = 1000;
inline constexpr int LastDataYear = 9999;

// True when the first line of a notes year file marks the current layout: it
// holds "Tellaro vs" anywhere (case-sensitive). Without it the file is read in
// the older layout.
bool IsNotesYearHeader(QStringView firstLine);

// The first line of a schedule month file in the current layout: "¦TLS¦".
QString ScheduleMonthHeader();
// True when the first line begins with ScheduleMonthHeader().
bool IsScheduleMonthHeader(QStringView firstLine);

// True when the first line is either header above.
bool IsDataFileHeader(QStringView firstLine);

// True when the first line begins as the store writes its files: "Tellaro vs"
// or ScheduleMonthHeader() at its very start. Stricter than the reader's
// tests; what judges a file before deleting it uses this.
bool IsWrittenDataFileHeader(QStringView firstLine);

// The first line of a data file's bytes (up to CR or the end), decoded as the
// store decodes the file (a UTF-8 byte order mark dropped).
QString FirstDataLine(QByteArrayView bytes);

enum class DataFileKind { NotesYear, ScheduleMonth, AudioNote };

// A data file's name and the date it gives.
struct DataFileName
{
    DataFileKind kind = DataFileKind::NotesYear;
    int year = 0;  // four digits, as written
    int month = 0; // 1..12; 0 for a notes year
    int day = 0;   // 1..32 for an audio note (32: the month's); else 0
    QString name;  // as the directory spells it
};

// Reads a name as a data file's name, in any case: "TL" + year + ".DAT", month
// + year + ".dat", or month + day + year + ".wav" (two-digit month 01..12,
// day 01..32, four-digit year). False for any other name.
bool ParseDataFileName(const QString &name, DataFileName *out);

// The data files of a directory (subdirectories are never entered).
struct DataFileListing
{
    // Plain files, ordered by kind, then date, then name.
    QList<DataFileName> files;
    // Names that are symbolic links: a calendar's data files must be plain
    // files, so these are refused like the store refuses them.
    QList<DataFileName> links;
};

// Lists the data files of the given kinds in dir (all kinds when kinds is
// empty). A directory that cannot be read lists nothing.
DataFileListing ListDataFiles(const QString &dir, const QList<DataFileKind> &kinds = {});

// The reason a symbolic link named like a data file is neither read nor
// written, in the user's words.
QString DataFileLinkReason();

// The hidden folder inside a calendar's directory that holds its undo
// history (".tellaro-undo").
QString UndoHistoryFolderName();

} // namespace tellaro
