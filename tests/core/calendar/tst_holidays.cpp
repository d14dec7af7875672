/*
 * Covers the holiday file from its bytes to the title shown for a date: finding it, decoding it,
 * splitting it into named sets, parsing rules, matching them, and installing the shipped copy.
 * Some tests load a HolidayTable directly and pass the set and weekday names themselves; others go
 * through LoadHolidayRules, which uses the session's directories and the settings, keeps the rules
 * for later lookups and reports errors through the prompter. init() gives each test and each data
 * row fresh directories, default settings and an empty prompter, and cleanup() takes them away
 * again.
 */
#include "core/settings/sessionstate.h"
#include "core/platform/startuptexts.h"
#include "core/calendar/holidays.h"
#include "core/platform/prompter.h"
#include "core/settings/settings.h"
#include "scriptedprompter.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QtTest>
#include <unistd.h>

using namespace tellaro;

namespace {
// Ends the last line too. The conversion is Latin-1, so text beyond that range would be lost; the
// encoding test writes its bytes directly instead.
QByteArray crlf(const QStringList &lines)
{
    return lines.join(QStringLiteral("\r\n")).toLatin1() + "\r\n";
}

// Fixed to US English so that rules with "Thu" or "Mon" match whatever the language of the machine
// running the tests.
const QStringList kEnglish = BuildWeekdayNames(QLocale(QLocale::English, QLocale::UnitedStates));

} // namespace

class TestHolidays : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void cleanup();

    void noFileGivesOnlyNone();
    void setsAndTheirRules();
    void ruleFields_data();
    void ruleFields();
    void matching_data();
    void matching();
    void lastMatchingRuleWins();
    void malformedRuleReportedOnceOthersLoad();
    void longBadLineQuotedOnlyAtItsStart();
    void unreadableFileReported();
    void dataDirBeforeAppDir();
    void noneTakesEffectAtOnce();
    void encodingsAndLineEnds();
    void shippedFileLoadsEverySet();
    void shippedFileDates_data();
    void shippedFileDates();
    void installShippedFile();

private:
    // Returns the full path, since error messages and filePath() are compared against it.
    QString writeRules(const QByteArray &bytes, const QString &name = QStringLiteral("holidays.tlh"));
    // A pointer, so that init() can create a new directory for each run and cleanup() can delete
    // it; it is null in between.
    QTemporaryDir *m_dir = nullptr;
    test::ScriptedPrompter m_prompter;
};

void TestHolidays::init()
{
    m_dir = new QTemporaryDir;
    QVERIFY(m_dir->isValid());
    // Data and application directories are kept apart because the lookup order between them is
    // itself under test.
    QDir(m_dir->path()).mkpath(QStringLiteral("data"));
    QDir(m_dir->path()).mkpath(QStringLiteral("app"));
    sessionState().dataDir = m_dir->path() + QStringLiteral("/data/");
    sessionState().appDir = m_dir->path() + QStringLiteral("/app/");
    sessionState().weekdayNames = kEnglish;
    AppSettings() = Settings();
    m_prompter.clear();
    // Installed globally because the code under test finds its prompter through this instance. The
    // fixture object serves all tests, which is why earlier prompts are cleared first.
    Prompter::setInstance(&m_prompter);
}

void TestHolidays::cleanup()
{
    // Taken out of the global slot so that nothing keeps pointing at the member once the fixture
    // is gone.
    Prompter::setInstance(nullptr);
    delete m_dir;
    m_dir = nullptr;
}

QString TestHolidays::writeRules(const QByteArray &bytes, const QString &name)
{
    const QString path = sessionState().dataDir + name;
    test::writeFile(path, bytes);
    return path;
}

void TestHolidays::noFileGivesOnlyNone()
{
    // Set 1 is asked for although no file exists. That has to end in an empty table, without an
    // error text or a prompt.
    AppSettings().holidays.display = 1;
    QCOMPARE(LoadHolidayRules(), QString());
    QCOMPARE(HolidaySetNames(), QStringList{"None"});
    QVERIFY(CurrentHolidayRules().rules().isEmpty());
    QCOMPARE(HolidayTitleFor(1, 1, 2004), QString());
    QCOMPARE(HolidayTitleFor(25, 12, 2004), QString());
    QVERIFY(m_prompter.texts().isEmpty());
}

