/*
 * Table-driven checks of the path, text, calendar and error helpers of the platform layer, run by
 * Qt Test. For the tests that have a data function, it lists inputs with expected results, and the
 * test of the same name fetches a row and compares. Most helpers are plain functions from text or
 * numbers to a result. The existence, system directory and file error checks also work on real
 * files below test::homeDir(), and the warning check catches the prompt with a scripted prompter.
 */
#include "core/platform/errorreport.h"
#include "core/platform/existence.h"
#include "core/platform/textpaths.h"
#include "core/platform/prompter.h"
#include "scriptedprompter.h"
#include "testenv.h"

#include <QDir>
#include <QtTest>

using namespace tellaro;

// Qt Test runs the private slots in declaration order and pairs a slot with its _data twin by
// name, so renaming one half alone leaves the test without its rows. The class holds no members,
// so no test depends on what another one left behind in it.
class TestTextPaths : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void joinPath_data();
    void joinPath();
    void trailingSlash();
    void pathParts_data();
    void pathParts();
    void fileExtension_data();
    void fileExtension();
    void countOccurrences_data();
    void countOccurrences();
    void sizeText_data();
    void sizeText();
    void colourToHtml_data();
    void colourToHtml();
    void nextWord_data();
    void nextWord();
    void nextWordWrapsWholeText();
    void monthShape_data();
    void monthShape();
    void cutAtNul();
    void lineEnds_data();
    void lineEnds();
    void existence();
    void systemDirectory_data();
    void systemDirectory();
    void errorTexts_data();
    void errorTexts();
    void reportErrorShowsWarning();
    void errorKindForFiles();
};

// JoinPath puts in a slash only if the directory does not already end in one. The name is appended
// unchanged, even when it is empty, which turns "/tmp" into "/tmp/".
void TestTextPaths::joinPath_data()
{
    QTest::addColumn<QString>("dir");
    QTest::addColumn<QString>("name");
    QTest::addColumn<QString>("joined");
    QTest::newRow("no slash") << "/home/u/cal"
                              << "TL2004.DAT"
                              << "/home/u/cal/TL2004.DAT";
    QTest::newRow("with slash") << "/home/u/cal/"
                                << "TL2004.DAT"
                                << "/home/u/cal/TL2004.DAT";
    // An empty directory still gets its slash, so the result lies in the root. WithTrailingSlash
    // treats the empty directory differently and leaves it empty.
    QTest::newRow("empty dir") << ""
                               << "a.wav"
                               << "/a.wav";
    QTest::newRow("root") << "/"
                          << "x"
                          << "/x";
    QTest::newRow("empty name") << "/tmp"
                                << ""
                                << "/tmp/";
}

void TestTextPaths::joinPath()
{
    QFETCH(QString, dir);
    QFETCH(QString, name);
    QFETCH(QString, joined);
    QCOMPARE(JoinPath(dir, name), joined);
}

// Adding the slash is idempotent: a path that has one comes back the same, so callers may apply it
// more than once.
void TestTextPaths::trailingSlash()
{
    QCOMPARE(WithTrailingSlash(QStringLiteral("/home/u/cal")), QStringLiteral("/home/u/cal/"));
    QCOMPARE(WithTrailingSlash(QStringLiteral("/home/u/cal/")), QStringLiteral("/home/u/cal/"));
    QCOMPARE(WithTrailingSlash(QStringLiteral("/")), QStringLiteral("/"));
    // Never the root for no directory at all.
    QCOMPARE(WithTrailingSlash(QString()), QString());
}

// The cut falls right after the last slash. The directory part keeps that slash and the name part
// has none, so the two parts put together give the path back: "cal/" and "032004.dat" from
// "cal/032004.dat".
void TestTextPaths::pathParts_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("directory");
    QTest::addColumn<QString>("fileName");
    QTest::newRow("full") << "/home/u/notes.txt"
                          << "/home/u/"
                          << "notes.txt";
    // Without a slash the directory part is empty, not "." or the current directory.
    QTest::newRow("bare name") << "notes.txt"
                               << ""
                               << "notes.txt";
    QTest::newRow("root") << "/"
                          << "/"
                          << "";
    QTest::newRow("trailing slash") << "/home/u/"
                                    << "/home/u/"
                                    << "";
    QTest::newRow("relative") << "cal/032004.dat"
                              << "cal/"
                              << "032004.dat";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
}

