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

// One font of the display preferences: its five stored values.
struct FontChoice
{
    QString name;
    Colour colour = 0;
    double size = 0;
    bool bold = false;
    bool italic = false;
};

// A window rectangle or position in twips, as stored.
struct WindowRect
{
    qint32 x = 0, y = 0, width = 0, height = 0;
};
struct WindowPosition
{
    qint32 x = 0, y = 0;
};

// The style of one status label (keys StatLab0, StatCol0, ... StatUnderline4).
struct StatusLabelStyle
{
    QString name;           // StatLab
    Colour colour = 0;      // StatCol
    QString fontName;       // StatFont
    Colour background = 0;  // StatbkCol
    qint16 size = 0;        // StatSize
    bool bold = false;      // StatBold
    bool italic = false;    // StatItalic
    bool underline = false; // StatUnderline
};

// The user's preferences, one member per section of the settings file and one
// field per stored value; the comment names the key the value is stored under
// (keys and their text forms never change: older files must keep reading).
// The defaults live only in the key table of settings.cpp: a default-constructed
// record gets the fixed ones from there; those that depend on the screen, the
// directories or today are filled in by LoadSettings.
struct Settings
{
    Settings();

    struct Display // "Display"
    {
        qint16 transparencyPercent;   // TranspLevel, 0 opaque .. 85
        QString transparentWindows;   // TranspWind: "Cal" the calendar only, "All"
        FontChoice weekdayFont;       // WdayFontName, WdayFontCol, WdayFontSize, ...
        FontChoice dayNumberFont;     // CdayFont...
        FontChoice gridNoteFont;      // CalNFont...
        FontChoice editorFont;        // EditFont...
        FontChoice monthTitleFont;    // MonthFont...
        qint16 weekdayAlignment;      // WdayAlign: 0 left, 1 right, 2 centre
        Colour selectedDayText;       // CdayHilitCol
        Colour todayText;             // TodayFontCol
        Colour gridBackground;        // CalBKCol
        Colour selectedDayBackground; // CdayBKCol
        Colour todayBackground;       // TodayBKCol
        bool indicatorIcons;          // ShowIcon: icons, else letters
        bool showGridNotes;           // DispNote
        bool windowsOnTop;            // NSOnTop
        bool boxDayNumbers;           // cDrwBox
        bool raisedGridLines;         // cDrw3DL
        bool wrapGridNotes;           // DoWordWrap
        qint16 scheduleInterval;      // SchedInt: 60, 30 or 15 minutes
        qint16 dateHeaderFormat;      // DatePickFormat
        qint16 weekStartDay;          // WeekStartDay: 0 Sunday
        QString calendarTitle;        // CalendarTitle (per calendar)
    } display;

    std::array<Colour, 16> customColours; // "Custom Colors": cColor_0 .. cColor_15

    struct Actions // "Actions"
    {
        qint32 doubleClickOpens;    // dcAction: 0 notes, 1 schedule, 2 audio
        qint32 existingDataChoice;  // dropAction: 0 ask, 1 merge, 2 replace
        bool confirmPaste;          // confP (stored 1/0, like the other flags up to purge)
        bool confirmDelete;         // confD
        bool confirmPrint;          // confPR
        bool openNotesAtStart;      // autoN
        bool openScheduleAtStart;   // autoS
        bool openAudioAtStart;      // autoA
        bool purgeOldData;          // purge
        qint32 purgeAge;            // purgeN
        qint32 purgeAgeUnit;        // purgeI: 0 days, 1 weeks, 2 months
        qint32 purgeWhen;           // purgeW: 0 at start-up, 1 at exit
        qint32 wallpaperMode;       // MakeWallPaper: 10 x on + moment
        qint32 wallpaperSizeIndex;  // wpRes
        qint32 startWithDesktop;    // LoadAtStartup
        bool acceptDrops;           // doDragDrop (stored -1/0)
        QString dropTextExtensions; // ddTextExt
        QString dropWarnSizeK;      // ddWarnSize, thousands of bytes
        bool dropNotePerParagraph;  // ddParaNote
        bool dropParseDates;        // ddParseDates
        bool dropUrlLinks;          // ddURLLinks
        bool dropSizeWarning;       // ddSizeWarn
        QString previousWallpaper;  // oldPaper
        QString
            previousDarkWallpaper; // oldPaperDark: the dark-style twin, where a desktop keeps one
        QString wallpaperCommand;  // wpCommand: the user's own command, %f for the picture
        qint32 undoSteps;          // UndoSteps: the undo history keeps at most this many steps
        qint32 undoMegabytes;      // UndoMB: and at most this many megabytes
    } actions;

    struct Sound // "Sound"
    {
        bool interfaceSounds;       // ISounds
        bool loopAlarm;             // LoopAlarm
        qint16 recordingQuality;    // AudFmt: 0 low, 1 high
        qint16 alarmSoundNumber;    // AlarmSnd: 1, 3, 6 or 99 the user's wave
        QString alarmWaveFile;      // AlrmFile
        QString alarmWaveDir;       // AlarmPath
        QString alarmsPlaySound;    // AlrmSnd: "T" or "F"
        QString autoplayAudioNotes; // AudPlay: "T" or "F"
        bool desktopNotification;   // AlarmNotify
        qint16 snoozeMinutes;       // SnoozeMin: 5, 10 or 15
    } sound;

