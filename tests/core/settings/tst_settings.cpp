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

using namespace tellaro;

namespace {

QSettings rawStore()
{
    return QSettings(QSettings::NativeFormat, QSettings::UserScope,
                     QStringLiteral("Norvale Software"), QStringLiteral("Tellaro"));
}

void storeRaw(const QString &section, const QString &key, const QString &text)
{
    QSettings s = rawStore();
    s.setValue(section + QLatin1Char('/') + key, text);
    s.sync();
}

QVariant readRaw(const QString &section, const QString &key)
{
    QSettings s = rawStore();
    return s.value(section + QLatin1Char('/') + key);
}

QString field(const QString &section, const QString &key)
{
    QString v;
    if (!SettingText(AppSettings(), section, key, &v))
        qFatal("unknown key %s", qPrintable(key));
    return v;
}

// Every file under the test's home, with its bytes.
QHash<QString, QByteArray> allFiles()
{
    QHash<QString, QByteArray> files;
    QDirIterator it(test::homeDir(), QDir::Files | QDir::Hidden, QDirIterator::Subdirectories);
    while (it.hasNext()) {
        const QString p = it.next();
        files.insert(p, test::readFile(p));
    }
    return files;
}

const SettingsEnvironment kScreen{1024 * 15, 768 * 15, 0xF0F0F0};

} // namespace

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

void TestSettings::init()
{
    QSettings s = rawStore();
    s.clear();
    s.sync();
    QFile::remove(SecretBox::keyFilePath());
    AppSettings() = Settings();
    sessionState() = SessionState();
    sessionState().appDir = test::appDir();
    sessionState().dataDir = test::appDir();
}

void TestSettings::firstStartDefaults()
{
    FixedClock clock(QDateTime(QDate(2004, 3, 15), QTime(9, 0)));
    Clock::setInstance(&clock);
    FileError error;
    QVERIFY2(LoadSettings(kScreen, SettingsLoad::StartUp, &error), qPrintable(error.text()));
    Clock::setInstance(nullptr);

    const Settings &s = AppSettings();
    QCOMPARE(s.CalBKCol, 0xF0F0F0); // the system window colour passed in
    QCOMPARE(s.TodayBKCol, 0xF0F0F0);
    QCOMPARE(s.StatbkCol[3], 0xF0F0F0); // follows CalBKCol
    QCOMPARE(s.CdayHilitCol, qint32(-2147483634));
    QCOMPARE(s.TodayFontCol, qint32(-2147483640));
    QCOMPARE(s.HolBordColor, 0xFFFFFF);
    QCOMPARE(s.cColor[15], 0xFFFFFF);
    QCOMPARE(s.CdayFontBold, true);
    QCOMPARE(s.confP, true);
    QCOMPARE(s.DoTBar, true);
    QCOMPARE(s.pMarginL, 0.25);
    QCOMPARE(s.pDeviceName, QString(32, QLatin1Char(' ')));
    QCOMPARE(s.AlarmPath, test::appDir());
    QCOMPARE(s.txtExpDir, test::appDir());
    // Exchange files and web pages never go into the calendar's own directory
    // by default: the exports refuse it.
    QCOMPARE(s.tldExpDir, test::homeDir() + QStringLiteral("/Documents/Tellaro export/"));
    QCOMPARE(s.htmExpDir, test::homeDir() + QStringLiteral("/Documents/Tellaro web calendar/"));
    QCOMPARE(s.fndDate, QStringLiteral("3/15/04"));
    QCOMPARE(s.useTips, true);
    QCOMPARE(s.FindFilt_on, false);
    QCOMPARE(s.StatLab[4], QStringLiteral("Grayed"));
    QCOMPARE(s.StatSize[2], qint16(16));
    QCOMPARE(s.oldPaper, QStringLiteral("(None)"));

    // The first save creates every section, and the file then holds every key.
    sessionState().activeCalendarName = QStringLiteral("default");
    QVERIFY(SaveSettings(&error));
    QSettings raw = rawStore();
    for (const QString &section : SettingsSections()) {
        for (const QString &key : SettingsKeys(section))
            QVERIFY2(raw.contains(section + QLatin1Char('/') + key),
                     qPrintable(section + "/" + key));
    }
    QCOMPARE(raw.value(QStringLiteral("Display/CdayFontBold")).toString(), QStringLiteral("-1"));
    QCOMPARE(raw.value(QStringLiteral("Actions/confP")).toString(), QStringLiteral("1"));
    QCOMPARE(raw.value(QStringLiteral("Interface/useTips")).toString(), QStringLiteral("True"));
    QCOMPARE(raw.value(QStringLiteral("Display/CdayHilitCol")).toString(),
             QStringLiteral("-2147483634"));
}