void TestHolidays::setsAndTheirRules()
{
    const QString path = writeRules(crlf({
        "' my holidays",
        "/ another comment",
        "   #A   ",
        "a1|monthday|1-1",
        "#end",
        "#Open",              // never closed: runs on into the next sets
        "o1|monthday|2-2",
        "#B",
        "b1|monthday|3-3",
        "  b2|monthday|3-4  ",
        "no bar here",
        "'c|monthday|3-5",
        "#end of B",          // the first four characters decide
        "x|monthday|4-4",     // outside every set
        "#b",                 // names are compared exactly
        "lower|monthday|5-5",
        "#end",
        "#A",                 // a name on two lines: listed twice, both sections load
        "a2|monthday|6-6",
        "#end",
    }));
    auto titles = [](const HolidayTable &t) {
        QStringList out;
        for (const HolidayRule &r : t.rules())
            out << r.title;
        return out;
    };

    // A set's number is its position in this list, with "None" at 0. The first A is therefore 1,
    // Open 2, B 3, b 4 and the second A 5.
    const QStringList names{"None", "A", "Open", "B", "b", "A"};
    QCOMPARE(HolidayTable::load(sessionState().dataDir, {}, 0).setNames(), names);
    QVERIFY(HolidayTable::load(sessionState().dataDir, {}, 0).rules().isEmpty());
    // Six names make 5 the last valid number; 6 and -1 fall outside on either side and load
    // nothing.
    QVERIFY(HolidayTable::load(sessionState().dataDir, {}, 6).rules().isEmpty());
    QVERIFY(HolidayTable::load(sessionState().dataDir, {}, -1).rules().isEmpty());

    QCOMPARE(titles(HolidayTable::load(sessionState().dataDir, {}, 1)), (QStringList{"a1", "a2"}));
    // A number is turned into a name, and each section with that name is read, so 1 and 5 give the
    // same two rules.
    QCOMPARE(titles(HolidayTable::load(sessionState().dataDir, {}, 5)), (QStringList{"a1", "a2"}));
    // Open has no end line, so reading goes on through the #B heading until the "#end of B" line.
    // B's rules thus belong to both sets.
    QCOMPARE(titles(HolidayTable::load(sessionState().dataDir, {}, 2)), (QStringList{"o1", "b1", "b2"}));
    QCOMPARE(titles(HolidayTable::load(sessionState().dataDir, {}, 3)), (QStringList{"b1", "b2"}));
    QCOMPARE(titles(HolidayTable::load(sessionState().dataDir, {}, 4)), (QStringList{"lower"}));

    const HolidayTable b = HolidayTable::load(sessionState().dataDir, {}, 3);
    QCOMPARE(b.filePath(), path);
    // The line without any bar is passed over silently. That differs from a line with one bar,
    // which counts as a malformed rule.
    QCOMPARE(b.error(), QString());
    // After the table come the set number, day, month and year, so this asks for 4 March, which is
    // written 3-4 in the rule.
    QCOMPARE(HolidayTitleFor(b, 3, 4, 3, 2010, kEnglish), QStringLiteral("b2"));
    QCOMPARE(HolidayTitleFor(b, 3, 1, 1, 2010, kEnglish), QString());
    QCOMPARE(HolidayTitleFor(b, 3, 4, 4, 2010, kEnglish), QString());
}

