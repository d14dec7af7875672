/*
 * Stores notes, schedules and audio in a temporary calendar, exports it as HTML and compares the
 * pages line by line. init() gives each test, and each data row, new directories and a new job; a
 * test then changes settings in m_job, adds entries with note() and slot(), and calls run() for a
 * range of dates. After that, page(), pageLines() and cellOf() pick out what was written. Settings
 * and entries have to be in place before run(), and a page must be read again after a second
 * run(). Expected lines are exact, odd spacing and quoting included.
 */
#include "core/operations/htmlexport.h"

#include "core/store/notesyear.h"
#include "core/store/schedulemonth.h"

#include "storetest.h"
#include "testenv.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tellaro;

namespace {

// Goes into the job in init() and comes back in the Generator line that monthPageHead() expects;
// the two must agree.
const QString kVersion = QStringLiteral("Tellaro vs 1.81.00");

QStringList pageLines(const QString &path)
{
    QStringList lines;
    // Latin-1 turns each byte into one character, which suits the ASCII texts compared this way.
    // Pages with other characters are checked as raw bytes instead.
    for (const QByteArray &line : test::FileLines(test::readFile(path)))
        lines << QString::fromLatin1(line);
    return lines;
}

// The cell line of a day number on a month page.
QString cellOf(const QStringList &lines, int day)
{
    // The number is searched together with its tags, so day 1 does not find day 15 or a digit
    // inside a note.
    const QString number = QStringLiteral("<FONT class=cdayfont>%1</FONT>").arg(day);
    for (const QString &line : lines) {
        if (line.contains(number))
            return line;
    }
    // No such cell gives an empty string, in which a search for any text fails.
    return QString();
}

} // namespace

class TestHtmlExport : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    // Qt Test calls init() before each test function and again before each data row, so tests do
    // not see one another's files or settings.
    void init();
    void monthPageHead();
    void gridCells_data();
    void gridCells();
    void weekBarAndWeekStart();
    void monthLinksAcrossRange();
    void notesInCells_data();
    void notesInCells();
    void severalNotesAndExclusion();
    void schedulePages();
    void audioAndStalePagesRemoved();
    void holidays();
    void pagesOutsideWindows1252AreUtf8();
    void refusesACalendarDirectory();
    void systemColoursResolved();
    void picturesInstalledOnce();

private:
    void note(const QDate &d, const QString &entry);
    void slot(const QDate &d, int hour, int quarter, const QString &text);
    HtmlExportResult run(const QDate &from, const QDate &to);
    QString page(const QString &name) const { return m_out.filePath(name); }

    // The calendar that is exported. m_out below receives the pages, and the two have to differ,
    // since the export refuses to write into a calendar directory.
    QTemporaryDir m_data;
    QTemporaryDir m_out;
    // Lives from init() to the end of the test. A second run() in one test therefore keeps the
    // settings made for the first, apart from what was changed between them.
    HtmlExportJob m_job;
};

void TestHtmlExport::init()
{
    // The directory objects are replaced in place, as they cannot be copied. The destructor
    // deletes the old directory with its files and the placement new makes another one at the same
    // address. Each pair must stay together: between its two statements the member does not exist.
    m_data.~QTemporaryDir();
    new (&m_data) QTemporaryDir;
    m_out.~QTemporaryDir();
    new (&m_out) QTemporaryDir;
    m_job = HtmlExportJob();
    // Tests append file names directly to dataDir, so it ends in a slash. exportDir is used
    // through filePath(), which adds its own.
    m_job.dataDir = m_data.path() + QLatin1Char('/');
    m_job.exportDir = m_out.path();
    m_job.settings.exchange.webTitle = QStringLiteral("Family");
    m_job.settings.exchange.webFileStem = QStringLiteral("TL");
    // Sunday comes first whatever day the week starts on; weekBarAndWeekStart() moves the first
    // column through weekStartDay, not by reordering this list.
    m_job.weekdayNames = {QStringLiteral("Sun"), QStringLiteral("Mon"), QStringLiteral("Tue"), QStringLiteral("Wed"),
                          QStringLiteral("Thu"), QStringLiteral("Fri"), QStringLiteral("Sat")};
    m_job.versionText = kVersion;
    // A fixed time, so that the date line in the page head can be compared exactly. The single
    // digits show that hour, minute and second are padded to two.
    m_job.now = QDateTime(QDate(2026, 12, 17), QTime(9, 5, 7));
}

