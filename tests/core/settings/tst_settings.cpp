/*
 * Checks how settings travel between the Settings object in memory and the settings file on disk:
 * defaults, lenient reading of odd text, saving, window rectangles, calendar profiles and the
 * protected password. The tests share the global objects AppSettings() and sessionState() as well
 * as real files in the test's home, so init() puts these back before a test function or data row
 * runs. A typical case plants text with storeRaw(), runs LoadSettings() or SaveSettings(), and
 * looks at the result through field() for memory or readRaw() for the file. Checking the two ends
 * separately keeps a mistake made alike in loading and saving from cancelling itself out.
 */
#include "core/settings/sessionstate.h"
#include "core/platform/clock.h"
#include "core/platform/secretbox.h"
#include "core/platform/systemdirs.h"
#include "core/settings/calendarprofile.h"
#include "core/settings/settings.h"
#include "core/settings/settingsstore_p.h"
#include "core/settings/storedpassword.h"
#include "testenv.h"

#include <QDirIterator>
#include <QSettings>
#include <QtTest>

#include <cmath>

using namespace tellaro;

namespace {

// Opens the store directly through QSettings, past the settings code, so that tests can plant and
// inspect raw text. QSettings is a QObject and cannot be copied; the function works because it
// returns a temporary, which C++17 builds in place. Returning a named local would not compile.
QSettings rawStore()
{
    // On Linux the native format is a plain text file in the user's configuration folder, so
    // fileName() gives a path whose bytes can be compared. Both names must match those the
    // settings code uses, or the tests would look at a different file.
    return QSettings(QSettings::NativeFormat, QSettings::UserScope,
                     QStringLiteral("Norvale Software"), QStringLiteral("Tellaro"));
}

// Stores the text as it stands, without the range and format checks of SetSettingText(), as if
// someone had edited the file by hand.
void storeRaw(const QString &section, const QString &key, const QString &text)
{
    QSettings s = rawStore();
    s.setValue(section + QLatin1Char('/') + key, text);
    // Writes the file at once instead of waiting for the destructor or the event loop.
    s.sync();
}

// A missing key gives an invalid QVariant whose toString() is empty, so comparing it with a
// non-empty text fails as it should.
QVariant readRaw(const QString &section, const QString &key)
{
    QSettings s = rawStore();
    return s.value(section + QLatin1Char('/') + key);
}

// Reads a value from the settings in memory, in the text form SettingText() gives it. That form is
// normalised: a flag loaded from "7" reads as "-1", and a margin loaded from "2." reads as "2".
QString field(const QString &section, const QString &key)
{
    QString v;
    // An unknown section or key is a slip in a test table, not a result to compare, so the whole
    // test program stops here and names the key.
    if (!SettingText(AppSettings(), section, key, &v))
        qFatal("unknown key %s", qPrintable(key));
    return v;
}

// Every file under the test's home, with its bytes.
QHash<QString, QByteArray> allFiles()
{
    QHash<QString, QByteArray> files;
    // The Hidden filter matters on Linux, where configuration folders under the home start with a
    // dot. Without it the iterator would pass them by, and the password scans could succeed
    // without having seen the settings file.
    QDirIterator it(test::homeDir(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        // Keyed by full path, so a test can first make sure that a certain file was part of the
        // scan.
        files.insert(p, test::readFile(p));
    }
    return files;
}

// Width and height are in twips at 15 to the pixel, so a screen of 1024 x 768 becomes 15360 x
// 11520. The third number is the window background colour, which turns up as the default of
// several background keys; as decimal text it is 15790320.
const SettingsEnvironment kScreen{1024 * 15, 768 * 15, 0xF0F0F0};

// Every stored key but the password (stored protected, differently each time)
// with the text a first save writes for it and a changed text in the form a
// save writes. "@..." stands for a default that depends on the surroundings.
struct StoredKey
{
    const char *section;
    const char *key;
    // Literal text as found in the file, or a marker starting with "@" that expectedDefault() in
    // everyKeyByteIdentical() turns into a path, a colour or a coordinate.
    const char *savedDefault;
    // Has to differ from the default and already be in the form a save produces, because the files
    // are compared byte for byte. A flag given here as "7", for example, would load as true and
    // come back as "-1", and the comparison would fail.
    const char *changed;
};
// The order counts: everyKeyByteIdentical() compares this list with the program's own keys as a
// sequence, so a new key must be entered at the matching place. Flags are stored in three ways,
// and the table has to follow them: true is "-1" for ShowIcon, "1" for confP and "True" for
// useTips. The changed texts contain a character outside Latin-1, so a loss in encoding would show
// as well.
const StoredKey kStoredKeys[] = {
    {"Display", "TranspLevel", "0", "7"},
    {"Display", "TranspWind", "Cal", "TranspWind, ä €"},
    {"Display", "WdayFontName", "Arial", "WdayFontName, ä €"},
    {"Display", "CdayFontName", "Arial", "CdayFontName, ä €"},
    {"Display", "CalNFontName", "Arial", "CalNFontName, ä €"},
    {"Display", "EditFontName", "Arial", "EditFontName, ä €"},
    {"Display", "MonthFontName", "Arial", "MonthFontName, ä €"},
    {"Display", "WdayFontCol", "0", "-123456"},
    {"Display", "CdayFontCol", "0", "-123456"},
    {"Display", "CalNFontCol", "0", "-123456"},
    {"Display", "EditFontCol", "0", "-123456"},
    {"Display", "MonthFontCol", "0", "-123456"},
    {"Display", "WdayAlign", "0", "7"},
    {"Display", "CdayHilitCol", "-2147483634", "-123456"},
    {"Display", "TodayFontCol", "-2147483640", "-123456"},
    {"Display", "CalBKCol", "@window", "-123456"},
    {"Display", "CdayBKCol", "@window", "-123456"},
    {"Display", "TodayBKCol", "@window", "-123456"},
    {"Display", "CalNFontSize", "12", "9"},
    {"Display", "EditFontSize", "12", "9"},
    {"Display", "CdayFontSize", "12", "9"},
    {"Display", "MonthFontSize", "10", "9"},
    {"Display", "WdayFontSize", "20", "9"},
    {"Display", "CdayFontBold", "-1", "0"},
    {"Display", "WdayFontBold", "-1", "0"},
    {"Display", "CalNFontBold", "0", "-1"},
    {"Display", "EditFontBold", "0", "-1"},
    {"Display", "MonthFontBold", "0", "-1"},
    {"Display", "CalNFontItal", "0", "-1"},
    {"Display", "CdayFontItal", "0", "-1"},
    {"Display", "WdayFontItal", "0", "-1"},
    {"Display", "EditFontItal", "0", "-1"},
    {"Display", "MonthFontItal", "0", "-1"},
    {"Display", "ShowIcon", "-1", "0"},
    {"Display", "DispNote", "-1", "0"},
    {"Display", "NSOnTop", "-1", "0"},
    {"Display", "cDrwBox", "-1", "0"},
    {"Display", "cDrw3DL", "-1", "0"},
    {"Display", "DoWordWrap", "-1", "0"},
    {"Display", "SchedInt", "60", "7"},
    {"Display", "DatePickFormat", "0", "7"},
    {"Display", "WeekStartDay", "0", "7"},
    {"Display", "CalendarTitle", "Tellaro", "CalendarTitle, ä €"},
    {"Custom Colors", "cColor_0", "16777215", "-123456"},
    {"Custom Colors", "cColor_1", "16777215", "-123456"},
    {"Custom Colors", "cColor_2", "16777215", "-123456"},
    {"Custom Colors", "cColor_3", "16777215", "-123456"},
    {"Custom Colors", "cColor_4", "16777215", "-123456"},
    {"Custom Colors", "cColor_5", "16777215", "-123456"},
    {"Custom Colors", "cColor_6", "16777215", "-123456"},
    {"Custom Colors", "cColor_7", "16777215", "-123456"},
    {"Custom Colors", "cColor_8", "16777215", "-123456"},
    {"Custom Colors", "cColor_9", "16777215", "-123456"},
    {"Custom Colors", "cColor_10", "16777215", "-123456"},
    {"Custom Colors", "cColor_11", "16777215", "-123456"},
    {"Custom Colors", "cColor_12", "16777215", "-123456"},
    {"Custom Colors", "cColor_13", "16777215", "-123456"},
    {"Custom Colors", "cColor_14", "16777215", "-123456"},
    {"Custom Colors", "cColor_15", "16777215", "-123456"},
    {"Actions", "dcAction", "0", "-123456"},
    {"Actions", "dropAction", "0", "-123456"},
    {"Actions", "confP", "1", "0"},
    {"Actions", "confD", "1", "0"},
    {"Actions", "confPR", "1", "0"},
    {"Actions", "autoN", "0", "1"},
    {"Actions", "autoS", "0", "1"},
    {"Actions", "autoA", "0", "1"},
    {"Actions", "purge", "0", "1"},
    {"Actions", "purgeN", "1", "-123456"},
    {"Actions", "purgeI", "1", "-123456"},
    {"Actions", "purgeW", "1", "-123456"},
    {"Actions", "MakeWallPaper", "0", "-123456"},
    {"Actions", "wpRes", "0", "-123456"},
    {"Actions", "LoadAtStartup", "0", "-123456"},
    {"Actions", "doDragDrop", "0", "-1"},
    {"Actions", "ddTextExt", "txt,asc,log,dic,wp", "ddTextExt, ä €"},
    {"Actions", "ddWarnSize", "100", "ddWarnSize, ä €"},
    {"Actions", "ddParaNote", "0", "-1"},
    {"Actions", "ddParseDates", "0", "-1"},
    {"Actions", "ddURLLinks", "0", "-1"},
    {"Actions", "ddSizeWarn", "0", "-1"},
    {"Actions", "oldPaper", "(None)", "oldPaper, ä €"},
    {"Actions", "oldPaperDark", "(None)", "oldPaperDark, ä €"},
    {"Actions", "wpCommand", "None", "wpCommand, ä €"},
    {"Actions", "UndoSteps", "100", "7"},
    {"Actions", "UndoMB", "200", "5"},
    {"Sound", "ISounds", "0", "-1"},
    {"Sound", "LoopAlarm", "0", "-1"},
    {"Sound", "AudFmt", "0", "7"},
    {"Sound", "AlarmSnd", "6", "7"},
    {"Sound", "AlrmFile", "None", "AlrmFile, ä €"},
    {"Sound", "AlarmPath", "@appDir", "AlarmPath, ä €"},
    {"Sound", "AlrmSnd", "F", "AlrmSnd, ä €"},
    {"Sound", "AudPlay", "F", "AudPlay, ä €"},
    {"Sound", "AlarmNotify", "-1", "0"},
    {"Sound", "SnoozeMin", "5", "7"},
    {"Interface", "useTips", "True", "False"},
    {"Interface", "TipNum", "1", "7"},
    {"Interface", "UseStatusBar", "-1", "0"},
    {"Interface", "UseWeekBar", "-1", "0"},
    {"Interface", "mWState", "0", "7"},
    {"Interface", "isMini", "0", "-1"},
    {"Interface", "CalPosX", "@rect", "-123456"},
    {"Interface", "CalPosY", "@rect", "-123456"},
    {"Interface", "CalPosW", "@rect", "-123456"},
    {"Interface", "CalPosH", "@rect", "-123456"},
    {"Interface", "DinkPosX", "@rect", "-123456"},
    {"Interface", "DinkPosY", "@rect", "-123456"},
    {"Interface", "DinkPosW", "@rect", "-123456"},
    {"Interface", "DinkPosH", "@rect", "-123456"},
    {"Interface", "NotPosX", "@rect", "-123456"},
    {"Interface", "NotPosY", "@rect", "-123456"},
    {"Interface", "NotPosW", "@rect", "-123456"},
    {"Interface", "NotPosH", "@rect", "-123456"},
    {"Interface", "ScdPosX", "@rect", "-123456"},
    {"Interface", "ScdPosY", "@rect", "-123456"},
    {"Interface", "ScdPosW", "@rect", "-123456"},
    {"Interface", "ScdPosH", "@rect", "-123456"},
    {"Interface", "AudPosX", "@rect", "-123456"},
    {"Interface", "AudPosY", "@rect", "-123456"},
    {"Interface", "FindPosX", "@rect", "-123456"},
    {"Interface", "FindPosY", "@rect", "-123456"},
    {"Interface", "DoTBar", "1", "0"},
    {"Interface", "TBarFS", "0", "1"},
    {"Interface", "OpenSchedHour", "0", "7"},
    {"Printer", "pDeviceName", "                                ",
     "Office printer                  "},
    {"Printer", "pDateStamp", "0", "-1"},
    {"Printer", "pOrientation", "2", "7"},
    {"Printer", "pColorMode", "2", "7"},
    {"Printer", "pCopies", "1", "7"},
    {"Printer", "pDuplex", "1", "7"},
    {"Printer", "pPrintQuality", "-3", "7"},
    {"Printer", "xPrintScale", "100", "7"},
    {"Printer", "pMarginL", "0.25", "1.5"},
    {"Printer", "pMarginR", "0.25", "1.5"},
    {"Printer", "pMarginT", "0.25", "1.5"},
    {"Printer", "pMarginB", "0.25", "1.5"},
    {"Printer", "pmBlank", "0", "-1"},
    {"Printer", "pmXStatL", "0", "7"},
    {"Printer", "pmISched", "0", "-1"},
    {"Printer", "pmIAudio", "0", "-1"},
    {"Dialogs", "DelSel", "None", "DelSel, ä €"},
    {"Dialogs", "DW", "None", "DW, ä €"},
    {"Dialogs", "DN", "10", "DN, ä €"},
    {"Dialogs", "DI", "10", "DI, ä €"},
    {"Dialogs", "DV", "1", "DV, ä €"},
    {"Dialogs", "DupeDOW", "1", "7"},
    {"Search", "SearchWhat", "0", "7"},
    {"Search", "SearchOpt2", "0", "7"},
    {"Search", "SearchOpt3", "0", "7"},
    {"Search", "SearchOpt4", "0", "7"},
    {"Search", "FindFilt_op", "0", "7"},
    {"Search", "FindFilt_on", "False", "True"},
    {"Search", "FindString", "Search Word(s)", "FindString, ä €"},
    {"Search", "fndDate", "3/15/04", "fndDate, ä €"},
    {"Search", "interval", "1", "interval, ä €"},
    {"Search", "increment", "0", "increment, ä €"},
    {"Status Labels", "StatLab0", "Standard", "StatLab0, ä €"},
    {"Status Labels", "StatCol0", "0", "-123456"},
    {"Status Labels", "StatFont0", "Arial", "StatFont0, ä €"},
    {"Status Labels", "StatbkCol0", "@window", "-123456"},
    {"Status Labels", "StatSize0", "12", "7"},
    {"Status Labels", "StatBold0", "0", "-1"},
    {"Status Labels", "StatItalic0", "0", "-1"},
    {"Status Labels", "StatUnderline0", "0", "-1"},
    {"Status Labels", "StatLab1", "Important", "StatLab1, ä €"},
    {"Status Labels", "StatCol1", "16711680", "-123456"},
    {"Status Labels", "StatFont1", "Arial", "StatFont1, ä €"},
    {"Status Labels", "StatbkCol1", "@window", "-123456"},
    {"Status Labels", "StatSize1", "14", "7"},
    {"Status Labels", "StatBold1", "0", "-1"},
    {"Status Labels", "StatItalic1", "0", "-1"},
    {"Status Labels", "StatUnderline1", "0", "-1"},
    {"Status Labels", "StatLab2", "Priority", "StatLab2, ä €"},
    {"Status Labels", "StatCol2", "255", "-123456"},
    {"Status Labels", "StatFont2", "Arial", "StatFont2, ä €"},
    {"Status Labels", "StatbkCol2", "@window", "-123456"},
    {"Status Labels", "StatSize2", "16", "7"},
    {"Status Labels", "StatBold2", "0", "-1"},
    {"Status Labels", "StatItalic2", "0", "-1"},
    {"Status Labels", "StatUnderline2", "0", "-1"},
    {"Status Labels", "StatLab3", "Unimportant", "StatLab3, ä €"},
    {"Status Labels", "StatCol3", "8421504", "-123456"},
    {"Status Labels", "StatFont3", "Arial", "StatFont3, ä €"},
    {"Status Labels", "StatbkCol3", "@window", "-123456"},
    {"Status Labels", "StatSize3", "8", "7"},
    {"Status Labels", "StatBold3", "0", "-1"},
    {"Status Labels", "StatItalic3", "0", "-1"},
    {"Status Labels", "StatUnderline3", "0", "-1"},
    {"Status Labels", "StatLab4", "Grayed", "StatLab4, ä €"},
    {"Status Labels", "StatCol4", "12632256", "-123456"},
    {"Status Labels", "StatFont4", "Arial", "StatFont4, ä €"},
    {"Status Labels", "StatbkCol4", "@window", "-123456"},
    {"Status Labels", "StatSize4", "12", "7"},
    {"Status Labels", "StatBold4", "0", "-1"},
    {"Status Labels", "StatItalic4", "0", "-1"},
    {"Status Labels", "StatUnderline4", "0", "-1"},
    {"Import Export", "htmXStatL", "0", "7"},
    {"Import Export", "htmISched", "0", "1"},
    {"Import Export", "htmIAudio", "0", "1"},
    {"Import Export", "htmIHoliday", "0", "1"},
    {"Import Export", "htmIJavascript", "0", "1"},
    {"Import Export", "htmNoteChars", "150", "7"},
    {"Import Export", "htmExpDir", "@web", "htmExpDir, ä €"},
    {"Import Export", "tldExpDir", "@export", "tldExpDir, ä €"},
    {"Import Export", "txtExpDir", "@appDir", "txtExpDir, ä €"},
    {"Import Export", "htmDocTitle", "Tellaro's", "htmDocTitle, ä €"},
    {"Import Export", "htmFileName", "TL", "htmFileName, ä €"},
    {"Import Export", "txtFileName", "TL", "txtFileName, ä €"},
    {"Import Export", "tldTitle", "TLExport", "tldTitle, ä €"},
    {"Import Export", "INSftpAddr", "ftp.example.com", "INSftpAddr, ä €"},
    {"Import Export", "INSftpDir", "None", "INSftpDir, ä €"},
    {"Import Export", "INSUser", "None", "INSUser, ä €"},
    {"Import Export", "INSProxy", "None", "INSProxy, ä €"},
    {"Import Export", "INSPassive", "0", "INSPassive, ä €"},
    {"Import Export", "AutoUpload", "False", "AutoUpload, ä €"},
    {"Import Export", "INSTrustedCerts", "None", "INSTrustedCerts, ä €"},
    {"Import Export", "INSAllowPlain", "0", "1"},
    {"Import Export", "SyncEvery", "15", "0"},
    {"Import Export", "SyncMonthsBack", "12", "3"},
    {"Import Export", "SyncMonthsAhead", "24", "6"},
    {"Holidays", "HolidayDisp", "0", "7"},
    {"Holidays", "HolidayShowTitle", "0", "-1"},
    {"Holidays", "HolidayUL", "0", "-1"},
    {"Holidays", "HolTitlColor", "0", "-123456"},
    {"Holidays", "HolidayShowBorder", "0", "-1"},
    {"Holidays", "HolidayChangeBack", "0", "-1"},
    {"Holidays", "HolBordColor", "16777215", "-123456"},
    {"Holidays", "HolBackColor", "16777215", "-123456"},
    {"Calendars", "ActiveCalendar", "None", "DEFAULT"},

};

// The settings file without its password line.
QByteArray settingsFileBytes()
{
    // Reads from disk, not through QSettings, so pending changes must have been synced before this
    // is called.
    QByteArray bytes = test::readFile(rawStore().fileName());
    QList<QByteArray> lines = bytes.split('\n');
    // In this file format a line starts with its key, so the prefix finds the password line
    // whatever its value. Splitting and joining at the same character leaves the remaining lines,
    // their order and their line ends untouched.
    lines.removeIf([](const QByteArray &l) { return l.startsWith("INSPass="); });
    return lines.join('\n');
}

} // namespace

// Qt Test runs the private slots as test functions in the order they are declared. A slot whose
// name ends in _data fills the table for the function of the same name, which then runs once per
// row.
class TestSettings : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void firstStartDefaults();
    void readingRules_data();
    void readingRules();
    void overflowLeavesField_data();
    void overflowLeavesField();
    void noneBothWays();
    void overlongValueReadsAsMissing();
    void roundTripEveryKey();
    void everyKeyByteIdentical();
    void perCalendarValuesOnlyForDefault();
    void activeCalendarSavedAndLoaded();
    void defaultRects_data();
    void defaultRects();
    void resetWindowPositions();
    void passwordNeverInClear();
    void scrambledPasswordReadAndResaved();
    void scrambledPasswordHandWritten();
    void missingKeyFileGivesEmptyPassword();
    void keyLeftInTheSettingsFolderMovesOut();
    void setSettingTextRefusesBadValues();
    void saveFailureReported();
    void chooseCalendarData();
};