void TestTextPaths::pathParts()
{
    QFETCH(QString, path);
    QFETCH(QString, directory);
    QFETCH(QString, fileName);
    QCOMPARE(DirectoryPart(path), directory);
    QCOMPARE(FileNamePart(path), fileName);
}

// The extension is what follows the last point, in lower case and without the point, so
// "archive.tar.GZ" gives "gz".
void TestTextPaths::fileExtension_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<QString>("ext");
    QTest::newRow("plain") << "notes.TXT"
                           << "txt";
    QTest::newRow("two points") << "archive.tar.GZ"
                                << "gz";
    // With no point the whole name comes back in lower case instead of an empty string. An empty
    // result therefore does not mean "no extension"; the row "ends in point" is the one that gives
    // it.
    QTest::newRow("no point") << "README"
                              << "readme";
    // Blanks at the ends are dropped before the cut; otherwise the result would be "doc" with two
    // blanks behind it.
    QTest::newRow("blanks") << "  letter.Doc  "
                            << "doc";
    QTest::newRow("ends in point") << "name."
                                   << "";
    QTest::newRow("path") << "/home/u/a.b/Notes.Txt"
                          << "txt";
    // Only blanks are trimmed. A general whitespace trim would remove the tab too and break this
    // row.
    QTest::newRow("tab kept") << "a.txt\t"
                              << "txt\t";
}

void TestTextPaths::fileExtension()
{
    QFETCH(QString, path);
    QFETCH(QString, ext);
    QCOMPARE(FileExtension(path), ext);
}

void TestTextPaths::countOccurrences_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("pattern");
    QTest::addColumn<int>("count");
    // The search moves on by one character after a hit, not by the pattern's length: "aa" is found
    // in "aaa" at positions 0 and 1. QString::count counts the same way.
    QTest::newRow("overlapping") << "aaa"
                                 << "aa" << 2;
    // Built with fromUtf8 because the separator characters lie outside ASCII.
    QTest::newRow("separator") << QString::fromUtf8("a¦¶¦b¦¶¦c") << QString::fromUtf8("¦¶¦") << 2;
    QTest::newRow("case") << "Note note NOTE"
                          << "note" << 1;
    QTest::newRow("none") << "abc"
                          << "x" << 0;
    QTest::newRow("empty text") << ""
                                << "a" << 0;
    // An empty pattern counts as 0. Qt's own count would find it at every position, so this case
    // needs its own answer.
    QTest::newRow("empty pattern") << "abc"
                                   << "" << 0;
    QTest::newRow("whole") << "abc"
                           << "abc" << 1;
    QTest::newRow("longer pattern") << "ab"
                                    << "abc" << 0;
}

void TestTextPaths::countOccurrences()
{
    QFETCH(QString, text);
    QFETCH(QString, pattern);
    QFETCH(int, count);
    QCOMPARE(CountOccurrences(text, pattern), count);
}

// The number is scaled in steps of 1000, rounded to one decimal, and a zero decimal is dropped
// while the point stays: 1500 gives "1.5K" but 2000 gives "2.K".
void TestTextPaths::sizeText_data()
{
    QTest::addColumn<qint64>("bytes");
    QTest::addColumn<QString>("text");
    // Zero has no digit at all before the point.
    QTest::newRow("0") << qint64(0) << ". bytes";
    QTest::newRow("5") << qint64(5) << "5. bytes";
    QTest::newRow("999") << qint64(999) << "999. bytes";
    // A unit is left only above its limit, not at it: 1000 is still in bytes and 1001 is the first
    // value in K. The same holds at 1000000.
    QTest::newRow("1000 stays") << qint64(1000) << "1000. bytes";
    QTest::newRow("1001") << qint64(1001) << "1.K bytes";
    QTest::newRow("1500") << qint64(1500) << "1.5K bytes";
    QTest::newRow("2000") << qint64(2000) << "2.K bytes";
    // 1.05 rounds up to 1.1, while 1049 below it is 1.049 and falls back to 1.0, written "1.".
    QTest::newRow("1050 rounds up") << qint64(1050) << "1.1K bytes";
    QTest::newRow("1049") << qint64(1049) << "1.K bytes";
    // The unit is chosen before rounding, so 999.999 becomes "1000.K" and does not move on to M.
    QTest::newRow("999999") << qint64(999999) << "1000.K bytes";
    QTest::newRow("1000000 stays K") << qint64(1000000) << "1000.K bytes";
    QTest::newRow("2500000") << qint64(2500000) << "2.5M bytes";
    QTest::newRow("3.2G") << qint64(3200000000LL) << "3.2G bytes";
    // G is the largest unit, so bigger sizes just get more digits: 5000000000000 / 1000000000 is
    // 5000.
    QTest::newRow("at most G") << qint64(5000000000000LL) << "5000.G bytes";
}