void TestHolidays::ruleFields_data()
{
    QTest::addColumn<QString>("line");
    QTest::addColumn<QString>("title");
    QTest::addColumn<QString>("kind");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("day");
    QTest::addColumn<int>("week");
    QTest::addColumn<QString>("weekday");
    QTest::addColumn<int>("year");
    QTest::addColumn<bool>("error");

    QTest::newRow("monthday") << "New Year|monthday|1-1" << "New Year" << "monthday" << 1 << 1 << 0 << "" << 0 << false;
    // Digits are read up to the first other character, so "4th" gives 4 and is no error.
    QTest::newRow("day stops at non-digit") << "X|MonthDay|7-4th" << "X" << "MonthDay" << 7 << 4 << 0 << "" << 0 << false;
    QTest::newRow("monthweek") << "Harvest Day|monthweek|11-4-Thu" << "Harvest Day" << "monthweek" << 11 << 0 << 4 << "Thu" << 0 << false;
    QTest::newRow("onedate") << "Picnic|onedate|6-18-2004" << "Picnic" << "onedate" << 6 << 18 << 0 << "" << 2004 << false;
    QTest::newRow("data keeps later bars") << "T|onedate|6-18-2004|x" << "T" << "onedate" << 6 << 18 << 0 << "" << 2004 << false;
    // A kind that is not known is kept with its numbers at zero and raises no error; such a rule
    // simply matches no date.
    QTest::newRow("unknown kind kept") << "Easter|easter|whatever" << "Easter" << "easter" << 0 << 0 << 0 << "" << 0 << false;
    QTest::newRow("no dash") << "Bad|monthday|7" << "Bad" << "monthday" << 0 << 0 << 0 << "" << 0 << true;
    QTest::newRow("no second bar") << "Bad|monthday" << "Bad" << "" << 0 << 0 << 0 << "" << 0 << true;
    // Fields are filled from left to right until one is bad. The month 7 is kept here, while the 4
    // is not taken as a week because no weekday follows it.
    QTest::newRow("monthweek without weekday") << "W|monthweek|7-4" << "W" << "monthweek" << 7 << 0 << 0 << "" << 0 << true;
    QTest::newRow("week not a number") << "W|monthweek|7-x-Mon" << "W" << "monthweek" << 7 << 0 << 0 << "" << 0 << true;
    QTest::newRow("onedate without year") << "O|onedate|12-24" << "O" << "onedate" << 12 << 24 << 0 << "" << 0 << true;
    // A month of 99999 is refused, and reading stops there: the day stays 0 although "1" is a good
    // number.
    QTest::newRow("month overflows") << "M|monthday|99999-1" << "M" << "monthday" << 0 << 0 << 0 << "" << 0 << true;
}

void TestHolidays::ruleFields()
{
    QFETCH(QString, line);
    writeRules(crlf({"#S", line, "#end"}));
    const HolidayTable t = HolidayTable::load(sessionState().dataDir, {}, 1);
    // A malformed rule still takes its place in the table, so the size is 1 in the error rows as
    // well.
    QCOMPARE(t.rules().size(), 1);
    const HolidayRule &r = t.rules().first();
    QTEST(r.title, "title");
    QTEST(r.kind, "kind");
    // QTEST looks the column up by the exact type of the value it is given, so the numbers are
    // cast to the int the columns were declared with.
    QTEST(int(r.month), "month");
    QTEST(int(r.day), "day");
    QTEST(int(r.week), "week");
    QTEST(r.weekday, "weekday");
    QTEST(int(r.year), "year");
    QTEST(!t.error().isEmpty(), "error");
}