void TestSettings::readingRules_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("read");

    QTest::newRow("font size 9.75 -> 10") << "Display"
                                          << "CdayFontSize"
                                          << "9.75"
                                          << "10";
    QTest::newRow("font size 8.5 -> 8") << "Display"
                                        << "CdayFontSize"
                                        << "8.5"
                                        << "8";
    QTest::newRow("font size 9.5 -> 10") << "Display"
                                         << "WdayFontSize"
                                         << "9.5"
                                         << "10";
    QTest::newRow("int 2.5 -> 2") << "Display"
                                  << "WdayAlign"
                                  << "2.5"
                                  << "2";
    QTest::newRow("int -1.5 -> -2") << "Printer"
                                    << "pPrintQuality"
                                    << "-1.5"
                                    << "-2";
    QTest::newRow("hex &HFF") << "Display"
                              << "CalBKCol"
                              << "&HFF"
                              << "255";
    QTest::newRow("hex lower case") << "Display"
                                    << "CalBKCol"
                                    << "&hff"
                                    << "255";
    QTest::newRow("hex with trailing &") << "Holidays"
                                         << "HolBackColor"
                                         << "&H00FFFFFF&"
                                         << "16777215";
    QTest::newRow("hex system colour") << "Display"
                                       << "CdayBKCol"
                                       << "&H80000008"
                                       << "-2147483640";
    QTest::newRow("hex stops at unfit") << "Display"
                                        << "CalBKCol"
                                        << "&H1G"
                                        << "1";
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
    QTest::newRow("stops at second point") << "Printer"
                                           << "pMarginL"
                                           << "1.5.2"
                                           << "1.5";
    QTest::newRow("trailing point") << "Printer"
                                    << "pMarginR"
                                    << "2."
                                    << "2";
    QTest::newRow("sign only") << "Display"
                               << "SchedInt"
                               << "-"
                               << "0";
    QTest::newRow("empty hex") << "Display"
                               << "CalBKCol"
                               << "&H"
                               << "0";
    QTest::newRow("leading point") << "Printer"
                                   << "pMarginT"
                                   << ".75"
                                   << "0.75";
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
    QTest::newRow("flag any nonzero") << "Display"
                                      << "DispNote"
                                      << "7"
                                      << "-1";
    QTest::newRow("flag 1/0 stored -1") << "Actions"
                                        << "purge"
                                        << "-1"
                                        << "1";
    QTest::newRow("actions 32-bit") << "Actions"
                                    << "purgeN"
                                    << "70000"
                                    << "70000";
    QTest::newRow("useTips only True") << "Interface"
                                       << "useTips"
                                       << "true"
                                       << "False";
    QTest::newRow("FindFilt_on trimmed") << "Search"
                                         << "FindFilt_on"
                                         << " True "
                                         << "True";
    QTest::newRow("text unchanged") << "Search"
                                    << "FindString"
                                    << " 12abc "
                                    << " 12abc ";
    QTest::newRow("device name padded") << "Printer"
                                        << "pDeviceName"
                                        << "PDF" << QString("PDF").leftJustified(32, ' ');
    QTest::newRow("device name cut") << "Printer"
                                     << "pDeviceName" << QString(40, 'x') << QString(32, 'x');
}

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