void TestTextPaths::sizeText()
{
    QFETCH(qint64, bytes);
    QFETCH(QString, text);
    QCOMPARE(SizeText(bytes), text);
}

// A Colour holds red in its lowest byte and blue in the third, while HTML writes red first, so the
// conversion swaps the outer bytes. The result has six upper-case digits with leading zeros and no
// "#".
void TestTextPaths::colourToHtml_data()
{
    QTest::addColumn<Colour>("colour");
    QTest::addColumn<QString>("html");
    QTest::newRow("red") << Colour(0x0000FF) << "FF0000";
    QTest::newRow("green") << Colour(0x00FF00) << "00FF00";
    QTest::newRow("blue") << Colour(0xFF0000) << "0000FF";
    // Three different bytes show the whole order: red 0C, green 0B, blue 0A.
    QTest::newRow("mixed") << Colour(0x0A0B0C) << "0C0B0A";
    QTest::newRow("black") << Colour(0) << "000000";
    QTest::newRow("white") << Colour(0xFFFFFF) << "FFFFFF";
    QTest::newRow("lower-case hex") << Colour(0xabcdef) << "EFCDAB";
}

void TestTextPaths::colourToHtml()
{
    QFETCH(Colour, colour);
    QFETCH(QString, html);
    QCOMPARE(ColourToHtml(colour), html);
}

// A piece ends just after the first blank, hyphen, CR or LF and includes that character. If there
// is none, the piece is the whole text and nothing remains.
void TestTextPaths::nextWord_data()
{
    QTest::addColumn<QString>("text");
    QTest::addColumn<QString>("piece");
    QTest::addColumn<QString>("rest");
    QTest::newRow("blank") << "two words"
                           << "two "
                           << "words";
    QTest::newRow("hyphen") << "well-known fact"
                            << "well-"
                            << "known fact";
    // CR and LF each end a piece, so a CRLF pair is split and the LF is left to form the next
    // piece alone.
    QTest::newRow("CR") << "line\r\nnext"
                        << "line\r"
                        << "\nnext";
    QTest::newRow("LF") << "\nnext"
                        << "\n"
                        << "next";
    QTest::newRow("single word") << "word"
                                 << "word"
                                 << "";
    QTest::newRow("leading blank") << " x"
                                   << " "
                                   << "x";
    QTest::newRow("empty") << ""
                           << ""
                           << "";
    QTest::newRow("tab is no break") << "a\tb c"
                                     << "a\tb "
                                     << "c";
}

void TestTextPaths::nextWord()
{
    QFETCH(QString, text);
    QFETCH(QString, piece);
    QFETCH(QString, rest);
    // NextWord takes its argument by reference and removes the piece from it, so it works on a
    // copy and the fetched row stays as it was.
    QString t = text;
    QCOMPARE(NextWord(t), piece);
    QCOMPARE(t, rest);
}

void TestTextPaths::nextWordWrapsWholeText()
{
    // Taking pieces until the text is empty gives the text back unchanged.
    const QString original = QStringLiteral("Call Ann re: mid-year plan\r\nthen lunch -- 12 pm");
    QString text = original;
    QString joined;
    int pieces = 0;
    // The bound of 100 ends the loop if NextWord ever stops shortening the text; the test then
    // fails on the comparisons instead of hanging.
    while (!text.isEmpty() && pieces < 100) {
        joined += NextWord(text);
        ++pieces;
    }
    QCOMPARE(joined, original);
    // The fourteen pieces include "mid-" and "year ", "plan\r" and a lone "\n", and for " -- " the
    // hyphens one by one followed by a single blank.
    QCOMPARE(pieces, 14);
}