void TestHolidays::matching_data()
{
    QTest::addColumn<QString>("data");  // kind|data of the one rule
    QTest::addColumn<QDate>("date");
    QTest::addColumn<bool>("match");

    // November 2006 has five Thursdays (the 30th is the fifth); 2005 has four (the 24th last).
    QTest::newRow("week 5, fifth Thursday") << "monthweek|11-5-Thu" << QDate(2006, 11, 30) << true;
    // Week 5 means the last such weekday of the month. The Thursdays of November 2006 fall on 2,
    // 9, 16, 23 and 30, so the 23rd must not match.
    QTest::newRow("week 5, not the fourth of five") << "monthweek|11-5-Thu" << QDate(2006, 11, 23) << false;
    QTest::newRow("week 5, fourth is the last") << "monthweek|11-5-Thu" << QDate(2005, 11, 24) << true;
    QTest::newRow("week 4, fourth") << "monthweek|11-4-Thu" << QDate(2006, 11, 23) << true;
    QTest::newRow("week 4, not the fifth") << "monthweek|11-4-Thu" << QDate(2006, 11, 30) << false;
    QTest::newRow("week 4, fourth of four") << "monthweek|11-4-Thu" << QDate(2005, 11, 24) << true;
    // The week is counted from the 1st of the month in blocks of seven days, not by calendar rows:
    // days 1 to 7 are week 1, and day 8 opens week 2.
    QTest::newRow("week 1, day 7") << "monthweek|9-1-Mon" << QDate(2009, 9, 7) << true;
    QTest::newRow("week 2, day 8") << "monthweek|6-2-Mon" << QDate(2009, 6, 8) << true;
    QTest::newRow("other weekday") << "monthweek|11-4-Thu" << QDate(2006, 11, 24) << false;
    QTest::newRow("other month") << "monthweek|11-4-Thu" << QDate(2006, 10, 26) << false;
    QTest::newRow("capitals") << "monthweek|11-4-THU" << QDate(2006, 11, 23) << true;
    QTest::newRow("lower case") << "monthweek|11-4-thu" << QDate(2006, 11, 23) << true;
    QTest::newRow("kind in capitals") << "MONTHWEEK|11-4-Thu" << QDate(2006, 11, 23) << true;
    // The weekday has to equal the short name in the list passed in, apart from case. The German
    // "Do" fails against English names, and so does the full "Thursday" below.
    QTest::newRow("another language") << "monthweek|11-4-Do" << QDate(2006, 11, 23) << false;
    QTest::newRow("full name") << "monthweek|11-4-Thursday" << QDate(2006, 11, 23) << false;
    QTest::newRow("onedate in its year") << "onedate|12-24-2004" << QDate(2004, 12, 24) << true;
    QTest::newRow("onedate a year later") << "onedate|12-24-2004" << QDate(2005, 12, 24) << false;
    QTest::newRow("onedate a year earlier") << "onedate|12-24-2004" << QDate(2003, 12, 24) << false;
    QTest::newRow("monthday every year") << "monthday|7-4" << QDate(2150, 7, 4) << true;
    QTest::newRow("monthday other day") << "monthday|7-4" << QDate(2004, 7, 5) << false;
    QTest::newRow("unknown kind") << "easter|4-11" << QDate(2004, 4, 11) << false;
    // The date is picked so that a stray 7, taken as the month or as the day, would be noticed; a
    // malformed rule must not match at all.
    QTest::newRow("malformed monthday") << "monthday|7" << QDate(2004, 7, 7) << false;
}

void TestHolidays::matching()
{
    QFETCH(QString, data);
    QFETCH(QDate, date);
    QFETCH(bool, match);
    writeRules(crlf({"#S", "Title|" + data, "#end"}));
    const HolidayTable t = HolidayTable::load(sessionState().dataDir, {}, 1);
    QCOMPARE(HolidayTitleFor(t, 1, date.day(), date.month(), date.year(), kEnglish),
             match ? QStringLiteral("Title") : QString());
}

void TestHolidays::lastMatchingRuleWins()
{
    // 23 November 2006 is the fourth Thursday, so the first two rules both apply and the later one
    // decides. The third rule comes later still but has another date, so it must not disturb the
    // result.
    writeRules(crlf({
        "#S",
        "First|monthday|11-23",
        "Second|monthweek|11-4-Thu",
        "Other day|monthday|11-24",
        "#end",
    }));
    const HolidayTable t = HolidayTable::load(sessionState().dataDir, {}, 1);
    QCOMPARE(HolidayTitleFor(t, 1, 23, 11, 2006, kEnglish), QStringLiteral("Second"));
    // In 2007 the 23rd is a Friday: only the first rule is left.
    QCOMPARE(HolidayTitleFor(t, 1, 23, 11, 2007, kEnglish), QStringLiteral("First"));
}