void TestSettings::overflowLeavesField_data()
{
    QTest::addColumn<QString>("section");
    QTest::addColumn<QString>("key");
    QTest::addColumn<QString>("before");
    QTest::addColumn<QString>("stored");

    QTest::newRow("16-bit int") << "Display"
                                << "WdayAlign"
                                << "2"
                                << "40000";
    QTest::newRow("16-bit negative") << "Printer"
                                     << "pPrintQuality"
                                     << "-4"
                                     << "-32769";
    QTest::newRow("16-bit hex") << "Display"
                                << "SchedInt"
                                << "15"
                                << "&H8000";
    QTest::newRow("flag") << "Display"
                          << "ShowIcon"
                          << "0"
                          << "32768";
    QTest::newRow("colour") << "Display"
                            << "CalBKCol"
                            << "255"
                            << "2147483648";
    QTest::newRow("rectangle") << "Interface"
                               << "CalPosX"
                               << "77"
                               << "99999999999";
    QTest::newRow("hex beyond 32 bits") << "Display"
                                        << "CalNFontCol"
                                        << "12"
                                        << "&H100000000";
}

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

void TestSettings::noneBothWays()
{
    AppSettings().FindString.clear();
    AppSettings().CalendarTitle.clear();
    sessionState().activeCalendarName = QStringLiteral("default");
    QVERIFY(SaveSettings());
    QCOMPARE(readRaw("Search", "FindString").toString(), QStringLiteral("None"));
    QCOMPARE(readRaw("Display", "CalendarTitle").toString(), QStringLiteral("None"));

    storeRaw("Display", "TranspWind", "None");
    AppSettings() = Settings();
    QVERIFY(LoadSettings(kScreen, SettingsLoad::StartUp));
    QCOMPARE(AppSettings().FindString, QString());
    QCOMPARE(AppSettings().CalendarTitle, QString());
    QCOMPARE(AppSettings().TranspWind, QString()); // "None" is empty, not missing
}

void TestSettings::overlongValueReadsAsMissing()
{
    storeRaw("Search", "FindString", QString(255, 'a'));
    storeRaw("Display", "CalendarTitle", QString(254, 'b'));
    storeRaw("Display", "CdayFontSize", QString(254, '1')); // a number far too large
    AppSettings().CdayFontSize = 7;
    QVERIFY(LoadSettings(kScreen, SettingsLoad::StartUp));
    QCOMPARE(AppSettings().FindString, QStringLiteral("Search Word(s)"));
    QCOMPARE(AppSettings().CalendarTitle, QString(254, 'b'));
    QCOMPARE(AppSettings().CdayFontSize, 7.0);

    storeRaw("Display", "CdayFontSize", QStringLiteral("1") + QString(254, '0'));
    QVERIFY(LoadSettings(kScreen, SettingsLoad::StartUp));
    QCOMPARE(AppSettings().CdayFontSize, 12.0); // 255 characters: missing, so the default
}

void TestSettings::roundTripEveryKey()
{
    // Give every value something other than its default, the first candidate the
    // field accepts that changes it.
    Settings defaults;
    Settings &s = AppSettings();
    QHash<QString, QString> expected;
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
                if (SetSettingText(s, section, key,
                                   c.contains(QLatin1String("%1")) ? c.arg(key) : c) &&
                    SettingText(s, section, key, &now) && now != before)
                    break;
            }
            QVERIFY2(now != before, qPrintable(section + "/" + key));
            expected.insert(section + QLatin1Char('/') + key, now);
        }
    }
    s.CdayFontSize = 9.75; // saved as it is, read back whole
    expected[QStringLiteral("Display/CdayFontSize")] = QStringLiteral("10");
    s.pMarginB = 1e30; // written in plain decimals, never with an exponent
    expected[QStringLiteral("Printer/pMarginB")] = FormatSettingReal(1e30);
    s.HolTitlColor = SystemWindowTextColour;
    expected[QStringLiteral("Holidays/HolTitlColor")] = QStringLiteral("-2147483640");
    sessionState().activeCalendarName = QStringLiteral("DEFAULT");

    FileError error;
    QVERIFY2(SaveSettings(&error), qPrintable(error.text()));
    s = Settings();
    sessionState().activeCalendarName.clear();
    QVERIFY2(LoadSettings(kScreen, SettingsLoad::StartUp, &error), qPrintable(error.text()));
    for (auto it = expected.cbegin(); it != expected.cend(); ++it) {
        const QString section = it.key().section(QLatin1Char('/'), 0, 0);
        const QString key = it.key().section(QLatin1Char('/'), 1);
        QCOMPARE(field(section, key), it.value());
    }
    QCOMPARE(s.ActiveCalendar, QStringLiteral("DEFAULT"));
    QCOMPARE(sessionState().activeCalendarName, QStringLiteral("DEFAULT"));
    QCOMPARE(s.INSPass, QStringLiteral("Wert € ä INSPass"));
}