// Qt Test calls this before a test function and again before each data row, so a row cannot see
// what the previous one stored. It does not remove calendar folders that tests create under the
// application directory, which matters to tests that list calendars.
void TestSettings::init()
{
    QSettings s = rawStore();
    s.clear();
    // Clearing works on the copy in memory; the sync carries it to the file, which must not hold
    // keys from the test before.
    s.sync();
    // Without a key file, the next save that has a password to protect makes a fresh key. The
    // result is ignored because there may be no file to remove.
    QFile::remove(SecretBox::keyFilePath());
    // Both globals outlive a test function, so they are replaced as whole objects. That also drops
    // session flags such as resetWindowPositions and dataDirFromCommandLine, which would change
    // how later loads behave.
    AppSettings() = Settings();
    sessionState() = SessionState();
    sessionState().appDir = test::appDir();
    sessionState().dataDir = test::appDir();
}

// Loads from an empty store, compares the defaults that depend on the surroundings or have an
// unusual form, then saves and checks the text that reaches the file.
void TestSettings::firstStartDefaults()
{
    // The date finder starts with the current date as its default, so the test sets the day: 15
    // March 2004 has to appear as "3/15/04" further down.
    FixedClock clock(QDateTime(QDate(2004, 3, 15), QTime(9, 0)));
    Clock::setInstance(&clock);
    FileError error;
    QVERIFY2(LoadSettings(kScreen, SettingsLoad::StartUp, &error), qPrintable(error.text()));
    Clock::setInstance(nullptr);

    const Settings &s = AppSettings();
    QCOMPARE(s.display.gridBackground, 0xF0F0F0); // the system window colour passed in
    QCOMPARE(s.display.todayBackground, 0xF0F0F0);
    QCOMPARE(s.statusLabels[3].background, 0xF0F0F0); // follows CalBKCol
    // A system colour is a 32-bit number with the top bit set, which makes it negative as a
    // qint32. 0x8000000E, for example, is -2147483648 + 14 = -2147483634, and 0x80000008 is
    // -2147483640.
    QCOMPARE(s.display.selectedDayText, qint32(-2147483634));
    QCOMPARE(s.display.todayText, qint32(-2147483640));
    QCOMPARE(s.holidays.borderColour, 0xFFFFFF);
    QCOMPARE(s.customColours[15], 0xFFFFFF);
    QCOMPARE(s.display.dayNumberFont.bold, true);
    QCOMPARE(s.actions.confirmPaste, true);
    QCOMPARE(s.interface.hideInTray, true);
    QCOMPARE(s.printer.marginLeft, 0.25);
    // The device name has a fixed width of 32 characters, so "no printer" is 32 blanks and not an
    // empty string.
    QCOMPARE(s.printer.deviceName, QString(32, QLatin1Char(' ')));
    QCOMPARE(s.sound.alarmWaveDir, test::appDir());
    QCOMPARE(s.exchange.textDir, test::appDir());
    // Exchange files and web pages never go into the calendar's own directory
    // by default: the exports refuse it.
    QCOMPARE(s.exchange.exportFileDir,
             test::homeDir() + QStringLiteral("/Documents/Tellaro export/"));
    QCOMPARE(s.exchange.webDir,
             test::homeDir() + QStringLiteral("/Documents/Tellaro web calendar/"));
    QCOMPARE(s.search.dateFinderStart, QStringLiteral("3/15/04"));
    QCOMPARE(s.interface.showTips, true);
    QCOMPARE(s.search.labelFilterOn, false);
    QCOMPARE(s.statusLabels[4].name, QStringLiteral("Grayed"));
    QCOMPARE(s.statusLabels[2].size, qint16(16));
    QCOMPARE(s.actions.previousWallpaper, QStringLiteral("(None)"));

    // The first save creates every section, and the file then holds every key.
    sessionState().activeCalendarName = QStringLiteral("default");
    // With the default calendar active, the values that belong to a calendar, such as its title
    // and web folder, go into the settings file along with the general ones.
    QVERIFY(SaveSettings(&error));
    QSettings raw = rawStore();
    for (const QString &section : SettingsSections()) {
        // Runs over the program's own lists instead of kStoredKeys, so the password key is covered
        // here too.
        for (const QString &key : SettingsKeys(section))
            QVERIFY2(raw.contains(section + QLatin1Char('/') + key),
                     qPrintable(section + "/" + key));
    }
    // True has three stored forms depending on the key: "-1", "1" and "True". They are compared as
    // text because a bool comparison would not notice a mix-up between them.
    QCOMPARE(raw.value(QStringLiteral("Display/CdayFontBold")).toString(), QStringLiteral("-1"));
    QCOMPARE(raw.value(QStringLiteral("Actions/confP")).toString(), QStringLiteral("1"));
    QCOMPARE(raw.value(QStringLiteral("Interface/useTips")).toString(), QStringLiteral("True"));
    QCOMPARE(raw.value(QStringLiteral("Display/CdayHilitCol")).toString(),
             QStringLiteral("-2147483634"));
}

