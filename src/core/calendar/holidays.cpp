/*
 * Keeps one holiday table for the process, replaces it as a whole on each load, and answers title
 * lookups with the current display setting and weekday names. A reference to the table taken
 * earlier shows the new rules after a reload. It also places the built-in holidays file in the
 * program directory when none is there, which has to happen before a load that is to find it.
 */
#include "core/calendar/holidays.h"

#include "core/settings/sessionstate.h"
#include "core/platform/startuptexts.h"
#include "core/calendar/holidaytable_p.h"
#include "core/platform/prompter.h"
#include "core/settings/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QSaveFile>

namespace tellaro {

namespace {

HolidayTable &table()
{
    static HolidayTable t;
    return t;
}

// WeekdayNames are built at start-up; a program that never built them (the
// command line) still gets the names of its locale.
const QStringList &weekdayNames()
{
    // The lookup indexes this list by weekday, so a list of any other length than seven counts as
    // not built.
    if (sessionState().weekdayNames.size() == 7)
        return sessionState().weekdayNames;
    static const QStringList fallback = BuildWeekdayNames();
    return fallback;
}

} // namespace

const HolidayTable &CurrentHolidayRules()
{
    return table();
}

QStringList HolidaySetNames()
{
    return table().setNames();
}

QString LoadHolidayRules()
{
    table() = HolidayTable::load(sessionState().dataDir, sessionState().appDir,
                                 AppSettings().holidays.display);
    const QString error = table().error();
    if (!error.isEmpty())
        ShowMessage(error, QString(), PromptIcon::Critical);
    return error;
}

QString HolidayTitleFor(int day, int month, int year)
{
    return tellaro::HolidayTitleFor(table(), AppSettings().holidays.display, day, month, year,
                                    weekdayNames());
}

QString ShippedHolidaysResource()
{
    return QStringLiteral(":/holidays/holidays.tlh");
}

bool InstallShippedHolidays(const QString &appDir, FileError *error)
{
    if (appDir.isEmpty())
        return Fail(error, FileError::make(FileError::PathNotFound,
                                           QCoreApplication::translate(
                                               "Holidays", "No program directory given"),
                                           QString()));
    // Any spelling of the name counts, so a second file is not put beside one in other case.
    if (!FindHolidayFile(appDir).isEmpty())
        return true;

    QFile shipped(ShippedHolidaysResource());
    if (!shipped.open(QIODevice::ReadOnly)) {
        return Fail(error, FileError::make(FileError::NotFound,
                                           QCoreApplication::translate(
                                               "Holidays", "The shipped holidays file is missing"),
                                           QString(), shipped.errorString()));
    }
    const QByteArray bytes = shipped.readAll();

    const QString target = QDir(appDir).filePath(QStringLiteral("holidays.tlh"));
    QDir().mkpath(appDir);
    // QSaveFile writes to a temporary file and renames it in commit(), so a failed write leaves no
    // partial file that the next call would take for an installed one.
    QSaveFile out(target);
    // A short write counts as a failure, and commit() is not reached after one.
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        return Fail(error, FileError::make(FileError::kindFor(out.error(), target),
                                           QCoreApplication::translate("Holidays", "Cannot write"),
                                           QDir::toNativeSeparators(target), out.errorString()));
    }
    return true;
}

} // namespace tellaro