void TestSettings::perCalendarValuesOnlyForDefault()
{
    sessionState().activeCalendarName = QStringLiteral("default");
    AppSettings().htmExpDir = QStringLiteral("/srv/www/");
    AppSettings().CalendarTitle = QStringLiteral("Home");
    QVERIFY(SaveSettings());

    sessionState().activeCalendarName = QStringLiteral("work");
    AppSettings().htmExpDir = QStringLiteral("/srv/work/");
    AppSettings().CalendarTitle = QStringLiteral("Work");
    AppSettings().AutoUpload = QStringLiteral("True");
    AppSettings().WdayAlign = 2;
    QVERIFY(SaveSettings());
    QCOMPARE(readRaw("Import Export", "htmExpDir").toString(), QStringLiteral("/srv/www/"));
    QCOMPARE(readRaw("Display", "CalendarTitle").toString(), QStringLiteral("Home"));
    QCOMPARE(readRaw("Import Export", "AutoUpload").toString(), QStringLiteral("False"));
    QCOMPARE(readRaw("Display", "WdayAlign").toString(), QStringLiteral("2"));
    QCOMPARE(readRaw("Import Export", "htmNoteChars").toString(), QStringLiteral("150"));
}

void TestSettings::activeCalendarSavedAndLoaded()
{
    sessionState().activeCalendarName = QStringLiteral("default");
    sessionState().pendingCalendar = QStringLiteral("work"); // a switch is under way
    QVERIFY(SaveSettings());
    QCOMPARE(readRaw("Calendars", "ActiveCalendar").toString(), QStringLiteral("work"));

    sessionState().pendingCalendar.clear();
    sessionState().activeCalendarName = QStringLiteral("home");
    QVERIFY(LoadSettings(kScreen, SettingsLoad::Reload));
    QCOMPARE(sessionState().activeCalendarName, QStringLiteral("home")); // a reload leaves it alone
    QVERIFY(LoadSettings(kScreen, SettingsLoad::StartUp));
    QCOMPARE(sessionState().activeCalendarName, QStringLiteral("work"));

    sessionState().dataDirFromCommandLine = true;
    QVERIFY(LoadSettings(kScreen, SettingsLoad::StartUp));
    QCOMPARE(sessionState().activeCalendarName, QStringLiteral("default"));
    QVERIFY(SaveSettings());
    QCOMPARE(readRaw("Calendars", "ActiveCalendar").toString(), QStringLiteral("default"));
}

void TestSettings::defaultRects_data()
{
    QTest::addColumn<int>("w");
    QTest::addColumn<int>("h");
    QTest::addColumn<QList<int>>(
        "expected"); // Cal X Y W H, Not X Y W H, Scd X Y W H, Aud X Y, Find X Y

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
    const QList<int> got{d.CalX, d.CalY, d.CalW, d.CalH, d.NotX, d.NotY, d.NotW,  d.NotH,
                         d.ScdX, d.ScdY, d.ScdW, d.ScdH, d.AudX, d.AudY, d.FindX, d.FindY};
    QCOMPARE(got, expected);

    // And what a first start puts into the fields.
    QVERIFY(LoadSettings(SettingsEnvironment{w, h, 0}, SettingsLoad::StartUp));
    const Settings &s = AppSettings();
    QCOMPARE(s.CalPosX, d.CalX);
    QCOMPARE(s.CalPosH, d.CalH);
    QCOMPARE(s.DinkPosW, qint32(std::nearbyint(d.CalW / 3.0)));
    QCOMPARE(s.ScdPosX, d.ScdX);
    QCOMPARE(s.AudPosY, d.AudY);
    QCOMPARE(s.FindPosX, d.FindX);
}

