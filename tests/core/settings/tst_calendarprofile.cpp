/*
 * Checks how a calendar's own settings are written to and read from the tellaro.tlp file in its
 * directory, and how calendars are found by those files. The tests write a profile or lay one down
 * by hand, then look at the raw bytes as well as the settings read back. Reading fills a Settings
 * object that already holds values, so what the profile leaves out is inherited from it. Tests
 * work in directories of their own, which init() makes first.
 */
#include "core/platform/secretbox.h"
#include "core/settings/calendarprofile.h"
#include "core/settings/settings.h"
#include "core/settings/storedpassword.h"
#include "testenv.h"

#include <QDir>
#include <QtTest>

using namespace tellaro;

namespace {

// The source tree is found through TELLARO_SOURCE_DIR, so the variable has to be set when the test
// runs.
QByteArray fixture(const char *name)
{
    return test::readFile(qEnvironmentVariable("TELLARO_SOURCE_DIR") +
                          QStringLiteral("/tests/core/settings/fixtures/") + QLatin1String(name));
}

// The title holds an accented letter and a euro sign, both of which fit the one-byte encoding of
// the profile. The values match work.tlp, so a change here needs the same change in that fixture.
Settings workSettings()
{
    Settings s;
    s.display.calendarTitle = QStringLiteral("Café € Work");
    s.exchange.webDir = QStringLiteral("/home/anna/www/");
    s.exchange.webTitle = QStringLiteral("Work's");
    s.exchange.webFileStem = QStringLiteral("WK");
    s.exchange.exportFileDir = QStringLiteral("/home/anna/export/");
    s.exchange.exportFileName = QStringLiteral("WorkExport");
    s.exchange.textDir = QStringLiteral("/home/anna/text/");
    s.exchange.textFileName = QStringLiteral("WT");
    s.exchange.ftpServer = QStringLiteral("ftp.example.org");
    s.exchange.ftpDir = QStringLiteral("/pub/cal");
    s.exchange.ftpUser = QStringLiteral("anna");
    s.exchange.ftpPassive = QStringLiteral("1");
    s.exchange.autoUpload = QStringLiteral("True");
    return s;
}

} // namespace

// One temporary directory serves the whole run and goes away with the object. m_dir points to the
// current test's part of it.
class TestCalendarProfile : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void formatToTheByte();
    void utf8WhenTextDoesNotFit();
    void inheritsMissingAndEmptyKeys();
    void longValuesCut();
    void keepsOtherLines();
    void passwordForms();
    void missingProfileAndDefaultCalendar();
    void discovery();

private:
    QString m_dir;
    QTemporaryDir m_tmp;
};

// Qt Test calls this before every test function. The directory is named after the function, so a
// profile left by one test is not seen by another; the trailing slash lets tests append file names
// directly.
void TestCalendarProfile::init()
{
    m_dir = m_tmp.path() + QStringLiteral("/") + QString::fromLatin1(QTest::currentTestFunction()) +
            QStringLiteral("/");
    QVERIFY(QDir().mkpath(m_dir));
}

void TestCalendarProfile::formatToTheByte()
{
    FileError error;
    QVERIFY2(WriteCalendarProfile(workSettings(), m_dir, QStringLiteral("work"), &error),
             qPrintable(error.text()));
    QCOMPARE(test::readFile(m_dir + QStringLiteral("tellaro.tlp")), fixture("work.tlp"));

    // Starts from fresh settings, so the values compared below can only match if they came out of
    // the file.
    Settings read;
    QVERIFY(ReadCalendarProfile(read, m_dir, QStringLiteral("work"), &error));
    const Settings want = workSettings();
    QCOMPARE(read.display.calendarTitle, want.display.calendarTitle);
    QCOMPARE(read.exchange.textDir, want.exchange.textDir);
    QCOMPARE(read.exchange.ftpDir, want.exchange.ftpDir);
    QCOMPARE(read.exchange.autoUpload, want.exchange.autoUpload);

    // Writing again changes nothing.
    QVERIFY(WriteCalendarProfile(workSettings(), m_dir, QStringLiteral("work"), &error));
    QCOMPARE(test::readFile(m_dir + QStringLiteral("tellaro.tlp")), fixture("work.tlp"));
}

// Omega has no place in the one-byte encoding, so the file is written as UTF-8 instead. The
// accented letter then takes two bytes as well, which shows that the whole line changes and not
// just the odd character.
void TestCalendarProfile::utf8WhenTextDoesNotFit()
{
    Settings s = workSettings();
    s.display.calendarTitle = QStringLiteral("Ωmega é");
    QVERIFY(WriteCalendarProfile(s, m_dir, QStringLiteral("work")));
    const QByteArray bytes = test::readFile(m_dir + QStringLiteral("tellaro.tlp"));
    QVERIFY(bytes.contains("CalendarTitle=\xce\xa9mega \xc3\xa9\r\n"));
    Settings read;
    QVERIFY(ReadCalendarProfile(read, m_dir, QStringLiteral("work")));
    QCOMPARE(read.display.calendarTitle, s.display.calendarTitle);
}