// Loads the year, sets the day and saves it again, so several calls for one year add up, as in
// monthLinksAcrossRange(). One call gives the day's whole entry; several notes for one day are
// joined by the caller with JoinNotes().
void TestHtmlExport::note(const QDate &d, const QString &entry)
{
    NotesYear y;
    // A failing QVERIFY in a helper marks the test as failed but leaves only the helper; the
    // calling test goes on. The same holds for slot().
    QVERIFY(LoadNotesYear(m_job.dataDir, d.year(), &y));
    y.setEntry(d.month(), d.day(), entry);
    QVERIFY(SaveNotesYear(y));
}

// Quarter counts from 0 to 3, so hour 14 with quarter 2 is 2:30 PM. Hour 24 is the one after 11
// PM: with quarter 1 it appears on the page as 12:15 AM.
void TestHtmlExport::slot(const QDate &d, int hour, int quarter, const QString &text)
{
    ScheduleMonth s;
    QVERIFY(LoadScheduleMonth(m_job.dataDir, d.month(), d.year(), &s));
    s.setField(d.day(), hour, quarter, 1, text);
    QVERIFY(SaveScheduleMonth(s));
}

HtmlExportResult TestHtmlExport::run(const QDate &from, const QDate &to)
{
    // The range stays in m_job after the call, but each run() sets it anew.
    m_job.start = from;
    m_job.end = to;
    const HtmlExportResult r = ExportHtmlCalendar(m_job, OperationControl());
    // Many tests check only succeeded(), so the reason is printed here. It also appears in
    // refusesACalendarDirectory(), where the failure is expected.
    if (!r.succeeded())
        qWarning() << "export failed:" << r.error.text();
    return r;
}

void TestHtmlExport::monthPageHead()
{
    // A fractional size shows that the style sheet keeps the decimals instead of rounding to whole
    // pixels.
    m_job.settings.display.dayNumberFont.size = 9.75;
    const HtmlExportResult r = run(QDate(2004, 3, 1), QDate(2004, 3, 31));
    QVERIFY2(r.succeeded(), qPrintable(r.error.text()));
    // A range inside one month: the page is the stem alone.
    QCOMPARE(r.lastPageName, QStringLiteral("TL.htm"));
    const QStringList lines = pageLines(page(QStringLiteral("TL.htm")));
    const QStringList head = {
        QStringLiteral("<!DOCTYPE HTML PUBLIC><HTML><HEAD>"),
        QStringLiteral("<TITLE>Family Calendar for March  2004</TITLE>"),
        QStringLiteral("<META NAME=\"Generator\" CONTENT=Tellaro vs 1.81.00>"),
        QStringLiteral("<META NAME=\"date\" CONTENT=\"Thu, 17 Dec 2026 09:05:07\">"),
        QStringLiteral("<META NAME=\"Keywords\" CONTENT=Family, calendar, schedule >"),
        QStringLiteral("<STYLE TYPE=text/css>"),
        QStringLiteral(".cdayfont {"),
        QStringLiteral("font-family: \"Arial\", sans-serif;"),
        QStringLiteral("font-size: 9.75px; color: #000000;"),
        QStringLiteral("font-weight: bold; font-style: normal;"),
        QStringLiteral("}")};
    // The head is compared as one block, so the order of its lines counts too. Two spaces between
    // month and year are part of the expected text.
    QCOMPARE(lines.mid(0, head.size()), head);
    QVERIFY(lines.contains(QStringLiteral("<B>March  2004</B>")));
    QCOMPARE(lines.constLast(), QStringLiteral("</HTML>"));
    // With one month there is nowhere to go back to, so no arrow is linked; and without pop-up
    // windows the script file is not written.
    QVERIFY(!test::readFile(page(QStringLiteral("TL.htm"))).contains("tl_mb.gif"));
    QVERIFY(!QFile::exists(page(QStringLiteral("nwwnd.js"))));
    // Line ends are CR LF throughout.
    const QByteArray bytes = test::readFile(page(QStringLiteral("TL.htm")));
    // As many CR LF pairs as LFs means that no LF stands without its CR.
    QCOMPARE(bytes.count("\n"), bytes.count("\r\n"));
}