void TestHolidays::malformedRuleReportedOnceOthersLoad()
{
    const QString path = writeRules(crlf({
        "#S",
        "Good|monthday|7-4",
        "Bad|monthday|7",
        "Worse|onedate|8",
        "Later|monthday|7-5",
        "#end",
    }));
    AppSettings().holidays.display = 1;
    const QString shown = LoadHolidayRules();
    // Two rules are bad, yet there is a single prompt, and its text is also the return value.
    QCOMPARE(m_prompter.texts().size(), 1);
    QCOMPARE(m_prompter.texts().first(), shown);
    QVERIFY2(shown.endsWith(QStringLiteral(" opening holiday file, (") + path + ")"), qPrintable(shown));
    QVERIFY2(shown.contains(QStringLiteral("line 3")), qPrintable(shown));
    // The two malformed rules are counted as well; the good rule after them shows that loading
    // went on past the errors.
    QCOMPARE(CurrentHolidayRules().rules().size(), 4);
    QCOMPARE(HolidayTitleFor(4, 7, 2004), QStringLiteral("Good"));
    QCOMPARE(HolidayTitleFor(5, 7, 2004), QStringLiteral("Later"));
    QCOMPARE(HolidayTitleFor(7, 7, 2004), QString());

    // Once per load: the next load reports again.
    LoadHolidayRules();
    QCOMPARE(m_prompter.texts().size(), 2);
}

void TestHolidays::longBadLineQuotedOnlyAtItsStart()
{
    // The shift gives 2,097,152 sevens. A line of that length must neither slow the parser down
    // noticeably nor end up whole in a message box.
    const QString longLine = QStringLiteral("Bad|monthday|") + QString(2 << 20, u'7');
    writeRules(crlf({"#S", longLine, "#end"}));
    AppSettings().holidays.display = 1;
    QElapsedTimer timer;
    timer.start();
    const QString shown = LoadHolidayRules();
    QVERIFY(timer.elapsed() < 5000);
    QVERIFY2(shown.contains(QStringLiteral("(\"Bad|monthday|777")), qPrintable(shown));
    QVERIFY2(shown.size() < 300, qPrintable(shown.left(300)));
}

void TestHolidays::unreadableFileReported()
{
    const QString path = sessionState().dataDir + "holidays.tlh";
    if (::geteuid() == 0) {
        // Permissions do not stop root; this file exists but fails on reading.
        QVERIFY(QFile::link(QStringLiteral("/proc/self/mem"), path));
    } else {
        writeRules(crlf({"#S", "X|monthday|1-1", "#end"}));
        // Write permission without read permission lets the file be found but not opened for
        // reading.
        QVERIFY(QFile::setPermissions(path, QFileDevice::WriteOwner));
    }
    AppSettings().holidays.display = 1;
    const QString shown = LoadHolidayRules();
    QCOMPARE(m_prompter.texts().size(), 1);
    QVERIFY2(shown.endsWith(QStringLiteral(" opening holiday file, (") + path + ")"), qPrintable(shown));
    // The message has to start with a reason; an empty one would leave the text beginning with "
    // opening".
    QVERIFY(!shown.startsWith(QStringLiteral(" opening")));
    QCOMPARE(HolidaySetNames(), QStringList{"None"});
}

void TestHolidays::dataDirBeforeAppDir()
{
    test::writeFile(sessionState().appDir + "holidays.tlh", crlf({"#App", "A|monthday|1-1", "#end"}));
    AppSettings().holidays.display = 1;
    LoadHolidayRules();
    // With nothing in the data directory, the application directory's file is used.
    QCOMPARE(HolidaySetNames(), (QStringList{"None", "App"}));
    QCOMPARE(HolidayTitleFor(1, 1, 2020), QStringLiteral("A"));

    // Any case of the name counts.
    writeRules(crlf({"#Data", "D|monthday|1-1", "#end"}), QStringLiteral("Holidays.TLH"));
    LoadHolidayRules();
    // The file in the data directory replaces the other one and is not merged with it: "App" is
    // gone from the names. Its mixed-case name also shows that the search ignores case on a
    // case-sensitive file system.
    QCOMPARE(HolidaySetNames(), (QStringList{"None", "Data"}));
    QCOMPARE(HolidayTitleFor(1, 1, 2020), QStringLiteral("D"));
    QVERIFY(m_prompter.texts().isEmpty());
}

