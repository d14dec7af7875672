/*
 * Builds the undo history's names for pasting, dragging, deleting and dropping files. Each goes
 * through dayText, so a day or month note is written the same way everywhere.
 */
#include "core/calendar/transfersteps.h"

#include "core/store/changejournal.h"
#include "core/store/notesyear.h"

#include <QDate>
#include <QFileInfo>

namespace tellaro {

namespace {

// The month note is handled first because its day number makes no valid QDate. Its text gets the
// year whatever withYear says.
QString dayText(int day, int month, int year, bool withYear)
{
    if (day == NotesYear::MonthNote)
        return JournalMonthText(month, year);
    return JournalDayText(QDate(year, month, day), withYear);
}

QString moveName(const QString &verb, int fromDay, int fromMonth, int fromYear, int day, int month,
                 int year)
{
    // Both sides show the year when they differ in it, as from December 2026 to January 2027;
    // within one year it is left out.
    const bool withYear = fromYear != year;
    return QStringLiteral("%1 %2 \u2192 %3")
        .arg(verb, dayText(fromDay, fromMonth, fromYear, withYear),
             dayText(day, month, year, withYear));
}

} // namespace

QString PasteStepName(int fromDay, int fromMonth, int fromYear, int day, int month, int year)
{
    return moveName(QStringLiteral("Paste"), fromDay, fromMonth, fromYear, day, month, year);
}

QString DragStepName(int fromDay, int fromMonth, int fromYear, int day, int month, int year)
{
    return moveName(QStringLiteral("Drag"), fromDay, fromMonth, fromYear, day, month, year);
}

QString DeleteDayStepName(int day, int month, int year)
{
    return QStringLiteral("Delete day %1").arg(dayText(day, month, year, true));
}

QString DropFilesStepName(const QStringList &paths, int day, int month, int year)
{
    const QString what = paths.size() == 1 ? QFileInfo(paths.first()).fileName()
                                           : QStringLiteral("%1 files").arg(paths.size());
    // Both values go into one arg call, so a "%2" inside a file name is not taken for a
    // placeholder.
    return QStringLiteral("Drop %1 on %2").arg(what, dayText(day, month, year, true));
}

} // namespace tellaro
