/*
 * Prints months to PDF by running the command-line program as a separate process, then reads the
 * PDF back with pdftotext and pdfinfo to check words, page count and page size. Settings and notes
 * are stored by earlier runs of the same program, so the steps of a test share state only through
 * files under the test home folder. init() clears those files before each test function and data
 * row, so a test has to store whatever settings it depends on. Exit code 1 stands for a print that
 * failed, 2 for arguments that were refused.
 */
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QJsonDocument>
#include <QJsonObject>
#include <QLocale>
#include <QProcess>
#include <QRegularExpression>
#include <QtTest>

namespace {

struct Run
{
    // Stays -1 when the program did not start, ran too long or crashed, so it cannot equal an exit
    // code that a test expects.
    int code = -1;
    QJsonObject json;
    QString err;
};

Run runProgram(const QString &program, const QStringList &args)
{
    QProcess p;
    p.start(program, args);
    // False on a failed start as well as after two minutes; the empty Run then carries code -1.
    // The 121-page print has to fit into this time too.
    if (!p.waitForFinished(120000))
        return {};
    // exitCode() has a meaning only after a normal exit. Output that is not a JSON object becomes
    // an empty object, whose "pages" value reads as 0, so a page check fails instead of passing by
    // chance.
    return {p.exitStatus() == QProcess::NormalExit ? p.exitCode() : -1,
            QJsonDocument::fromJson(p.readAllStandardOutput()).object(),
            QString::fromUtf8(p.readAllStandardError())};
}

QStringList home()
{
    return {QStringLiteral("--home"), tellaro::test::appDir()};
}

Run cli(const QStringList &args)
{
    return runProgram(QStringLiteral(TELLARO_CLI), home() + args);
}

void set(const QString &section, const QString &key, const QString &value)
{
    // On failure QCOMPARE returns from this helper only: the calling test is marked as failed but
    // runs on, so later messages may just follow from this one.
    QCOMPARE(cli({"settings", "set", section, key, value}).code, 0);
}

void note(const QString &date, const QString &text)
{
    QCOMPARE(cli({"notes", "set", date, "--note", text}).code, 0);
}

// A tool that gives no output yields an empty string. pdfPages() turns that into -1, and
// pageSize() and wordBox() into an empty size or box, so the check in the calling test fails.
QString tool(const QStringList &args)
{
    QProcess p;
    p.start(args.first(), args.mid(1));
    p.waitForFinished(60000);
    return QString::fromUtf8(p.readAllStandardOutput());
}

// The words of a page (0: all pages), blanks and line breaks made single blanks.
QString pageText(const QString &pdf, int page = 0)
{
    QStringList args{"pdftotext"};
    if (page > 0)
        args << "-f" << QString::number(page) << "-l" << QString::number(page);
    // The final "-" sends the text to standard output instead of to a file beside the PDF.
    return tool(args << pdf << "-").simplified();
}

// For checks where a substring would mislead: "2" is found inside "2026", but in this list it has
// to stand alone.
QStringList pageWords(const QString &pdf)
{
    return pageText(pdf).split(QLatin1Char(' '));
}

int pdfPages(const QString &pdf)
{
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Pages:\\s+(\\d+)")).match(tool({"pdfinfo", pdf}));
    return m.hasMatch() ? m.captured(1).toInt() : -1;
}

QSizeF pageSize(const QString &pdf)
{
    // pdfinfo gives the width before the height, in points of 1/72 inch.
    const QRegularExpressionMatch m =
        QRegularExpression(QStringLiteral("Page size:\\s+([\\d.]+) x ([\\d.]+)"))
            .match(tool({"pdfinfo", pdf}));
    return m.hasMatch() ? QSizeF(m.captured(1).toDouble(), m.captured(2).toDouble()) : QSizeF();
}

// The box of the first word `word` on page 1, from pdftotext -bbox.
QRectF wordBox(const QString &pdf, const QString &word)
{
    const QString html = tool({"pdftotext", "-bbox", "-f", "1", "-l", "1", pdf, "-"});
    // The ">" and "<" around %1 match the word as a whole, so "Sun" is not found in "Sunday".
    const QRegularExpression re(QStringLiteral(
        "xMin=\"([\\d.]+)\" yMin=\"([\\d.]+)\" xMax=\"([\\d.]+)\" yMax=\"([\\d.]+)\">%1<")
                                    .arg(QRegularExpression::escape(word)));
    const QRegularExpressionMatch m = re.match(html);
    if (!m.hasMatch())
        return {};
    // Coordinates are in points from the top left corner of the page, so top() grows downwards.
    return QRectF(QPointF(m.captured(1).toDouble(), m.captured(2).toDouble()),
                  QPointF(m.captured(3).toDouble(), m.captured(4).toDouble()));
}

} // namespace

class TestPrintCli : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void oneMonth();
    void blankMonth();
    void rangeAcrossYearEndWithExclusion();
    void titleGrowsWithScale();
    void marginsLeaveNoPage();
    void refusedRanges_data();
    void refusedRanges();
    void moreThanTenYearsNeedsYes();
    void fullDiskLeavesNoFile();