// Weekdays run from 1 for Sunday to 7 for Saturday, unlike QDate::dayOfWeek, where Monday is 1 and
// Sunday 7.
void TestTextPaths::monthShape_data()
{
    QTest::addColumn<int>("year");
    QTest::addColumn<int>("month");
    QTest::addColumn<int>("firstWeekday");
    QTest::addColumn<int>("days");
    QTest::newRow("Feb 2004 leap") << 2004 << 2 << 1 << 29; // Sunday
    // 1900 and 2000 together check the century rule: a year divisible by 100 is a leap year only
    // if 400 divides it too.
    QTest::newRow("Feb 1900") << 1900 << 2 << 5 << 28;      // Thursday, no leap year
    QTest::newRow("Feb 2000") << 2000 << 2 << 3 << 29;      // Tuesday, leap year
    QTest::newRow("Mar 2004") << 2004 << 3 << 2 << 31;      // Monday
    QTest::newRow("Sep 2023") << 2023 << 9 << 6 << 30;      // Friday
    QTest::newRow("Jul 2023") << 2023 << 7 << 7 << 31;      // Saturday
    // A month out of range gives zeros in both fields. Zero is never a real weekday or length
    // here, so callers can test for it.
    QTest::newRow("bad month") << 2023 << 13 << 0 << 0;
}

void TestTextPaths::monthShape()
{
    QFETCH(int, year);
    QFETCH(int, month);
    QFETCH(int, firstWeekday);
    QFETCH(int, days);
    const MonthShapeInfo s = MonthShape(year, month);
    QCOMPARE(s.firstWeekday, firstWeekday);
    QCOMPARE(s.days, days);
}

// A QString keeps its length apart from its content, so a NUL inside it is an ordinary character
// and the text behind it stays until it is cut.
void TestTextPaths::cutAtNul()
{
    QCOMPARE(CutAtNul(QStringLiteral("name.wav") + QChar(0) + QStringLiteral("junk")),
             QStringLiteral("name.wav"));
    QCOMPARE(CutAtNul(QStringLiteral("whole")), QStringLiteral("whole"));
    // This string has length one, so the case differs from empty input: the cut falls at position
    // 0 and nothing is left.
    QCOMPARE(CutAtNul(QString(QChar(0))), QString());
}

// The two checks exclude each other: a directory is no file and a file is no directory. An empty
// path is neither.
void TestTextPaths::existence()
{
    const QString dir = test::homeDir() + QStringLiteral("/exist");
    QVERIFY(QDir().mkpath(dir + QStringLiteral("/sub")));
    QVERIFY(test::writeFile(dir + QStringLiteral("/f.txt"), "x"));
    QVERIFY(test::writeFile(dir + QStringLiteral("/.hidden"), "x"));

    QVERIFY(FileExists(dir + QStringLiteral("/f.txt")));
    // Hidden files count, which a directory listing with default filters would miss.
    QVERIFY(FileExists(dir + QStringLiteral("/.hidden")));
    QVERIFY(!FileExists(dir + QStringLiteral("/missing.txt")));
    QVERIFY(!FileExists(dir + QStringLiteral("/sub")));
    QVERIFY(!FileExists(QString()));
    QVERIFY(!FileExists(QStringLiteral("/")));
    // A file inside a path whose middle part is a file cannot exist.
    QVERIFY(!FileExists(dir + QStringLiteral("/f.txt/x")));

    QVERIFY(DirectoryExists(dir));
    QVERIFY(DirectoryExists(dir + QStringLiteral("/")));
    QVERIFY(DirectoryExists(dir + QStringLiteral("/sub")));
    QVERIFY(!DirectoryExists(dir + QStringLiteral("/f.txt")));
    QVERIFY(!DirectoryExists(dir + QStringLiteral("/nope")));
    QVERIFY(!DirectoryExists(QString()));
    QVERIFY(DirectoryExists(QStringLiteral("/")));
}