void TestSettings::resetWindowPositions()
{
    storeRaw("Interface", "CalPosX", "5");
    storeRaw("Interface", "NotPosW", "6");
    storeRaw("Interface", "FindPosY", "7");
    storeRaw("Interface", "DinkPosX", "8");
    storeRaw("Interface", "mWState", "2");
    sessionState().resetWindowPositions = true;
    QVERIFY(LoadSettings(kScreen, SettingsLoad::StartUp));
    const DefaultRects d = ComputeDefaultRects(kScreen.screenWidthTwips, kScreen.screenHeightTwips);
    QCOMPARE(AppSettings().CalPosX, d.CalX);
    QCOMPARE(AppSettings().NotPosW, d.NotW);
    QCOMPARE(AppSettings().FindPosY, d.FindY);
    QCOMPARE(AppSettings().DinkPosX, d.CalX);
    QCOMPARE(AppSettings().mWState, qint16(2)); // only the rectangles are reset

    // The stored rectangles are still overwritten at the next save.
    AppSettings().CalPosX = 1234;
    sessionState().activeCalendarName = QStringLiteral("default");
    QVERIFY(SaveSettings());
    QCOMPARE(readRaw("Interface", "CalPosX").toString(), QStringLiteral("1234"));
    QCOMPARE(readRaw("Interface", "NotPosW").toString(), QString::number(d.NotW));
}

void TestSettings::passwordNeverInClear()
{
    const QString password = QStringLiteral("s3cr3t-Pa55");
    sessionState().activeCalendarName = QStringLiteral("default");
    AppSettings().INSPass = password;
    FileError error;
    QVERIFY2(SaveSettings(&error), qPrintable(error.text()));
    // A user calendar's profile holds it too.
    const QString work = test::appDir() + QStringLiteral("work/");
    QVERIFY(QDir().mkpath(work));
    QVERIFY2(WriteCalendarProfile(AppSettings(), work, QStringLiteral("work"), &error),
             qPrintable(error.text()));

    const QHash<QString, QByteArray> files = allFiles();
    QVERIFY(files.contains(SecretBox::keyFilePath()));
    QVERIFY(files.contains(work + QStringLiteral("tellaro.tlp")));
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        QVERIFY2(!it.value().contains(password.toUtf8()), qPrintable(it.key()));
        QVERIFY2(!it.value().contains(ScramblePassword(password).toLatin1()), qPrintable(it.key()));
    }
    QCOMPARE(QFile::permissions(SecretBox::keyFilePath()),
             QFile::ReadOwner | QFile::WriteOwner | QFile::ReadUser | QFile::WriteUser);
    QVERIFY(readRaw("Import Export", "INSPass").toString().startsWith(QLatin1String("sbx1:")));

    AppSettings() = Settings();
    QVERIFY(LoadSettings(kScreen, SettingsLoad::StartUp));
    QCOMPARE(AppSettings().INSPass, password);
    AppSettings().INSPass.clear();
    QVERIFY(ReadCalendarProfile(AppSettings(), work, QStringLiteral("work")));
    QCOMPARE(AppSettings().INSPass, password);
}

void TestSettings::scrambledPasswordReadAndResaved()
{
    const QString scrambled = ScramblePassword(QStringLiteral("old pass"));
    QVERIFY(scrambled != QLatin1String("old pass"));
    QCOMPARE(UnscramblePassword(scrambled), QStringLiteral("old pass"));
    // Anything that is not a valid scrambled text is the password itself.
    QCOMPARE(UnscramblePassword(QStringLiteral("plain one")), QStringLiteral("plain one"));
    QString damaged = scrambled;
    damaged[5] = QChar(damaged.at(5).unicode() ^ 1);
    QCOMPARE(UnscramblePassword(damaged), damaged);

    storeRaw("Import Export", "INSPass", scrambled);
    QVERIFY(LoadSettings(kScreen, SettingsLoad::StartUp));
    QCOMPARE(AppSettings().INSPass, QStringLiteral("old pass"));
    sessionState().activeCalendarName = QStringLiteral("default");
    QVERIFY(SaveSettings());
    const QString stored = readRaw("Import Export", "INSPass").toString();
    QVERIFY(stored.startsWith(QLatin1String("sbx1:")));
    for (const QByteArray &bytes : allFiles()) {
        QVERIFY(!bytes.contains("old pass"));
        QVERIFY(!bytes.contains(scrambled.toUtf8()));
    }
    AppSettings() = Settings();
    QVERIFY(LoadSettings(kScreen, SettingsLoad::StartUp));
    QCOMPARE(AppSettings().INSPass, QStringLiteral("old pass"));
}