private:
    QString pdf(const QString &name) const { return m_dir.filePath(name); }
    // Shared by all tests of the class and emptied by init(), which lets a test check that a
    // failed print left nothing in it.
    QTemporaryDir m_dir;
};

void TestPrintCli::initTestCase()
{
    // A failure in initTestCase() keeps the other test functions from running, so missing tools
    // give one message instead of many.
    if (QStandardPaths::findExecutable("pdftotext").isEmpty())
        QFAIL("pdftotext and pdfinfo (poppler-utils) are needed");
}

void TestPrintCli::init()
{
    // Removal has to come before mkpath(), which makes the folder again, now empty, for use as
    // --home.
    QDir(tellaro::test::appDir()).removeRecursively();
    QDir(tellaro::test::homeDir() + "/.config").removeRecursively();
    QDir().mkpath(tellaro::test::appDir());
    for (const QString &f : QDir(m_dir.path()).entryList(QDir::Files))
        QFile::remove(m_dir.filePath(f));
}

void TestPrintCli::oneMonth()
{
    QVERIFY(tellaro::test::writeFile(tellaro::test::appDir() + "holidays.tlh",
                                     "#Test\r\nIdes Feast|monthday|3-17\r\n#end\r\n"));
    set("Holidays", "HolidayDisp", "1");
    set("Holidays", "HolidayShowTitle", "1");
    set("Printer", "pDateStamp", "1");
    note("2026-03-15", "Dentist at nine");
    note("2026-03-20", "<C2>Secret plan");
    // A date without a day stores a note for the month as a whole, and "Rent" has to be printed as
    // well.
    QCOMPARE(cli({"notes", "set", "2026-03", "--note", "Rent due"}).code, 0);

    const QString out = pdf("march.pdf");
    const Run r = cli({"print", "--pdf", out, "--month", "2026-03"});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(r.json.value("pages").toInt(), 1);
    QCOMPARE(pdfPages(out), 1);
    const QSizeF size = pageSize(out);
    QVERIFY2(size.width() > size.height(), "landscape by default");

    const QString text = pageText(out);
    QVERIFY2(text.contains("Tellaro : March 2026"), qPrintable(text));
    const QStringList words = pageWords(out);
    // March has 31 days, so 1 to 31 must each appear as a word of their own, and 32 must not.
    for (int d = 1; d <= 31; ++d)
        QVERIFY2(words.contains(QString::number(d)), qPrintable(QString::number(d)));
    QVERIFY(!words.contains("32"));
    for (const char *w : {"Dentist", "nine", "Secret", "Ides", "Feast", "Rent"})
        QVERIFY2(words.contains(w), w);
    // The expected stamp is built from this process's locale; the program inherits the same
    // environment and so formats the date alike.
    QVERIFY2(text.contains(QLocale::system().toString(QDate::currentDate(), QLocale::ShortFormat)),
             qPrintable(text));
    // Sunday first: the 1st of March 2026 (a Sunday) stands left of the 2nd.
    QVERIFY(wordBox(out, "Sun").left() < wordBox(out, "Mon").left());
}

// The note is stored first, so its absence from the page is due to --blank and not to an empty
// calendar. Title and day numbers stay.
void TestPrintCli::blankMonth()
{
    note("2026-03-15", "Dentist at nine");
    const QString out = pdf("blank.pdf");
    const Run r = cli({"print", "--pdf", out, "--month", "2026-03", "--blank"});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    const QStringList words = pageWords(out);
    QVERIFY(words.contains("15"));
    QVERIFY(words.contains("March"));
    QVERIFY(!words.contains("Dentist"));
}

void TestPrintCli::rangeAcrossYearEndWithExclusion()
{
    set("Printer", "pmXStatL", "3"); // label 2
    note("2026-11-05", "<C2>Hidden");
    note("2026-11-06", "<C1>Visible");
    note("2027-01-10", "Winter");
    const QString out = pdf("range.pdf");
    const Run r = cli({"print", "--pdf", out, "--from", "2026-11", "--to", "2027-02"});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    // One page a month, November to February, so page n carries titles.at(n - 1) and the January
    // note belongs on page 3.
    QCOMPARE(r.json.value("pages").toInt(), 4);
    QCOMPARE(pdfPages(out), 4);
    const QStringList titles{"November 2026", "December 2026", "January 2027", "February 2027"};
    for (int page = 1; page <= 4; ++page)
        QVERIFY2(pageText(out, page).contains(titles.at(page - 1)), qPrintable(titles.at(page - 1)));
    QVERIFY(pageText(out, 1).contains("Visible"));
    QVERIFY(!pageText(out, 1).contains("Hidden"));
    QVERIFY(pageText(out, 3).contains("Winter"));
    QVERIFY(!pageText(out, 2).contains("Winter"));

    // A single month excludes nothing.
    const QString one = pdf("november.pdf");
    // The exclusion setting is still stored at this point; only the --month form makes the
    // difference.
    QCOMPARE(cli({"print", "--pdf", one, "--month", "2026-11"}).code, 0);
    QVERIFY(pageText(one).contains("Hidden"));
}