// Decides by the place a path really leads to, so the rows mix plain names, paths below a tree,
// dotted paths and a link.
void TestTextPaths::systemDirectory_data()
{
    QTest::addColumn<QString>("path");
    QTest::addColumn<bool>("system");
    QTest::newRow("empty") << "" << false;
    QTest::newRow("root") << "/" << true;
    QTest::newRow("usr") << "/usr" << true;
    QTest::newRow("usr slash") << "/usr/" << true;
    QTest::newRow("etc") << "/etc" << true;
    QTest::newRow("lib64") << "/lib64/" << true;
    // The system trees hold everything under them; /var/tmp is for users.
    QTest::newRow("below usr") << "/usr/share/cal" << true;
    QTest::newRow("usr share") << "/usr/share/" << true;
    QTest::newRow("below etc") << "/etc/cron.d" << true;
    QTest::newRow("var lib") << "/var/lib/x" << true;
    // /var is a system tree, but /var/tmp and what lies below it are taken out of it again.
    QTest::newRow("var tmp") << "/var/tmp" << false;
    QTest::newRow("below var tmp") << "/var/tmp/cal/" << false;
    QTest::newRow("opt") << "/opt/cal" << true;
    QTest::newRow("boot") << "/boot/x" << true;
    QTest::newRow("proc") << "/proc/self" << true;
    QTest::newRow("dev shm") << "/dev/shm" << true;
    QTest::newRow("sbin") << "/sbin/x" << true;
    QTest::newRow("below lib32") << "/lib32/x" << true;
    // The comparison goes by whole path parts. A bare startsWith("/usr") would wrongly take this
    // one.
    QTest::newRow("only a prefix") << "/usrlocal" << false;
    // The dots have to be resolved before comparing, since the text itself begins with /tmp.
    QTest::newRow("dotted into usr") << "/tmp/../usr/x" << true;
    QTest::newRow("tmp") << "/tmp/cal" << false;
    QTest::newRow("home") << test::homeDir() << false;
    // A link into a tree is the tree.
    const QString link = test::homeDir() + QStringLiteral("/to-etc");
    // QFile::link fails if the name is taken, so a link left by an earlier run goes first. The
    // link must exist before the test gets to its row, which is why it is made here.
    QFile::remove(link);
    QFile::link(QStringLiteral("/etc"), link);
    QTest::newRow("link to etc") << link + QStringLiteral("/") << true;
}

void TestTextPaths::systemDirectory()
{
    QFETCH(QString, path);
    QFETCH(bool, system);
    QCOMPARE(IsWindowsOrSystemDirectory(path), system);
}

// Several kinds share one text, so the user cannot tell a failed device from a missing one, or
// denied access from a missing path.
void TestTextPaths::errorTexts_data()
{
    // Kinds travel as int, which Qt Test stores without any metatype registration, and are cast
    // back in the test.
    QTest::addColumn<int>("kind");
    QTest::addColumn<QString>("text");
    const QString drive = QStringLiteral("Could not access the selected drive.");
    const QString path = QStringLiteral("Selected path cannot be found.");
    const QString printer = QStringLiteral(
        "Printer Error.  Please make sure your printer is installed, online and has paper, then "
        "try again");
    QTest::newRow("memory") << int(FileError::OutOfMemory) << "Out of memory.";
    QTest::newRow("name") << int(FileError::BadFileName)
                          << "Bad file name. Please make sure the file or\ndirectory name doesn't "
                             "contain illegal characters such as \"'+,.:;=[]|";
    QTest::newRow("not found") << int(FileError::NotFound)
                               << "A required file cannot be found.  Please reinstall the program "
                                  "to restore the missing file.";
    QTest::newRow("device") << int(FileError::DeviceFailed) << drive;
    QTest::newRow("no device") << int(FileError::NoDevice) << drive;
    QTest::newRow("access") << int(FileError::AccessDenied) << path;
    QTest::newRow("no path") << int(FileError::PathNotFound) << path;
    QTest::newRow("printer") << int(FileError::PrinterFailed) << printer;
    // Only this kind shows the operation, path and reason given to FileError::make. The fixed
    // texts ignore them, although errorTexts passes the same three for every row.
    QTest::newRow("other") << int(FileError::Failed) << "Cannot write /x/a.tld: Disk full";
}