void TestHtmlExport::gridCells_data()
{
    QTest::addColumn<int>("cell");     // 1..42
    QTest::addColumn<QString>("line");
    // March 2004 begins on a Monday: cell 1 is blank, cell 2 is the 1st.
    QTest::newRow("blank first cell") << 1
                                      << "  <TD WIDTH=13% HEIGHT=75 BGCOLOR = \"#FFFFFF\" ALIGN=\"left\"> <BR> </TD>";
    QTest::newRow("the first") << 2
                               << "  <TD WIDTH=13% HEIGHT=75 BGCOLOR = \"FFFFFF\" ALIGN=\"left\"><FONT "
                                  "class=cdayfont>1</FONT></TD>";
    QTest::newRow("a note") << 16
                            << "  <TD WIDTH=13% HEIGHT=75 BGCOLOR = \"FFFFFF\" ALIGN=\"left\"><FONT "
                               "class=cdayfont>15</FONT><BR><FONT Size=2 Face=\"Arial\" "
                               "COLOR=\"#000000\">Dentist</FONT></TD>";
    QTest::newRow("blank last cell") << 42
                                     << "  <TD WIDTH=13% HEIGHT=75 BGCOLOR = \"#FFFFFF\" ALIGN=\"left\"> <BR> </TD>";
}

void TestHtmlExport::gridCells()
{
    QFETCH(int, cell);
    QFETCH(QString, line);
    // Stored for each row, although only one row looks at its cell; the others thus also show that
    // it does not spill into them.
    note(QDate(2004, 3, 15), QStringLiteral("Dentist"));
    QVERIFY(run(QDate(2004, 3, 1), QDate(2004, 3, 31)).succeeded());
    QStringList cells;
    for (const QString &l : pageLines(page(QStringLiteral("TL.htm")))) {
        if (l.startsWith(QLatin1String("  <TD WIDTH=13%")))
            cells << l;
    }
    // Six weeks of seven days are written even when the month needs fewer, as March 2004 does with
    // five.
    QCOMPARE(cells.size(), 42);
    // The table counts cells from 1, the list from 0.
    QCOMPARE(cells.at(cell - 1), line);
}

void TestHtmlExport::weekBarAndWeekStart()
{
    // August 2004 begins on a Sunday: with Monday first, the 1st is in cell 7.
    m_job.settings.display.weekStartDay = 1;
    QVERIFY(run(QDate(2004, 8, 1), QDate(2004, 8, 31)).succeeded());
    QStringList lines = pageLines(page(QStringLiteral("TL.htm")));
    QStringList cells;
    for (const QString &l : lines) {
        if (l.startsWith(QLatin1String("  <TD WIDTH=13%")))
            cells << l;
    }
    // Index 6 is cell 7, where the 1st belongs. Index 5 is still blank, so the month did not start
    // a day early.
    QVERIFY(cells.at(6).contains(QLatin1String("cdayfont>1<")));
    QVERIFY(cells.at(5).contains(QLatin1String("<BR>")));
    QVERIFY(lines.contains(QStringLiteral("  <TD width=14% ALIGN=left><FONT class=wkdayfont>Mon</FONT></TD>")));
    // One heading for each weekday.
    QCOMPARE(lines.filter(QStringLiteral("wkdayfont>")).size(), 7);

    m_job.settings.interface.showWeekdayBar = false;
    QVERIFY(run(QDate(2004, 8, 1), QDate(2004, 8, 31)).succeeded());
    // The second export wrote the same file name, so the lines have to be read again.
    lines = pageLines(page(QStringLiteral("TL.htm")));
    QVERIFY(lines.filter(QStringLiteral("wkdayfont>")).isEmpty());
}