void TestSettings::scrambledPasswordHandWritten()
{
    // "pass" scrambled by hand: the marker makes "~T~pass" (7 characters);
    // its checksum is |126 - 84 + 126 - 112 + 97 - 115 + 115| = 153; so
    // "153" + "~T~pass" + " 7", every code XORed with 0x80.
    const QString fixture = QStringLiteral(
        "\u00B1\u00B5\u00B3\u00FE\u00D4\u00FE\u00F0\u00E1\u00F3\u00F3\u00A0\u00B7");
    QCOMPARE(UnscramblePassword(fixture), QStringLiteral("pass"));
    QCOMPARE(PasswordFromStored(fixture), QStringLiteral("pass"));
    QCOMPARE(ScramblePassword(QStringLiteral("pass")), fixture);
    // A checksum one off, or a length that does not frame the text, leaves it as it is.
    QString badSum = fixture;
    badSum[2] = QChar(u'4' ^ 0x80); // "154"
    QCOMPARE(UnscramblePassword(badSum), badSum);
    const QString badLength = fixture.left(11) + QChar(u'8' ^ 0x80); // " 8"
    QCOMPARE(UnscramblePassword(badLength), badLength);
}

void TestSettings::missingKeyFileGivesEmptyPassword()
{
    sessionState().activeCalendarName = QStringLiteral("default");
    AppSettings().INSPass = QStringLiteral("pw");
    QVERIFY(SaveSettings());
    const QByteArray firstKey = test::readFile(SecretBox::keyFilePath());
    QCOMPARE(firstKey.size(), 32);

    // A second save uses the same key rather than making a new one.
    QVERIFY(SaveSettings());
    QCOMPARE(test::readFile(SecretBox::keyFilePath()), firstKey);

    QVERIFY(QFile::remove(SecretBox::keyFilePath()));
    AppSettings() = Settings();
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("password cannot be read"));
    QVERIFY(LoadSettings(kScreen, SettingsLoad::StartUp));
    QCOMPARE(AppSettings().INSPass, QString());
    QVERIFY(!QFile::exists(SecretBox::keyFilePath())); // reading never makes a key
    QVERIFY(PasswordReadProblem().contains(QLatin1String("cannot be read")));
    // Saving does not replace the stored password with an empty one.
    const QString kept = readRaw("Import Export", "INSPass").toString();
    QVERIFY(kept.startsWith(QLatin1String("sbx1:")));
    QVERIFY(SaveSettings());
    QCOMPARE(readRaw("Import Export", "INSPass").toString(), kept);

    // A damaged key file: the same, and it is not replaced.
    QVERIFY(test::writeFile(SecretBox::keyFilePath(), "short"));
    QVERIFY(QFile::setPermissions(SecretBox::keyFilePath(), QFile::ReadOwner | QFile::WriteOwner));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("password cannot be read"));
    QVERIFY(LoadSettings(kScreen, SettingsLoad::StartUp));
    QCOMPARE(AppSettings().INSPass, QString());
    AppSettings().INSPass = QStringLiteral("new");
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("cannot protect"));
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("not saved"));
    FileError error;
    QVERIFY(!SaveSettings(&error));
    QVERIFY(error.text().contains(QLatin1String("damaged")));
    QCOMPARE(test::readFile(SecretBox::keyFilePath()), QByteArray("short"));
    for (const QByteArray &bytes : allFiles())
        QVERIFY(!bytes.contains("=new"));
}