void TestHolidays::noneTakesEffectAtOnce()
{
    writeRules(crlf({"#S", "X|monthday|1-1", "#end"}));
    AppSettings().holidays.display = 1;
    LoadHolidayRules();
    QCOMPARE(HolidayTitleFor(1, 1, 2020), QStringLiteral("X"));
    AppSettings().holidays.display = 0;
    // The setting is consulted at each lookup, so 0 silences the titles without a reload. The
    // rules stay in memory, which is why going back to 1 works at once.
    QCOMPARE(HolidayTitleFor(1, 1, 2020), QString());
    // Another set takes effect only at the next load.
    AppSettings().holidays.display = 1;
    QCOMPARE(HolidayTitleFor(1, 1, 2020), QStringLiteral("X"));
}

void TestHolidays::encodingsAndLineEnds()
{
    // Windows-1252, lone CR and lone LF line ends.
    writeRules(QByteArray("#Fran\xe7" "ais\rNo\xebl|monthday|12-25\n\x80uro|monthday|1-1\r\n#end"));
    // Byte 0x80 is the euro sign in Windows-1252 but a control character in Latin-1, so it tells
    // the two apart. The last "#end" has no line end, which must not matter.
    HolidayTable t = HolidayTable::load(sessionState().dataDir, {}, 1);
    QCOMPARE(t.setNames(), (QStringList{"None", QStringLiteral("Français")}));
    QCOMPARE(HolidayTitleFor(t, 1, 25, 12, 2004, kEnglish), QStringLiteral("Noël"));
    QCOMPARE(HolidayTitleFor(t, 1, 1, 1, 2004, kEnglish), QStringLiteral("€uro"));

    // UTF-8 with a byte order mark.
    writeRules(QByteArray("\xef\xbb\xbf#S\nNo\xc3\xabl|monthday|12-25\n#end\n"));
    // The mark has to be removed before the lines are read; left in place it would stand before
    // "#S", and the heading would no longer begin with its sign. The two bytes c3 ab must come out
    // as one letter.
    t = HolidayTable::load(sessionState().dataDir, {}, 1);
    QCOMPARE(t.setNames(), (QStringList{"None", "S"}));
    QCOMPARE(HolidayTitleFor(t, 1, 25, 12, 2004, kEnglish), QStringLiteral("Noël"));
}

void TestHolidays::shippedFileLoadsEverySet()
{
    // Installed into the application directory while the data directory stays empty, so the loads
    // below also go through the fallback.
    QVERIFY(InstallShippedHolidays(sessionState().appDir));
    const QStringList names = HolidayTable::load(sessionState().dataDir, sessionState().appDir, 0).setNames();
    QCOMPARE(names, (QStringList{"None", "United States", "United Kingdom", "Germany", "France",
                                 "Canada"}));
    // Starts at 1 to pass over "None", which has no rules.
    for (int i = 1; i < names.size(); ++i) {
        AppSettings().holidays.display = qint16(i);
        QCOMPARE(LoadHolidayRules(), QString());
        QVERIFY2(CurrentHolidayRules().rules().size() >= 8, qPrintable(names.at(i)));
        for (const HolidayRule &r : CurrentHolidayRules().rules()) {
            QVERIFY2(r.month >= 1 && r.month <= 12, qPrintable(r.title));
            // A misspelt kind would load without an error and never match, so the shipped kinds
            // are checked by name here.
            QVERIFY2(r.kind == "monthday" || r.kind == "monthweek" || r.kind == "onedate",
                     qPrintable(r.title));
        }
    }
    QVERIFY(m_prompter.texts().isEmpty());
}