void TestHtmlExport::monthLinksAcrossRange()
{
    note(QDate(2004, 3, 10), QStringLiteral("before the range"));
    // Lies inside the range while the other two fall in exported months but outside the range,
    // which tells a limit by day from a limit by month.
    note(QDate(2004, 3, 20), QStringLiteral("inside"));
    note(QDate(2004, 5, 20), QStringLiteral("after the range"));
    // More than one month adds month and year to the stem, so March becomes TL032004.htm. The name
    // returned is that of the last page, May.
    const HtmlExportResult r = run(QDate(2004, 3, 15), QDate(2004, 5, 10));
    QVERIFY(r.succeeded());
    QCOMPARE(r.lastPageName, QStringLiteral("TL052004.htm"));
    const QStringList march = pageLines(page(QStringLiteral("TL032004.htm")));
    const QStringList april = pageLines(page(QStringLiteral("TL042004.htm")));
    const QStringList may = pageLines(page(QStringLiteral("TL052004.htm")));
    // The first month has only the forward arrow, the middle one both and the last one only the
    // back arrow, so no link leads to a page that was not exported.
    QVERIFY(march.contains(QStringLiteral("<B>March  2004 <a href=TL042004.htm><img src=tl_mf.gif border=0 align=absmiddle></a> </B>")));
    QVERIFY(april.contains(QStringLiteral("<B> <a href=TL032004.htm><img src=tl_mb.gif border=0 align=absmiddle></a> April  2004 <a href=TL052004.htm><img src=tl_mf.gif border=0 align=absmiddle></a> </B>")));
    QVERIFY(may.contains(QStringLiteral("<B> <a href=TL042004.htm><img src=tl_mb.gif border=0 align=absmiddle></a> May  2004</B>")));
    // Days outside the range show their numbers but no notes.
    QVERIFY(!cellOf(march, 10).contains(QLatin1String("before")));
    QVERIFY(cellOf(march, 20).contains(QLatin1String("inside")));
    QVERIFY(!cellOf(may, 20).contains(QLatin1String("after")));
    // The arrows for notes are copied along with those for months, though no day here has several
    // notes.
    for (const char *picture : {"tl_mb.gif", "tl_mf.gif", "tl_nb.gif", "tl_nf-g.gif"})
        QVERIFY2(QFile::exists(page(QLatin1String(picture))), picture);
    // The schedule picture comes only when schedules are exported; schedulePages() checks the
    // other case.
    QVERIFY(!QFile::exists(page(QStringLiteral("tl_sched.gif"))));
}

void TestHtmlExport::notesInCells_data()
{
    QTest::addColumn<QString>("entry");
    // The most characters of a note shown in the day's cell; 0 sets no limit.
    QTest::addColumn<int>("noteChars");
    QTest::addColumn<QString>("shown");
    // The page that holds the full note. Empty means that the note fits in the cell and no page is
    // checked.
    QTest::addColumn<QString>("notePage");
    const QString word200 = QString(QStringLiteral("word ")).repeated(40); // 200 characters
    // 30 words of 5 characters make exactly 150, so the cut falls just behind a space and keeps
    // that space. The link around the text leads to the note's page, whose name has no number
    // because the day has a single note.
    QTest::newRow("long note cut at a space")
        << word200 << 150
        << QStringLiteral("<a href=TL__03152004_.htm target=cal_note>") + QString(QStringLiteral("word ")).repeated(30) +
               QStringLiteral("</a>")
        << QStringLiteral("TL__03152004_.htm");
    QTest::newRow("no limit") << word200 << 0 << word200 << QString();
    // Twelve breaks in a row of short lines show that the conversion does not stop after the first
    // few.
    QTest::newRow("every line break converted")
        << QString(QStringLiteral("a\r\n")).repeated(12) + QStringLiteral("a") << 0
        << QString(QStringLiteral("a<br>")).repeated(12) + QStringLiteral("a") << QString();
    // A CR LF pair counts as one break, so the two pairs before the d give two breaks and not
    // four.
    QTest::newRow("lone CR and LF are breaks too")
        << QStringLiteral("a\rb\nc\r\n\r\nd") << 0 << QStringLiteral("a<br>b<br>c<br><br>d") << QString();
    // The first line with its break takes 12 characters and the first word with its space brings
    // it to 17. A second word would end past the limit of 20, so the cell stops after the first.
    QTest::newRow("long note's page keeps its breaks")
        << QStringLiteral("first line\r\n") + word200 << 20
        << QStringLiteral("<a href=TL__03152004_.htm target=cal_note>first line<br>word </a>")
        << QStringLiteral("TL__03152004_.htm");
    // Markup characters in a note must appear as text; unescaped, this note would turn bold in the
    // page.
    QTest::newRow("escaped") << QStringLiteral("<b>x</b> & \"y\"") << 150
                             << QStringLiteral("&lt;b&gt;x&lt;/b&gt; &amp; &quot;y&quot;") << QString();
}