// Each row holds the text in the file and the text form of the field after loading. Numbers are
// taken from the front of the text as far as it makes sense; the rest is ignored, and if nothing
// fits the result is 0, not the default.
void TestSettings::readingRules_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("read");

    // Font sizes are held as reals but read as whole numbers, here rounded to the nearest.
    QTest::newRow("font size 9.75 -> 10") << "Display"
                                          << "CdayFontSize"
                                          << "9.75"
                                          << "10";
    // An exact half goes to the even neighbour: 8.5 becomes 8, while 9.5 in the next row becomes
    // 10. Rounding halves up would give 9 here.
    QTest::newRow("font size 8.5 -> 8") << "Display"
                                        << "CdayFontSize"
                                        << "8.5"
                                        << "8";
    QTest::newRow("font size 9.5 -> 10") << "Display"
                                         << "WdayFontSize"
                                         << "9.5"
                                         << "10";
    // Integer keys follow the same rule, so 2.5 gives 2 and not 3.
    QTest::newRow("int 2.5 -> 2") << "Display"
                                  << "WdayAlign"
                                  << "2.5"
                                  << "2";
    // The even neighbour of -1.5 is -2. Cutting off the fraction would give -1.
    QTest::newRow("int -1.5 -> -2") << "Printer"
                                    << "pPrintQuality"
                                    << "-1.5"
                                    << "-2";
    // "&H" starts a hexadecimal number, and FF is 255.
    QTest::newRow("hex &HFF") << "Display"
                              << "CalBKCol"
                              << "&HFF"
                              << "255";
    QTest::newRow("hex lower case") << "Display"
                                    << "CalBKCol"
                                    << "&hff"
                                    << "255";
    // The closing "&" belongs to the notation and ends the number; 00FFFFFF is 16777215.
    QTest::newRow("hex with trailing &") << "Holidays"
                                         << "HolBackColor"
                                         << "&H00FFFFFF&"
                                         << "16777215";
    // Eight hex digits may set the top bit. The value is then taken as a signed 32-bit number,
    // -2147483648 + 8, and does not count as an overflow.
    QTest::newRow("hex system colour") << "Display"
                                       << "CdayBKCol"
                                       << "&H80000008"
                                       << "-2147483640";
    // G is not a hex digit, so reading stops after the 1.
    QTest::newRow("hex stops at unfit") << "Display"
                                        << "CalBKCol"
                                        << "&H1G"
                                        << "1";
    // The default of this key is the window colour, so the 0 shows that unreadable text is treated
    // differently from a missing key.
    QTest::newRow("abc -> 0") << "Display"
                              << "CalBKCol"
                              << "abc"
                              << "0";
    QTest::newRow("-3x -> -3") << "Display"
                               << "WdayAlign"
                               << "-3x"
                               << "-3";
    QTest::newRow("+5") << "Display"
                        << "SchedInt"
                        << "+5"
                        << "5";
    // The number ends before the second point, and ".2" is dropped.
    QTest::newRow("stops at second point") << "Printer"
                                           << "pMarginL"
                                           << "1.5.2"
                                           << "1.5";
    QTest::newRow("trailing point") << "Printer"
                                    << "pMarginR"
                                    << "2."
                                    << "2";
    // A sign without digits is no number and gives 0. The default of this key is 60, so the two
    // cannot be confused.
    QTest::newRow("sign only") << "Display"
                               << "SchedInt"
                               << "-"
                               << "0";
    QTest::newRow("empty hex") << "Display"
                               << "CalBKCol"
                               << "&H"
                               << "0";
    // Digits before the point may be missing; the text form adds the zero.
    QTest::newRow("leading point") << "Printer"
                                   << "pMarginT"
                                   << ".75"
                                   << "0.75";
    // A leading blank already ends the number, so the 30 is not reached.
    QTest::newRow("blank before digits -> 0") << "Display"
                                              << "SchedInt"
                                              << " 30"
                                              << "0";
    QTest::newRow("negative colour") << "Display"
                                     << "TodayFontCol"
                                     << "-2147483634"
                                     << "-2147483634";
    QTest::newRow("flag -1") << "Display"
                             << "DispNote"
                             << "-1"
                             << "-1";
    QTest::newRow("flag 0") << "Display"
                            << "DispNote"
                            << "0"
                            << "0";
    // A value other than 0 is true and takes on the key's own form for true, so 7 reads back as
    // "-1".
    QTest::newRow("flag any nonzero") << "Display"
                                      << "DispNote"
                                      << "7"
                                      << "-1";
    // This flag is written as "1" or "0", yet the "-1" of the other flags is understood as true as
    // well.
    QTest::newRow("flag 1/0 stored -1") << "Actions"
                                        << "purge"
                                        << "-1"
                                        << "1";
    // 70000 is beyond the 16-bit limit of 32767, which shows that this number is held in 32 bits,
    // unlike WdayAlign.
    QTest::newRow("actions 32-bit") << "Actions"
                                    << "purgeN"
                                    << "70000"
                                    << "70000";
    // The comparison minds the case: lower-case "true" counts as false. The default is "True", so
    // the row would notice if the default had been used instead.
    QTest::newRow("useTips only True") << "Interface"
                                       << "useTips"
                                       << "true"
                                       << "False";
    // Unlike useTips, this key loses its surrounding blanks before the comparison.
    QTest::newRow("FindFilt_on trimmed") << "Search"
                                         << "FindFilt_on"
                                         << " True "
                                         << "True";
    // Text keeps its blanks and is not searched for a number, even if it contains digits.
    QTest::newRow("text unchanged") << "Search"
                                    << "FindString"
                                    << " 12abc "
                                    << " 12abc ";
    // "PDF" is filled up with 29 blanks to reach the fixed width of 32.
    QTest::newRow("device name padded") << "Printer"
                                        << "pDeviceName"
                                        << "PDF" << QString("PDF").leftJustified(32, ' ');
    // Longer names are cut at 32 characters, so 8 of these 40 are lost.
    QTest::newRow("device name cut") << "Printer"
                                     << "pDeviceName" << QString(40, 'x') << QString(32, 'x');
}

