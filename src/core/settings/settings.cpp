/*
 * Holds the program's settings in memory and moves them to and from the user's settings store. One
 * table ties each stored key to a field, a text form and a default; loading, saving, listing and
 * single-value access all build that table over a record and walk it. Text from the store is read
 * leniently, while values set by name are checked strictly and refused with a reason. Loading
 * takes directories and the window reset from the session state, so those must be set beforehand.
 * Saving also depends on the session's active calendar, which decides whether per-calendar values
 * are written.
 */
#include "core/settings/settings.h"
#include "core/store/changejournal.h"

#include "core/platform/filemodes.h"

#include "core/settings/sessionstate.h"
#include "core/platform/clock.h"
#include "core/platform/exportdirectory.h"
#include "core/settings/settingsstore_p.h"
#include "core/settings/storedpassword.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QLoggingCategory>
#include <QSettings>

#include <algorithm>
#include <cmath>
#include <functional>
#include <limits>
#include <variant>

Q_LOGGING_CATEGORY(lcSettings, "tellaro.settings")

namespace tellaro {

namespace {

// How a value is stored and what field it lands in.
enum class Kind {
    Int16,    // whole number, 16-bit field
    Int32,    // whole number or colour, 32-bit field
    Flag,     // "-1"/"0"
    Flag10,   // "1"/"0"
    FontSize, // real, read back as a whole number
    Real,     // real, kept as read
    Text,
    TrueFalse,     // "True"/"False", on only for exactly "True"
    TrueFalseTrim, // the same, compared after trimming
    DeviceName,    // text held in exactly 32 characters
    Password,      // plain in memory, protected when stored
};

using FieldPtr = std::variant<qint16 *, qint32 *, bool *, double *, QString *>;

// One row of the table. The field pointer leads into a particular Settings record, so a table must
// not outlive the record it was built over.
struct Entry
{
    QString section;
    QString key;
    // Must agree with the pointer type in field, because std::get throws on a mismatch: Int16
    // needs qint16, Int32 qint32, the flag and True/False kinds bool, FontSize and Real double,
    // and the others QString.
    Kind kind;
    FieldPtr field;
    // A function and not a text, so a default can depend on a field read earlier or on today's
    // date.
    std::function<QString()> defaultText;
    // SaveSettings skips such a row unless the default calendar is active.
    bool perCalendar = false;
    // On a window reset loadInto gives these rows their defaults without looking at the store.
    bool windowRect = false; // CalPosX to FindPosY
    bool anyLength = false;  // a path the desktop gave us: kept whole, however long
};

// Returns 0 to 15, or -1 for a character that is no hex digit; callers use the -1 to stop or
// reject.
int hexDigit(QChar c)
{
    const char16_t u = c.unicode();
    if (u >= '0' && u <= '9')
        return u - '0';
    if (u >= 'a' && u <= 'f')
        return u - 'a' + 10;
    if (u >= 'A' && u <= 'F')
        return u - 'A' + 10;
    return -1;
}

// "&H" + hex digits with an optional trailing "&", the whole text.
bool isWholeHexText(const QString &t)
{
    // The shortest valid text has 3 characters, such as "&H0".
    if (t.size() < 3 || !t.startsWith(QLatin1String("&H"), Qt::CaseInsensitive))
        return false;
    const qsizetype end = t.endsWith(QLatin1Char('&')) ? t.size() - 1 : t.size();
    // Rejects "&H&", which is long enough but has no digit between prefix and ending.
    if (end <= 2)
        return false;
    for (qsizetype i = 2; i < end; ++i) {
        if (hexDigit(t.at(i)) < 0)
            return false;
    }
    return true;
}

// Cuts or pads with blanks to 32 characters, so an empty name becomes 32 blanks. Reading, setting
// and writing all go through here, which keeps the length fixed whatever the source.
QString fitDeviceName(const QString &name)
{
    return name.left(32).leftJustified(32, QLatin1Char(' '));
}

// An empty name counts as the default calendar too, as on a first run, when no active calendar has
// been stored.
bool isDefaultCalendar(const QString &name)
{
    return name.isEmpty() || name.compare(QLatin1String("default"), Qt::CaseInsensitive) == 0;
}

// What the defaults that are not fixed come from. Without it (a plain record,
// or a table used only to read and write fields) they are neutral: no window
// rectangles, no directories, no date, a white window colour.
struct Surroundings
{
    QString appDir;
    QString dataDir;
    SettingsEnvironment env;
};

// The table of every stored value, in load order, bound to the fields of one
// record: the one place that names each key, its field, its text form and its
// default. Defaults that depend on earlier values are evaluated when read.
QList<Entry> buildTable(Settings &s, const Surroundings *around)
{
    QList<Entry> t;
    QString section;
    // Wraps a text that is already known as a default function; the text is copied into it, so
    // temporaries may be passed.
    const auto fixed = [](const QString &text) { return [text] { return text; }; };
    // section is captured by reference, so a row belongs to the section assigned last before the
    // call. Moving a row across such an assignment changes where its value is stored.
    const auto add = [&](const QString &key, Kind kind, FieldPtr field,
                         std::function<QString()> def) {
        t.append(Entry{section, key, kind, field, std::move(def)});
    };
    const auto addS = [&](const char *key, Kind kind, FieldPtr field, const char *def) {
        add(QLatin1String(key), kind, field, fixed(QLatin1String(def)));
    };
    const SettingsEnvironment env = around ? around->env : SettingsEnvironment();
    const QString windowColour = QString::number(env.systemWindowColour);
    // Without surroundings no rectangles are computed; the defaults then come from a plain
    // DefaultRects.
    const DefaultRects r =
        around ? ComputeDefaultRects(env.screenWidthTwips, env.screenHeightTwips) : DefaultRects();
    const QString appDir = around ? around->appDir : QString();
    const QString dataDir = around ? around->dataDir : QString();

    section = QStringLiteral("Display");
    addS("TranspLevel", Kind::Int16, &s.display.transparencyPercent, "0");
    addS("TranspWind", Kind::Text, &s.display.transparentWindows, "Cal");
    addS("WdayFontName", Kind::Text, &s.display.weekdayFont.name, "Arial");
    addS("CdayFontName", Kind::Text, &s.display.dayNumberFont.name, "Arial");
    addS("CalNFontName", Kind::Text, &s.display.gridNoteFont.name, "Arial");
    addS("EditFontName", Kind::Text, &s.display.editorFont.name, "Arial");
    addS("MonthFontName", Kind::Text, &s.display.monthTitleFont.name, "Arial");
    addS("WdayFontCol", Kind::Int32, &s.display.weekdayFont.colour, "&H0");
    addS("CdayFontCol", Kind::Int32, &s.display.dayNumberFont.colour, "&H0");
    addS("CalNFontCol", Kind::Int32, &s.display.gridNoteFont.colour, "&H0");
    addS("EditFontCol", Kind::Int32, &s.display.editorFont.colour, "&H0");
    addS("MonthFontCol", Kind::Int32, &s.display.monthTitleFont.colour, "&H0");
    addS("WdayAlign", Kind::Int16, &s.display.weekdayAlignment, "0");
    add(QStringLiteral("CdayHilitCol"), Kind::Int32, &s.display.selectedDayText,
        fixed(QString::number(SystemHighlightTextColour)));
    add(QStringLiteral("TodayFontCol"), Kind::Int32, &s.display.todayText,
        fixed(QString::number(SystemWindowTextColour)));
    add(QStringLiteral("CalBKCol"), Kind::Int32, &s.display.gridBackground, fixed(windowColour));
    add(QStringLiteral("CdayBKCol"), Kind::Int32, &s.display.selectedDayBackground,
        fixed(windowColour));
    add(QStringLiteral("TodayBKCol"), Kind::Int32, &s.display.todayBackground, fixed(windowColour));
    addS("CalNFontSize", Kind::FontSize, &s.display.gridNoteFont.size, "12");
    addS("EditFontSize", Kind::FontSize, &s.display.editorFont.size, "12");
    addS("CdayFontSize", Kind::FontSize, &s.display.dayNumberFont.size, "12");
    addS("MonthFontSize", Kind::FontSize, &s.display.monthTitleFont.size, "10");
    addS("WdayFontSize", Kind::FontSize, &s.display.weekdayFont.size, "20");
    addS("CdayFontBold", Kind::Flag, &s.display.dayNumberFont.bold, "-1");
    addS("WdayFontBold", Kind::Flag, &s.display.weekdayFont.bold, "-1");
    addS("CalNFontBold", Kind::Flag, &s.display.gridNoteFont.bold, "0");
    addS("EditFontBold", Kind::Flag, &s.display.editorFont.bold, "0");
    addS("MonthFontBold", Kind::Flag, &s.display.monthTitleFont.bold, "0");
    addS("CalNFontItal", Kind::Flag, &s.display.gridNoteFont.italic, "0");
    addS("CdayFontItal", Kind::Flag, &s.display.dayNumberFont.italic, "0");
    addS("WdayFontItal", Kind::Flag, &s.display.weekdayFont.italic, "0");
    addS("EditFontItal", Kind::Flag, &s.display.editorFont.italic, "0");
    addS("MonthFontItal", Kind::Flag, &s.display.monthTitleFont.italic, "0");
    addS("ShowIcon", Kind::Flag, &s.display.indicatorIcons, "-1");
    addS("DispNote", Kind::Flag, &s.display.showGridNotes, "-1");
    addS("NSOnTop", Kind::Flag, &s.display.windowsOnTop, "-1");
    addS("cDrwBox", Kind::Flag, &s.display.boxDayNumbers, "-1");
    addS("cDrw3DL", Kind::Flag, &s.display.raisedGridLines, "-1");
    addS("DoWordWrap", Kind::Flag, &s.display.wrapGridNotes, "-1");
    addS("SchedInt", Kind::Int16, &s.display.scheduleInterval, "60");
    addS("DatePickFormat", Kind::Int16, &s.display.dateHeaderFormat, "0");
    addS("WeekStartDay", Kind::Int16, &s.display.weekStartDay, "0");
    addS("CalendarTitle", Kind::Text, &s.display.calendarTitle, "Tellaro");
    // Marks the row just added, so this must stay directly below the title's line. The same holds
    // for the anyLength marks further down.
    t.last().perCalendar = true;

    section = QStringLiteral("Custom Colors");
    // Makes the keys cColor_0 to cColor_15, each starting at &HFFFFFF, which reads as 16777215.
    for (int i = 0; i < 16; ++i)
        add(QStringLiteral("cColor_%1").arg(i), Kind::Int32, &s.customColours[size_t(i)],
            fixed(QStringLiteral("&HFFFFFF")));

    section = QStringLiteral("Actions");
    addS("dcAction", Kind::Int32, &s.actions.doubleClickOpens, "0");
    addS("dropAction", Kind::Int32, &s.actions.existingDataChoice, "0");
    addS("confP", Kind::Flag10, &s.actions.confirmPaste, "1");
    addS("confD", Kind::Flag10, &s.actions.confirmDelete, "1");
    addS("confPR", Kind::Flag10, &s.actions.confirmPrint, "1");
    addS("autoN", Kind::Flag10, &s.actions.openNotesAtStart, "0");
    addS("autoS", Kind::Flag10, &s.actions.openScheduleAtStart, "0");
    addS("autoA", Kind::Flag10, &s.actions.openAudioAtStart, "0");
    addS("purge", Kind::Flag10, &s.actions.purgeOldData, "0");
    addS("purgeN", Kind::Int32, &s.actions.purgeAge, "1");
    addS("purgeI", Kind::Int32, &s.actions.purgeAgeUnit, "1");
    addS("purgeW", Kind::Int32, &s.actions.purgeWhen, "1");
    addS("MakeWallPaper", Kind::Int32, &s.actions.wallpaperMode, "0");
    addS("wpRes", Kind::Int32, &s.actions.wallpaperSizeIndex, "0");
    addS("LoadAtStartup", Kind::Int32, &s.actions.startWithDesktop, "0");
    addS("doDragDrop", Kind::Flag, &s.actions.acceptDrops, "0");
    addS("ddTextExt", Kind::Text, &s.actions.dropTextExtensions, "txt,asc,log,dic,wp");
    addS("ddWarnSize", Kind::Text, &s.actions.dropWarnSizeK, "100");
    addS("ddParaNote", Kind::Flag, &s.actions.dropNotePerParagraph, "0");
    addS("ddParseDates", Kind::Flag, &s.actions.dropParseDates, "0");
    addS("ddURLLinks", Kind::Flag, &s.actions.dropUrlLinks, "0");
    addS("ddSizeWarn", Kind::Flag, &s.actions.dropSizeWarning, "0");
    addS("oldPaper", Kind::Text, &s.actions.previousWallpaper, "(None)");
    // Lets loadInto read without the length limit; otherwise a path of 255 characters or more
    // would be replaced by "(None)".
    t.last().anyLength = true;
    addS("oldPaperDark", Kind::Text, &s.actions.previousDarkWallpaper, "(None)");
    t.last().anyLength = true;
    addS("wpCommand", Kind::Text, &s.actions.wallpaperCommand, "");
    addS("UndoSteps", Kind::Int32, &s.actions.undoSteps, "100");
    addS("UndoMB", Kind::Int32, &s.actions.undoMegabytes, "200");

    section = QStringLiteral("Sound");
    addS("ISounds", Kind::Flag, &s.sound.interfaceSounds, "0");
    addS("LoopAlarm", Kind::Flag, &s.sound.loopAlarm, "0");
    addS("AudFmt", Kind::Int16, &s.sound.recordingQuality, "0");
    addS("AlarmSnd", Kind::Int16, &s.sound.alarmSoundNumber, "6");
    addS("AlrmFile", Kind::Text, &s.sound.alarmWaveFile, "");
    add(QStringLiteral("AlarmPath"), Kind::Text, &s.sound.alarmWaveDir, fixed(appDir));
    addS("AlrmSnd", Kind::Text, &s.sound.alarmsPlaySound, "F");
    addS("AudPlay", Kind::Text, &s.sound.autoplayAudioNotes, "F");
    // A desktop notification beside the alarm window (on unless turned off).
    addS("AlarmNotify", Kind::Flag, &s.sound.desktopNotification, "1");
    // The alarm window's last snooze choice in minutes.
    addS("SnoozeMin", Kind::Int16, &s.sound.snoozeMinutes, "5");

    section = QStringLiteral("Interface");
    addS("useTips", Kind::TrueFalse, &s.interface.showTips, "True");
    addS("TipNum", Kind::Int16, &s.interface.lastTip, "1");
    addS("UseStatusBar", Kind::Flag, &s.interface.showStatusBar, "-1");
    addS("UseWeekBar", Kind::Flag, &s.interface.showWeekdayBar, "-1");
    addS("mWState", Kind::Int16, &s.interface.windowState, "0");
    addS("isMini", Kind::Flag, &s.interface.closedMini, "0");
    // Adds a window position or size and marks it for the window reset. Using addS for such a
    // value would leave it out of that reset.
    const auto rect = [&](const char *key, qint32 *field, qint32 def) {
        add(QLatin1String(key), Kind::Int32, field, fixed(QString::number(def)));
        t.last().windowRect = true;
    };
    rect("CalPosX", &s.interface.calendarRect.x, r.CalX);
    rect("CalPosY", &s.interface.calendarRect.y, r.CalY);
    rect("CalPosW", &s.interface.calendarRect.width, r.CalW);
    rect("CalPosH", &s.interface.calendarRect.height, r.CalH);
    // The mini window starts at the calendar's corner with a third of its size: a calendar 11520
    // wide gives 3840.
    rect("DinkPosX", &s.interface.miniRect.x, r.CalX);
    rect("DinkPosY", &s.interface.miniRect.y, r.CalY);
    rect("DinkPosW", &s.interface.miniRect.width, qint32(std::nearbyint(r.CalW / 3.0)));
    rect("DinkPosH", &s.interface.miniRect.height, qint32(std::nearbyint(r.CalH / 3.0)));
    rect("NotPosX", &s.interface.notesRect.x, r.NotX);
    rect("NotPosY", &s.interface.notesRect.y, r.NotY);
    rect("NotPosW", &s.interface.notesRect.width, r.NotW);
    rect("NotPosH", &s.interface.notesRect.height, r.NotH);
    rect("ScdPosX", &s.interface.scheduleRect.x, r.ScdX);
    rect("ScdPosY", &s.interface.scheduleRect.y, r.ScdY);
    rect("ScdPosW", &s.interface.scheduleRect.width, r.ScdW);
    rect("ScdPosH", &s.interface.scheduleRect.height, r.ScdH);
    rect("AudPosX", &s.interface.audioPosition.x, r.AudX);
    rect("AudPosY", &s.interface.audioPosition.y, r.AudY);
    rect("FindPosX", &s.interface.findPosition.x, r.FindX);
    rect("FindPosY", &s.interface.findPosition.y, r.FindY);
    addS("DoTBar", Kind::Flag10, &s.interface.hideInTray, "1");
    addS("TBarFS", Kind::Flag10, &s.interface.trayOpensMaximised, "0");
    addS("OpenSchedHour", Kind::Int16, &s.interface.scheduleOpenHour, "0");

    section = QStringLiteral("Printer");
    addS("pDeviceName", Kind::DeviceName, &s.printer.deviceName, "");
    addS("pDateStamp", Kind::Flag, &s.printer.dateStamp, "0");
    addS("pOrientation", Kind::Int16, &s.printer.orientation, "2");
    addS("pColorMode", Kind::Int16, &s.printer.colourMode, "2");
    addS("pCopies", Kind::Int16, &s.printer.copies, "1");
    addS("pDuplex", Kind::Int16, &s.printer.duplex, "1");
    addS("pPrintQuality", Kind::Int16, &s.printer.quality, "-3");
    addS("xPrintScale", Kind::Int16, &s.printer.scalePercent, "100");
    // The number reader accepts a point with no digit before it, so ".25" is 0.25.
    addS("pMarginL", Kind::Real, &s.printer.marginLeft, ".25");
    addS("pMarginR", Kind::Real, &s.printer.marginRight, ".25");
    addS("pMarginT", Kind::Real, &s.printer.marginTop, ".25");
    addS("pMarginB", Kind::Real, &s.printer.marginBottom, ".25");
    addS("pmBlank", Kind::Flag, &s.printer.rangeBlankPages, "0");
    addS("pmXStatL", Kind::Int16, &s.printer.rangeExcludedLabel, "0");
    addS("pmISched", Kind::Flag, &s.printer.rangeSchedules, "0");
    addS("pmIAudio", Kind::Flag, &s.printer.rangeAudio, "0");

    section = QStringLiteral("Dialogs");
    addS("DelSel", Kind::Text, &s.dialogs.rangeDeleteKinds, "");
    addS("DW", Kind::Text, &s.dialogs.duplicateKinds, "");
    addS("DN", Kind::Text, &s.dialogs.duplicateCount, "10");
    addS("DI", Kind::Text, &s.dialogs.duplicateInterval, "10");
    addS("DV", Kind::Text, &s.dialogs.duplicateUnit, "1");
    addS("DupeDOW", Kind::Int16, &s.dialogs.duplicateByWeekday, "1");

    section = QStringLiteral("Search");
    addS("SearchWhat", Kind::Int16, &s.search.searchIn, "0");
    addS("SearchOpt2", Kind::Int16, &s.search.matchCase, "0");
    addS("SearchOpt3", Kind::Int16, &s.search.unusedOption3, "0");
    addS("SearchOpt4", Kind::Int16, &s.search.currentMonthOnly, "0");
    addS("FindFilt_op", Kind::Int16, &s.search.labelFilter, "0");
    addS("FindFilt_on", Kind::TrueFalseTrim, &s.search.labelFilterOn, "False");
    addS("FindString", Kind::Text, &s.search.lastText, "Search Word(s)");
    // The date is worked out when the default is read, not when the table is built. The function
    // keeps the around pointer, so the surroundings must live as long as the table is used.
    add(QStringLiteral("fndDate"), Kind::Text, &s.search.dateFinderStart, [around] {
        return around ? QLocale().toString(Clock::instance()->today(), QLocale::ShortFormat)
                      : QString();
    });
    addS("interval", Kind::Text, &s.search.dateFinderInterval, "1");
    addS("increment", Kind::Text, &s.search.dateFinderUnit, "0");

    section = QStringLiteral("Status Labels");
    static const char *const labelNames[5] = {"Standard", "Important", "Priority", "Unimportant",
                                              "Grayed"};
    static const char *const labelColours[5] = {"0", "16711680", "255", "8421504", "12632256"};
    static const char *const labelSizes[5] = {"12", "14", "16", "8", "12"};
    // Each of the five labels gets eight keys ending in its index, such as StatLab0 and StatCol0.
    for (size_t i = 0; i < 5; ++i) {
        const QString n = QString::number(i);
        add(QLatin1String("StatLab") + n, Kind::Text, &s.statusLabels[i].name,
            fixed(QLatin1String(labelNames[i])));
        add(QLatin1String("StatCol") + n, Kind::Int32, &s.statusLabels[i].colour,
            fixed(QLatin1String(labelColours[i])));
        add(QLatin1String("StatFont") + n, Kind::Text, &s.statusLabels[i].fontName,
            fixed(QStringLiteral("Arial")));
        // The default follows the grid background as it is at that moment. CalBKCol stands earlier
        // in the table, so it has been read by then; moving this section above Display would pick
        // up the old colour.
        add(QLatin1String("StatbkCol") + n, Kind::Int32, &s.statusLabels[i].background,
            [&s] { return QString::number(s.display.gridBackground); });
        add(QLatin1String("StatSize") + n, Kind::Int16, &s.statusLabels[i].size,
            fixed(QLatin1String(labelSizes[i])));
        add(QLatin1String("StatBold") + n, Kind::Flag, &s.statusLabels[i].bold,
            fixed(QStringLiteral("0")));
        add(QLatin1String("StatItalic") + n, Kind::Flag, &s.statusLabels[i].italic,
            fixed(QStringLiteral("0")));
        add(QLatin1String("StatUnderline") + n, Kind::Flag, &s.statusLabels[i].underline,
            fixed(QStringLiteral("0")));
    }

    section = QStringLiteral("Import Export");
    addS("htmXStatL", Kind::Int16, &s.exchange.excludedLabel, "0");
    addS("htmISched", Kind::Flag10, &s.exchange.includeSchedules, "0");
    addS("htmIAudio", Kind::Flag10, &s.exchange.includeAudio, "0");
    addS("htmIHoliday", Kind::Flag10, &s.exchange.includeHolidays, "0");
    addS("htmIJavascript", Kind::Flag10, &s.exchange.scriptPopups, "0");
    addS("htmNoteChars", Kind::Int16, &s.exchange.noteCharsPerDay, "150");
    // Remembers where the per-calendar rows begin. Rows added from here down to the marking loop
    // are per calendar, those after the loop are not, so the place of a new row decides how it is
    // saved.
    const qsizetype firstPerCalendar = t.size();
    add(QStringLiteral("htmExpDir"), Kind::Text, &s.exchange.webDir,
        fixed(around ? DefaultWebCalendarDirectory() : QString()));
    // Exports go beside the calendar's data, never into it.
    add(QStringLiteral("tldExpDir"), Kind::Text, &s.exchange.exportFileDir,
        fixed(around ? DefaultExportDirectory() : QString()));
    add(QStringLiteral("txtExpDir"), Kind::Text, &s.exchange.textDir, fixed(dataDir));
    addS("htmDocTitle", Kind::Text, &s.exchange.webTitle, "Tellaro's");
    addS("htmFileName", Kind::Text, &s.exchange.webFileStem, "TL");
    addS("txtFileName", Kind::Text, &s.exchange.textFileName, "TL");
    addS("tldTitle", Kind::Text, &s.exchange.exportFileName, "TLExport");
    addS("INSftpAddr", Kind::Text, &s.exchange.ftpServer, "ftp.example.com");
    addS("INSftpDir", Kind::Text, &s.exchange.ftpDir, "");
    addS("INSUser", Kind::Text, &s.exchange.ftpUser, "");
    addS("INSPass", Kind::Password, &s.exchange.ftpPassword, "");
    addS("INSProxy", Kind::Text, &s.exchange.ftpProxy, "");
    addS("INSPassive", Kind::Text, &s.exchange.ftpPassive, "0");
    addS("AutoUpload", Kind::Text, &s.exchange.autoUpload, "False");
    for (qsizetype i = firstPerCalendar; i < t.size(); ++i)
        t[i].perCalendar = true;
    // Certificates trusted for an upload server's TLS besides the system's (a
    // server with its own certificate); empty: the system's only.
    addS("INSTrustedCerts", Kind::Text, &s.exchange.trustedCertificates, "");
    // 1: a server without TLS gets the login in the clear.
    addS("INSAllowPlain", Kind::Flag10, &s.exchange.allowPlainLogin, "0");
    addS("SyncEvery", Kind::Int16, &s.exchange.syncEveryMinutes, "15");
    addS("SyncMonthsBack", Kind::Int16, &s.exchange.syncMonthsBack, "12");
    addS("SyncMonthsAhead", Kind::Int16, &s.exchange.syncMonthsAhead, "24");

    section = QStringLiteral("Holidays");
    addS("HolidayDisp", Kind::Int16, &s.holidays.display, "0");
    addS("HolidayShowTitle", Kind::Flag, &s.holidays.showTitle, "0");
    addS("HolidayUL", Kind::Flag, &s.holidays.underlineTitle, "0");
    addS("HolTitlColor", Kind::Int32, &s.holidays.titleColour, "0");
    addS("HolidayShowBorder", Kind::Flag, &s.holidays.showBorder, "0");
    addS("HolidayChangeBack", Kind::Flag, &s.holidays.changeBackground, "0");
    // The closing "&" simply ends the hex digits, so this reads as 16777215, the same as &HFFFFFF.
    addS("HolBordColor", Kind::Int32, &s.holidays.borderColour, "&H00FFFFFF&");
    addS("HolBackColor", Kind::Int32, &s.holidays.backgroundColour, "&H00FFFFFF&");

    section = QStringLiteral("Calendars");
    // SaveSettings does not write this field; it stores the calendar name held in the session
    // state instead.
    addS("ActiveCalendar", Kind::Text, &s.calendars.active, "");
    return t;
}

// A value or name the settings do not take: no file is concerned.
FileError settingError(const QString &what)
{
    return FileError::make(FileError::Failed, what, QString());
}

// Names must match exactly, including case. The result points into the table and is null when no
// row fits.
const Entry *findEntry(const QList<Entry> &table, const QString &section, const QString &key)
{
    for (const Entry &e : table) {
        if (e.section == section && e.key == key)
            return &e;
    }
    return nullptr;
}

// Finds a row or explains what is wrong with the name. *entry is null on failure; on success it is
// valid only while the table lives.
bool lookUp(const QList<Entry> &table, const QString &section, const QString &key,
            const Entry **entry, FileError *error)
{
    *entry = findEntry(table, section, key);
    if (*entry)
        return true;
    // Looks for the section alone, so the message can tell a wrong key from a wrong section.
    const bool knownSection = std::any_of(table.begin(), table.end(),
                                          [&](const Entry &e) { return e.section == section; });
    return Fail(error, settingError(knownSection
                                        ? QStringLiteral("unknown key \"%1\" in section \"%2\"")
                                              .arg(key, section)
                                        : QStringLiteral("unknown section \"%1\"").arg(section)));
}

// Applies a value read from the store (or its default) to the field by the
// reading rules. A number too large for the field leaves it unchanged.
void applyRead(const Entry &e, const QString &text)
{
    switch (e.kind) {
    case Kind::Int16:
    case Kind::Flag:
    case Kind::Flag10:
    case Kind::Int32: {
        // Text that holds no number reads as 0, so a flag stored as "True" is off here. Halves
        // round to the even neighbour: "2.5" gives 2 and "3.5" gives 4.
        const double v = std::nearbyint(ParseLeadingNumber(text));
        const bool wide = e.kind == Kind::Int32;
        // Flags share the 16-bit range. "40000" fits an Int32 field but leaves an Int16 field as
        // it was.
        const double lo =
            wide ? std::numeric_limits<qint32>::min() : std::numeric_limits<qint16>::min();
        const double hi =
            wide ? std::numeric_limits<qint32>::max() : std::numeric_limits<qint16>::max();
        // Written as a negated range test, so that a value that is not a number would be refused
        // too. The casts below rely on the value being in range.
        if (!(v >= lo && v <= hi)) {
            qCDebug(lcSettings) << e.section << e.key << "value too large for its field:" << text;
            return;
        }
        if (e.kind == Kind::Int16)
            *std::get<qint16 *>(e.field) = qint16(v);
        else if (e.kind == Kind::Int32)
            *std::get<qint32 *>(e.field) = qint32(v);
        else
            *std::get<bool *>(e.field) = v != 0;
        return;
    }
    case Kind::FontSize:
    case Kind::Real: {
        double v = ParseLeadingNumber(text);
        // Only font sizes are rounded, so a stored "12.5" becomes 12, while a margin of the same
        // text stays 12.5.
        if (e.kind == Kind::FontSize)
            v = std::nearbyint(v);
        // The limit is that of a single-precision number although the field is a double.
        if (!std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
            return;
        *std::get<double *>(e.field) = v;
        return;
    }
    case Kind::Text:
        *std::get<QString *>(e.field) = text;
        return;
    // Any other text, "true" in small letters included, turns the value off.
    case Kind::TrueFalse:
        *std::get<bool *>(e.field) = text == QLatin1String("True");
        return;
    case Kind::TrueFalseTrim:
        *std::get<bool *>(e.field) = text.trimmed() == QLatin1String("True");
        return;
    case Kind::DeviceName:
        *std::get<QString *>(e.field) = fitDeviceName(text);
        return;
    // The stored form is turned back into plain text, so the field never holds the stored form.
    case Kind::Password:
        *std::get<QString *>(e.field) = PasswordFromStored(text);
        return;
    }
}

// The field as text, in the form it is stored (the password in plain).
QString fieldText(const Entry &e)
{
    // The two flag forms differ only in how "on" is written, "-1" or "1"; applyRead takes any
    // number but 0 as on, so either can be read back.
    switch (e.kind) {
    case Kind::Int16:
        return QString::number(*std::get<qint16 *>(e.field));
    case Kind::Int32:
        return QString::number(*std::get<qint32 *>(e.field));
    case Kind::Flag:
        return *std::get<bool *>(e.field) ? QStringLiteral("-1") : QStringLiteral("0");
    case Kind::Flag10:
        return *std::get<bool *>(e.field) ? QStringLiteral("1") : QStringLiteral("0");
    case Kind::FontSize:
    case Kind::Real:
        return FormatSettingReal(*std::get<double *>(e.field));
    case Kind::TrueFalse:
    case Kind::TrueFalseTrim:
        return *std::get<bool *>(e.field) ? QStringLiteral("True") : QStringLiteral("False");
    case Kind::DeviceName:
        return fitDeviceName(*std::get<QString *>(e.field));
    case Kind::Text:
    case Kind::Password:
        return *std::get<QString *>(e.field);
    }
    return QString();
}

// The text SaveSettings stores for the field. False when the value must not be
// written (a password that cannot be protected).
bool storedText(const Entry &e, QString *text, FileError *error)
{
    // The one kind whose stored text differs from fieldText, and the one that can fail. Writing
    // fieldText for it would put the password in the store in plain.
    if (e.kind == Kind::Password)
        return PasswordToStored(*std::get<QString *>(e.field), text, error);
    *text = fieldText(e);
    return true;
}

// The message names the file inside its sentence, so the whole of it is what failed.
FileError storeError(const QSettings &store)
{
    // Callers come here only after the store has reported a failure, so a status that is not a
    // format error is an access error.
    const int code = int(store.status());
    const bool damaged = store.status() == QSettings::FormatError;
    const QString what = damaged ? QStringLiteral("The settings file %1 is damaged.")
                                 : QStringLiteral("The settings file %1 cannot be accessed.");
    return FileError::make(damaged ? FileError::BadFormat : FileError::AccessDenied,
                           QStringLiteral("ERROR #%1 : %2\nPlease exit and try again.")
                               .arg(code)
                               .arg(what.arg(store.fileName())),
                           QString());
}

// The reading pass over one record (see LoadSettings).
bool loadInto(Settings &s, const SettingsEnvironment &env, const QString &appDir,
              const QString &dataDir, bool resetWindowPositions, FileError *error)
{
    SettingsStore store;
    // Declared before the table because the rows' default functions keep a pointer to it.
    const Surroundings around{appDir, dataDir, env};
    const QList<Entry> table = buildTable(s, &around);
    // Table order matters: a default may use a field that an earlier row has just filled.
    for (const Entry &e : table) {
        if (e.windowRect && resetWindowPositions) {
            // The stored position is ignored but not erased; it stays in the store until the next
            // save writes over it.
            applyRead(e, e.defaultText());
            continue;
        }
        // Ordinary texts are limited to fewer than 255 characters and fall back to the default
        // beyond that; -1 lifts the limit.
        applyRead(e, store.read(e.section, e.key, e.defaultText(), e.anyLength ? -1 : 255));
    }
    // Tested after the loop, so the record has been through every row even when an error is
    // reported, and the caller can go on with it.
    if (!store.ok()) {
        const FileError failure = storeError(store.settings());
        qCWarning(lcSettings) << failure.text();
        return Fail(error, failure);
    }
    return true;
}

} // namespace

// Reads as much of the start as forms a number and ignores the rest: "12abc" gives 12, "&HFF"
// gives 255, and "abc" or an empty text gives 0. Leading blanks are not skipped. It never reports
// an error, so callers that must refuse bad text check it first.
double ParseLeadingNumber(const QString &text)
{
    qsizetype i = 0;
    const qsizetype n = text.size();
    if (n >= 2 && text.at(0) == QLatin1Char('&') &&
        (text.at(1) == QLatin1Char('H') || text.at(1) == QLatin1Char('h'))) {
        // Summed in a double, so a long run of digits cannot overflow an integer; the callers'
        // range checks then reject what is too large.
        double v = 0;
        for (i = 2; i < n; ++i) {
            const int d = hexDigit(text.at(i));
            if (d < 0)
                break; // a trailing "&" ends it like any other character
            v = v * 16 + d;
        }
        // A pattern of up to 32 bits reads as the signed value it holds, so
        // &H80000008 is the system colour reference it stands for.
        if (v > double(std::numeric_limits<qint32>::max()) && v <= 4294967295.0)
            v -= 4294967296.0;
        // &H80000008 is 2147483656 before the subtraction and -2147483640 after it, which fits a
        // 32-bit field. &HFFFFFFFF becomes -1, and &HFF stays 255.
        return v;
    }
    // Collects the characters that belong to the number, so that the conversion at the end sees no
    // trailing text.
    QString number;
    if (i < n && (text.at(i) == QLatin1Char('+') || text.at(i) == QLatin1Char('-')))
        number += text.at(i++);
    // Only one point is taken: "1.2.3" stops at the second and gives 1.2.
    bool point = false;
    bool anyDigit = false;
    for (; i < n; ++i) {
        const QChar c = text.at(i);
        if (c >= QLatin1Char('0') && c <= QLatin1Char('9')) {
            number += c;
            anyDigit = true;
        } else if (c == QLatin1Char('.') && !point) {
            number += c;
            point = true;
        } else {
            break;
        }
    }
    // A sign or a point alone is no number.
    if (!anyDigit)
        return 0;
    // The C locale keeps "." as the decimal point whatever the user's locale, so stored values
    // read the same everywhere.
    return QLocale::c().toDouble(number);
}

QString FormatSettingReal(double v)
{
    // Plain decimals only: the reader stops at an exponent's "e".
    QString text = QString::number(v, 'f', 6);
    // The point stops this loop, so the zeros of a whole number stay: 100 goes from "100.000000"
    // to "100." and then to "100", and 0.25 ends as "0.25".
    while (text.endsWith(QLatin1Char('0')))
        text.chop(1);
    if (text.endsWith(QLatin1Char('.')))
        text.chop(1);
    // A tiny negative number such as -0.0000001 rounds to "-0.000000", which the steps above
    // shorten to "-0".
    return text == QLatin1String("-0") ? QStringLiteral("0") : text;
}

// Opens the platform's own per-user store. Each object names the same store, so loading, saving
// and single writes all meet the same values.
SettingsStore::SettingsStore()
    : m_settings(QSettings::NativeFormat, QSettings::UserScope, QStringLiteral("Norvale Software"),
                 QStringLiteral("Tellaro"))
{}

// Returns the default when the key is missing or its text has maxLength characters or more; a
// negative maxLength means no limit. The default is returned as it is, without the "None" step
// applied to stored text.
QString SettingsStore::read(const QString &section, const QString &key, const QString &defaultText,
                           int maxLength)
{
    const QVariant v = m_settings.value(section + QLatin1Char('/') + key);
    if (!v.isValid())
        return defaultText;
    // A hand-edited value with a comma comes back split; take it whole again.
    const QString text = v.typeId() == QMetaType::QStringList
                             ? v.toStringList().join(QLatin1Char(','))
                             : v.toString();
    // The limit itself is already too long: with 255, a text of 254 characters is the longest
    // accepted.
    if (maxLength >= 0 && text.size() >= maxLength)
        return defaultText;
    // The counterpart of write(), which stores an empty text as "None".
    if (text == QLatin1String("None"))
        return QString();
    return text;
}

// Stores an empty text as "None", which keeps a value the user cleared apart from a missing one:
// read() gives an empty text for the first and the default for the second.
bool SettingsStore::write(const QString &section, const QString &key, const QString &text)
{
    m_settings.setValue(section + QLatin1Char('/') + key,
                        text.isEmpty() ? QStringLiteral("None") : text);
    return m_settings.status() == QSettings::NoError;
}

// Writes pending changes out and reads the store again; the result covers earlier write() calls as
// well, since the store keeps its error status.
bool SettingsStore::sync()
{
    m_settings.sync();
    // Created under the umask; later saves keep the mode of the file they replace.
    if (ok() && QFileInfo::exists(m_settings.fileName()))
        QFile::setPermissions(m_settings.fileName(), PrivateFilePermissions());
    return ok();
}

bool SettingsStore::ok() const
{
    return m_settings.status() == QSettings::NoError;
}

// Zeroed first, so no field is ever read unset; then the table's defaults.
Settings::Settings()
    : display()
    , customColours()
    , actions()
    , sound()
    , interface()
    , printer()
    , dialogs()
    , search()
    , statusLabels()
    , exchange()
    , holidays()
    , calendars()
{
    // The table takes the addresses of this record's own fields, so they must all be constructed
    // before this runs. Rows are applied in order here too, because the label backgrounds read the
    // grid background set earlier.
    for (const Entry &e : buildTable(*this, nullptr)) {
        // A default password is plain already: reading it as stored would
        // reset what the password reader remembers about the stored one.
        if (e.kind == Kind::Password)
            *std::get<QString *>(e.field) = e.defaultText();
        else
            applyRead(e, e.defaultText());
    }
}

// Keeps the order of the labels, so a name's place in the list is its label's index.
QStringList Settings::statusLabelNames() const
{
    QStringList names;
    for (const StatusLabelStyle &label : statusLabels)
        names.append(label.name);
    return names;
}

// The shared record that LoadSettings fills and SaveSettings writes. It is built on first use and
// holds the neutral defaults until it is loaded.
Settings &AppSettings()
{
    static Settings settings;
    return settings;
}

// Places the windows in proportion to the screen. For 15360 by 11520 twips the calendar gets X
// 1920, Y 1152, width 11520 and height 8640. The other windows are placed from the calendar's
// rounded values, so the calendar must be worked out first.
DefaultRects ComputeDefaultRects(qint32 screenWidthTwips, qint32 screenHeightTwips)
{
    const double W = screenWidthTwips;
    const double H = screenHeightTwips;
    // Rounds to whole twips, with halves going to the even neighbour.
    const auto r = [](double v) { return qint32(std::nearbyint(v)); };
    DefaultRects d;
    d.CalX = r((W - 0.75 * W) / 2);
    // This leaves a tenth of the screen height above the calendar; with three quarters for the
    // window, the remaining 0.15 lies below it.
    d.CalY = r((H - 0.8 * H) / 2);
    d.CalW = r(0.75 * W);
    d.CalH = r(0.75 * H);
    // Notes start a tenth of the calendar's width in and a sixth of its height down: 1920 + 1152 =
    // 3072 and 1152 + 1440 = 2592 on the example screen.
    d.NotX = r(d.CalX + d.CalW / 10.0);
    d.NotY = r(d.CalY + d.CalH / 6.0);
    d.NotW = r(d.CalW / 2.25);
    d.NotH = r(d.CalH / 2.25);
    // The schedule starts 35 twips right of the notes: 3072 + 5120 + 35 = 8227 on the example
    // screen. The conversion to double comes first, so the sum is not made in 32-bit integers.
    d.ScdX = r(double(d.NotX) + d.NotW + 35);
    d.ScdY = r(d.CalY + d.CalH / 6.0);
    d.ScdW = r(d.CalW / 2.5);
    d.ScdH = r(d.CalH / 2.0);
    // Measured from the calendar's middle and then moved left by a fixed amount: 1920 + 5760 -
    // 2800 = 4880. The search window below is placed the same way.
    d.AudX = r(d.CalX + d.CalW / 2.0 - 2800);
    d.AudY = r(d.CalY + d.CalH / 1.45);
    d.FindX = r(d.CalX + d.CalW / 2.0 - 3187);
    d.FindY = r(d.CalY + d.CalH / 2.0 - 2085);
    return d;
}

// Hands the undo limits to the change journal. A value of 0 or less leaves the journal's own
// default for that limit, and large values are capped, so an odd stored number cannot ask for an
// unbounded journal.
void ApplyUndoBounds(const Settings &s)
{
    JournalBounds b;
    if (s.actions.undoSteps > 0)
        b.steps = qMin(s.actions.undoSteps, 100000);
    if (s.actions.undoMegabytes > 0)
        b.bytes = qint64(qMin(s.actions.undoMegabytes, 1000000)) * 1024 * 1024;
    SetJournalBounds(b);
}

// Fills the shared record from the store. The session's directories and window reset flag are used
// as they stand, so they must be set before the call. A failed read is reported at the end, but
// the undo limits and the active calendar are still set from whatever the record then holds.
bool LoadSettings(const SettingsEnvironment &env, SettingsLoad kind, FileError *error)
{
    SessionState &app = sessionState();
    Settings &s = AppSettings();
    const bool ok = loadInto(s, env, app.appDir, app.dataDir, app.resetWindowPositions, error);
    ApplyUndoBounds(s);
    // Only the first load takes the active calendar from the store; a later load leaves the
    // session's own choice alone.
    if (kind == SettingsLoad::StartUp) {
        app.activeCalendarName = s.calendars.active;
        // A directory given on the command line overrides the stored calendar name, which may
        // belong to another data directory.
        if (app.dataDirFromCommandLine)
            app.activeCalendarName = QStringLiteral("default");
    }
    return ok;
}

// Writes the shared record row by row and then syncs once. A row that cannot be turned into text
// is logged and skipped, so the other settings are still saved; the first failure is the one
// returned.
bool SaveSettings(FileError *error)
{
    const SessionState &app = sessionState();
    Settings &s = AppSettings();
    const bool defaultActive = isDefaultCalendar(app.activeCalendarName);
    SettingsStore store;
    FileError firstError;
    // No surroundings are needed, since saving reads fields and never asks for a default.
    const QList<Entry> table = buildTable(s, nullptr);
    for (const Entry &e : table) {
        // With a named calendar active these values are not written, so the store keeps what the
        // default calendar last saved.
        if (e.perCalendar && !defaultActive)
            continue;
        QString text;
        FileError why;
        // A calendar waiting to be opened wins over the current one, so the next start opens the
        // new choice.
        if (e.section == QLatin1String("Calendars") && e.key == QLatin1String("ActiveCalendar")) {
            text = app.pendingCalendar.isEmpty() ? app.activeCalendarName : app.pendingCalendar;
        } else if (!storedText(e, &text, &why)) {
            qCWarning(lcSettings) << "not saved:" << e.section << e.key << why.text();
            if (firstError.isNull())
                firstError = why;
            // Nothing is written for this row, so the text stored earlier stays in place.
            continue;
        }
        store.write(e.section, e.key, text);
    }
    // sync() stands first in the condition so that it runs even after an earlier failure;
    // otherwise the rows that did succeed might not be written out here. An earlier error is not
    // replaced.
    if (!store.sync() && firstError.isNull())
        firstError = storeError(store.settings());
    if (!firstError.isNull())
        return Fail(error, firstError);
    return true;
}

QStringList SettingsSections()
{
    // The table needs a record to point into; this one is thrown away and its values are not used.
    Settings s;
    QStringList out;
    for (const Entry &e : buildTable(s, nullptr)) {
        // Keeps each name once, in the order the sections first appear in the table.
        if (!out.contains(e.section))
            out.append(e.section);
    }
    return out;
}

// Lists keys in table order; a section name that does not match exactly gives an empty list.
QStringList SettingsKeys(const QString &section)
{
    Settings s;
    QStringList out;
    for (const Entry &e : buildTable(s, nullptr)) {
        if (e.section == section)
            out.append(e.key);
    }
    return out;
}

// Gives a value in its stored text form, except that a password comes back in plain. *value is
// left as it was when the name is unknown.
bool SettingText(const Settings &s, const QString &section, const QString &key, QString *value,
                 FileError *error)
{
    // The table only reads through its pointers here.
    const QList<Entry> table = buildTable(const_cast<Settings &>(s), nullptr);
    const Entry *e = nullptr;
    if (!lookUp(table, section, key, &e, error))
        return false;
    *value = fieldText(*e);
    return true;
}

// Sets one field from text given by name. Unlike loading, it refuses text that does not fit the
// kind, and each check comes before the assignment, so a refused value leaves the field unchanged.
// Nothing reaches the store until it is saved.
bool SetSettingText(Settings &s, const QString &section, const QString &key, const QString &value,
                    FileError *error)
{
    const QList<Entry> table = buildTable(s, nullptr);
    const Entry *e = nullptr;
    if (!lookUp(table, section, key, &e, error))
        return false;
    const auto fail = [&](const QString &why) { return Fail(error, settingError(why)); };
    switch (e->kind) {
    case Kind::Int16:
    case Kind::Int32:
    case Kind::Flag:
    case Kind::Flag10: {
        // Only flags accept the words, in any case; numbers are accepted for them as well and go
        // through the checks below.
        if (e->kind == Kind::Flag || e->kind == Kind::Flag10) {
            if (value.compare(QLatin1String("true"), Qt::CaseInsensitive) == 0) {
                *std::get<bool *>(e->field) = true;
                return true;
            }
            if (value.compare(QLatin1String("false"), Qt::CaseInsensitive) == 0) {
                *std::get<bool *>(e->field) = false;
                return true;
            }
        }
        // Blanks around the number are allowed, but the whole of the rest must be a number: " 42 "
        // is taken and "42x" refused, though loading would read the latter as 42.
        const QString t = value.trimmed();
        bool ok = false;
        qlonglong v = t.toLongLong(&ok);
        // The number reader ignores trailing text, so the whole text is checked first; otherwise
        // "&HFFzz" would pass as 255.
        if (!ok && isWholeHexText(t)) {
            const double d = ParseLeadingNumber(t); // also what the store holds, e.g. "&HFF"
            // Keeps the conversion to a 64-bit integer within range; the field's own limits are
            // tested further down.
            ok = std::fabs(d) < 9.0e18;
            v = ok ? qlonglong(d) : 0;
        }
        if (!ok)
            return fail(
                QStringLiteral("%1 %2 takes a whole number, not \"%3\"").arg(section, key, value));
        const bool wide = e->kind == Kind::Int32;
        const qlonglong lo =
            wide ? std::numeric_limits<qint32>::min() : std::numeric_limits<qint16>::min();
        const qlonglong hi =
            wide ? std::numeric_limits<qint32>::max() : std::numeric_limits<qint16>::max();
        // Flags are held to the 16-bit range too, and any number in it other than 0 switches them
        // on.
        if (v < lo || v > hi)
            return fail(QStringLiteral("%1 %2 takes a number from %3 to %4")
                            .arg(section, key)
                            .arg(lo)
                            .arg(hi));
        if (e->kind == Kind::Int16)
            *std::get<qint16 *>(e->field) = qint16(v);
        else if (e->kind == Kind::Int32)
            *std::get<qint32 *>(e->field) = qint32(v);
        else
            *std::get<bool *>(e->field) = v != 0;
        return true;
    }
    case Kind::FontSize:
    case Kind::Real: {
        bool ok = false;
        // A font size is not rounded here: "12.5" stays 12.5 in memory and in the store, and
        // becomes 12 at the next load.
        const double v = QLocale::c().toDouble(value.trimmed(), &ok);
        if (!ok || !std::isfinite(v) || std::fabs(v) > std::numeric_limits<float>::max())
            return fail(
                QStringLiteral("%1 %2 takes a number, not \"%3\"").arg(section, key, value));
        *std::get<double *>(e->field) = v;
        return true;
    }
    case Kind::TrueFalse:
    case Kind::TrueFalseTrim:
        // The words must match exactly, as loading turns the value on only for "True".
        if (value == QLatin1String("True") || value == QLatin1String("False")) {
            *std::get<bool *>(e->field) = value == QLatin1String("True");
            return true;
        }
        return fail(QStringLiteral("%1 %2 takes True or False").arg(section, key));
    case Kind::DeviceName:
        *std::get<QString *>(e->field) = fitDeviceName(value);
        return true;
    case Kind::Text:
    case Kind::Password:
        *std::get<QString *>(e->field) = value;
        return true;
    }
    // Reached only if the kind is none of those listed; the switch returns for each of them.
    return false;
}

// Writes a single value without touching the others. It does not look at which calendar is active,
// so a per-calendar key is written whenever it is asked for.
bool SaveOneSetting(const Settings &s, const QString &section, const QString &key,
                    FileError *error)
{
    const QList<Entry> table = buildTable(const_cast<Settings &>(s), nullptr);
    const Entry *e = nullptr;
    if (!lookUp(table, section, key, &e, error))
        return false;
    QString text;
    // Done before the store is opened, so a password that cannot be protected leaves the stored
    // one alone.
    if (!storedText(*e, &text, error))
        return false;
    SettingsStore store;
    // The result is not tested here because sync() below reports the same status.
    store.write(section, key, text);
    if (!store.sync())
        return Fail(error, storeError(store.settings()));
    return true;
}

} // namespace tellaro