void TestHtmlExport::notesInCells()
{
    QFETCH(QString, entry);
    QFETCH(int, noteChars);
    QFETCH(QString, shown);
    QFETCH(QString, notePage);
    // This stem ends in an underscore itself, so the note page gets two in a row: the stem's own
    // and the one before the date.
    m_job.settings.exchange.webFileStem = QStringLiteral("TL_");
    m_job.settings.exchange.noteCharsPerDay = qint16(noteChars);
    note(QDate(2004, 3, 15), entry);
    QVERIFY(run(QDate(2004, 3, 1), QDate(2004, 3, 31)).succeeded());
    // The local variable hides the member function page(), which is why the calls here go through
    // this.
    const QString page = QString::fromLatin1(test::readFile(this->page(QStringLiteral("TL_.htm"))));
    QVERIFY2(page.contains(QStringLiteral("<FONT Size=2 Face=\"Arial\" COLOR=\"#000000\">") + shown + QStringLiteral("</FONT>")),
             qPrintable(cellOf(pageLines(this->page(QStringLiteral("TL_.htm"))), 15)));
    if (!notePage.isEmpty()) {
        const QStringList lines = pageLines(this->page(notePage));
        QVERIFY(lines.at(5).endsWith(QLatin1String("<b>Note 1 of 1</b></font></td></tr>")));
        // The entries of rows with a note page use CR LF only, so this simple replacement gives
        // the whole expected text.
        QVERIFY(lines.at(7).contains(QString(entry).replace(QLatin1String("\r\n"), QLatin1String("<br>"))));
    }
}

void TestHtmlExport::severalNotesAndExclusion()
{
    // The setting is one higher than the label it leaves out.
    m_job.settings.exchange.excludedLabel = 3;            // label 2 is left out
    // Colours are stored with red in the lowest byte, so 0x00FFFF is red and green at full and
    // appears in HTML as FFFF00.
    m_job.settings.statusLabels[0].background = 0x00FFFF; // yellow background for label 0
    note(QDate(2004, 3, 15), JoinNotes({MarkNote(0, QStringLiteral("Buy bread and milk on the way home")),
                                        MarkNote(2, QStringLiteral("Secret")),
                                        QStringLiteral("Call Anna\r\nat six\r\n\r\nor seven")}));
    QVERIFY(run(QDate(2004, 3, 1), QDate(2004, 3, 31)).succeeded());
    const QString cell = cellOf(pageLines(page(QStringLiteral("TL.htm"))), 15);
    QVERIFY2(cell.contains(QLatin1String("<a href=\"TL_03152004_1.htm\" target=cal_note>")), qPrintable(cell));
    // With several notes in a day each one is shortened and links to its page. This one keeps 22
    // of its 34 characters and ends after a full word; the next keeps its line breaks up to the
    // cut.
    QVERIFY(cell.contains(QLatin1String(">Buy bread and milk on </FONT></a>")));
    QVERIFY(cell.contains(QLatin1String(">Call Anna<br>at six<br><br>or </FONT></a>")));
    // An excluded note must not show in the cell, nor may it take a number: the third stored note
    // becomes page 2, and there is no page 3.
    QVERIFY(!cell.contains(QLatin1String("Secret")));
    QVERIFY(cell.contains(QLatin1String("BGCOLOR = \"#FFFF00\"")));
    QVERIFY(QFile::exists(page(QStringLiteral("TL_03152004_1.htm"))));
    QVERIFY(QFile::exists(page(QStringLiteral("TL_03152004_2.htm"))));
    QVERIFY(!QFile::exists(page(QStringLiteral("TL_03152004_3.htm"))));
    // Note 2 of 2 links back to note 1 and greys the next arrow.
    const QStringList second = pageLines(page(QStringLiteral("TL_03152004_2.htm")));
    QCOMPARE(second.at(5),
             QStringLiteral("<table border=0 cellspacing=0 cellpadding=0 BGCOLOR=black width=100%><tr><td width=100% "
                            "BGCOLOR=#C0C0C0><font face=Arial color=black><b>Note  <a href=TL_03152004_1.htm><img "
                            "src=tl_nb.gif border=0 width=14 height=15 align=absmiddle alt=\"go to previous note\"></a> 2 "
                            "<img src=tl_nf-g.gif width=14 height=15 border=0 align=absmiddle>  of 2</b></font></td></tr>"));
    QCOMPARE(second.at(1), QStringLiteral("<TITLE>Family 3/15/04 notes</TITLE>"));
    // Every line break of the note shows as a break on its page.
    QVERIFY2(second.at(7).contains(QLatin1String(">Call Anna<br>at six<br><br>or seven</td>")), qPrintable(second.at(7)));
}