void TestPrintCli::titleGrowsWithScale()
{
    // Printed with no scale stored. The last check compares this page with one printed at an
    // explicit 100, so the default must give the same layout.
    const QString normal = pdf("scale100.pdf");
    QCOMPARE(cli({"print", "--pdf", normal, "--month", "2026-03"}).code, 0);
    set("Printer", "xPrintScale", "300");
    const QString large = pdf("scale300.pdf");
    QCOMPARE(cli({"print", "--pdf", large, "--month", "2026-03"}).code, 0);
    const QRectF a = wordBox(normal, "Tellaro");
    const QRectF b = wordBox(large, "Tellaro");
    QVERIFY(a.isValid() && b.isValid());
    // Scale 300 should give three times the height; the limits of 2.5 and 3.5 leave room for
    // rounding.
    QVERIFY2(b.height() > 2.5 * a.height() && b.height() < 3.5 * a.height(),
             qPrintable(QString("%1 %2").arg(a.height()).arg(b.height())));
    // A wider left margin moves the title's words right by the difference.
    set("Printer", "xPrintScale", "100");
    set("Printer", "pMarginT", "2");
    const QString low = pdf("margin.pdf");
    QCOMPARE(cli({"print", "--pdf", low, "--month", "2026-03"}).code, 0);
    // Compares top edges: the title must move down by 1.75 inches, 1.75 * 72 = 126 points, give or
    // take 2.
    QVERIFY(qAbs(wordBox(low, "Tellaro").top() - a.top() - 1.75 * 72) < 2);
}

void TestPrintCli::marginsLeaveNoPage()
{
    set("Printer", "pMarginL", "6");
    set("Printer", "pMarginR", "6");
    const QString out = pdf("none.pdf");
    const Run r = cli({"print", "--pdf", out, "--month", "2026-03"});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains("Sorry, but I can't print."), qPrintable(r.err));
    QVERIFY(!QFile::exists(out));
    // Hidden files are listed too, so a leftover temporary file whose name starts with a dot is
    // also noticed.
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

void TestPrintCli::refusedRanges_data()
{
    QTest::addColumn<QStringList>("args");
    QTest::addColumn<QString>("message");
    QTest::newRow("year 999") << QStringList{"--month", "0999-12"} << "no month";
    QTest::newRow("year 10000") << QStringList{"--from", "9999-01", "--to", "10000-01"}
                                << "TO date is not valid";
    QTest::newRow("from before 1000") << QStringList{"--from", "999-01", "--to", "2000-01"}
                                      << "FROM date is not valid";
    QTest::newRow("negative") << QStringList{"--from", "2004-03", "--to", "2004-02"}
                              << "comes after the FROM date";
    QTest::newRow("both forms") << QStringList{"--month", "2004-03", "--from", "2004-03"}
                                << "either --month";
    // A missing end is reported like a malformed one; it does not default to the start month.
    QTest::newRow("half a range") << QStringList{"--from", "2004-03"} << "TO date is not valid";
}

void TestPrintCli::refusedRanges()
{
    QFETCH(QStringList, args);
    QFETCH(QString, message);
    const QString out = pdf("refused.pdf");
    const Run r = cli(QStringList{"print", "--pdf", out} + args);
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains(message), qPrintable(r.err));
    QVERIFY(!QFile::exists(out));
}

void TestPrintCli::moreThanTenYearsNeedsYes()
{
    const QString out = pdf("decade.pdf");
    // January 2001 to January 2011 counts both ends: 10 * 12 + 1 = 121 months, just past the
    // limit.
    const QStringList args{"print", "--pdf", out, "--from", "2001-01", "--to", "2011-01", "--blank"};
    Run r = cli(args);
    QCOMPARE(r.code, 2);
    QVERIFY2(r.err.contains("That's a lot of pages (121) printing 10 years"), qPrintable(r.err));
    QVERIFY(!QFile::exists(out));
    r = cli(args + QStringList{"--yes"});
    QVERIFY2(r.code == 0, qPrintable(r.err));
    QCOMPARE(pdfPages(out), 121);
}

void TestPrintCli::fullDiskLeavesNoFile()
{
    // A file size limit makes writes fail the way a full disk does.
    const QString out = pdf("full.pdf");
    // The shell gets the program's path as $0 and the rest as "$@", and exec puts the program in
    // its place, so the exit code is the program's own. XFSZ would kill the process at the limit;
    // ignored, which exec preserves, it turns into a failed write that the program can report.
    const Run r = runProgram(
        "/bin/sh", QStringList{"-c", "trap '' XFSZ; ulimit -f 4; exec \"$0\" \"$@\"", TELLARO_CLI} +
                       home() + QStringList{"print", "--pdf", out, "--month", "2026-03"});
    QCOMPARE(r.code, 1);
    QVERIFY2(r.err.contains(out), qPrintable(r.err));
    QCOMPARE(QDir(m_dir.path()).entryList(QDir::Files | QDir::Hidden), QStringList());
}

TELLARO_CORE_TEST_MAIN(TestPrintCli)
#include "tst_printcli.moc"
