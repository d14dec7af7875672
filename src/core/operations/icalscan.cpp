/*
 * Finds the calendar components of a byte array in one pass over its lines, and unfolds a chosen
 * byte range into full content lines. Both jobs run on LineWalker, which keeps a byte position and
 * a physical line number in step. ScanIcs asks it for shortened text, because BEGIN and END
 * markers are all it looks at, and records each closed component as a byte range with its first
 * line. Those values can then be handed to UnfoldIcsLines, which reads the same bytes again with
 * their whole text.
 */
#include "core/operations/icalscan_p.h"

namespace tellaro {

namespace {

// Walks the physical lines of bytes, joining folded ones.
class LineWalker
{
public:
    // Holds a reference to bytes, so the array must outlive the walker. begin has to be the start
    // of a content line: white space found there is kept as text and not taken for a fold.
    // firstLine is the number given to the line at begin.
    LineWalker(const QByteArray &bytes, qsizetype begin, qsizetype end, int firstLine)
        : m_bytes(bytes)
        , m_pos(begin)
        , m_end(end)
        , m_line(firstLine)
    {}

    // The next unfolded line; false at the end. start is its byte offset.
    bool next(IcsContentLine *out, qsizetype *start, bool wantText)
    {
        // Nothing is written to out or start at the end, so the caller's values from the last line
        // stay as they were.
        if (m_pos >= m_end)
            return false;
        *start = m_pos;
        out->line = m_line;
        out->text.clear();
        bool first = true;
        while (m_pos < m_end) {
            // A line is known to be finished only by looking at the byte after its line break: a
            // space or tab there continues it, anything else is left for the next call.
            if (!first) {
                const char c = m_bytes.at(m_pos);
                if (c != ' ' && c != '\t')
                    break;
                ++m_pos; // the fold's white space
            }
            const qsizetype lineStart = m_pos;
            while (m_pos < m_end && m_bytes.at(m_pos) != '\n' && m_bytes.at(m_pos) != '\r')
                ++m_pos;
            // Without wantText at most 80 bytes of the first physical line are copied and
            // continuations are skipped over, which spares a scan the cost of long folded values.
            if (wantText || first)
                out->text.append(m_bytes.constData() + lineStart,
                                 wantText ? m_pos - lineStart
                                          : qMin<qsizetype>(m_pos - lineStart, 80));
            // Taking an optional CR and then an optional LF makes CR LF count as one break, while
            // a lone CR or LF still ends the line.
            if (m_pos < m_end && m_bytes.at(m_pos) == '\r')
                ++m_pos;
            if (m_pos < m_end && m_bytes.at(m_pos) == '\n')
                ++m_pos;
            ++m_line;
            first = false;
        }
        return true;
    }
    qsizetype position() const { return m_pos; }
    int line() const { return m_line; }

private:
    const QByteArray &m_bytes;
    qsizetype m_pos;
    const qsizetype m_end;
    int m_line;
};

// "BEGIN:X" or "END:X" (names are case-insensitive) gives X in upper case.
bool marker(const QByteArray &text, const char *word, QByteArray *name)
{
    // A bare "BEGIN:" with nothing after it is no marker. name is left untouched when the result
    // is false.
    const qsizetype n = qstrlen(word);
    if (text.size() <= n || qstrnicmp(text.constData(), word, n) != 0)
        return false;
    *name = text.mid(n).trimmed().toUpper();
    return true;
}

} // namespace

// A small state machine: inCalendar tells whether a calendar is open, and open is the stack of
// components nested in it. A span reaches the result only when the stack empties through matching
// END lines, so a damaged component never gets in.
IcsScan ScanIcs(const QByteArray &bytes)
{
    IcsScan scan;
    LineWalker walker(bytes, 0, bytes.size(), 1);
    IcsContentLine line;
    qsizetype start = 0;
    QList<QByteArray> open; // names of the components open inside a calendar
    QList<int> openLines;
    bool inCalendar = false;
    IcsComponentSpan current;
    QByteArray name;
    bool reportedOutside = false;
    bool bare = false; // the calendar is one that no BEGIN:VCALENDAR opened
    while (walker.next(&line, &start, false)) {
        // Blank lines are passed over first, or an empty line after END:VCALENDAR would be
        // reported as text outside a calendar.
        if (line.text.trimmed().isEmpty())
            continue;
        if (!inCalendar) {
            if (marker(line.text, "BEGIN:", &name) && name == "VCALENDAR") {
                inCalendar = true;
                // The calendar is added as soon as it begins, so calendars.last() exists whenever
                // a component closes, and a calendar without its END keeps the components it
                // already has.
                scan.calendars.append(IcsCalendarSpan{line.line, {}});
                continue;
            }
            if (marker(line.text, "BEGIN:", &name) && name.startsWith('V')) {
                // Some programs write a bare component; it is read as if a
                // calendar held it, one calendar for the bare ones in a row.
                scan.problems
                    << QStringLiteral(
                           "line %1: a %2 outside a calendar was read as if a calendar held it")
                           .arg(line.line)
                           .arg(QString::fromUtf8(name));
                scan.calendars.append(IcsCalendarSpan{line.line, {}});
                inCalendar = true;
                bare = true;
                current = IcsComponentSpan{name, line.line, start, 0};
                open << name;
                openLines << line.line;
                continue;
            }
            // Reported once for the whole scan, at the first such line, however much stray text
            // follows.
            if (!reportedOutside) {
                reportedOutside = true;
                scan.problems << QStringLiteral("line %1: text outside a calendar was left out")
                                     .arg(line.line);
            }
            continue;
        }
        if (marker(line.text, "BEGIN:", &name)) {
            // The outermost component alone sets current. A VALARM within a VEVENT just goes on
            // the stack, and its lines fall within the byte range of the VEVENT.
            if (open.isEmpty())
                current = IcsComponentSpan{name, line.line, start, 0};
            open << name;
            openLines << line.line;
        } else if (marker(line.text, "END:", &name)) {
            if (open.isEmpty()) {
                if (name == "VCALENDAR")
                    inCalendar = false;
                else
                    scan.problems << QStringLiteral("line %1: END:%2 ends nothing that began")
                                         .arg(line.line)
                                         .arg(QString::fromUtf8(name));
                continue;
            }
            if (name != open.last()) {
                // A component that is not closed properly is left out whole.
                scan.problems << QStringLiteral("line %1: END:%2 where END:%3 of line %4 belongs; "
                                                "the %5 of line %6 was left out")
                                     .arg(line.line)
                                     .arg(QString::fromUtf8(name), QString::fromUtf8(open.last()))
                                     .arg(openLines.last())
                                     .arg(QString::fromUtf8(current.name))
                                     .arg(current.firstLine);
                // Dropping the whole stack lets the scan pick up again at the next BEGIN. With
                // VEVENT and VALARM open, END:VEVENT does not match VALARM: the event is left out,
                // and a VEVENT that follows starts afresh.
                open.clear();
                openLines.clear();
                // The calendar's own END also closes it when a component inside was left open, so
                // a BEGIN:VCALENDAR after it opens a new calendar instead of nesting.
                if (name == "VCALENDAR")
                    inCalendar = false;
                continue;
            }
            open.removeLast();
            openLines.removeLast();
            if (open.isEmpty()) {
                // The walker already stands past the END line and its line break, which makes end
                // an exclusive offset.
                current.end = walker.position();
                scan.calendars.last().components << current;
                // A bare component has no END:VCALENDAR to wait for, so its calendar closes along
                // with it.
                if (bare) {
                    inCalendar = false;
                    bare = false;
                }
            }
        }
    }
    // Input that stops inside a component: current was not added, so reporting it is all that
    // remains. One message is given, naming the innermost open component and the outermost one.
    if (!open.isEmpty())
        scan.problems << QStringLiteral(
                             "line %1: BEGIN:%2 has no END; the %3 of line %4 was left out")
                             .arg(openLines.last())
                             .arg(QString::fromUtf8(open.last()), QString::fromUtf8(current.name))
                             .arg(current.firstLine);
    else if (inCalendar && !bare)
        scan.problems << QStringLiteral("line %1: the calendar has no END:VCALENDAR")
                             .arg(scan.calendars.last().firstLine);
    return scan;
}

// Passing a component's begin, end and firstLine gives lines numbered as in the whole file, since
// the walker counts on from firstLine.
QList<IcsContentLine> UnfoldIcsLines(const QByteArray &bytes, qsizetype begin, qsizetype end,
                                     int firstLine)
{
    QList<IcsContentLine> lines;
    LineWalker walker(bytes, begin, end, firstLine);
    IcsContentLine line;
    qsizetype start = 0;
    while (walker.next(&line, &start, true))
        lines << line;
    return lines;
}

} // namespace tellaro