void TestHtmlExport::schedulePages()
{
    m_job.settings.exchange.includeSchedules = true;
    // Nothing stands on the full hour that day, so a search of the first quarter alone would miss
    // this entry and leave the day without a page.
    slot(QDate(2004, 3, 10), 14, 2, QStringLiteral("half past two only"));
    slot(QDate(2004, 3, 11), 14, 0, QStringLiteral("Meeting <room 4>"));
    slot(QDate(2004, 3, 11), 14, 2, QStringLiteral("Call back"));
    slot(QDate(2004, 3, 11), 23, 3, QStringLiteral("Night train\r\nplatform 2"));
    slot(QDate(2004, 3, 11), 24, 1, QStringLiteral("Past midnight"));
    QVERIFY(run(QDate(2004, 3, 1), QDate(2004, 3, 31)).succeeded());
    const QStringList month = pageLines(page(QStringLiteral("TL.htm")));
    // A day whose only entry is at 14:30 has its schedule page.
    QVERIFY(cellOf(month, 10).contains(QLatin1String("<A HREF=\"TL03102004.htm\" target=cal_sched>")));
    const QStringList only = pageLines(page(QStringLiteral("TL03102004.htm")));
    QVERIFY(only.contains(QStringLiteral("  <TD ALIGN=\"left\" Width=85%><FONT Size=3 Face=\"Arial\" "
                                         "COLOR=\"#000000\">&nbsp;2:30 PM half past two only</FONT></TD>")));
    QVERIFY(cellOf(month, 11).contains(
        QLatin1String("<IMG SRC=\"tl_spac.gif\" WIDTH=4 HEIGHT=4 BORDER=0></IMG><A HREF=\"TL03112004.htm\" "
                      "target=cal_sched><IMG SRC=\"tl_sched.gif\" WIDTH=26 HEIGHT=26 ALIGN=\"top\" border=0 "
                      "ALT=\"Open Schedule\"></IMG></A>")));
    // Each entry under its hour, a later quarter with its time.
    const QStringList sched = pageLines(page(QStringLiteral("TL03112004.htm")));
    // Finds the line with the label of an hour and returns the one after it, which holds the
    // entries. The label is matched as a whole line, so "2 PM" does not find "12 PM". An hour that
    // is not on the page gives an empty string.
    const auto entriesOf = [&sched](const QString &hour) {
        const qsizetype row = sched.indexOf(QStringLiteral("  <TD ALIGN=\"left\" Width=15%><FONT Size=2 Face=\"Arial\" & "
                                                           "COLOR=\"#000000\">") + hour + QStringLiteral("</FONT></TD>"));
        return row > 0 ? sched.at(row + 1) : QString();
    };
    const QString open = QStringLiteral("  <TD ALIGN=\"left\" Width=85%><FONT Size=3 Face=\"Arial\" COLOR=\"#000000\">");
    // The entry on the full hour has no time of its own, since the row already names it; the one
    // in the third quarter shows 2:30 PM. Both share one cell, parted by a break.
    QCOMPARE(entriesOf(QStringLiteral("2 PM")),
             open + QStringLiteral("&nbsp;Meeting &lt;room 4&gt;<br>&nbsp;2:30 PM Call back</FONT></TD>"));
    QCOMPARE(entriesOf(QStringLiteral("11 PM")),
             open + QStringLiteral("&nbsp;11:45 PM Night train<br>platform 2</FONT></TD>"));
    QCOMPARE(entriesOf(QStringLiteral("12 AM")), open + QStringLiteral("&nbsp;12:15 AM Past midnight</FONT></TD>"));
    // An hour without entries keeps its row, filled with a single space.
    QCOMPARE(entriesOf(QStringLiteral("1 PM")), open + QStringLiteral("&nbsp;</FONT></TD>"));
    QVERIFY(sched.contains(QStringLiteral("  <TD ALIGN=\"left\" Width=15%><FONT Size=2 Face=\"Arial\" & COLOR=\"#000000\">12 PM</FONT></TD>")));
    QCOMPARE(sched.at(4), QStringLiteral("<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\">"));
    QVERIFY(QFile::exists(page(QStringLiteral("tl_sched.gif"))));
    QVERIFY(QFile::exists(page(QStringLiteral("tl_spac.gif"))));

    // With pop-up windows the margins come first, apart from the colour.
    m_job.settings.exchange.scriptPopups = true;
    QVERIFY(run(QDate(2004, 3, 1), QDate(2004, 3, 31)).succeeded());
    QCOMPARE(pageLines(page(QStringLiteral("TL03112004.htm"))).at(4),
             QStringLiteral("<BODY  topmargin=0 leftmargin=0 rightmargin=0 BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\">"));
}