// Only the key under test is stored, so the other fields take their defaults during the load. The
// QVERIFY shows that odd text in the file does not make the load as a whole fail.
void TestSettings::readingRules()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, stored);
    QFETCH(QString, read);
    storeRaw(section, key, stored);
    QVERIFY(LoadSettings(kScreen, SettingsLoad::StartUp));
    QCOMPARE(field(section, key), read);
}

// Each row pairs a valid value already in memory with a stored number too large or too small for
// the field's type. The earlier value must survive, neither wrapped round nor cut to the limit nor
// replaced by the default.
void TestSettings::overflowLeavesField_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("stored");

    // The field is a qint16 with a highest value of 32767. Wrapped round, 40000 would turn into
    // -25536.
    QTest::newRow("16-bit int") << "Display"
                                << "WdayAlign"
                                << "2"
                                << "40000";
    // One below the lowest 16-bit value, -32768.
    QTest::newRow("16-bit negative") << "Printer"
                                     << "pPrintQuality"
                                     << "-4"
                                     << "-32769";
    // Hex does not get round the limit: &H8000 is 32768, one too many, and is not taken as -32768.
    // This differs from the 32-bit colours, where the top bit may be set.
    QTest::newRow("16-bit hex") << "Display"
                                << "SchedInt"
                                << "15"
                                << "&H8000";
    // Flags are read as 16-bit numbers first. 32768 is not zero, but it overflows, so the flag
    // stays false instead of turning true.
    QTest::newRow("flag") << "Display"
                          << "ShowIcon"
                          << "0"
                          << "32768";
    // One above the highest signed 32-bit value, 2147483647.
    QTest::newRow("colour") << "Display"
                            << "CalBKCol"
                            << "255"
                            << "2147483648";
    QTest::newRow("rectangle") << "Interface"
                               << "CalPosX"
                               << "77"
                               << "99999999999";
    // Nine hex digits need 33 bits. Keeping just the lower 32 would give 0, which is why the value
    // before is 12.
    QTest::newRow("hex beyond 32 bits") << "Display"
                                        << "CalNFontCol"
                                        << "12"
                                        << "&H100000000";
}

// The old value goes in through SetSettingText() and the bad one into the file, then a Reload
// brings the two together. LoadSettings() still returns true, as an overflow is skipped and not
// reported as a failure.
void TestSettings::overflowLeavesField()
{
    QFETCH(QString, section);
    QFETCH(QString, key);
    QFETCH(QString, before);
    QFETCH(QString, stored);
    QVERIFY(SetSettingText(AppSettings(), section, key, before));
    storeRaw(section, key, stored);
    QVERIFY(LoadSettings(kScreen, SettingsLoad::Reload));
    QCOMPARE(field(section, key), before);
}

// An empty text is stored as the word "None" and read back as empty. This keeps "the user cleared
// it" apart from "the key is missing", which would bring the default back.
void TestSettings::noneBothWays()
{
    AppSettings().search.lastText.clear();
    AppSettings().display.calendarTitle.clear();
    sessionState().activeCalendarName = QStringLiteral("default");
    QVERIFY(SaveSettings());
    QCOMPARE(readRaw("Search", "FindString").toString(), QStringLiteral("None"));
    QCOMPARE(readRaw("Display", "CalendarTitle").toString(), QStringLiteral("None"));

    // The default of this key is "Cal", so an empty field after loading can only come from the
    // stored word.
    storeRaw("Display", "TranspWind", "None");
    // Drops the values in memory so that what is compared afterwards has passed through the file.
    AppSettings() = Settings();
    QVERIFY(LoadSettings(kScreen, SettingsLoad::StartUp));
    QCOMPARE(AppSettings().search.lastText, QString());
    QCOMPARE(AppSettings().display.calendarTitle, QString());
    QCOMPARE(AppSettings().display.transparentWindows, QString()); // "None" is empty, not missing
}