void TestTextPaths::errorTexts()
{
    QFETCH(int, kind);
    QFETCH(QString, text);
    const FileError error = FileError::make(FileError::Kind(kind), QStringLiteral("Cannot write"),
                                            QStringLiteral("/x/a.tld"), QStringLiteral("Disk full"));
    // The report begins with the name of the action and two blanks, then the text chosen by the
    // kind.
    QCOMPARE(ErrorReportText(QStringLiteral("Export TLD File"), error),
             QStringLiteral("Error in Export TLD File.  ") + text);
}

void TestTextPaths::reportErrorShowsWarning()
{
    // Has to exist before ReportError is called, so that the prompt lands in its asked list.
    test::ScriptedPrompter prompter;
    ReportError(QStringLiteral("Print Notes"), FileError::make(FileError::PrinterFailed, {}, {}));
    // The count is checked first because first() on an empty list is not allowed.
    QCOMPARE(prompter.asked.size(), 1);
    const PromptRequest &r = prompter.asked.first();
    QCOMPARE(r.kind, PromptKind::SystemBox);
    QCOMPARE(r.icon, PromptIcon::Warning);
    QCOMPARE(r.buttons.size(), 1);
    QVERIFY(r.text.startsWith(QStringLiteral("Error in Print Notes.  Printer Error.")));
    QVERIFY(!r.title.isEmpty());
}

// Qt reports a failed open without saying why in its error code, so the kind is worked out from
// the code together with the path.
void TestTextPaths::errorKindForFiles()
{
    const QString dir = test::homeDir() + QStringLiteral("/errs");
    QVERIFY(QDir().mkpath(dir));
    QFile missing(dir + QStringLiteral("/none.txt"));
    QVERIFY(!missing.open(QIODevice::ReadOnly));
    const FileError missingError = FileError::fromFile(missing, QStringLiteral("Cannot read"));
    QCOMPARE(missingError.kind, FileError::NotFound);
    QCOMPARE(missingError.path, missing.fileName());
    QVERIFY(missingError.text().startsWith(QStringLiteral("Cannot read ") + missing.fileName() +
                                           QStringLiteral(": ")));
    // Here the directory itself is missing, which gives PathNotFound; above, the directory was
    // there and only the file was missing, which gives NotFound.
    QFile noDir(dir + QStringLiteral("/nodir/none.txt"));
    QVERIFY(!noDir.open(QIODevice::WriteOnly));
    QCOMPARE(FileError::kindFor(noDir.error(), noDir.fileName()), FileError::PathNotFound);
    // Without a Qt error the kind falls back to the general Failed.
    QCOMPARE(FileError::kindFor(QFileDevice::NoError, QString()), FileError::Failed);
    QCOMPARE(FileError::kindFor(QFileDevice::WriteError, dir), FileError::DeviceFailed);
}

// Stored text uses CRLF and edited text LF. The third column is what storing gives back, which
// equals the first only where the input was CRLF throughout.
void TestTextPaths::lineEnds_data()
{
    QTest::addColumn<QString>("stored");
    QTest::addColumn<QString>("edited");
    QTest::addColumn<QString>("storedAgain");
    QTest::newRow("crlf") << "a\r\nb" << "a\nb" << "a\r\nb";
    QTest::newRow("lone cr") << "a\rb" << "a\nb" << "a\r\nb";
    QTest::newRow("trailing break") << "a\r\n" << "a\n" << "a\r\n";
    // The CRLF pair must be taken as one break and the CR before it as another: "a\r\r\nb" holds
    // two breaks, not three.
    QTest::newRow("mixed") << "a\r\r\nb\nc" << "a\n\nb\nc" << "a\r\n\r\nb\r\nc";
}

void TestTextPaths::lineEnds()
{
    QFETCH(QString, stored);
    QFETCH(QString, edited);
    QFETCH(QString, storedAgain);
    QCOMPARE(ToEditText(stored), edited);
    QCOMPARE(ToStoredText(edited), storedAgain);
    // Text that already has CRLF must not grow a second CR, so storing is checked on the stored
    // form as well.
    QCOMPARE(ToStoredText(stored), storedAgain);
}

TELLARO_CORE_TEST_MAIN(TestTextPaths)
#include "tst_textpaths.moc"