void TestHolidays::shippedFileDates_data()
{
    QTest::addColumn<int>("set");
    QTest::addColumn<QDate>("date");
    QTest::addColumn<QString>("title");

    // The set numbers follow the order of names checked in the test above, so reordering the sets
    // in the shipped file would break these rows.
    QTest::newRow("US Thanksgiving 2026") << 1 << QDate(2026, 11, 26) << "Thanksgiving Day";
    QTest::newRow("US not a week earlier") << 1 << QDate(2026, 11, 19) << "";
    QTest::newRow("US Memorial Day 2026") << 1 << QDate(2026, 5, 25) << "Memorial Day";
    // Together with the row before, this needs a "last Monday" rule: in 2026 it is the fourth
    // Monday, the 25th, and in 2027 the fifth, the 31st.
    QTest::newRow("US Memorial Day 2027") << 1 << QDate(2027, 5, 31) << "Memorial Day";
    QTest::newRow("US Independence Day") << 1 << QDate(2030, 7, 4) << "Independence Day";
    QTest::newRow("UK Good Friday 2026") << 2 << QDate(2026, 4, 3) << "Good Friday";
    QTest::newRow("UK Summer Bank Holiday 2026") << 2 << QDate(2026, 8, 31) << "Summer Bank Holiday";
    QTest::newRow("UK Boxing Day") << 2 << QDate(2026, 12, 26) << "Boxing Day";
    QTest::newRow("DE Einheit") << 3 << QDate(2026, 10, 3) << "Tag der Deutschen Einheit";
    QTest::newRow("DE Pfingstmontag 2026") << 3 << QDate(2026, 5, 25) << "Pfingstmontag";
    // Thanksgiving belongs to set 1 on this very date, so an empty title shows that the sets do
    // not leak into each other.
    QTest::newRow("DE no Thanksgiving") << 3 << QDate(2026, 11, 26) << "";
    QTest::newRow("FR Fete nationale") << 4 << QDate(2026, 7, 14) << QStringLiteral("Fête nationale");
    QTest::newRow("FR Lundi de Paques 2026") << 4 << QDate(2026, 4, 6) << QStringLiteral("Lundi de Pâques");
    QTest::newRow("CA Victoria Day 2026") << 5 << QDate(2026, 5, 18) << "Victoria Day";
    QTest::newRow("CA Thanksgiving 2026") << 5 << QDate(2026, 10, 12) << "Thanksgiving";
}

void TestHolidays::shippedFileDates()
{
    QFETCH(int, set);
    QFETCH(QDate, date);
    QVERIFY(InstallShippedHolidays(sessionState().appDir));
    AppSettings().holidays.display = qint16(set);
    LoadHolidayRules();
    // This overload takes no table: it uses the rules just loaded and the set number in the
    // settings, so both have to be in place first.
    QTEST(HolidayTitleFor(date.day(), date.month(), date.year()), "title");
}

void TestHolidays::installShippedFile()
{
    QFile shipped(ShippedHolidaysResource());
    QVERIFY(shipped.open(QIODevice::ReadOnly));
    const QByteArray bytes = shipped.readAll();
    // Guards the line ends of the resource itself, which a checkout or an editor could turn into
    // bare LF.
    QVERIFY(bytes.contains("\r\n#end\r\n"));

    const QString fresh = m_dir->path() + "/fresh/";
    FileError error;
    // The target directory does not exist yet, so installing has to create it as well as the file.
    QVERIFY2(InstallShippedHolidays(fresh, &error), qPrintable(error.text()));
    QCOMPARE(test::readFile(fresh + "holidays.tlh"), bytes);
    // A file copied out of a Qt resource can come out read-only, and then the user could not edit
    // the rules.
    QVERIFY(QFileInfo(fresh + "holidays.tlh").permissions() & QFileDevice::WriteOwner);

    // A file the user already has is never replaced, whatever the case of its name.
    test::writeFile(sessionState().appDir + "HOLIDAYS.tlh", "#Mine\r\n#end\r\n");
    // Finding a file already there counts as success. The check for the lower-case name then makes
    // sure that no second file was put beside it.
    QVERIFY(InstallShippedHolidays(sessionState().appDir));
    QVERIFY(!QFile::exists(sessionState().appDir + "holidays.tlh"));
    QCOMPARE(test::readFile(sessionState().appDir + "HOLIDAYS.tlh"), QByteArray("#Mine\r\n#end\r\n"));
}

TELLARO_CORE_TEST_MAIN(TestHolidays)
#include "tst_holidays.moc"