// Covers the limit on stored text: 254 characters are read in full, while 255 make the key count
// as missing.
void TestSettings::overlongValueReadsAsMissing()
{
    storeRaw("Search", "FindString", QString(255, 'a'));
    storeRaw("Display", "CalendarTitle", QString(254, 'b'));
    // At 254 characters this is still read, but the number does not fit. By the overflow rule the
    // field keeps the 7 set below, where a missing key would have brought 12.
    storeRaw("Display", "CdayFontSize", QString(254, '1')); // a number far too large
    AppSettings().display.dayNumberFont.size = 7;
    QVERIFY(LoadSettings(kScreen, SettingsLoad::StartUp));
    QCOMPARE(AppSettings().search.lastText, QStringLiteral("Search Word(s)"));
    QCOMPARE(AppSettings().display.calendarTitle, QString(254, 'b'));
    QCOMPARE(AppSettings().display.dayNumberFont.size, 7.0);

    // One character more changes the case: "1" and 254 zeros are 255 characters, so the key counts
    // as missing and the default 12 replaces the 7 still in memory.
    storeRaw("Display", "CdayFontSize", QStringLiteral("1") + QString(254, '0'));
    QVERIFY(LoadSettings(kScreen, SettingsLoad::StartUp));
    QCOMPARE(AppSettings().display.dayNumberFont.size,
             12.0); // 255 characters: missing, so the default
}

// Gives the fields values that differ from their defaults, saves, wipes the memory, loads and
// compares. A key that was not saved or not loaded would come back with its default and be
// noticed.
void TestSettings::roundTripEveryKey()
{
    // Give every value something other than its default, the first candidate the
    // field accepts that changes it.
    Settings defaults;
    // A reference to the global object, so the later assignment of Settings() to it wipes the real
    // settings and not a copy.
    Settings &s = AppSettings();
    QHash<QString, QString> expected;
    // Tried in this order. Text fields take the first entry, with the key's name put in for %1 so
    // that two swapped keys would show. Number fields refuse that text and take "3". A flag that
    // is true by default still reads the same after "3" and goes on to "0", while the flags
    // written as words need "True" or "False".
    const QStringList candidates = {QStringLiteral("Wert € ä %1"), QStringLiteral("3"),
                                    QStringLiteral("0"), QStringLiteral("True"),
                                    QStringLiteral("False")};
    for (const QString &section : SettingsSections()) {
        for (const QString &key : SettingsKeys(section)) {
            if (key == QLatin1String("ActiveCalendar"))
                continue; // saved from the active calendar's name, checked below
            QString before;
            QVERIFY(SettingText(defaults, section, key, &before));
            QString now;
            for (const QString &c : candidates) {
                // Accepting a candidate is not enough, the text form has to change as well. The
                // value read back is what gets recorded, because it may differ from the candidate:
                // "3" reads as "-1" in a flag, and a device name comes back padded.
                if (SetSettingText(s, section, key,
                                   c.contains(QLatin1String("%1")) ? c.arg(key) : c) &&
                    SettingText(s, section, key, &now) && now != before)
                    break;
            }
            // Fails if no candidate suits a field, as could happen with a new kind of key; the
            // list above then needs another entry.
            QVERIFY2(now != before, qPrintable(section + "/" + key));
            expected.insert(section + QLatin1Char('/') + key, now);
        }
    }
    // The one place where the value read back differs from the one saved: rounding happens on
    // loading, so 9.75 is expected as 10.
    s.display.dayNumberFont.size = 9.75; // saved as it is, read back whole
    expected[QStringLiteral("Display/CdayFontSize")] = QStringLiteral("10");
    s.printer.marginBottom = 1e30; // written in plain decimals, never with an exponent
    expected[QStringLiteral("Printer/pMarginB")] = FormatSettingReal(1e30);
    // A negative number has to survive the trip through text and back with its sign.
    s.holidays.titleColour = SystemWindowTextColour;
    expected[QStringLiteral("Holidays/HolTitlColor")] = QStringLiteral("-2147483640");
    // The default calendar is recognised whatever the case of its name, so the calendar's own
    // values are saved too, and the name keeps its spelling.
    sessionState().activeCalendarName = QStringLiteral("DEFAULT");

    FileError error;
    QVERIFY2(SaveSettings(&error), qPrintable(error.text()));
    s = Settings();
    // The name is cleared as well, so that its return further down can only come from the file.
    sessionState().activeCalendarName.clear();
    QVERIFY2(LoadSettings(kScreen, SettingsLoad::StartUp, &error), qPrintable(error.text()));
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        // Splits at the first slash. Section names may contain blanks, as in "Import Export", but
        // no slash.
        const QString section = it.key().section(QLatin1Char('/'), 0, 0);
        const QString key = it.key().section(QLatin1Char('/'), 1);
        QCOMPARE(field(section, key), it.value());
    }
    QCOMPARE(s.calendars.active, QStringLiteral("DEFAULT"));
    QCOMPARE(sessionState().activeCalendarName, QStringLiteral("DEFAULT"));
    // The password travels in protected form, so this also shows that the non-ASCII letters
    // survive protecting and opening.
    QCOMPARE(s.exchange.ftpPassword, QStringLiteral("Wert € ä INSPass"));
}

// Shows that a load followed by a save changes nothing in the file, first with the defaults and
// then with a changed text under each listed key. The comparison of bytes also covers the order of
// the lines and the way special characters are written.
void TestSettings::everyKeyByteIdentical()
{
    // The default of fndDate is the current date, and kStoredKeys expects "3/15/04".
    FixedClock clock(QDateTime(QDate(2004, 3, 15), QTime(9, 0)));
    Clock::setInstance(&clock);
    // A failed comparison returns early; the next test must not meet a dead clock.
    const auto restore = qScopeGuard([] { Clock::setInstance(nullptr); });
    // The expected positions come from the program's own function; defaultRects() checks that
    // function against fixed numbers.
    const DefaultRects r = ComputeDefaultRects(kScreen.screenWidthTwips, kScreen.screenHeightTwips);
    // The Dink keys have no rectangle of their own in DefaultRects: they take the calendar's
    // corner and a third of its size, here 11520 / 3 = 3840 by 8640 / 3 = 2880.
    const QHash<QString, qint32> rects = {{"CalPosX", r.CalX},
                                          {"CalPosY", r.CalY},
                                          {"CalPosW", r.CalW},
                                          {"CalPosH", r.CalH},
                                          {"DinkPosX", r.CalX},
                                          {"DinkPosY", r.CalY},
                                          {"DinkPosW", qint32(std::nearbyint(r.CalW / 3.0))},
                                          {"DinkPosH", qint32(std::nearbyint(r.CalH / 3.0))},
                                          {"NotPosX", r.NotX},
                                          {"NotPosY", r.NotY},
                                          {"NotPosW", r.NotW},
                                          {"NotPosH", r.NotH},
                                          {"ScdPosX", r.ScdX},
                                          {"ScdPosY", r.ScdY},
                                          {"ScdPosW", r.ScdW},
                                          {"ScdPosH", r.ScdH},
                                          {"AudPosX", r.AudX},
                                          {"AudPosY", r.AudY},
                                          {"FindPosX", r.FindX},
                                          {"FindPosY", r.FindY}};
    // Turns an "@" marker into the value for this test run and passes other texts through
    // unchanged.
    const auto expectedDefault = [&](const StoredKey &k) -> QString {
        const QString d = QString::fromUtf8(k.savedDefault);
        if (d == QLatin1String("@window"))
            return QString::number(0xF0F0F0);
        if (d == QLatin1String("@appDir"))
            return test::appDir();
        if (d == QLatin1String("@export"))
            return test::homeDir() + QStringLiteral("/Documents/Tellaro export/");
        if (d == QLatin1String("@web"))
            return test::homeDir() + QStringLiteral("/Documents/Tellaro web calendar/");
        // QHash::value() gives 0 for a key it does not hold, so a new "@rect" key must be added to
        // the map above or it will be expected as 0.
        if (d == QLatin1String("@rect"))
            return QString::number(rects.value(QString::fromUtf8(k.key)));
        return d;
    };
    // Starts from fresh Settings, so what is saved can only come from the file or the defaults. A
    // failed check inside the lambda marks the test as failed but returns from the lambda alone.
    const auto loadAndSave = [] {
        FileError error;
        AppSettings() = Settings();
        QVERIFY2(LoadSettings(kScreen, SettingsLoad::StartUp, &error), qPrintable(error.text()));
        QVERIFY2(SaveSettings(&error), qPrintable(error.text()));
    };

    // The keys the program stores are exactly these (the password aside).
    QStringList known;
    for (const QString &section : SettingsSections())
        for (const QString &key : SettingsKeys(section))
            known.append(section + QLatin1Char('/') + key);
    // The password is protected differently at each save and cannot have a fixed expected text.
    known.removeOne(QStringLiteral("Import Export/INSPass"));
    QStringList listed;
    for (const StoredKey &k : kStoredKeys)
        listed.append(QString::fromUtf8(k.section) + QLatin1Char('/') + QString::fromUtf8(k.key));
    // Compares content and order in one go. A key added to, removed from or moved in the program
    // fails here until kStoredKeys follows.
    QCOMPARE(known, listed);

    // A first start writes every default in its stored form, and a second
    // start and save leave the file as it was, byte for byte.
    loadAndSave();
    {
        QSettings raw = rawStore();
        for (const StoredKey &k : kStoredKeys) {
            const QString path =
                QString::fromUtf8(k.section) + QLatin1Char('/') + QString::fromUtf8(k.key);
            // The path is put in front on both sides just so that a failure message names the key.
            QCOMPARE(QString(path + '=' + raw.value(path).toString()),
                     QString(path + '=' + expectedDefault(k)));
        }
    }
    // The reference is taken after the first save, which created the file. A second round has to
    // reproduce it.
    const QByteArray defaults = settingsFileBytes();
    loadAndSave();
    QCOMPARE(settingsFileBytes(), defaults);

    // Every key changed in the file by another hand comes back unchanged.
    {
        QSettings raw = rawStore();
        for (const StoredKey &k : kStoredKeys)
            raw.setValue(QString::fromUtf8(k.section) + QLatin1Char('/') + QString::fromUtf8(k.key),
                         QString::fromUtf8(k.changed));
        // settingsFileBytes() reads the file itself, so the changes must be on disk before the
        // next step.
        raw.sync();
    }
    const QByteArray changed = settingsFileBytes();
    // Guards the last comparison: had the changes not reached the file, the two contents would be
    // equal for the wrong reason.
    QVERIFY(changed != defaults);
    loadAndSave();
    Clock::setInstance(nullptr);
    QCOMPARE(settingsFileBytes(), changed);
    // Equal files do not prove that a value landed in the right field, since a swap made in both
    // loading and saving would cancel out. These samples look at the fields themselves, among them
    // the similar keys AlrmSnd, a text, and AlarmSnd, a number.
    QCOMPARE(AppSettings().actions.confirmPaste, false);
    QCOMPARE(AppSettings().interface.miniRect.width, -123456);
    QCOMPARE(AppSettings().sound.alarmsPlaySound, QStringLiteral("AlrmSnd, ä €"));
    QCOMPARE(AppSettings().sound.alarmSoundNumber, qint16(7));
}

