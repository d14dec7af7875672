#pragma once

#include <QString>
#include <QStringList>
#include "core/platform/colour.h"
#include "core/platform/fileerror.h"

#include <array>

namespace tellaro {

// System colour references used as defaults.
inline constexpr Colour SystemWindowTextColour = SystemColour(8);     // -2147483640
inline constexpr Colour SystemHighlightTextColour = SystemColour(14); // -2147483634

namespace detail {
template <std::size_t N> constexpr std::array<Colour, N> filledColours(Colour c)
{
    std::array<Colour, N> a{};
    for (Colour &x : a)
        x = c;
    return a;
}
} // namespace detail

// The user's preferences: one field per stored value, named like its key and in
// load order. Flags are bool; small numbers are 16-bit and colours, rectangles
// (twips) and the action numbers 32-bit, as stored; font sizes and margins are
// reals. A default-constructed record holds the fixed defaults; the defaults that
// depend on the screen, the directories or today are filled in by LoadSettings.
struct Settings
{
    // --- "Display"
    qint16 TranspLevel = 0;
    QString TranspWind = QStringLiteral("Cal");
    QString WdayFontName = QStringLiteral("Arial");
    QString CdayFontName = QStringLiteral("Arial");
    QString CalNFontName = QStringLiteral("Arial");
    QString EditFontName = QStringLiteral("Arial");
    QString MonthFontName = QStringLiteral("Arial");
    Colour WdayFontCol = 0;
    Colour CdayFontCol = 0;
    Colour CalNFontCol = 0;
    Colour EditFontCol = 0;
    Colour MonthFontCol = 0;
    qint16 WdayAlign = 0;
    Colour CdayHilitCol = SystemHighlightTextColour;
    Colour TodayFontCol = SystemWindowTextColour;
    Colour CalBKCol = 0xFFFFFF;
    Colour CdayBKCol = 0xFFFFFF;
    Colour TodayBKCol = 0xFFFFFF;
    double CalNFontSize = 12;
    double EditFontSize = 12;
    double CdayFontSize = 12;
    double MonthFontSize = 10;
    double WdayFontSize = 20;
    bool CdayFontBold = true;
    bool WdayFontBold = true;
    bool CalNFontBold = false;
    bool EditFontBold = false;
    bool MonthFontBold = false;
    bool CalNFontItal = false;
    bool CdayFontItal = false;
    bool WdayFontItal = false;
    bool EditFontItal = false;
    bool MonthFontItal = false;
    bool ShowIcon = true;
    bool DispNote = true;
    bool NSOnTop = true;
    bool cDrwBox = true;
    bool cDrw3DL = true;
    bool DoWordWrap = true;
    qint16 SchedInt = 60;
    qint16 DatePickFormat = 0;
    qint16 WeekStartDay = 0;
    QString CalendarTitle = QStringLiteral("Tellaro"); // per calendar

    // --- "Custom Colors": keys cColor_0 .. cColor_15
    std::array<Colour, 16> cColor = detail::filledColours<16>(0xFFFFFF);

    // --- "Actions"
    qint32 dcAction = 0;
    qint32 dropAction = 0;
    bool confP = true; // stored 1/0, like the other flags of this section
    bool confD = true;
    bool confPR = true;
    bool autoN = false;
    bool autoS = false;
    bool autoA = false;
    bool purge = false;
    qint32 purgeN = 1;
    qint32 purgeI = 1;
    qint32 purgeW = 1;
    qint32 MakeWallPaper = 0;
    qint32 wpRes = 0;
    qint32 LoadAtStartup = 0;
    bool doDragDrop = false; // stored -1/0
    QString ddTextExt = QStringLiteral("txt,asc,log,dic,wp");
    QString ddWarnSize = QStringLiteral("100");
    bool ddParaNote = false;
    bool ddParseDates = false;
    bool ddURLLinks = false;
    bool ddSizeWarn = false;
    QString oldPaper = QStringLiteral("(None)");
    QString oldPaperDark = QStringLiteral("(None)"); // the dark-style twin, where a desktop keeps one
    QString wpCommand; // the user's own wallpaper command, %f for the picture
    qint32 UndoSteps = 100; // the undo history keeps at most this many steps
    qint32 UndoMB = 200;    // and at most this many megabytes