void TestHtmlExport::audioAndStalePagesRemoved()
{
    m_job.settings.exchange.includeAudio = true;
    m_job.settings.exchange.includeSchedules = true;
    // Audio notes are named by month, day and year, and the page links to a copy under the same
    // name in the export directory.
    QVERIFY(test::writeFile(m_job.dataDir + QStringLiteral("03202004.wav"), "RIFF-wave"));
    // Left from an earlier export: days now without schedule or audio.
    QVERIFY(test::writeFile(page(QStringLiteral("TL03052004.htm")), "old"));
    QVERIFY(test::writeFile(page(QStringLiteral("03052004.wav")), "old"));
    QVERIFY(test::writeFile(page(QStringLiteral("TL04052004.htm")), "not an exported month"));
    // The range begins on the 10th, yet the leftovers of the 5th must go: old pages are cleared
    // for the whole of an exported month, not just for the days in the range.
    QVERIFY(run(QDate(2004, 3, 10), QDate(2004, 3, 31)).succeeded());
    QCOMPARE(test::readFile(page(QStringLiteral("03202004.wav"))), QByteArray("RIFF-wave"));
    QVERIFY(cellOf(pageLines(page(QStringLiteral("TL.htm"))), 20)
                .contains(QLatin1String("<A HREF=\"03202004.wav\"><IMG SRC=\"tl_spkr.gif\"")));
    QVERIFY(QFile::exists(page(QStringLiteral("tl_spkr.gif"))));
    QVERIFY(!QFile::exists(page(QStringLiteral("TL03052004.htm"))));
    QVERIFY(!QFile::exists(page(QStringLiteral("03052004.wav"))));
    // April was not exported this time, so its pages from an earlier export stay.
    QVERIFY(QFile::exists(page(QStringLiteral("TL04052004.htm"))));
}

void TestHtmlExport::holidays()
{
    QTemporaryDir rules;
    // A rule holds the name, the kind and the date, parted by upright bars; this one names a
    // single day, the 17th.
    QVERIFY(test::writeFile(rules.filePath(QStringLiteral("holidays.tlh")),
                            "#Test\r\nSaint Patrick's Day|onedate|3-17-2004\r\n#end\r\n"));
    m_job.holidays = HolidayTable::load(rules.path() + QLatin1Char('/'), QString(), 1);
    m_job.settings.holidays.display = 1;
    m_job.settings.exchange.includeHolidays = true;
    m_job.settings.holidays.showTitle = true;
    m_job.settings.holidays.changeBackground = true;
    // Red sits in the lowest byte here, so 0x0000FF appears in the page as FF0000.
    m_job.settings.holidays.backgroundColour = 0x0000FF; // red
    QVERIFY(run(QDate(2004, 3, 1), QDate(2004, 3, 31)).succeeded());
    QString cell = cellOf(pageLines(page(QStringLiteral("TL.htm"))), 17);
    QVERIFY2(cell.contains(QLatin1String("<br><font face=\"Arial\" size=1 color=#000000>Saint Patrick's Day</font>")),
             qPrintable(cell));
    QVERIFY(cell.contains(QLatin1String("BGCOLOR = \"FF0000\"")));

    // The other holiday settings stay on, which shows that this one alone keeps holidays out of
    // the export.
    m_job.settings.exchange.includeHolidays = false;
    QVERIFY(run(QDate(2004, 3, 1), QDate(2004, 3, 31)).succeeded());
    cell = cellOf(pageLines(page(QStringLiteral("TL.htm"))), 17);
    QVERIFY(!cell.contains(QLatin1String("Patrick")));
}