// The section name and the key insuser are written in another case than usual and must still be
// found. A key that is present but empty counts as missing, so the title set beforehand survives.
void TestCalendarProfile::inheritsMissingAndEmptyKeys()
{
    // No htmExpDir at all, an empty title and document title, LF line ends and
    // blanks around the equals sign as a hand edit may leave them.
    QVERIFY(
        test::writeFile(m_dir + QStringLiteral("tellaro.tlp"),
                        "[WORK]\nCalendarTitle=\nhtmDocTitle=\n tldTitle = Mine \ninsuser=bob\n"));
    Settings s;
    s.exchange.webDir = QStringLiteral("/before/");
    s.display.calendarTitle = QStringLiteral("Default title");
    QVERIFY(ReadCalendarProfile(s, m_dir, QStringLiteral("work")));
    QCOMPARE(s.exchange.webDir, QStringLiteral("/before/"));
    QCOMPARE(s.display.calendarTitle, QStringLiteral("Default title"));
    QCOMPARE(s.exchange.webTitle, QStringLiteral("Tellaro's"));
    QCOMPARE(s.exchange.exportFileName, QStringLiteral("Mine"));
    QCOMPARE(s.exchange.ftpUser, QStringLiteral("bob"));
}

// The limit of 127 characters applies when reading, not when writing: the file holds all 200
// characters of the title, and only the settings read back are shortened.
void TestCalendarProfile::longValuesCut()
{
    const QString longTitle(200, QLatin1Char('t'));
    const QString longPassword = QStringLiteral("p").repeated(90);
    Settings s;
    s.display.calendarTitle = longTitle;
    s.exchange.ftpPassword = longPassword;
    QVERIFY(WriteCalendarProfile(s, m_dir, QStringLiteral("work")));
    QVERIFY(test::readFile(m_dir + QStringLiteral("tellaro.tlp")).contains(longTitle.toLatin1()));
    Settings read;
    QVERIFY(ReadCalendarProfile(read, m_dir, QStringLiteral("work")));
    QCOMPARE(read.display.calendarTitle, QString(127, QLatin1Char('t')));
    // The protected password is far longer than 127 characters; cutting it
    // would only destroy it.
    QCOMPARE(read.exchange.ftpPassword, longPassword);
}

// A write changes the lines it knows and leaves comments, foreign keys and other sections alone.
// The old key is found in any case and takes on the usual spelling in place.
void TestCalendarProfile::keepsOtherLines()
{
    QVERIFY(test::writeFile(
        m_dir + QStringLiteral("TELLARO.TLP"),
        "[work]\r\n; kept\r\nhtmexpdir=/old/\r\nExtra=1\r\n\r\n[other]\r\nx=y\r\n"));
    Settings s = workSettings();
    QVERIFY(WriteCalendarProfile(s, m_dir, QStringLiteral("work")));
    QVERIFY(!QFile::exists(m_dir + QStringLiteral("tellaro.tlp"))); // the existing name is kept
    const QList<QByteArray> lines =
        test::readFile(m_dir + QStringLiteral("TELLARO.TLP")).split('\n');
    // The lines were split at LF, so the CR stays on each. value() gives an empty array past the
    // end, which makes a short file fail the comparison instead of crashing.
    QCOMPARE(lines.value(0), QByteArray("[work]\r"));
    QCOMPARE(lines.value(1), QByteArray("; kept\r"));
    QCOMPARE(lines.value(2), QByteArray("htmExpDir=/home/anna/www/\r"));
    QCOMPARE(lines.value(3), QByteArray("Extra=1\r"));
    QCOMPARE(lines.value(4), QByteArray("CalendarTitle=Caf\xe9 \x80 Work\r"));
    QCOMPARE(lines.value(17), QByteArray("AutoUpload=True\r"));
    QCOMPARE(lines.value(18), QByteArray("\r"));
    QCOMPARE(lines.value(19), QByteArray("[other]\r"));
    QCOMPARE(lines.value(20), QByteArray("x=y\r"));
}