// Some values belong to a calendar and others to the program. While another calendar than the
// default is active, a save must leave the calendar's own values in the settings file as they were
// and still write the general ones.
void TestSettings::perCalendarValuesOnlyForDefault()
{
    sessionState().activeCalendarName = QStringLiteral("default");
    AppSettings().exchange.webDir = QStringLiteral("/srv/www/");
    AppSettings().display.calendarTitle = QStringLiteral("Home");
    QVERIFY(SaveSettings());

    sessionState().activeCalendarName = QStringLiteral("work");
    AppSettings().exchange.webDir = QStringLiteral("/srv/work/");
    AppSettings().display.calendarTitle = QStringLiteral("Work");
    AppSettings().exchange.autoUpload = QStringLiteral("True");
    AppSettings().display.weekdayAlignment = 2;
    QVERIFY(SaveSettings());
    // Title and web folder still show what the first save wrote for the default calendar, although
    // memory now holds those of "work".
    QCOMPARE(readRaw("Import Export", "htmExpDir").toString(), QStringLiteral("/srv/www/"));
    QCOMPARE(readRaw("Display", "CalendarTitle").toString(), QStringLiteral("Home"));
    // Memory says "True", yet the file keeps the "False" of the first save, because this value
    // belongs to the calendar too.
    QCOMPARE(readRaw("Import Export", "AutoUpload").toString(), QStringLiteral("False"));
    // The alignment is a general value, so the second save did write it.
    QCOMPARE(readRaw("Display", "WdayAlign").toString(), QStringLiteral("2"));
    QCOMPARE(readRaw("Import Export", "htmNoteChars").toString(), QStringLiteral("150"));
}

// Follows the calendar's name through saving, reloading, starting up and starting with a data
// directory from the command line.
void TestSettings::activeCalendarSavedAndLoaded()
{
    sessionState().activeCalendarName = QStringLiteral("default");
    sessionState().pendingCalendar = QStringLiteral("work"); // a switch is under way
    QVERIFY(SaveSettings());
    // While a switch is pending, the name of the calendar being switched to is stored, not that of
    // the one still open, so the next start opens the new one.
    QCOMPARE(readRaw("Calendars", "ActiveCalendar").toString(), QStringLiteral("work"));

    sessionState().pendingCalendar.clear();
    sessionState().activeCalendarName = QStringLiteral("home");
    QVERIFY(LoadSettings(kScreen, SettingsLoad::Reload));
    QCOMPARE(sessionState().activeCalendarName, QStringLiteral("home")); // a reload leaves it alone
    // Unlike a reload, a start takes the name from the file, which still holds the "work" saved
    // above.
    QVERIFY(LoadSettings(kScreen, SettingsLoad::StartUp));
    QCOMPARE(sessionState().activeCalendarName, QStringLiteral("work"));

    // A data directory given on the command line overrides the stored calendar. The session runs
    // as "default", and the next save writes that name over "work".
    sessionState().dataDirFromCommandLine = true;
    QVERIFY(LoadSettings(kScreen, SettingsLoad::StartUp));
    QCOMPARE(sessionState().activeCalendarName, QStringLiteral("default"));
    QVERIFY(SaveSettings());
    QCOMPARE(readRaw("Calendars", "ActiveCalendar").toString(), QStringLiteral("default"));
}

// The expected coordinates are written out as numbers, so ComputeDefaultRects() is not compared
// with itself. The second row uses a tiny screen of 20 x 20 twips to produce exact halves, which
// normal screens seldom show: 2.5 becomes 2, 3.5 becomes 4 and -3177.5 becomes -3178.
void TestSettings::defaultRects_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<QList<int>>(
        "expected"); // Cal X Y W H, Not X Y W H, Scd X Y W H, Aud X Y, Find X Y

    // Checked by hand for the calendar: 1920 is an eighth of the width 15360, 11520 is three
    // quarters of it, and 8640 is three quarters of the height 11520.
    QTest::newRow("1024 x 768") << 15360 << 11520
                                << QList<int>{1920, 1152, 11520, 8640, 3072, 2592, 5120, 3840,
                                              8227, 2592, 4608,  4320, 4880, 7111, 4493, 3387};
    // Halves go to the even neighbour: CalX 2.5, NotX 3.5, NotY 4.5, ScdH 7.5,
    // AudX -2790.5, FindX -3177.5, FindY -2075.5.
    QTest::newRow("halves to even")
        << 20 << 20 << QList<int>{2, 2, 15, 15, 4, 4, 7, 7, 46, 4, 6, 8, -2790, 12, -3178, -2076};
}

void TestSettings::defaultRects()
{
    QFETCH(int, w);
    QFETCH(int, h);
    QFETCH(QList<int>, expected);
    const DefaultRects d = ComputeDefaultRects(w, h);
    // Must list the members in the same order as the "expected" column, since the lists are
    // compared position by position.
    const QList<int> got{d.CalX, d.CalY, d.CalW, d.CalH, d.NotX, d.NotY, d.NotW,  d.NotH,
                         d.ScdX, d.ScdY, d.ScdW, d.ScdH, d.AudX, d.AudY, d.FindX, d.FindY};
    QCOMPARE(got, expected);

    // And what a first start puts into the fields.
    QVERIFY(LoadSettings(SettingsEnvironment{w, h, 0}, SettingsLoad::StartUp));
    const Settings &s = AppSettings();
    QCOMPARE(s.interface.calendarRect.x, d.CalX);
    QCOMPARE(s.interface.calendarRect.height, d.CalH);
    // A third of the calendar's width: 11520 / 3 = 3840 in the first row and 15 / 3 = 5 in the
    // second.
    QCOMPARE(s.interface.miniRect.width, qint32(std::nearbyint(d.CalW / 3.0)));
    QCOMPARE(s.interface.scheduleRect.x, d.ScdX);
    QCOMPARE(s.interface.audioPosition.y, d.AudY);
    QCOMPARE(s.interface.findPosition.x, d.FindX);
}