    struct Interface // "Interface"
    {
        bool showTips;                // useTips (stored "True"/"False")
        qint16 lastTip;               // TipNum
        bool showStatusBar;           // UseStatusBar
        bool showWeekdayBar;          // UseWeekBar
        qint16 windowState;           // mWState: 0 normal, 1 minimised, 2 maximised
        bool closedMini;              // isMini
        WindowRect calendarRect;      // CalPosX, CalPosY, CalPosW, CalPosH
        WindowRect miniRect;          // DinkPosX .. DinkPosH
        WindowRect notesRect;         // NotPosX .. NotPosH
        WindowRect scheduleRect;      // ScdPosX .. ScdPosH
        WindowPosition audioPosition; // AudPosX, AudPosY
        WindowPosition findPosition;  // FindPosX, FindPosY
        bool hideInTray;              // DoTBar (stored 1/0)
        bool trayOpensMaximised;      // TBarFS (stored 1/0)
        qint16 scheduleOpenHour;      // OpenSchedHour: 0 the current hour
    } interface;

    struct Printer // "Printer"
    {
        QString deviceName;        // pDeviceName: always exactly 32 characters
        bool dateStamp;            // pDateStamp
        qint16 orientation;        // pOrientation: 1 portrait, 2 landscape
        qint16 colourMode;         // pColorMode
        qint16 copies;             // pCopies
        qint16 duplex;             // pDuplex
        qint16 quality;            // pPrintQuality
        qint16 scalePercent;       // xPrintScale
        double marginLeft;         // pMarginL, inches
        double marginRight;        // pMarginR
        double marginTop;          // pMarginT
        double marginBottom;       // pMarginB
        bool rangeBlankPages;      // pmBlank
        qint16 rangeExcludedLabel; // pmXStatL
        bool rangeSchedules;       // pmISched
        bool rangeAudio;           // pmIAudio
    } printer;

    struct Dialogs // "Dialogs": the duplicate and range-delete dialog's last choices
    {
        QString rangeDeleteKinds;  // DelSel: digits 0 to 3
        QString duplicateKinds;    // DW
        QString duplicateCount;    // DN
        QString duplicateInterval; // DI
        QString duplicateUnit;     // DV
        qint16 duplicateByWeekday; // DupeDOW: 0 by date, 1 by weekday
    } dialogs;

    struct Search // "Search"
    {
        qint16 searchIn;            // SearchWhat: 0 all, 1 notes, 2 schedules
        qint16 matchCase;           // SearchOpt2
        qint16 unusedOption3;       // SearchOpt3: stored, not used
        qint16 currentMonthOnly;    // SearchOpt4
        qint16 labelFilter;         // FindFilt_op
        bool labelFilterOn;         // FindFilt_on (stored "True"/"False")
        QString lastText;           // FindString
        QString dateFinderStart;    // fndDate
        QString dateFinderInterval; // interval
        QString dateFinderUnit;     // increment
    } search;

    std::array<StatusLabelStyle, 5> statusLabels; // "Status Labels"

    struct Exchange // "Import Export" (webDir to autoUpload are per calendar)
    {
        qint16 excludedLabel;        // htmXStatL: 0 none, 1 to 5 label 0 to 4
        bool includeSchedules;       // htmISched (stored 1/0)
        bool includeAudio;           // htmIAudio
        bool includeHolidays;        // htmIHoliday
        bool scriptPopups;           // htmIJavascript
        qint16 noteCharsPerDay;      // htmNoteChars
        QString webDir;              // htmExpDir
        QString exportFileDir;       // tldExpDir
        QString textDir;             // txtExpDir
        QString webTitle;            // htmDocTitle
        QString webFileStem;         // htmFileName
        QString textFileName;        // txtFileName
        QString exportFileName;      // tldTitle
        QString ftpServer;           // INSftpAddr
        QString ftpDir;              // INSftpDir
        QString ftpUser;             // INSUser
        QString ftpPassword;         // INSPass: plain here, stored only protected
        QString ftpProxy;            // INSProxy
        QString ftpPassive;          // INSPassive
        QString autoUpload;          // AutoUpload
        QString trustedCertificates; // INSTrustedCerts: PEM file (not per calendar)
        bool allowPlainLogin;        // INSAllowPlain (not per calendar)
        qint16 syncEveryMinutes;     // SyncEvery: minutes between CalDAV passes; 0 only by hand
        qint16 syncMonthsBack;       // SyncMonthsBack: months before today a pass covers
        qint16 syncMonthsAhead;      // SyncMonthsAhead: months after today a pass covers
    } exchange;

    struct Holidays // "Holidays"
    {
        qint16 display;          // HolidayDisp
        bool showTitle;          // HolidayShowTitle
        bool underlineTitle;     // HolidayUL
        Colour titleColour;      // HolTitlColor
        bool showBorder;         // HolidayShowBorder
        bool changeBackground;   // HolidayChangeBack
        Colour borderColour;     // HolBordColor
        Colour backgroundColour; // HolBackColor
    } holidays;

    struct Calendars // "Calendars"
    {
        QString active; // ActiveCalendar
    } calendars;

    // The five status label names in order.
    QStringList statusLabelNames() const;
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

// Hands the undo bounds to the undo history (LoadSettings does this;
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