// A password may be stored scrambled or protected, and the prefix "sbx1:" marks the protected
// form. Reading accepts both, while writing makes only the protected one.
void TestCalendarProfile::passwordForms()
{
    // An older profile with the scrambled form is read in plain ...
    const QString scrambled = ScramblePassword(QStringLiteral("old secret"));
    QByteArray old = "[work]\r\nINSPass=" + scrambled.toLatin1() + "\r\n";
    QVERIFY(test::writeFile(m_dir + QStringLiteral("tellaro.tlp"), old));
    Settings s;
    QVERIFY(ReadCalendarProfile(s, m_dir, QStringLiteral("work")));
    QCOMPARE(s.exchange.ftpPassword, QStringLiteral("old secret"));
    // ... and written protected at the next write.
    QVERIFY(WriteCalendarProfile(s, m_dir, QStringLiteral("work")));
    const QByteArray bytes = test::readFile(m_dir + QStringLiteral("tellaro.tlp"));
    QVERIFY(bytes.contains("INSPass=sbx1:"));
    QVERIFY(!bytes.contains(scrambled.toLatin1()));
    QVERIFY(!bytes.contains("old secret"));
    Settings again;
    QVERIFY(ReadCalendarProfile(again, m_dir, QStringLiteral("work")));
    QCOMPARE(again.exchange.ftpPassword, QStringLiteral("old secret"));

    // A protected value that does not open reads as empty, with a warning.
    QVERIFY(test::writeFile(
        m_dir + QStringLiteral("tellaro.tlp"),
        "[work]\r\nINSPass=sbx1:AAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAAA\r\n"));
    // Has to be set up before the read. It also makes the test fail if the warning does not come.
    QTest::ignoreMessage(QtWarningMsg, QRegularExpression("password cannot be read"));
    // A value is put in first to show that it gets cleared. Unlike an empty key, a password that
    // cannot be opened does not fall back to the inherited one.
    again.exchange.ftpPassword = QStringLiteral("inherited");
    QVERIFY(ReadCalendarProfile(again, m_dir, QStringLiteral("work")));
    QCOMPARE(again.exchange.ftpPassword, QString());
}

void TestCalendarProfile::missingProfileAndDefaultCalendar()
{
    Settings s = workSettings();
    FileError error;
    QVERIFY(!ReadCalendarProfile(s, m_dir, QStringLiteral("work"), &error));
    QVERIFY(error.text().contains(QLatin1String("tellaro.tlp")));
    QCOMPARE(s.display.calendarTitle, workSettings().display.calendarTitle);

    // The default calendar has no profile. Writing it reports success but creates no file, for the
    // empty name and for "Default" in any case.
    for (const QString &name : {QString(), QStringLiteral("Default"), QStringLiteral("DEFAULT")}) {
        QVERIFY(WriteCalendarProfile(s, m_dir, name));
        QVERIFY(!QFile::exists(m_dir + QStringLiteral("tellaro.tlp")));
    }

    // A profile that cannot be read is never replaced.
    QVERIFY(QDir().mkpath(m_dir + QStringLiteral("tellaro.tlp")));
    QVERIFY(!WriteCalendarProfile(s, m_dir, QStringLiteral("work"), &error));
    QVERIFY(!ReadCalendarProfile(s, m_dir, QStringLiteral("work"), &error));
}

// A directory counts as a calendar if it holds a profile whose first line is its own name in
// brackets, compared without regard to case.
void TestCalendarProfile::discovery()
{
    const QString app = m_dir;
    const auto profile = [&](const QString &dir, const QString &file, const QByteArray &bytes) {
        // QVERIFY returns from the lambda only, so after a failed write the remaining profiles are
        // still laid down, although the test is already marked as failed.
        QVERIFY(test::writeFile(app + dir + QLatin1Char('/') + file, bytes));
    };
    profile(QStringLiteral("work"), QStringLiteral("tellaro.tlp"), "[work]\r\nCalendarTitle=W\r\n");
    profile(QStringLiteral("Home"), QStringLiteral("TELLARO.TLP"), "[home]\r\n"); // any case
    profile(QStringLiteral("club"), QStringLiteral("tellaro.tlp"),
            "; comment\r\n[club]\r\n"); // name not on line 1
    profile(QStringLiteral("other"), QStringLiteral("tellaro.tlp"), "[work]\r\n"); // wrong name
    profile(QStringLiteral("empty"), QStringLiteral("tellaro.tlp"), "");
    profile(QStringLiteral("nofile"), QStringLiteral("notes.txt"), "[nofile]\r\n");
    profile(QStringLiteral("a-team"), QStringLiteral("tellaro.tlp"), "[A-TEAM]"); // no line end
    QVERIFY(QDir().mkpath(app + QStringLiteral("broken/tellaro.tlp")));           // unreadable
    QVERIFY(test::writeFile(app + QStringLiteral("loose.tlp"), "[loose]\r\n"));   // not a directory
    // Names come back as the directories spell them, "a-team" and not "A-TEAM". They are sorted
    // without regard to case; by character code "Home" would come first.
    QCOMPARE(
        DiscoverUserCalendars(app),
        (QStringList{QStringLiteral("a-team"), QStringLiteral("Home"), QStringLiteral("work")}));
    // A missing directory gives an empty list, not an error.
    QCOMPARE(DiscoverUserCalendars(app + QStringLiteral("missing/")), QStringList());
}

TELLARO_CORE_TEST_MAIN(TestCalendarProfile)
#include "tst_calendarprofile.moc"