    // --- "Sound"
    bool ISounds = false;
    bool LoopAlarm = false;
    qint16 AudFmt = 0;
    qint16 AlarmSnd = 6;
    QString AlrmFile;
    QString AlarmPath; // default AppDir
    QString AlrmSnd = QStringLiteral("F");
    QString AudPlay = QStringLiteral("F");
    bool AlarmNotify = true; // also tell the desktop's notification service
    qint16 SnoozeMin = 5;    // the alarm window's snooze time: 5, 10 or 15 minutes

    // --- "Interface"
    bool useTips = true; // stored "True"/"False"
    qint16 TipNum = 1;
    bool UseStatusBar = true;
    bool UseWeekBar = true;
    qint16 mWState = 0;
    bool isMini = false;
    qint32 CalPosX = 0, CalPosY = 0, CalPosW = 0, CalPosH = 0;
    qint32 DinkPosX = 0, DinkPosY = 0, DinkPosW = 0, DinkPosH = 0;
    qint32 NotPosX = 0, NotPosY = 0, NotPosW = 0, NotPosH = 0;
    qint32 ScdPosX = 0, ScdPosY = 0, ScdPosW = 0, ScdPosH = 0;
    qint32 AudPosX = 0, AudPosY = 0;
    qint32 FindPosX = 0, FindPosY = 0;
    bool DoTBar = true;  // stored 1/0
    bool TBarFS = false; // stored 1/0
    qint16 OpenSchedHour = 0;

    // --- "Printer"
    QString pDeviceName = QString(32, QLatin1Char(' ')); // always exactly 32 characters
    bool pDateStamp = false;
    qint16 pOrientation = 2;
    qint16 pColorMode = 2;
    qint16 pCopies = 1;
    qint16 pDuplex = 1;
    qint16 pPrintQuality = -3;
    qint16 xPrintScale = 100;
    double pMarginL = 0.25;
    double pMarginR = 0.25;
    double pMarginT = 0.25;
    double pMarginB = 0.25;
    bool pmBlank = false;
    qint16 pmXStatL = 0;
    bool pmISched = false;
    bool pmIAudio = false;

    // --- "Dialogs"
    QString DelSel;
    QString DW;
    QString DN = QStringLiteral("10");
    QString DI = QStringLiteral("10");
    QString DV = QStringLiteral("1");
    qint16 DupeDOW = 1;

    // --- "Search"
    qint16 SearchWhat = 0;
    qint16 SearchOpt2 = 0;
    qint16 SearchOpt3 = 0;
    qint16 SearchOpt4 = 0;
    qint16 FindFilt_op = 0;
    bool FindFilt_on = false; // stored "True"/"False"
    QString FindString = QStringLiteral("Search Word(s)");
    QString fndDate; // default today's date as short date text
    QString interval = QStringLiteral("1");
    QString increment = QStringLiteral("0");

    // --- "Status Labels": keys StatLab0 .. StatLab4 and so on
    std::array<QString, 5> StatLab = {QStringLiteral("Standard"), QStringLiteral("Important"),
                                      QStringLiteral("Priority"), QStringLiteral("Unimportant"),
                                      QStringLiteral("Grayed")};
    std::array<Colour, 5> StatCol = {0, 16711680, 255, 8421504, 12632256};
    std::array<QString, 5> StatFont = {QStringLiteral("Arial"), QStringLiteral("Arial"),
                                       QStringLiteral("Arial"), QStringLiteral("Arial"),
                                       QStringLiteral("Arial")};
    std::array<Colour, 5> StatbkCol = detail::filledColours<5>(0xFFFFFF); // default CalBKCol
    std::array<qint16, 5> StatSize = {12, 14, 16, 8, 12};
    std::array<bool, 5> StatBold = {};
    std::array<bool, 5> StatItalic = {};
    std::array<bool, 5> StatUnderline = {};

