/*
 * Turns a date range of a calendar into linked web pages: a month page with a six-week grid, pages
 * for a day's schedule and notes, copied audio notes, the pop-up script and pictures.
 * ExportHtmlCalendar makes one HtmlWriter per run, whose run method loads the data month by month
 * and has writeMonth fill the grid through dayCell. The parts of a day write its own files first
 * and return the links to them, so a month page is written after the pages it leads to. Files go
 * out through writeBytes, and the first failure lands in result.error and ends the run. Flags set
 * while cells are built decide which pictures are copied at the end. Separate functions convert
 * stored colours and install the pictures.
 */
#include "core/operations/htmlexport.h"
#include "core/store/outputtarget.h"

#include "core/calendar/statuslabel.h"
#include "core/store/daydatakinds.h"
#include "core/store/notesyear.h"
#include "core/store/schedulemonth.h"
#include "core/store/windows1252.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QLocale>

#include <array>

namespace tellaro {

namespace {

const QString kCrLf = QStringLiteral("\r\n");

// Works character by character on the source, so the ampersand of an entity just written is not
// escaped again. It has to run before convertedBreaks; the other way round, the break tags would
// be escaped and shown as text.
QString escaped(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (const QChar c : text) {
        switch (c.unicode()) {
        case '&': out += QLatin1String("&amp;"); break;
        case '<': out += QLatin1String("&lt;"); break;
        case '>': out += QLatin1String("&gt;"); break;
        case '"': out += QLatin1String("&quot;"); break;
        default: out += c;
        }
    }
    return out;
}

// Every line break (CR LF, or a lone CR or LF) becomes "<br>", so a page
// shows each line as the note has it and holds no line end of its own but
// its CR LF.
QString convertedBreaks(const QString &text)
{
    QString out;
    out.reserve(text.size());
    for (qsizetype i = 0; i < text.size(); ++i) {
        const QChar c = text.at(i);
        if (c == QLatin1Char('\r') || c == QLatin1Char('\n')) {
            out += QLatin1String("<br>");
            // A CR directly followed by LF is one line end, so the LF is skipped; without this
            // each Windows line end would give two breaks. LF followed by CR still counts as two.
            if (c == QLatin1Char('\r') && i + 1 < text.size() && text.at(i + 1) == QLatin1Char('\n'))
                ++i;
        } else {
            out += c;
        }
    }
    return out;
}

// text cut to length and then back to its last space (kept); without a space
// the cut stays, stepped back so no escape or <br> is split.
QString cutAtSpace(const QString &text, qsizetype length)
{
    // Meant for a text longer than length, which both callers check first: a shorter text would
    // still lose its last word. With length 10, "meeting with Bob" is first cut to "meeting wi"
    // and then back to "meeting ".
    QString cut = text.left(length);
    const qsizetype space = cut.lastIndexOf(QLatin1Char(' '));
    // Neither the entities from escaped nor the break tags contain a space, so a cut at a space
    // cannot fall inside one of them.
    if (space >= 0)
        return cut.left(space + 1);
    // In escaped text, an ampersand with no semicolon after it is an entity the cut went through,
    // so the text is shortened to just before it; otherwise half an entity would show on the page.
    const qsizetype amp = cut.lastIndexOf(QLatin1Char('&'));
    if (amp >= 0 && cut.indexOf(QLatin1Char(';'), amp) < 0)
        cut.truncate(amp);
    // The same for a break tag that lost its closing bracket, which would otherwise swallow the
    // markup that follows.
    const qsizetype lt = cut.lastIndexOf(QLatin1Char('<'));
    if (lt >= 0 && cut.indexOf(QLatin1Char('>'), lt) < 0)
        cut.truncate(lt);
    return cut;
}

// Pads to two digits, so 7 becomes "07". The page names rely on this: month and day stand in them
// without a separator, and unpadded, 1 November and 11 January would read the same.
QString two(int n)
{
    return QStringLiteral("%1").arg(n, 2, 10, QLatin1Char('0'));
}

// How one note looks, in its cell and on its own page. Both colours carry their leading "#" and go
// into the attributes as they are, unlike the bare digits that hex returns.
struct NoteStyle
{
    QString font;
    QString colour;
    bool bold = false;
    bool italic = false;
    QString background; // empty: the note changes no background

    QString open() const
    {
        return QString(bold ? QStringLiteral("<B>") : QString()) + (italic ? QStringLiteral("<I>") : QString());
    }
    // Closes in the reverse order of open, so bold and italic stay properly nested when both are
    // set.
    QString close() const
    {
        return QString(italic ? QStringLiteral("</I>") : QString()) + (bold ? QStringLiteral("</B>") : QString());
    }
};

// One export run: its options, its usage of pictures and what it wrote.
class HtmlWriter
{
public:
    // Keeps references to job and control, so both must outlive the writer. The directory ends in
    // a slash, which lets the other methods append a bare file name. The title is escaped once
    // here and must not be escaped again where it is used.
    HtmlWriter(const HtmlExportJob &job, const OperationControl &control)
        : m_job(job)
        , m_s(job.settings)
        , m_control(control)
        , m_dir(QDir(job.exportDir).absolutePath() + QLatin1Char('/'))
        , m_stem(job.settings.exchange.webFileStem)
        , m_title(escaped(job.settings.exchange.webTitle))
    {
    }

    bool run();
    // Filled during the run: the written names, the last month page and the error. A set error is
    // also how a failure inside dayCell reaches writeMonth.
    HtmlExportResult result;

private:
    // Six hex digits without "#", which the caller adds where it wants one. The job's own resolver
    // goes first; when none is set, system colours come from the classic table.
    QString hex(Colour c) const
    {
        return HtmlColourHex(m_job.resolveColour ? m_job.resolveColour(c) : ClassicSystemColour(c));
    }
    QString monthPageName(int month, int year) const;
    bool writeMonth(int month, int year, const QString &previous, const QString &next);
    QStringList monthHead(const QDate &first, const QString &previous, const QString &next) const;
    QString dayCell(const QDate &date, bool inRange);
    QString schedulePart(const QDate &date, bool *ok);
    QString audioPart(const QDate &date, bool *ok);
    QString notesPart(const QDate &date, QString *background, bool *ok);
    NoteStyle styleOf(const QString &note) const;
    QString notePageName(const QDate &date, int k, int n) const;
    bool writeNotePage(const QDate &date, int k, int n, const QString &text, const NoteStyle &style,
                       const QString &background);
    bool writeSchedulePage(const QDate &date, const QString &name);
    QString hourEntries(int day, int hour) const;
    bool copyPicturesAndScript();
    bool writePage(const QString &name, QStringList lines);
    bool copyInto(const QString &from, const QString &name);
    bool writeBytes(const QString &name, const QByteArray &bytes);
    bool removeIfThere(const QString &name);
    bool fail(const QString &path, const QString &reason);
    void step();

public:
    // Read after run has ended, also after a failure or a cancel, where it tells how far the
    // export came.
    qint64 cellsDone() const { return m_cellsDone; }
    qint64 cellsTotal() const { return m_cellsTotal; }

private:

    const HtmlExportJob &m_job;
    const Settings &m_s;
    const OperationControl &m_control;
    QString m_dir;
    QString m_stem;
    QString m_title;
    // Holds one year, and is loaded again only when the months cross into another year.
    NotesYear m_notes;
    // Holds one month, and is replaced before each month page is built; the schedule methods
    // therefore take just a day number.
    ScheduleMonth m_schedule;
    // Starts at the three dots of the text that run reports first, so the first step has four.
    int m_dots = 3;
    qint64 m_cellsDone = 0;
    qint64 m_cellsTotal = 0;
    // These five flags are set while the cells and month links are made and read once by
    // copyPicturesAndScript, so that an export takes along just the pictures its pages call for.
    bool m_anyNotes = false;
    bool m_anyAudio = false;
    bool m_anySchedule = false;
    bool m_anyPrevious = false;
    bool m_anyNext = false;
};

// Returns false so that a caller can record the cause and leave in one statement. It overwrites an
// earlier error, which is why callers stop at once after a failure.
bool HtmlWriter::fail(const QString &path, const QString &reason)
{
    result.error = FileError::make(FileError::Failed, QString(), path, reason);
    return false;
}

// The row of dots grows by one per step; it is passed on through the
// control's throttle (and at the last step), so a long export neither builds
// a text of its length for every cell nor floods the window that shows it.
void HtmlWriter::step()
{
    ++m_dots;
    ++m_cellsDone;
    // Counting is done before this check, so a skipped report loses no cell. The last cell is
    // reported whatever the throttle says, so the display ends at the full count.
    if (!m_control.stepDue() && m_cellsDone != m_cellsTotal)
        return;
    m_control.report(QStringLiteral("Exporting Calendar to HTML") + QString(m_dots, QLatin1Char('.')),
                     m_cellsDone, m_cellsTotal);
}

// Decided by the range of the job and not by the arguments, so pages and the links between them
// agree throughout a run. With the stem "cal", a range within March 2024 gives "cal.htm", while
// March to April gives "cal032024.htm" and "cal042024.htm". A day's schedule page has eight digits
// after the stem, so it cannot take a month page's name.
QString HtmlWriter::monthPageName(int month, int year) const
{
    if (m_job.start.month() == m_job.end.month() && m_job.start.year() == m_job.end.year())
        return m_stem + QStringLiteral(".htm");
    return m_stem + two(month) + QString::number(year) + QStringLiteral(".htm");
}

// Takes the lines by value because the UTF-8 case adds one. Windows-1252 is tried first, and the
// page declares its character set only when that encoding fails.
bool HtmlWriter::writePage(const QString &name, QStringList lines)
{
    QByteArray bytes;
    const QString text = lines.join(kCrLf) + kCrLf;
    // The declaration goes in at index 1, directly after the line that opens the head, so a
    // browser meets it before the title. The text is then joined anew, since the one tried above
    // lacks this line.
    if (!EncodeWindows1252(text, &bytes)) {
        // Characters beyond Windows-1252 stay whole in UTF-8, declared as such.
        lines.insert(1, QStringLiteral("<META HTTP-EQUIV=\"Content-Type\" CONTENT=\"text/html; charset=utf-8\">"));
        bytes = (lines.join(kCrLf) + kCrLf).toUtf8();
    }
    return writeBytes(name, bytes);
}

// Written to a temporary file and renamed over the page, so a killed or
// failed export never leaves a partial file under a name an upload sends.
bool HtmlWriter::writeBytes(const QString &name, const QByteArray &bytes)
{
    // Leaving before commit discards the temporary file, so a failure at either check below keeps
    // an older page of the same name as it was.
    QSaveFile file(m_dir + name);
    if (!file.open(QIODevice::WriteOnly) || file.write(bytes) != bytes.size())
        return fail(m_dir + name, file.errorString());
    // Buffered data may reach the disk only now, so a full disk can show up here even though write
    // took all the bytes.
    if (!file.commit())
        return fail(m_dir + name, file.errorString());
    // Added after the commit, so the list names files that really stand in the directory, in the
    // order they were finished.
    result.written << name;
    return true;
}

// Reads the source into memory as a whole and passes it to writeBytes, so a copied wave or picture
// also appears under its name only when complete and is listed among the written files.
bool HtmlWriter::copyInto(const QString &from, const QString &name)
{
    QFile source(from);
    if (!source.open(QIODevice::ReadOnly))
        return fail(from, source.errorString());
    return writeBytes(name, source.readAll());
}

// A missing file counts as success. This clears away what an earlier export left for a day that
// now has nothing to show; otherwise the old file would stay beside the new pages and be uploaded
// with them.
bool HtmlWriter::removeIfThere(const QString &name)
{
    QFile file(m_dir + name);
    if (file.exists() && !file.remove())
        return fail(m_dir + name, file.errorString());
    return true;
}


// Builds the month page down to the title row, leaving the outer table open for writeMonth to fill
// and close. An empty previous or next means there is no such page in this export, and its arrow
// is left out.
QStringList HtmlWriter::monthHead(const QDate &first, const QString &previous, const QString &next) const
{
    // The visible month name follows the user's locale, while the date in the head uses the C
    // locale, so its day and month names stay English whatever the user's language.
    const QLocale locale;
    const QString month = locale.toString(first, QStringLiteral("MMMM  yyyy"));
    // Makes one style class from a font setting. The day numbers and the weekday bar refer to
    // these classes by name, so a name changed here has to change in dayCell or writeMonth too.
    const auto fontLines = [this](const char *cls, const QString &name, double size, Colour colour, bool bold,
                                  bool italic) {
        return QStringList{
            QLatin1Char('.') + QLatin1String(cls) + QStringLiteral(" {"),
            QStringLiteral("font-family: \"") + name + QStringLiteral("\", sans-serif;"),
            QStringLiteral("font-size: ") + QString::number(size) + QStringLiteral("px; color: #") + hex(colour) +
                QLatin1Char(';'),
            QStringLiteral("font-weight: ") + (bold ? QStringLiteral("bold") : QStringLiteral("normal")) +
                QStringLiteral("; font-style: ") + (italic ? QStringLiteral("italic") : QStringLiteral("normal")) +
                QLatin1Char(';'),
            QStringLiteral("}")};
    };
    QStringList lines{
        QStringLiteral("<!DOCTYPE HTML PUBLIC><HTML><HEAD>"),
        QStringLiteral("<TITLE>") + m_title + QStringLiteral(" Calendar for ") + month + QStringLiteral("</TITLE>"),
        QStringLiteral("<META NAME=\"Generator\" CONTENT=") + m_job.versionText + QLatin1Char('>'),
        QStringLiteral("<META NAME=\"date\" CONTENT=\"") +
            QLocale::c().toString(m_job.now, QStringLiteral("ddd, dd MMM yyyy hh:mm:ss")) + QStringLiteral("\">"),
        QStringLiteral("<META NAME=\"Keywords\" CONTENT=") + m_title + QStringLiteral(", calendar, schedule >")};
    if (m_s.exchange.scriptPopups)
        lines << QStringLiteral("<script language='JavaScript' SRC='nwwnd.js'></script>");
    lines << QStringLiteral("<STYLE TYPE=text/css>");
    lines << fontLines("cdayfont", m_s.display.dayNumberFont.name, m_s.display.dayNumberFont.size,
                       m_s.display.dayNumberFont.colour, m_s.display.dayNumberFont.bold,
                       m_s.display.dayNumberFont.italic);
    lines << fontLines("wkdayfont", m_s.display.weekdayFont.name, m_s.display.weekdayFont.size,
                       m_s.display.weekdayFont.colour, m_s.display.weekdayFont.bold,
                       m_s.display.weekdayFont.italic);
    lines << QStringLiteral("}") << QStringLiteral("</STYLE>") << QStringLiteral("</HEAD>");
    lines << QStringLiteral("<BODY BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\">") << QStringLiteral("<CENTER><BR>")
          << QStringLiteral("<TABLE BORDER=1 CELLSPACING=0 CELLPADDING=1 Width=95% RULES=\"basic\"><TR ALIGN=\"CENTER\">");

    const QString font = QStringLiteral("<FONT Size=4 COLOR=\"#") +
                         hex(m_s.display.monthTitleFont.colour) + QStringLiteral("\" Face=\"") +
                         m_s.display.monthTitleFont.name + QStringLiteral("\" >");
    const QString back = previous.isEmpty() ? QString()
                                            : QStringLiteral(" <a href=") + previous +
                                                  QStringLiteral("><img src=tl_mb.gif border=0 align=absmiddle></a> ");
    const QString forward = next.isEmpty() ? QString()
                                           : QStringLiteral(" <a href=") + next +
                                                 QStringLiteral("><img src=tl_mf.gif border=0 align=absmiddle></a> ");
    lines << QStringLiteral("  <TD colspan=7 ALIGN=left BGCOLOR=#C0C0C0><table border=0 cellspacing=0 cellpadding=0 width=100%><tr>")
          << QStringLiteral("  <TD ALIGN=left width=20% BGCOLOR=#C0C0C0>") + font + QStringLiteral("<B>") + m_title +
                 QStringLiteral(" Calendar</B></font></TD>")
          << QStringLiteral("  <TD ALIGN=center width=* BGCOLOR=#C0C0C0>") + font
          << QStringLiteral("<B>") + back + month + forward + QStringLiteral("</B>")
          << QStringLiteral("</FONT><td align=right width=20%></td></tr></table></TD></TR>");
    return lines;
}

// Builds a whole month in memory and writes it last. If a day fails or the export is cancelled,
// this month's page is not written, but day pages already finished stay in the directory.
bool HtmlWriter::writeMonth(int month, int year, const QString &previous, const QString &next)
{
    const QDate first(year, month, 1);
    QStringList lines = monthHead(first, previous, next);
    if (m_s.interface.showWeekdayBar) {
        static const char *const aligns[] = {"left", "right", "center"};
        // The setting is an index into the list above, where 1 is right and 2 is centred; a value
        // outside 0 to 2 falls back to left instead of reading past the array.
        const int align = m_s.display.weekdayAlignment >= 0 && m_s.display.weekdayAlignment <= 2
                              ? m_s.display.weekdayAlignment
                              : 0;
        lines << QStringLiteral(" <TR BGCOLOR=\"#C0C0C0\"><td colspan=7><table border=0 cellspacing=0 cellpadding=0 align=center width=100%><tr>");
        // Names are taken from the day the week starts with and wrap round: with a start day of 1,
        // the first column takes name 1 and the last, (6 + 1) % 7, takes name 0. Each column
        // counts as a step, as the total in run expects.
        for (int column = 0; column < 7; ++column) {
            lines << QStringLiteral("  <TD width=14% ALIGN=") + QLatin1String(aligns[align]) +
                         QStringLiteral("><FONT class=wkdayfont>") +
                         m_job.weekdayNames.value((column + m_s.display.weekStartDay) % 7) +
                         QStringLiteral("</FONT></TD>");
            step();
        }
        lines << QStringLiteral(" </tr></table></td></TR>");
    }
    // Qt numbers Monday as 1 and Sunday as 7; the remainder turns Sunday into 0, so Saturday ends
    // up as 7.
    const int w = first.dayOfWeek() % 7 + 1; // 1 = Sunday
    // Always six rows, since a month of 31 days that begins in the last column needs 37 cells. The
    // 42 cells per month in run's total depend on this.
    for (int row = 0; row < 6; ++row) {
        lines << QStringLiteral(" <TR BGCOLOR=\"#") + hex(m_s.display.gridBackground) +
                     QStringLiteral("\" VALIGN=\"top\" Height=15%>");
        for (int col = 1; col <= 7; ++col) {
            // Asked at each cell, so a cancel takes effect within one day's work. It is recorded
            // as an error like other failures; ExportHtmlCalendar later tells the two apart by
            // asking the control again.
            if (m_control.isCancelled())
                return fail(m_dir + monthPageName(month, year), QStringLiteral("Export cancelled"));
            const int c = row * 7 + col;
            // Gives the day number for cell c, counted from 1. For a month that begins on a
            // Wednesday (w = 4) in weeks that start on Monday (1), cell 3 gives 3 + 1 - 4 + 1 = 1,
            // so the first lands in the third column.
            int day = c + m_s.display.weekStartDay - w + 1;
            // When the month begins on a weekday before the week's start day, the first would fall
            // in front of the grid. Beginning on Sunday (w = 1) with a Monday start, cell 7 gives
            // 8 and, less 7, becomes day 1 in the last column.
            if (w - m_s.display.weekStartDay < 1)
                day -= 7;
            if (day < 1 || day > first.daysInMonth()) {
                lines << QStringLiteral("  <TD WIDTH=13% HEIGHT=75 BGCOLOR = \"#") +
                             hex(m_s.display.gridBackground) +
                             QStringLiteral("\" ALIGN=\"left\"> <BR> </TD>");
            } else {
                const QDate date(year, month, day);
                const QString cell = dayCell(date, date >= m_job.start && date <= m_job.end);
                // dayCell returns just a string, and an empty one does not name a cause, so the
                // stored error decides whether to stop.
                if (!result.error.isNull())
                    return false;
                lines << cell;
            }
            // Filler cells count as well; without them the count would never reach the total and
            // the final report would not be forced.
            step();
        }
        lines << QStringLiteral(" </TR>");
    }
    lines << QStringLiteral("</TABLE>") << QStringLiteral("</BODY>") << QStringLiteral("</HTML>");
    const QString name = monthPageName(month, year);
    if (!writePage(name, lines))
        return false;
    // Set after the page is written, so when the run ends these name the page of the last month
    // completed.
    result.lastPageName = name;
    result.lastPagePath = m_dir + name;
    return true;
}

// Besides building the cell, this creates or removes the day's files. Days of the month outside
// the range keep their number and holiday but get no schedule, audio or notes.
QString HtmlWriter::dayCell(const QDate &date, bool inRange)
{
    QString background = hex(m_s.display.gridBackground);
    bool ok = true;
    QString schedule, audio, notes;
    // Each part runs only if the one before succeeded, so a later part cannot replace the first
    // error.
    if (inRange) {
        schedule = schedulePart(date, &ok);
        if (ok)
            audio = audioPart(date, &ok);
        if (ok)
            notes = notesPart(date, &background, &ok);
    } else {
        // The month page no longer links to these two files, so copies from an export with a wider
        // range are removed.
        ok = removeIfThere(m_stem + two(date.month()) + two(date.day()) + QString::number(date.year()) +
                           QStringLiteral(".htm")) &&
             removeIfThere(AudioNoteFileName(date.month(), date.day(), date.year()));
    }
    if (!ok)
        return QString();
    QString holiday;
    // Needs both the export option and the calendar's own holiday display; otherwise the title
    // stays empty and neither text nor colour is applied.
    const QString title =
        m_s.exchange.includeHolidays && m_s.holidays.display > 0
            ? m_job.holidays.titleFor(date.day(), date.month(), date.year(), m_job.weekdayNames)
            : QString();
    if (!title.isEmpty()) {
        if (m_s.holidays.showTitle) {
            holiday = QStringLiteral("<br>") +
                      (m_s.holidays.underlineTitle ? QStringLiteral("<u>") : QString()) +
                      QStringLiteral("<font face=\"") + m_s.display.gridNoteFont.name +
                      QStringLiteral("\" size=1 color=#") + hex(m_s.holidays.titleColour) +
                      QLatin1Char('>') + escaped(title) + QStringLiteral("</font>") +
                      (m_s.holidays.underlineTitle ? QStringLiteral("</u>") : QString());
        }
        // Comes after notesPart on purpose of order: a holiday's background replaces the one a
        // labelled note has put there.
        if (m_s.holidays.changeBackground)
            background = hex(m_s.holidays.backgroundColour);
    }
    return QStringLiteral("  <TD WIDTH=13% HEIGHT=75 BGCOLOR = \"") + background + QStringLiteral("\" ALIGN=\"left\">") +
           QStringLiteral("<FONT class=cdayfont>") + QString::number(date.day()) + QStringLiteral("</FONT>") + schedule +
           audio + holiday + notes + QStringLiteral("</TD>");
}

// Writes the day's schedule page and returns the link to it, or removes an old page and returns
// nothing. The outcome goes to ok, since an empty string is also the normal answer for a day
// without entries.
QString HtmlWriter::schedulePart(const QDate &date, bool *ok)
{
    const QString name = m_stem + two(date.month()) + two(date.day()) + QString::number(date.year()) +
                         QStringLiteral(".htm");
    bool has = false;
    // Looks for one filled slot and stops there. Hours count from 1 and quarters from 0, as in
    // hourEntries.
    for (int hour = 1; hour <= ScheduleMonth::Hours && !has; ++hour) {
        for (int quarter = 0; quarter < ScheduleMonth::Quarters && !has; ++quarter)
            has = !m_schedule.field(date.day(), hour, quarter, 1).isEmpty();
    }
    if (!m_s.exchange.includeSchedules || !has) {
        *ok = removeIfThere(name);
        return QString();
    }
    *ok = writeSchedulePage(date, name);
    // Set even if the page could not be written; that failure ends the run before the flag is
    // read.
    m_anySchedule = true;
    // The window name "sched_wnd" is what the script's functions compare with. A different name
    // here would make the go function open no window.
    const QString link =
        m_s.exchange.scriptPopups
            ? QStringLiteral("<a href=javascript:go('") + name +
                  QStringLiteral("','sched_wnd','height=600,width=450,scrollbars=yes')>")
            : QStringLiteral("<A HREF=\"") + name + QStringLiteral("\" target=cal_sched>");
    const QString icon = m_s.display.indicatorIcons
                             ? QStringLiteral("<IMG SRC=\"tl_sched.gif\" WIDTH=26 HEIGHT=26 "
                                              "ALIGN=\"top\" border=0 ALT=\"Open Schedule\"></IMG>")
                             : QStringLiteral("<B> S </B>");
    return QStringLiteral("<IMG SRC=\"tl_spac.gif\" WIDTH=4 HEIGHT=4 BORDER=0></IMG>") + link + icon + QStringLiteral("</A>");
}

QString HtmlWriter::audioPart(const QDate &date, bool *ok)
{
    const QString wave = AudioNoteFileName(date.month(), date.day(), date.year());
    const QString source = QDir(m_job.dataDir).filePath(wave);
    // The exported wave has the same name as the recording in the data directory. This removal
    // therefore depends on run having refused a calendar's data directory as the target; without
    // that check it could delete the recording itself.
    if (!m_s.exchange.includeAudio || !QFileInfo(source).isFile()) {
        *ok = removeIfThere(wave);
        return QString();
    }
    *ok = copyInto(source, wave);
    m_anyAudio = true;
    if (!m_s.display.indicatorIcons)
        return QStringLiteral("<A HREF=\"") + wave + QStringLiteral("\"><B> A </B></A>");
    return QStringLiteral("<A HREF=\"") + wave +
           QStringLiteral("\"><IMG SRC=\"tl_spkr.gif\" WIDTH=26 HEIGHT=26 ALIGN=\"top\" border=0 ALT=\"Play Audio Note\"></IMG></A>");
}

// The look of a note comes from its status label. A status outside the known labels gives the
// grid's note font in black and an empty background, so such a note leaves the cell's colour
// alone.
NoteStyle HtmlWriter::styleOf(const QString &note) const
{
    const int label = NoteStatus(note);
    if (label < 0 || label >= StatusLabelCount)
        return NoteStyle{m_s.display.gridNoteFont.name, QStringLiteral("#000000"),
                         m_s.display.gridNoteFont.bold, m_s.display.gridNoteFont.italic, QString()};
    const StatusLabel l = StatusLabelOf(m_s, label);
    return NoteStyle{l.fontName, QLatin1Char('#') + hex(l.foreColour), l.bold, l.italic,
                     QLatin1Char('#') + hex(l.backColour)};
}

// The number k appears only when the day exports at least two notes. For 5 March 2024 and the stem
// "cal", the second of three is "cal_03052024_2.htm" and a single note "cal_03052024_.htm".
// Callers must pass the same n for a day, or links and pages would differ. The underscore after
// the stem keeps these names apart from schedule pages.
QString HtmlWriter::notePageName(const QDate &date, int k, int n) const
{
    return m_stem + QLatin1Char('_') + two(date.month()) + two(date.day()) + QString::number(date.year()) +
           QLatin1Char('_') + (n >= 2 ? QString::number(k) : QString()) + QStringLiteral(".htm");
}

// Returns the cell's note lines and writes the note pages they link to. background comes in as the
// cell's colour and is changed by labelled notes; ok is left as it was when there is nothing to
// write.
QString HtmlWriter::notesPart(const QDate &date, QString *background, bool *ok)
{
    QStringList notes = SplitNotes(m_notes.entry(date.month(), date.day()));
    // Drops one empty piece at the end, which would otherwise count as a note and get a page of
    // its own.
    if (!notes.isEmpty() && notes.constLast().isEmpty())
        notes.removeLast();
    // Excluded notes get neither a line nor a page, and are not counted, so
    // every previous and next link leads to a page that exists.
    const int excluded = m_s.exchange.excludedLabel >= 1 && m_s.exchange.excludedLabel <= 5
                             ? m_s.exchange.excludedLabel - 1
                             : -1;
    // The test for excluded >= 0 matters: styleOf allows for a negative status, and a note with
    // status -1 would otherwise match the "nothing excluded" value and vanish.
    notes.removeIf([excluded](const QString &note) { return excluded >= 0 && NoteStatus(note) == excluded; });
    if (notes.isEmpty())
        return QString();
    m_anyNotes = true;
    // Taken after the exclusion, because page names, positions and the "of n" text all build on
    // it.
    const int n = int(notes.size());
    const auto link = [this, &date, n](int k) -> QString {
        const QString page = notePageName(date, k, n);
        return m_s.exchange.scriptPopups
                   ? QStringLiteral("<a href=javascript:go('") + page +
                         QStringLiteral("','note_wnd','height=200,width=420,scrollbars=yes')>")
                   : (n >= 2 ? QStringLiteral("<a href=\"") + page +
                                   QStringLiteral("\" target=cal_note>")
                             : QStringLiteral("<a href=") + page +
                                   QStringLiteral(" target=cal_note>"));
    };
    QString part;
    for (int k = 1; k <= n; ++k) {
        const QString &note = notes.at(k - 1);
        const NoteStyle style = styleOf(note);
        // Notes are handled in order, so the last one with a label colours the cell. A note page
        // gets the colour as it stands at that note, which for an unlabelled note may come from a
        // labelled one before it.
        if (!style.background.isEmpty())
            *background = style.background;
        const QString plain = NoteText(note);
        const QString font = QStringLiteral("<FONT Size=2 Face=\"") + style.font + QStringLiteral("\" COLOR=\"") +
                             style.colour + QStringLiteral("\">");
        if (n == 1) {
            // The limit below is measured on this converted text, so an ampersand counts as five
            // characters and a line break as four.
            QString text = convertedBreaks(escaped(plain));
            // A single note gets its own page only when it is cut in the cell; the page then holds
            // the full text. A limit of 0 or less shows the whole note in the cell, without a
            // link.
            if (m_s.exchange.noteCharsPerDay > 0 && text.size() > m_s.exchange.noteCharsPerDay) {
                if (!(*ok = writeNotePage(date, 1, 1, text, style, *background)))
                    return QString();
                text = link(1) + cutAtSpace(text, m_s.exchange.noteCharsPerDay) +
                       QStringLiteral("</a>");
            }
            return QStringLiteral("<BR>") + font + style.open() + text + style.close() + QStringLiteral("</FONT>");
        }
        // With several notes each one gets a page, even a short one, because the cell shows
        // headlines and the previous and next links run through all of them.
        if (!(*ok = writeNotePage(date, k, n, convertedBreaks(escaped(plain)), style, *background)))
            return QString();
        // Cut before escaping, so the limit counts characters as the reader sees them. Up to 24
        // stay whole; "Dentist appointment at nine thirty" is cut after the "n" of "nine" and then
        // back to "Dentist appointment at ".
        const QString headline = plain.size() < 25 ? plain : cutAtSpace(plain, 24);
        part += QStringLiteral("<BR> ") + link(k) + font + style.open() + convertedBreaks(escaped(headline)) +
                style.close() +
                QStringLiteral("</FONT>") + QStringLiteral("</a>");
    }
    return part;
}

// Expects text that is already escaped and has its breaks converted, and k between 1 and n. A page
// with several notes can be written before its neighbours exist, since their names follow from
// date, k and n alone.
bool HtmlWriter::writeNotePage(const QDate &date, int k, int n, const QString &text, const NoteStyle &style,
                               const QString &background)
{
    QString position = QStringLiteral("1");
    // The first and the last note show a picture without a link in place of the arrow, so no link
    // leads outside 1 to n. A single note gets no arrows and reads "Note 1 of 1".
    if (n >= 2) {
        const QString previous = k == 1
            ? QStringLiteral(" <img src=tl_nb-g.gif width=14 height=15 border=0 align=absmiddle> ")
            : QStringLiteral(" <a href=") + notePageName(date, k - 1, n) +
                  QStringLiteral("><img src=tl_nb.gif border=0 width=14 height=15 align=absmiddle alt=\"go to previous note\"></a> ");
        const QString next = k < n
            ? QStringLiteral(" <a href=") + notePageName(date, k + 1, n) +
                  QStringLiteral("><img src=tl_nf.gif width=14 height=15 border=0 align=absmiddle alt=\"go to next note\"></a> ")
            : QStringLiteral(" <img src=tl_nf-g.gif width=14 height=15 border=0 align=absmiddle> ");
        position = previous + QString::number(k) + next;
    }
    const QString day = QLocale().toString(date, QLocale::ShortFormat);
    return writePage(
        notePageName(date, k, n),
        {QStringLiteral("<!DOCTYPE HTML PUBLIC><HTML><HEAD>"),
         QStringLiteral("<TITLE>") + m_title + QLatin1Char(' ') + day + QStringLiteral(" notes</TITLE>"),
         QStringLiteral("<META NAME=\"Generator\" CONTENT=") + m_job.versionText + QStringLiteral("></HEAD>"),
         QStringLiteral("<BODY TEXT=\"") + style.colour + QStringLiteral("\" topmargin=0 leftmargin=0 rightmargin=0>"),
         QStringLiteral("<table border=0 cellspacing=0 cellpadding=1 bgcolor=black width=100%><tr><td width=100%>"),
         QStringLiteral("<table border=0 cellspacing=0 cellpadding=0 BGCOLOR=black width=100%><tr><td width=100% BGCOLOR=#C0C0C0><font face=Arial color=black><b>Note ") +
             position + QStringLiteral(" of ") + QString::number(n) + QStringLiteral("</b></font></td></tr>"),
         QStringLiteral("<tr><td width=100% height=1 bgcolor=black></td></tr><tr><td width=100%>"),
         QStringLiteral("<table border=0 cellspacing=2 cellpadding=2 width=100% BGCOLOR=\"") + background +
             QStringLiteral("\"><tr><td width=100% height=175 valign=top>") + text +
             QStringLiteral("</td></tr></table></td></tr></table></td></tr></table>"),
         QStringLiteral("</BODY></HTML>")});
}

// The filled slots of an hour, one line each: the full hour's text as it
// stands, a later quarter's text after its time ("2:30 PM").
QString HtmlWriter::hourEntries(int day, int hour) const
{
    QStringList entries;
    for (int quarter = 0; quarter < ScheduleMonth::Quarters; ++quarter) {
        const QString text = m_schedule.field(day, hour, quarter, 1);
        if (text.isEmpty())
            continue;
        const QString shown = convertedBreaks(escaped(text));
        if (quarter == 0) {
            entries << shown;
            continue;
        }
        // Hours run from 1 to 24. Hour 14 with quarter 2 gives "2:30 PM", hour 12 stays 12 PM, and
        // hour 24 becomes 12 AM, so its quarter 1 reads "12:15 AM".
        const int twelve = hour > 12 ? hour - 12 : hour;
        const bool pm = hour >= 12 && hour <= 23;
        // The note's text is added after the placeholders are filled, so a "%1" typed by the user
        // stays as it is. Quarter 0 has left the loop body already, so the minutes here start at
        // 15.
        entries << QStringLiteral("%1:%2 %3 ").arg(twelve).arg(quarter * 15).arg(pm ? QStringLiteral("PM")
                                                                                        : QStringLiteral("AM")) +
                       shown;
    }
    // The joined lines start with a non-breaking space, matching the one writeSchedulePage puts
    // before the first entry, so they line up.
    return entries.join(QStringLiteral("<br>&nbsp;"));
}

// Writes all 24 hours, filled or not, so the page has the same shape for each day. Whether the day
// deserves a page at all is decided in schedulePart.
bool HtmlWriter::writeSchedulePage(const QDate &date, const QString &name)
{
    const QString day = QLocale().toString(date, QLocale::ShortFormat);
    // A page opened in its own tab or window gets narrow empty columns at both sides; in the
    // pop-up, where the margins are set to zero as well, they are left out.
    const QString gap = m_s.exchange.scriptPopups ? QString() : QStringLiteral("<td WIDTH=5></td>");
    QStringList lines{
        QStringLiteral("<!DOCTYPE HTML PUBLIC><HTML><HEAD>"),
        QStringLiteral("<TITLE>") + m_title + QStringLiteral(" Schedule</TITLE>"),
        QStringLiteral("<META NAME=\"Generator\" CONTENT=") + m_job.versionText + QLatin1Char('>'),
        QStringLiteral("</HEAD>"),
        QStringLiteral("<BODY ") +
            (m_s.exchange.scriptPopups ? QStringLiteral(" topmargin=0 leftmargin=0 rightmargin=0 ")
                                       : QString()) +
            QStringLiteral("BGCOLOR=\"#FFFFFF\" TEXT=\"#000000\">"),
        QStringLiteral("<table border=0 width=100%><tr>") + gap +
            QStringLiteral("<td Width=* align=left><CENTER>"),
        QStringLiteral("<TABLE BORDER=1 CELLSPACING=1 CELLPADDING=1 width=100% RULES=\"basic\">"),
        QStringLiteral(" <TH COLSPAN=\"2\" ALIGN=\"LEFT\" BGCOLOR=\"#000080\">"),
        QStringLiteral(
            "  <IMG SRC=\"tl_sched.gif\" WIDTH=28 HEIGHT=26 ALIGN=\"left\" border=0></IMG>"),
        QStringLiteral("  <FONT Size=4 COLOR=\"#FFFFFF\">&nbsp;<B>") + m_title +
            QStringLiteral(" Schedule - ") + day + QStringLiteral("</B></FONT>"),
        QStringLiteral(" </TH>"),
        QStringLiteral(" <TR ALIGN=\"CENTER\" BGCOLOR=\"#C0C0C0\">"),
        QStringLiteral("  <TD ALIGN=\"left\" Width=15%><FONT Size=3 face=Arial>Hour</FONT></TD>"),
        QStringLiteral(
            "  <TD ALIGN=\"left\" Width=85%><FONT Size=3 face=Arial>Notes...</FONT></TD>"),
        QStringLiteral(" </TR>")};
    const QString open = QString(m_s.display.editorFont.bold ? QStringLiteral("<B>") : QString()) +
                         (m_s.display.editorFont.italic ? QStringLiteral("<I>") : QString());
    const QString close =
        QString(m_s.display.editorFont.italic ? QStringLiteral("</I>") : QString()) +
        (m_s.display.editorFont.bold ? QStringLiteral("</B>") : QString());
    // The rows run from 1 AM to 12 AM, so midnight is the last row and belongs to the end of the
    // day. The non-breaking space in front of the entries keeps the cell of an empty hour from
    // being empty.
    for (int h = 1; h <= 24; ++h) {
        lines << QStringLiteral(" <TR ALIGN=\"top\" BGCOLOR=\"#FFFFFF\">")
              << QStringLiteral("  <TD ALIGN=\"left\" Width=15%><FONT Size=2 Face=\"Arial\" & "
                                "COLOR=\"#000000\">") +
                     QString::number(h > 12 ? h - 12 : h) +
                     (h >= 12 && h <= 23 ? QStringLiteral(" PM") : QStringLiteral(" AM")) +
                     QStringLiteral("</FONT></TD>")
              << QStringLiteral("  <TD ALIGN=\"left\" Width=85%><FONT Size=3 Face=\"") +
                     m_s.display.editorFont.name + QStringLiteral("\" COLOR=\"#") +
                     hex(m_s.display.editorFont.colour) + QStringLiteral("\">") + open +
                     QStringLiteral("&nbsp;") + hourEntries(date.day(), h) + close +
                     QStringLiteral("</FONT></TD>");
    }
    lines << QStringLiteral("</TABLE></td>") + gap + QStringLiteral("</tr></table>");
    return writePage(name, lines);
}

// Has to run after the last month, since only then are the flags complete.
bool HtmlWriter::copyPicturesAndScript()
{
    // The go function first closes a window of the same kind that is still open and then opens the
    // new one, so a reader has at most one note window and one schedule window per page. It goes
    // through writePage like the pages; its text is plain ASCII, so the character set line is not
    // inserted.
    if (m_s.exchange.scriptPopups) {
        const QStringList script = {
            QStringLiteral("<!--"), QStringLiteral("var _sWnd"), QStringLiteral("var _nWnd"),
            QStringLiteral("function closeWin(name){"), QStringLiteral("  if(name == 'sched_wnd') {"),
            QStringLiteral("    if(_sWnd && !_sWnd.closed && _sWnd.open) {"), QStringLiteral("      _sWnd.close();"),
            QStringLiteral("      _sWnd=null;"), QStringLiteral("    }"), QStringLiteral("  }"),
            QStringLiteral("  if(name == 'note_wnd') {"), QStringLiteral("    if(_nWnd && !_nWnd.closed && _nWnd.open) {"),
            QStringLiteral("      _nWnd.close();"), QStringLiteral("      _nWnd=null;"), QStringLiteral("    }"),
            QStringLiteral("  }"), QStringLiteral("}"), QString(), QStringLiteral("function go(url, name, features) {"),
            QStringLiteral("  closeWin(name);"), QStringLiteral("  if(name == 'note_wnd') {"),
            QStringLiteral("    _nWnd = window.open(url, name, features);"), QStringLiteral("    _nWnd.focus();"),
            QStringLiteral("  }"), QStringLiteral("  if(name == 'sched_wnd') {"),
            QStringLiteral("    _sWnd = window.open(url, name, features);"), QStringLiteral("    _sWnd.focus();"),
            QStringLiteral("  }"), QStringLiteral("}"), QString(), QStringLiteral("// -->")};
        if (!writePage(QStringLiteral("nwwnd.js"), script))
            return false;
    }
    QStringList pictures;
    // All four arrows are taken as soon as one note is exported, even if no day has more than one.
    if (m_anyNotes)
        pictures << QStringLiteral("tl_nb.gif") << QStringLiteral("tl_nb-g.gif") << QStringLiteral("tl_nf.gif")
                 << QStringLiteral("tl_nf-g.gif");
    if (m_anyAudio)
        pictures << QStringLiteral("tl_spkr.gif");
    if (m_anyPrevious)
        pictures << QStringLiteral("tl_mb.gif");
    if (m_anyNext)
        pictures << QStringLiteral("tl_mf.gif");
    // The schedule page shows the first picture in its heading and the link is preceded by the
    // second, so both are needed even when the cells use letters instead of icons.
    if (m_anySchedule)
        pictures << QStringLiteral("tl_sched.gif") << QStringLiteral("tl_spac.gif");
    for (const QString &picture : std::as_const(pictures)) {
        const QString installed = QDir(m_job.imagesDir).filePath(picture);
        // A picture in the images directory goes before the built-in one of the same name. The
        // test for an empty directory is needed because an empty path would mean the program's
        // working directory.
        const QString source = !m_job.imagesDir.isEmpty() && QFileInfo(installed).isFile()
            ? installed
            : QStringLiteral(":/html/") + picture;
        if (!copyInto(source, picture))
            return false;
    }
    return true;
}

// The checks come before the directory is created, so a refused export leaves nothing behind.
// Returns false with result.error set at the first failure.
bool HtmlWriter::run()
{
    if (!m_job.start.isValid() || !m_job.end.isValid() || m_job.end < m_job.start)
        return fail(m_job.exportDir, QStringLiteral("The end date is before the start date"));
    if (RefuseOutputTarget(m_job.exportDir, OutputTarget::Directory, {m_job.dataDir}))
        return fail(m_job.exportDir, QStringLiteral("This is a calendar's data directory"));
    if (!QDir().mkpath(m_dir))
        return fail(m_dir, QStringLiteral("The directory cannot be created"));
    // Counts both end months: November 2023 to February 2024 gives 12 + 2 - 11 + 1 = 4.
    const int months = (m_job.end.year() - m_job.start.year()) * 12 + m_job.end.month() - m_job.start.month() + 1;
    // Must match the calls of step in writeMonth: 42 grid cells and, with the weekday bar, 7
    // names, so two months with the bar make 98.
    m_cellsTotal = qint64(months) * (42 + (m_s.interface.showWeekdayBar ? 7 : 0));
    m_control.report(QStringLiteral("Exporting Calendar to HTML..."), 0, m_cellsTotal);
    // QDate has no year 0, so the first month always loads its notes.
    int loadedYear = 0;
    QString previous;
    for (int i = 0; i < months; ++i) {
        // Counts from the first day of the start month; from a day such as the 31st, addMonths
        // would move to the last day of shorter months.
        const QDate first = QDate(m_job.start.year(), m_job.start.month(), 1).addMonths(i);
        FileError error;
        if (first.year() != loadedYear) {
            if (!LoadNotesYear(m_job.dataDir, first.year(), &m_notes, &error))
                return fail(error.path, error.reason);
            loadedYear = first.year();
        }
        if (!LoadScheduleMonth(m_job.dataDir, first.month(), first.year(), &m_schedule, &error))
            return fail(error.path, error.reason);
        const QDate following = first.addMonths(1);
        // Empty for the last month, just as previous is for the first, so the arrows stay within
        // the exported range.
        const QString next = i + 1 < months ? monthPageName(following.month(), following.year()) : QString();
        m_anyPrevious = m_anyPrevious || !previous.isEmpty();
        m_anyNext = m_anyNext || !next.isEmpty();
        if (!writeMonth(first.month(), first.year(), previous, next))
            return false;
        previous = monthPageName(first.month(), first.year());
    }
    return copyPicturesAndScript();
}

} // namespace

// Stored colours have red in the lowest byte, web colours in the highest, so the outer two bytes
// change places. 0xFF9933 becomes "3399FF". The result is padded to six digits, so pure blue,
// 0xFF0000, gives "0000FF" and not "FF".
QString HtmlColourHex(Colour plainColour)
{
    // Drops the top byte, which is not part of the colour and would make the result longer than
    // six digits.
    const quint32 v = quint32(plainColour) & 0xFFFFFFu;
    const quint32 rgb = ((v & 0xFF) << 16) | (v & 0xFF00) | ((v >> 16) & 0xFF);
    return QStringLiteral("%1").arg(rgb, 6, 16, QLatin1Char('0')).toUpper();
}

// Ordinary colours are not negative and pass unchanged. A negative value has the top bit set and
// names a system colour in its low byte: 0x8000000D has index 13 and gives 0xFF9933.
Colour ClassicSystemColour(Colour value)
{
    if (value >= 0)
        return value;
    // The classic desktop's defaults, by system colour index (stored as BGR).
    static const std::array<quint32, 25> table = {
        0xC8C8C8, 0x000000, 0xD1B499, 0xDBCDBF, 0xF0F0F0, 0xFFFFFF, 0x646464, 0x000000, 0x000000,
        0x000000, 0xB4B4B4, 0xFCF7F4, 0xABABAB, 0xFF9933, 0xFFFFFF, 0xF0F0F0, 0xA0A0A0, 0x6D6D6D,
        0x000000, 0x544E43, 0xFFFFFF, 0x696969, 0xE3E3E3, 0x000000, 0xE1FFFF};
    const quint32 index = quint32(value) & 0xFFu;
    // An index beyond the table gives black instead of reading past its end.
    return Colour(index < table.size() ? table[index] : 0);
}

// The names InstallHtmlPictures copies. They must agree with the pictures built into the program
// and with the names the pages and copyPicturesAndScript use.
QStringList HtmlPictureNames()
{
    return {QStringLiteral("tl_mb.gif"),   QStringLiteral("tl_mf.gif"),    QStringLiteral("tl_sched.gif"),
            QStringLiteral("tl_spac.gif"), QStringLiteral("tl_spkr.gif"),  QStringLiteral("tl_nb.gif"),
            QStringLiteral("tl_nf.gif"),   QStringLiteral("tl_nb-g.gif"), QStringLiteral("tl_nf-g.gif")};
}

// Returns true when all pictures are in place, including those that were there before. error may
// be null, in which case only the return value tells of a failure.
bool InstallHtmlPictures(const QString &appDir, FileError *error)
{
    const QDir dir(appDir);
    const QStringList pictures = HtmlPictureNames();
    bool allThere = true;
    for (const QString &name : pictures) {
        const QString target = dir.filePath(name);
        // An existing file is left as it is, so a picture the user has replaced survives and a
        // repeated call does no work.
        if (QFileInfo::exists(target))
            continue;
        QFile source(QStringLiteral(":/html/") + name);
        if (!source.copy(target)) {
            // The others are still copied; the first failure is reported.
            if (error && allThere)
                *error = FileError::make(FileError::Failed, QStringLiteral("Cannot copy to"), target, source.errorString());
            allThere = false;
            continue;
        }
        // Files copied out of the program's resources are read-only by default; this lets the
        // owner replace or delete them later.
        QFile::setPermissions(target, QFileDevice::ReadOwner | QFileDevice::WriteOwner | QFileDevice::ReadGroup |
                                          QFileDevice::ReadOther);
    }
    return allThere;
}

bool IsCalendarDataDirectory(const QString &dir)
{
    return IsCalendarDirectory(dir);
}

} // namespace tellaro