// Older versions kept the key beside the settings; it moves to its own place
// the first time it is needed, and the password still opens.
void TestSettings::keyLeftInTheSettingsFolderMovesOut()
{
    sessionState().activeCalendarName = QStringLiteral("default");
    AppSettings().INSPass = QStringLiteral("moved pw");
    QVERIFY(SaveSettings());
    QVERIFY(QDir().mkpath(SettingsDirectory()));
    QVERIFY(QFile::rename(SecretBox::keyFilePath(), SecretBox::legacyKeyFilePath()));
    AppSettings() = Settings();
    QVERIFY(LoadSettings(kScreen, SettingsLoad::StartUp));
    QCOMPARE(AppSettings().INSPass, QStringLiteral("moved pw"));
    QVERIFY(!QFile::exists(SecretBox::legacyKeyFilePath()));
    QVERIFY(QFile::exists(SecretBox::keyFilePath()));
    QVERIFY(!SecretBox::keyFilePath().startsWith(SettingsDirectory()));
}

void TestSettings::setSettingTextRefusesBadValues()
{
    Settings s;
    FileError error;
    QVERIFY(!SetSettingText(s, "Display", "WdayAlign", "40000", &error));
    QCOMPARE(s.WdayAlign, qint16(0));
    QVERIFY(!SetSettingText(s, "Display", "WdayAlign", "2x", &error));
    QVERIFY(!SetSettingText(s, "Interface", "useTips", "yes", &error));
    QVERIFY(!SetSettingText(s, "Nope", "WdayAlign", "1", &error));
    QVERIFY(error.text().contains(QLatin1String("unknown section")));
    QVERIFY(!SetSettingText(s, "Display", "Nope", "1", &error));
    QVERIFY(error.text().contains(QLatin1String("unknown key")));
    QVERIFY(SetSettingText(s, "Display", "CalBKCol", "&H00FF00&", &error));
    QCOMPARE(s.CalBKCol, 0xFF00);
    QVERIFY(SetSettingText(s, "Display", "CalBKCol", "&H8000000F", &error));
    QCOMPARE(s.CalBKCol, qint32(0x8000000F));
}

void TestSettings::saveFailureReported()
{
    // A directory where the settings file belongs: nothing can be written.
    const QString path = rawStore().fileName();
    QFile::remove(path);
    QVERIFY(QDir().mkpath(path));
    sessionState().activeCalendarName = QStringLiteral("default");
    AppSettings().WdayAlign = 1;
    FileError error;
    QVERIFY(!SaveSettings(&error));
    QVERIFY2(error.text().startsWith(QLatin1String("ERROR #")), qPrintable(error.text()));
    QVERIFY(error.text().endsWith(QLatin1String("\nPlease exit and try again.")));
    QVERIFY(QDir().rmdir(path));
}

void TestSettings::chooseCalendarData()
{
    const QString app = test::appDir();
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
    QCOMPARE(AppSettings().CalendarTitle, QStringLiteral("Work"));
    QCOMPARE(AppSettings().tldTitle, QStringLiteral("WorkExport"));
    // Inherited: the directory in effect before.
    QCOMPARE(AppSettings().htmExpDir, test::homeDir() + QStringLiteral("/Documents/Tellaro web calendar/"));

    // The default calendar: the settings again, the data directory left alone
    // (it may have come from the command line).
    sessionState().activeCalendarName = QStringLiteral("Default");
    sessionState().dataDir = QStringLiteral("/tmp/elsewhere/");
    QVERIFY(ChooseCalendarData(kScreen));
    QCOMPARE(sessionState().dataDir, QStringLiteral("/tmp/elsewhere/"));
    QCOMPARE(sessionState().activeCalendarName, QStringLiteral("Default"));
    QCOMPARE(AppSettings().CalendarTitle, QStringLiteral("Home"));

    // A calendar that is gone, or a name reaching outside AppDir: the default.
    for (const QString &name :
         {QStringLiteral("gone"), QStringLiteral(".."), QStringLiteral("../calendar/work")}) {
        sessionState().activeCalendarName = name;
        sessionState().dataDir = app + name + QLatin1Char('/');
        QVERIFY(ChooseCalendarData(kScreen));
        QCOMPARE(sessionState().activeCalendarName, QStringLiteral("default"));
        QCOMPARE(sessionState().dataDir, app);
        QCOMPARE(AppSettings().CalendarTitle, QStringLiteral("Home"));
    }
}

TELLARO_CORE_TEST_MAIN(TestSettings)
#include "tst_settings.moc"