// With the reset flag set, a load ignores the stored rectangles and uses the defaults for the
// screen, while other values of the same section are read as usual.
void TestSettings::resetWindowPositions()
{
    // The stored numbers are tiny and belong to four different windows, so a rectangle left out of
    // the reset would stand out at once.
    storeRaw("Interface", "CalPosX", "5");
    storeRaw("Interface", "NotPosW", "6");
    storeRaw("Interface", "FindPosY", "7");
    storeRaw("Interface", "DinkPosX", "8");
    storeRaw("Interface", "mWState", "2");
    sessionState().resetWindowPositions = true;
    QVERIFY(LoadSettings(kScreen, SettingsLoad::StartUp));
    const DefaultRects d = ComputeDefaultRects(kScreen.screenWidthTwips, kScreen.screenHeightTwips);
    QCOMPARE(AppSettings().interface.calendarRect.x, d.CalX);
    QCOMPARE(AppSettings().interface.notesRect.width, d.NotW);
    QCOMPARE(AppSettings().interface.findPosition.y, d.FindY);
    // The mini window's default corner is that of the calendar, hence CalX.
    QCOMPARE(AppSettings().interface.miniRect.x, d.CalX);
    QCOMPARE(AppSettings().interface.windowState, qint16(2)); // only the rectangles are reset

    // The stored rectangles are still overwritten at the next save.
    AppSettings().interface.calendarRect.x = 1234;
    sessionState().activeCalendarName = QStringLiteral("default");
    QVERIFY(SaveSettings());
    // The flag affects loading alone. A position changed afterwards is saved, and the untouched
    // notes width replaces the stored 6 with its default.
    QCOMPARE(readRaw("Interface", "CalPosX").toString(), QStringLiteral("1234"));
    QCOMPARE(readRaw("Interface", "NotPosW").toString(), QString::number(d.NotW));
}

// Saves the password to the settings and to a calendar profile, then searches the bytes of the
// files under the home for it in clear and in scrambled form.
void TestSettings::passwordNeverInClear()
{
    const QString password = QStringLiteral("s3cr3t-Pa55");
    sessionState().activeCalendarName = QStringLiteral("default");
    AppSettings().exchange.ftpPassword = password;
    FileError error;
    QVERIFY2(SaveSettings(&error), qPrintable(error.text()));
    // A user calendar's profile holds it too.
    const QString work = test::appDir() + QStringLiteral("work/");
    // The calendar's folder is created first, so the profile has a place to be written.
    QVERIFY(QDir().mkpath(work));
    QVERIFY2(WriteCalendarProfile(AppSettings(), work, QStringLiteral("work"), &error),
             qPrintable(error.text()));

    const QHash<QString, QByteArray> files = allFiles();
    // Makes sure that the scan covered the key file and the profile. A scan that missed them would
    // find nothing and prove nothing.
    QVERIFY(files.contains(SecretBox::keyFilePath()));
    QVERIFY(files.contains(work + QStringLiteral("tellaro.tlp")));
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        QVERIFY2(!it.value().contains(password.toUtf8()), qPrintable(it.key()));
        // The scrambled form can be turned back without a key, so it must not appear either. For
        // this password its characters lie below 256, so toLatin1() loses nothing.
        QVERIFY2(!it.value().contains(ScramblePassword(password).toLatin1()), qPrintable(it.key()));
    }
    // Exactly read and write for the owner, nothing for group and others. On Unix Qt reports the
    // rights of the current user separately, so for the owner both sets of flags appear.
    QCOMPARE(QFile::permissions(SecretBox::keyFilePath()),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    // The prefix marks a value protected with the key file; the other password tests rely on it
    // too.
    QVERIFY(readRaw("Import Export", "INSPass").toString().startsWith(QLatin1String("sbx1:")));

    AppSettings() = Settings();
    QVERIFY(LoadSettings(kScreen, SettingsLoad::StartUp));
    QCOMPARE(AppSettings().exchange.ftpPassword, password);
    // Emptied first, so the password found afterwards must have come from the profile and not from
    // the load before.
    AppSettings().exchange.ftpPassword.clear();
    QVERIFY(ReadCalendarProfile(AppSettings(), work, QStringLiteral("work")));
    QCOMPARE(AppSettings().exchange.ftpPassword, password);
}

// A scrambled password in the settings file is still understood on loading, but the next save
// replaces it with the protected form.
void TestSettings::scrambledPasswordReadAndResaved()
{
    const QString scrambled = ScramblePassword(QStringLiteral("old pass"));
    QVERIFY(scrambled != QLatin1String("old pass"));
    QCOMPARE(UnscramblePassword(scrambled), QStringLiteral("old pass"));
    // Anything that is not a valid scrambled text is the password itself.
    QCOMPARE(UnscramblePassword(QStringLiteral("plain one")), QStringLiteral("plain one"));
    QString damaged = scrambled;
    // Changing a single bit of one character is enough for the text to fail its check. It is then
    // returned whole, as if it were the password itself.
    damaged[5] = QChar(damaged.at(5).unicode() ^ 1);
    QCOMPARE(UnscramblePassword(damaged), damaged);

    storeRaw("Import Export", "INSPass", scrambled);
    QVERIFY(LoadSettings(kScreen, SettingsLoad::StartUp));
    QCOMPARE(AppSettings().exchange.ftpPassword, QStringLiteral("old pass"));
    sessionState().activeCalendarName = QStringLiteral("default");
    QVERIFY(SaveSettings());
    const QString stored = readRaw("Import Export", "INSPass").toString();
    // One load and one save are enough to convert the value.
    QVERIFY(stored.startsWith(QLatin1String("sbx1:")));
    for (const QByteArray &bytes : allFiles()) {
        // The old line has to be gone from disk as well, not just followed by a new one.
        QVERIFY(!bytes.contains("old pass"));
        QVERIFY(!bytes.contains(scrambled.toUtf8()));
    }
    AppSettings() = Settings();
    QVERIFY(LoadSettings(kScreen, SettingsLoad::StartUp));
    QCOMPARE(AppSettings().exchange.ftpPassword, QStringLiteral("old pass"));
}

// Uses a text worked out by hand, because a round trip alone would also succeed if both functions
// shared the same wrong format.
void TestSettings::scrambledPasswordHandWritten()
{
    // "pass" scrambled by hand: the marker makes "~T~pass" (7 characters);
    // its checksum is |126 - 84 + 126 - 112 + 97 - 115 + 115| = 153; so
    // "153" + "~T~pass" + " 7", every code XORed with 0x80.
    const QString fixture = QStringLiteral(
        "\u00B1\u00B5\u00B3\u00FE\u00D4\u00FE\u00F0\u00E1\u00F3\u00F3\u00A0\u00B7");
    QCOMPARE(UnscramblePassword(fixture), QStringLiteral("pass"));
    // The function for stored values recognises the scrambled form without the "sbx1:" prefix.
    QCOMPARE(PasswordFromStored(fixture), QStringLiteral("pass"));
    QCOMPARE(ScramblePassword(QStringLiteral("pass")), fixture);
    // A checksum one off, or a length that does not frame the text, leaves it as it is.
    QString badSum = fixture;
    // Index 2 is the last of the three checksum digits; the text itself stays intact, so the
    // checksum alone decides.
    badSum[2] = QChar(u'4' ^ 0x80); // "154"
    QCOMPARE(UnscramblePassword(badSum), badSum);
    // Keeps 11 of the 12 characters and replaces the length digit, so the text claims 8 characters
    // where there are 7.
    const QString badLength = fixture.left(11) + QChar(u'8' ^ 0x80); // " 8"
    QCOMPARE(UnscramblePassword(badLength), badLength);
}

