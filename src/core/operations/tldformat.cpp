/*
 * Keeps the date, exclusion, size and directory rules that reading and writing an exchange file
 * must agree on. Dates go through the current QLocale in both directions, with the year widened to
 * four digits. The line count follows from the range and layout alone, so a reader can hold a file
 * against it before applying any line. Nothing here keeps changing state, though the directory
 * list reads the session's.
 */
#include "core/operations/tldformat.h"

#include "core/settings/calendarprofile.h"
#include "core/settings/sessionstate.h"
#include "core/store/notesyear.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QRegularExpression>

namespace tellaro {

namespace {

QString FourDigitYearFormat(QString format)
{
    // Matches the whole run of y's, so M/d/yy and M/d/yyyy both end as M/d/yyyy.
    static const QRegularExpression years(QStringLiteral("y+"));
    return format.replace(years, QStringLiteral("yyyy"));
}

bool InFileYears(const QDate &date)
{
    return date.isValid() && date.year() >= FirstDataYear && date.year() <= LastDataYear;
}

} // namespace

QString FormatExchangeDate(const QDate &date)
{
    const QLocale locale;
    return locale.toString(date, FourDigitYearFormat(locale.dateFormat(QLocale::ShortFormat)));
}

QDate ParseExchangeDate(const QString &text)
{
    const QLocale locale;
    const QString trimmed = text.trimmed();
    const QString shortFormat = locale.dateFormat(QLocale::ShortFormat);
    QDate date = locale.toDate(trimmed, FourDigitYearFormat(shortFormat));
    if (date.isValid())
        return date;
    date = locale.toDate(trimmed, shortFormat);
    // With M/d/yy, 7/4/04 arrives as 1904 and becomes 2004, while 30 stays 1930.
    if (date.isValid()) {
        // Qt reads "yy" as 19yy; two-digit years run from 1930 to 2029.
        if (shortFormat.count(QLatin1Char('y')) <= 2 && date.year() < 1930)
            date = date.addYears(100);
        return date;
    }
    return QDate::fromString(trimmed, Qt::ISODate);
}

bool IsExcludedEntry(const QString &entry, int excludedLabel)
{
    // Label 1 stands for status 0, so 0 must stop here or it would be compared with status -1.
    if (excludedLabel < 1 || excludedLabel > 5)
        return false;
    return NoteStatus(entry) == excludedLabel - 1;
}

qint64 TldLineCount(const QDate &start, const QDate &end, bool schedules, bool oldLayout)
{
    if (!InFileYears(start) || !InFileYears(end) || end <= start)
        return TldHeaderLines;
    const qint64 days = start.daysTo(end);
    qint64 monthEnds = 0;
    if (!oldLayout) {
        // Months whose last day lies in [start, end).
        const QDate last = end.addDays(-1);
        // 30 January up to 1 March 2004: 31 days, one month crossed, plus one as 29 February ends
        // its month, so 5 + 31 + 2 = 38 lines without schedules.
        monthEnds = (last.year() - start.year()) * 12 + last.month() - start.month();
        if (last.day() == last.daysInMonth())
            ++monthEnds;
    }
    const qint64 perDay = oldLayout ? TldOldScheduleLinesPerDay : TldScheduleLinesPerDay;
    return TldHeaderLines + days + monthEnds + (schedules ? days * perDay : 0);
}

bool IsSameDirectory(const QString &a, const QString &b)
{
    // A missing path has an empty canonical form; unchecked, two missing paths would count as the
    // same.
    const QString ca = QFileInfo(a).canonicalFilePath();
    return !ca.isEmpty() && ca == QFileInfo(b).canonicalFilePath();
}

QStringList KnownCalendarDirectories()
{
    const SessionState &app = sessionState();
    QStringList dirs;
    if (!app.appDir.isEmpty())
        dirs << app.appDir;
    if (!app.dataDir.isEmpty())
        dirs << app.dataDir;
    if (!app.appDir.isEmpty()) {
        for (const QString &name : DiscoverUserCalendars(app.appDir))
            dirs << QDir(app.appDir).filePath(name);
    }
    return dirs;
}

} // namespace tellaro
