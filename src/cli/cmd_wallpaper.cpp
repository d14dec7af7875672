/*
 * Draws a month of the calendar as the desktop's wallpaper, or puts back the previous one.
 * RunWallpaper picks make or clear by the first argument, and both go through prepare, which
 * resolves the calendar and creates the desktop setter. make then settles the size, loads the
 * month into a CalendarStore of its own and hands the data to MakeWallpaper; clear leaves the work
 * to ClearOwnWallpaper and turns its outcome into a message and an exit status. Both name the same
 * image, WallpaperFileName in the application directory.
 */
#include "cli/commands_p.h"
#include "cli/storeaccess_p.h"

#include "core/calendar/holidays.h"
#include "core/operations/wallpaper.h"
#include "core/platform/clock.h"
#include "core/platform/desktopwallpaper.h"
#include "core/platform/fileerror.h"
#include "core/platform/startuptexts.h"
#include "core/platform/twips.h"
#include "core/settings/sessionstate.h"
#include "core/settings/settings.h"
#include "core/store/calendarstore.h"
#include "ui/calendar/monthlook.h"
#include "ui/calendar/wallpaperimage.h"

#include <QDir>
#include <QGuiApplication>
#include <QProcessEnvironment>
#include <QScreen>

namespace tellaro::cli {

namespace {

const char *const UsageText =
    "usage: wallpaper make [--size WxH] [--month YYYY-MM] | wallpaper clear";

// The calendar's settings, holidays and weekday names, and the desktop setter.
std::unique_ptr<DesktopWallpaper> prepare(Context &ctx, int *status)
{
    *status = Failed;
    // The status starts as Failed and turns Ok only once a desktop setter exists, so a null return
    // comes with a status the caller can pass on.
    FileError calendarError;
    if (ResolveCalendar(ctx, &calendarError).isEmpty()) {
        ctx.err << "tellaro-cli: " << calendarError.text() << Qt::endl;
        return nullptr;
    }
    FileError error;
    auto desktop = MakeDesktopWallpaper(AppSettings().actions.wallpaperCommand,
                                        QProcessEnvironment::systemEnvironment(), &error);
    if (!desktop)
        ctx.err << "tellaro-cli: " << error.text() << Qt::endl;
    else
        *status = Ok;
    return desktop;
}

int make(Context &ctx)
{
    QMultiHash<QString, QString> options;
    QStringList positional;
    int status = Ok;
    // The first argument is the word "make" itself, so parsing starts after it.
    if (!ParseOptions(ctx, ctx.args.mid(1), {QStringLiteral("size"), QStringLiteral("month")},
                      &options, &positional, &status))
        return status;
    // A repeated option is refused: --size given twice makes two entries but one unique key, and 2
    // > 1.
    if (!positional.isEmpty() || options.size() > options.uniqueKeys().size())
        return Usage(ctx, QLatin1String(UsageText));
    const bool sizeGiven = options.contains(QStringLiteral("size"));
    const bool monthGiven = options.contains(QStringLiteral("month"));
    const QString sizeText = options.value(QStringLiteral("size"));
    const QString monthText = options.value(QStringLiteral("month"));

    QSize size;
    if (sizeGiven) {
        // "1920x1080" gives the two sides 1920 and 1080. "1920" gives one side and "1x2x3" three,
        // and an empty side, as in "x1080", fails in ParseCount.
        const QStringList sides = sizeText.split(QLatin1Char('x'));
        int width = 0;
        int height = 0;
        if (sides.size() != 2 || !ParseCount(sides.at(0), 1, 16384, &width) ||
            !ParseCount(sides.at(1), 1, 16384, &height))
            return Usage(ctx, QStringLiteral("wallpaper make: --size takes WIDTHxHEIGHT, "
                                             "each 1 to 16384, such as 1920x1080"));
        size = QSize(width, height);
    }
    const QDate today = Clock::instance()->today();
    // The month is kept as its first day; only its year and month are used below.
    QDate month(today.year(), today.month(), 1);
    if (monthGiven) {
        DayArg day;
        // ParseDay sets day to 32 when the text has no day, so "2024-05" passes here and
        // "2024-05-03", with day 3, is refused.
        if (!ParseDay(monthText, &day, true) || day.day != 32)
            return Usage(ctx, QStringLiteral("wallpaper make: --month takes YYYY-MM"));
        month = QDate(day.year, day.month, 1);
    }

    status = Failed;
    // The arguments are checked before this, so a usage error returns without resolving a
    // calendar. AppSettings() and the session's directories are read after it.
    const auto desktop = prepare(ctx, &status);
    if (!desktop)
        return status;
    // The running calendar that runs this has both already, as it shows them.
    if (!ctx.inCalendar) {
        sessionState().weekdayNames = BuildWeekdayNames();
        const QString warning = LoadHolidayRules();
        if (!warning.isEmpty())
            ctx.err << "tellaro-cli: warning: " << warning << Qt::endl;
    }

    Settings &s = AppSettings();
    if (!sizeGiven) {
        // Without a window, "As is" is the calendar window's remembered size.
        const QScreen *screen = QGuiApplication::primaryScreen();
        // With no primary screen, 1920 x 1080 stands in for the screen size.
        const QSize screenSize = screen ? screen->size() : QSize(1920, 1080);
        size = WallpaperImageSize(s.actions.wallpaperSizeIndex, screenSize, TwipsToPixels(s.interface.calendarRect.width, s.interface.calendarRect.height));
    }

    CalendarStore store;
    store.setDataDir(sessionState().dataDir);
    FileError readError;
    // The notes go by year and the schedules by month, so both are loaded before
    // MonthDataFromStore reads them. If the notes fail, the schedules are not tried, and readError
    // tells of the notes.
    if (!store.SwitchNotesYear(month.year(), &readError) ||
        !store.SwitchScheduleMonth(month.month(), month.year(), &readError)) {
        ctx.err << "tellaro-cli: " << readError.text() << Qt::endl;
        return Failed;
    }
    const MonthData data = MonthDataFromStore(store, month.year(), month.month());
    // Today is the selected day when its own month is drawn, otherwise the 1st: with today
    // 2024-05-17, --month 2024-05 selects 17 and --month 2024-06 selects 1.
    const int selectedDay =
        (today.year() == month.year() && today.month() == month.month()) ? today.day() : 1;
    FileError error;
    if (!MakeWallpaper(data, size, today, selectedDay, sessionState().appDir, *desktop, s,
                       &error)) {
        ctx.err << "tellaro-cli: " << error.text() << Qt::endl;
        return Failed;
    }
    // One line with the image's path and its final size, which also tells the size chosen when
    // --size was left out.
    ctx.out << QDir(sessionState().appDir).filePath(QLatin1String(WallpaperFileName)) << ' '
            << size.width() << 'x' << size.height() << Qt::endl;
    return Ok;
}

int clear(Context &ctx)
{
    // ctx.args still holds the word "clear", so a size of 1 means that nothing follows it.
    if (ctx.args.size() != 1)
        return Usage(ctx, QLatin1String(UsageText));
    int status = Failed;
    const auto desktop = prepare(ctx, &status);
    if (!desktop)
        return status;
    Settings &s = AppSettings();
    const QString file = QDir(sessionState().appDir).filePath(QLatin1String(WallpaperFileName));
    FileError error;
    QString said;
    switch (ClearOwnWallpaper(*desktop, file, s, &error, &said)) {
    case ClearOutcome::Restored:
        ctx.out << "restored " << s.actions.previousWallpaper << Qt::endl;
        if (!desktop->lastResult().isEmpty())
            ctx.out << said << Qt::endl;
        return Ok;
    case ClearOutcome::NotShown:
        // Only a desktop whose current wallpaper can be read lets the command say that another one
        // is shown; otherwise the text from ClearOwnWallpaper is printed.
        ctx.out << (desktop->canRead()
                        ? QStringLiteral("the desktop shows another wallpaper; nothing changed")
                        : said)
                << Qt::endl;
        return Ok;
    case ClearOutcome::NothingToPutBack:
        ctx.out << said << Qt::endl;
        return Ok;
    // Leaves the switch for the error line below, the one way here to a Failed status after
    // prepare has succeeded.
    case ClearOutcome::Failed:
        break;
    }
    ctx.err << "tellaro-cli: " << error.text() << Qt::endl;
    return Failed;
}

} // namespace

int RunWallpaper(Context &ctx)
{
    // value(0) gives an empty string when there are no arguments, which matches neither word and
    // ends in the usage line.
    const QString sub = ctx.args.value(0);
    if (sub == QLatin1String("make"))
        return make(ctx);
    if (sub == QLatin1String("clear"))
        return clear(ctx);
    return Usage(ctx, QLatin1String(UsageText));
}

} // namespace tellaro::cli