void TestHtmlExport::pagesOutsideWindows1252AreUtf8()
{
    note(QDate(2004, 3, 15), QStringLiteral("Büro"));
    // These characters do not exist in Windows-1252, while the umlaut in March does. Each page
    // chooses its encoding by itself, so the two months come out differently.
    note(QDate(2004, 4, 15), QStringLiteral("会議"));
    QVERIFY(run(QDate(2004, 3, 1), QDate(2004, 4, 30)).succeeded());
    const QByteArray march = test::readFile(page(QStringLiteral("TL032004.htm")));
    const QByteArray april = test::readFile(page(QStringLiteral("TL042004.htm")));
    // In Windows-1252 the umlaut is the single byte FC. The letter after the escape is no hex
    // digit, so the escape ends where it should.
    QVERIFY(march.contains("B\xFCro"));
    QVERIFY(!march.contains("charset"));
    QVERIFY(april.contains(QStringLiteral("会議").toUtf8()));
    // Only the UTF-8 page names its character set.
    QVERIFY(april.contains("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=utf-8\">"));
}

void TestHtmlExport::refusesACalendarDirectory()
{
    note(QDate(2004, 3, 15), QStringLiteral("mine"));
    // Named like an audio copy in an export directory. Clearing leftovers, as
    // audioAndStalePagesRemoved() shows it, could delete a recording with such a name.
    QVERIFY(test::writeFile(m_job.dataDir + QStringLiteral("03152004.wav"), "voice"));
    // Points the export at the calendar itself.
    m_job.exportDir = m_job.dataDir;
    const HtmlExportResult r = run(QDate(2004, 3, 1), QDate(2004, 3, 31));
    QVERIFY(!r.succeeded());
    QVERIFY(!r.error.isNull());
    // The refusal has to come before anything is deleted or written, so the recording is whole and
    // no month page exists.
    QCOMPARE(test::readFile(m_job.dataDir + QStringLiteral("03152004.wav")), QByteArray("voice"));
    QVERIFY(!QFile::exists(m_job.dataDir + QStringLiteral("TL.htm")));
}

void TestHtmlExport::systemColoursResolved()
{
    // The cast makes the value negative, and a negative colour stands for a system colour that
    // must be resolved before it can be written.
    m_job.settings.display.dayNumberFont.colour = qint32(0x80000008); // the window text colour
    // Ordinary colours pass through unchanged. 0x336699 has three different bytes, so the expected
    // 996633 also shows that their order is turned round.
    m_job.resolveColour = [](Colour c) { return c < 0 ? Colour(0x336699) : c; };
    QVERIFY(run(QDate(2004, 3, 1), QDate(2004, 3, 31)).succeeded());
    QVERIFY(pageLines(page(QStringLiteral("TL.htm"))).contains(QStringLiteral("font-size: 12px; color: #996633;")));
    QCOMPARE(HtmlColourHex(0x0080FF), QStringLiteral("FF8000"));
    // The built-in table of system colours gives the answer here, without the job's own function.
    QCOMPARE(HtmlColourHex(ClassicSystemColour(qint32(0x8000000E))), QStringLiteral("FFFFFF"));
}

void TestHtmlExport::picturesInstalledOnce()
{
    QTemporaryDir app;
    // Stands for a picture the user has replaced; the installation must add the others and leave
    // this one alone.
    QVERIFY(test::writeFile(app.filePath(QStringLiteral("tl_mb.gif")), "mine"));
    FileError error;
    QVERIFY(InstallHtmlPictures(app.path(), &error));
    for (const QString &name : HtmlPictureNames())
        QVERIFY2(QFile::exists(app.filePath(name)), qPrintable(name));
    QCOMPARE(test::readFile(app.filePath(QStringLiteral("tl_mb.gif"))), QByteArray("mine"));
    // A real GIF file begins with this signature, so the picture was written with content and not
    // just created.
    QVERIFY(test::readFile(app.filePath(QStringLiteral("tl_spkr.gif"))).startsWith("GIF89a"));
    // The export takes the installed copy.
    m_job.imagesDir = app.path();
    note(QDate(2004, 3, 1), QStringLiteral("x"));
    // Two months are needed here, because the arrows between months are copied only when there is
    // a month to link to.
    QVERIFY(run(QDate(2004, 3, 1), QDate(2004, 4, 30)).succeeded());
    QCOMPARE(test::readFile(page(QStringLiteral("tl_mf.gif"))), test::readFile(app.filePath(QStringLiteral("tl_mf.gif"))));
    // The text written at the start arrives in the export, so the pictures really came from
    // imagesDir.
    QCOMPARE(test::readFile(page(QStringLiteral("tl_mb.gif"))), QByteArray("mine"));
}

TELLARO_CORE_TEST_MAIN(TestHtmlExport)
#include "tst_htmlexport.moc"