namespace tellaro {

// Starts as failed, so a result that was never given an outcome is not taken for a success. The
// units and the verb supply the words for reporting done and total.
HtmlExportResult::HtmlExportResult()
{
    outcome = Outcome::Failed;
    unitOne = QStringLiteral("day cell");
    unitMany = QStringLiteral("day cells");
    verb = QStringLiteral("export");
}

// Runs one export from start to end and turns its end into an outcome. The writer lives for this
// call only, so job and control need not last longer.
HtmlExportResult ExportHtmlCalendar(const HtmlExportJob &job, const OperationControl &control)
{
    HtmlWriter writer(job, control);
    const bool ok = writer.run();
    HtmlExportResult result = writer.result;
    // Copied for all outcomes, so a stopped or failed export still tells how many cells it got
    // through.
    result.done = writer.cellsDone();
    result.total = writer.cellsTotal();
    // Success is tested first: a cancel that arrives after the last cell, when all files are
    // written, still counts as done. A run that failed while the control was cancelled counts as
    // stopped, whatever error it recorded.
    if (ok)
        result.outcome = HtmlExportResult::Outcome::Done;
    else if (control.isCancelled())
        result.outcome = HtmlExportResult::Outcome::Stopped;
    else
        result.outcome = HtmlExportResult::Outcome::Failed;
    return result;
}

} // namespace tellaro