    // --- "Import Export" (htmExpDir to AutoUpload are per calendar)
    qint16 htmXStatL = 0;
    bool htmISched = false; // stored 1/0
    bool htmIAudio = false;
    bool htmIHoliday = false;
    bool htmIJavascript = false;
    qint16 htmNoteChars = 150;
    QString htmExpDir; // default DefaultWebCalendarDirectory()
    QString tldExpDir; // default DefaultExportDirectory()
    QString txtExpDir; // default DataDir
    QString htmDocTitle = QStringLiteral("Tellaro's");
    QString htmFileName = QStringLiteral("TL");
    QString txtFileName = QStringLiteral("TL");
    QString tldTitle = QStringLiteral("TLExport");
    QString INSftpAddr = QStringLiteral("ftp.example.com");
    QString INSftpDir;
    QString INSUser;
    QString INSPass; // the plain password; stored only protected
    QString INSProxy;
    QString INSPassive = QStringLiteral("0");
    QString AutoUpload = QStringLiteral("False");
    QString INSTrustedCerts; // PEM file trusted for the upload server's TLS (not per calendar)
    bool INSAllowPlain = false; // upload to a server without TLS, password readable (not per calendar)
    qint16 SyncEvery = 15;        // minutes between CalDAV passes; 0: only by hand
    qint16 SyncMonthsBack = 12;   // months before today a pass covers
    qint16 SyncMonthsAhead = 24;  // months after today a pass covers

    // --- "Holidays"
    qint16 HolidayDisp = 0;
    bool HolidayShowTitle = false;
    bool HolidayUL = false;
    Colour HolTitlColor = 0;
    bool HolidayShowBorder = false;
    bool HolidayChangeBack = false;
    Colour HolBordColor = 0xFFFFFF;
    Colour HolBackColor = 0xFFFFFF;

    // --- "Calendars"
    QString ActiveCalendar;
};

// The process-wide record the program works on.
Settings &AppSettings();

// The default window rectangles (twips) for a screen of the given size in twips.
struct DefaultRects
{
    qint32 CalX = 0, CalY = 0, CalW = 0, CalH = 0;
    qint32 NotX = 0, NotY = 0, NotW = 0, NotH = 0;
    qint32 ScdX = 0, ScdY = 0, ScdW = 0, ScdH = 0;
    qint32 AudX = 0, AudY = 0;
    qint32 FindX = 0, FindY = 0;
};
DefaultRects ComputeDefaultRects(qint32 screenWidthTwips, qint32 screenHeightTwips);

// What the settings load needs to know about its surroundings. Core code cannot
// ask the screen or the palette, so the caller passes them (15 twips = 1 pixel).
struct SettingsEnvironment
{
    qint32 screenWidthTwips = 1920 * 15;
    qint32 screenHeightTwips = 1080 * 15;
    Colour systemWindowColour = 0xFFFFFF; // the current window colour as a plain colour
};

// Which load this is: only the start-up load takes ActiveCalendar into
// sessionState().activeCalendarName; a load inside the reload loop leaves it alone.
enum class SettingsLoad { StartUp, Reload };

// Reads every value into AppSettings() in load order, using sessionState().appDir,
// sessionState().dataDir and sessionState().resetWindowPositions. Missing, unreadable or
// overlong values give their defaults; a number too large for its field leaves
// the field unchanged. Returns false with *error set when the settings file
// could not be read (every value then holds its default); never throws.
bool LoadSettings(const SettingsEnvironment &env, SettingsLoad kind, FileError *error = nullptr);

// Writes every value from AppSettings(). The per-calendar values are written
// only while the default calendar is active; ActiveCalendar is written as
// sessionState().pendingCalendar when not empty, else sessionState().activeCalendarName; the FTP
// password only in protected form. Goes on past a value that cannot be written
// and returns false with *error describing the first failure.
bool SaveSettings(FileError *error = nullptr);

// Hands UndoSteps and UndoMB to the undo history (LoadSettings does this;
// a value of 0 or less keeps the default).
void ApplyUndoBounds(const Settings &s);

// The section names, in load order.
QStringList SettingsSections();
// The keys of a section, in load order (empty for an unknown section).
QStringList SettingsKeys(const QString &section);

// The value of one field as text: flags as "-1"/"0" (or "1"/"0", "True"/"False"
// as stored), numbers in decimal, texts as they are (the plain password for
// INSPass). False (and *error) for an unknown section or key.
bool SettingText(const Settings &s, const QString &section, const QString &key, QString *value,
                 FileError *error = nullptr);

// Sets one field from text as a preference dialog would: numbers must be a whole
// valid number that fits the field, flags a number or True/False. On any error
// the field is left unchanged and false is returned with *error set.
bool SetSettingText(Settings &s, const QString &section, const QString &key, const QString &value,
                    FileError *error = nullptr);

// Writes one key from s, encoded exactly as SaveSettings would encode it,
// whatever calendar is active. False with *error on an unknown key or when the
// value could not be written.
bool SaveOneSetting(const Settings &s, const QString &section, const QString &key,
                    FileError *error = nullptr);

} // namespace tellaro
