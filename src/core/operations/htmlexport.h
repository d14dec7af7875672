#pragma once

#include "core/calendar/holidaytable.h"
#include "core/platform/operationcontrol.h"
#include "core/platform/operationresult.h"
#include "core/settings/settings.h"
#include "core/platform/fileerror.h"

#include <QDate>
#include <QDateTime>
#include <QString>
#include <QStringList>

#include <functional>

namespace tellaro {

// Everything a web calendar export reads, copied so it can run off the GUI
// thread: the settings (export options, fonts, colours, labels, holidays
// display), the holiday rules, the texts of the locale and the directories.
struct HtmlExportJob
{
    QDate start;
    QDate end;
    QString dataDir;    // where the notes, schedules and audio notes are read
    QString exportDir;  // where the pages go
    QString imagesDir;  // the installed pictures (AppDir); built-in ones otherwise
    Settings settings;
    HolidayTable holidays;
    QStringList weekdayNames; // short names, Sunday first
    QString versionText;
    QDateTime now;
    // Gives the plain colour (red in the lowest byte) of a stored colour that
    // may be a system colour reference. Empty: the classic system colours.
    std::function<Colour(Colour)> resolveColour;
};

// How a web calendar export ended: Done, Stopped (by the stop mark, the
// pages written before stay) or Failed with `error` naming the file; done and
// total count the day cells written.
struct HtmlExportResult : OperationResult
{
    HtmlExportResult();

    QString lastPageName;  // the last month page written
    QString lastPagePath;
    QStringList written;   // every page, wave file, script and picture written
};

// The six upper-case hex digits (red, green, blue) of a plain colour.
QString HtmlColourHex(Colour plainColour);

// The classic colour of a system colour reference (plain colours unchanged).
Colour ClassicSystemColour(Colour value);

// True when dir is, or looks like, a calendar's data directory (it holds a
// notes year file or a calendar profile): an export there would replace and
// delete the calendar's own audio notes.
bool IsCalendarDataDirectory(const QString &dir);

// The names of the pictures the pages use.
QStringList HtmlPictureNames();

// Copies the built-in pictures into appDir where a file of that name is
// missing (a user's own pictures are kept). A picture that cannot be written
// does not stop the others; false with *error naming the first such file.
bool InstallHtmlPictures(const QString &appDir, FileError *error = nullptr);

// Writes the web calendar of the months from job.start to job.end into
// job.exportDir: a page per month, a page per day with a schedule and pages
// for long or several notes (when chosen), the days' audio notes, the pop-up
// script and the pictures the pages use. A day's schedule page lists every
// filled quarter-hour slot under its hour (a later quarter after its time);
// every line break of a note or slot text shows as a break. Old schedule
// pages and wave files of the exported months' days that have none now are
// removed. Texts of notes, schedules, holidays and the title are
// HTML-escaped. A page whose text does not fit Windows-1252 is written in
// UTF-8 and says so. Each file is written to a temporary file and renamed
// over its name, so a file under its name is always whole. Fails (nothing more
// written) when the export directory is a calendar's data directory, when a
// data file cannot be read or a page cannot be written, or when control is
// cancelled; result.error then names the file and the reason.
HtmlExportResult ExportHtmlCalendar(const HtmlExportJob &job, const OperationControl &control);

} // namespace tellaro