// Goes through the life of the key file: made by the first save, reused by the second, then
// missing, then damaged. In the last two cases the other settings must still load, and what is
// stored must not be destroyed.
void TestSettings::missingKeyFileGivesEmptyPassword()
{
    sessionState().activeCalendarName = QStringLiteral("default");
    AppSettings().exchange.ftpPassword = QStringLiteral("pw");
    QVERIFY(SaveSettings());
    const QByteArray firstKey = test::readFile(SecretBox::keyFilePath());
    QCOMPARE(firstKey.size(), 32);

    // A second save uses the same key rather than making a new one.
    QVERIFY(SaveSettings());
    // A new key would leave passwords protected with the old one, such as those in calendar
    // profiles, impossible to open.
    QCOMPARE(test::readFile(SecretBox::keyFilePath()), firstKey);

    QVERIFY(QFile::remove(SecretBox::keyFilePath()));
    AppSettings() = Settings();
    // Has to be announced before the call that logs it. Qt Test also fails the test if the message
    // does not come, so this checks the warning as well.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("password cannot be read"));
    // The load succeeds although the password cannot be opened; the field is just left empty.
    QVERIFY(LoadSettings(kScreen, SettingsLoad::StartUp));
    QCOMPARE(AppSettings().exchange.ftpPassword, QString());
    QVERIFY(!QFile::exists(SecretBox::keyFilePath())); // reading never makes a key
    QVERIFY(PasswordReadProblem().contains(QLatin1String("cannot be read")));
    // Saving does not replace the stored password with an empty one.
    const QString kept = readRaw("Import Export", "INSPass").toString();
    QVERIFY(kept.startsWith(QLatin1String("sbx1:")));
    QVERIFY(SaveSettings());
    // The empty field means "could not be read" here, not "cleared by the user". The stored value
    // stays byte for byte, so it can be opened again if the key file returns.
    QCOMPARE(readRaw("Import Export", "INSPass").toString(), kept);

    // A damaged key file: the same, and it is not replaced.
    QVERIFY(test::writeFile(SecretBox::keyFilePath(), "short"));
    // Gives the file the same rights as a proper key file, so the content, 5 bytes in place of 32,
    // is what makes it unusable.
    QVERIFY(QFile::setPermissions(SecretBox::keyFilePath(), QFile::ReadOwner | QFile::WriteOwner));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("password cannot be read"));
    QVERIFY(LoadSettings(kScreen, SettingsLoad::StartUp));
    QCOMPARE(AppSettings().exchange.ftpPassword, QString());
    AppSettings().exchange.ftpPassword = QStringLiteral("new");
    // Two warnings are expected from the one save: one about protecting the password, one about
    // saving.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot protect"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not saved"));
    FileError error;
    // With a new password and no usable key the save reports failure; it does not fall back to
    // writing the password in clear.
    QVERIFY(!SaveSettings(&error));
    QVERIFY(error.text().contains(QLatin1String("damaged")));
    // The damaged file is left for the user to repair or restore and is not overwritten with a new
    // key.
    QCOMPARE(test::readFile(SecretBox::keyFilePath()), QByteArray("short"));
    // Looks for "=new" because the bare word could turn up in other text; in the settings file a
    // value follows its "=".
    for (const QByteArray &bytes : allFiles())
        QVERIFY(!bytes.contains("=new"));
}

// Older versions kept the key beside the settings; it moves to its own place
// the first time it is needed, and the password still opens.
void TestSettings::keyLeftInTheSettingsFolderMovesOut()
{
    sessionState().activeCalendarName = QStringLiteral("default");
    AppSettings().exchange.ftpPassword = QStringLiteral("moved pw");
    // This save makes the key in its proper place, and the rename below then puts it where the
    // settings are.
    QVERIFY(SaveSettings());
    QVERIFY(QDir().mkpath(SettingsDirectory()));
    // After this the key exists in the settings folder alone, so the load can open the password
    // just by finding it there.
    QVERIFY(QFile::rename(SecretBox::keyFilePath(), SecretBox::legacyKeyFilePath()));
    AppSettings() = Settings();
    QVERIFY(LoadSettings(kScreen, SettingsLoad::StartUp));
    QCOMPARE(AppSettings().exchange.ftpPassword, QStringLiteral("moved pw"));
    // Moved, not copied: loading alone is enough, and no second key stays behind.
    QVERIFY(!QFile::exists(SecretBox::legacyKeyFilePath()));
    QVERIFY(QFile::exists(SecretBox::keyFilePath()));
    // The key's own folder lies outside the settings folder, so copying that folder does not take
    // the key along.
    QVERIFY(!SecretBox::keyFilePath().startsWith(SettingsDirectory()));
}

// SetSettingText() is stricter than loading from the file. What a load would read as far as
// possible is refused here with false and an error text, and the field keeps its value.
void TestSettings::setSettingTextRefusesBadValues()
{
    Settings s;
    FileError error;
    QVERIFY(!SetSettingText(s, "Display", "WdayAlign", "40000", &error));
    QCOMPARE(s.display.weekdayAlignment, qint16(0));
    // A load would take the 2 and drop the rest, as it does with "-3x" in readingRules().
    QVERIFY(!SetSettingText(s, "Display", "WdayAlign", "2x", &error));
    // A load reads this flag as false unless the text is "True"; here another word is an error.
    QVERIFY(!SetSettingText(s, "Interface", "useTips", "yes", &error));
    QVERIFY(!SetSettingText(s, "Nope", "WdayAlign", "1", &error));
    QVERIFY(error.text().contains(QLatin1String("unknown section")));
    QVERIFY(!SetSettingText(s, "Display", "Nope", "1", &error));
    QVERIFY(error.text().contains(QLatin1String("unknown key")));
    // Hex notation is accepted: 00FF00 is 65280.
    QVERIFY(SetSettingText(s, "Display", "CalBKCol", "&H00FF00&", &error));
    QCOMPARE(s.display.gridBackground, 0xFF00);
    // As in a load, the top bit may be set: 0x8000000F becomes -2147483648 + 15 = -2147483633.
    QVERIFY(SetSettingText(s, "Display", "CalBKCol", "&H8000000F", &error));
    QCOMPARE(s.display.gridBackground, qint32(0x8000000F));
}

void TestSettings::saveFailureReported()
{
    // A directory where the settings file belongs: nothing can be written.
    const QString path = rawStore().fileName();
    // A file already there would keep mkpath() from creating the directory. The result is ignored
    // because there may be none.
    QFile::remove(path);
    QVERIFY(QDir().mkpath(path));
    sessionState().activeCalendarName = QStringLiteral("default");
    AppSettings().display.weekdayAlignment = 1;
    FileError error;
    QVERIFY(!SaveSettings(&error));
    // The text goes to the user as it is, so its beginning and its closing line are both held
    // fixed.
    QVERIFY2(error.text().startsWith(QLatin1String("ERROR #")), qPrintable(error.text()));
    QVERIFY(error.text().endsWith(QLatin1String("\nPlease exit and try again.")));
    // rmdir() removes empty directories only, so it also shows that nothing was written inside,
    // and it frees the path for the settings file of the next test.
    QVERIFY(QDir().rmdir(path));
}

// ChooseCalendarData() follows the active calendar's name: it lists the user calendars, sets the
// data directory and lays the calendar's profile over the settings. The three parts try an
// existing calendar, the default one and names that must not be followed.
void TestSettings::chooseCalendarData()
{
    const QString app = test::appDir();
    // A calendar is a folder under the application directory with a profile in it, whose section
    // bears the calendar's name. This profile holds two values, so others have to come from the
    // settings.
    QVERIFY(test::writeFile(app + QStringLiteral("work/tellaro.tlp"),
                            "[work]\r\nCalendarTitle=Work\r\ntldTitle=WorkExport\r\n"));
    storeRaw("Display", "CalendarTitle", "Home");
    storeRaw("Import Export", "tldTitle", "HomeExport");
    QVERIFY(LoadSettings(kScreen, SettingsLoad::StartUp));

    // A user calendar: its directory and profile over the settings.
    sessionState().activeCalendarName = QStringLiteral("work");
    QVERIFY(ChooseCalendarData(kScreen));
    QCOMPARE(sessionState().userCalendars, QStringList{QStringLiteral("work")});
    QCOMPARE(sessionState().dataDir, app + QStringLiteral("work/"));
    // The profile wins over the "Home" loaded from the settings just before.
    QCOMPARE(AppSettings().display.calendarTitle, QStringLiteral("Work"));
    QCOMPARE(AppSettings().exchange.exportFileName, QStringLiteral("WorkExport"));
    // Inherited: the directory in effect before.
    QCOMPARE(AppSettings().exchange.webDir,
             test::homeDir() + QStringLiteral("/Documents/Tellaro web calendar/"));

    // The default calendar: the settings again, the data directory left alone
    // (it may have come from the command line).
    sessionState().activeCalendarName = QStringLiteral("Default");
    sessionState().dataDir = QStringLiteral("/tmp/elsewhere/");
    QVERIFY(ChooseCalendarData(kScreen));
    QCOMPARE(sessionState().dataDir, QStringLiteral("/tmp/elsewhere/"));
    // "Default" is recognised despite its capital and is not rewritten.
    QCOMPARE(sessionState().activeCalendarName, QStringLiteral("Default"));
    // The title set by the "work" profile must not linger: going back reads the settings again.
    QCOMPARE(AppSettings().display.calendarTitle, QStringLiteral("Home"));

    // A calendar that is gone, or a name reaching outside AppDir: the default.
    for (const QString &name :
         {QStringLiteral("gone"), QStringLiteral(".."), QStringLiteral("../calendar/work")}) {
        sessionState().activeCalendarName = name;
        // Sets the directory the name would lead to, so the test can tell a directory put back
        // from one that was merely left alone.
        sessionState().dataDir = app + name + QLatin1Char('/');
        QVERIFY(ChooseCalendarData(kScreen));
        QCOMPARE(sessionState().activeCalendarName, QStringLiteral("default"));
        // Unlike the default calendar chosen by name, falling back to it resets the data
        // directory, since the old one belonged to the refused name.
        QCOMPARE(sessionState().dataDir, app);
        QCOMPARE(AppSettings().display.calendarTitle, QStringLiteral("Home"));
    }
}

// The class with Q_OBJECT is defined in a .cpp file, so its generated moc code has to be included
// after it, or its meta-object would be missing when linking.
TELLARO_CORE_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
