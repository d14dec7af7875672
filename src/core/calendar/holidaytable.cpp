/*
 * Reads a holidays text file into rules and finds the title for a date. load() locates, decodes
 * and splits the file; parse() collects the set names and passes the rule lines of the chosen set
 * to addRule(), which files usable rules by month so that titleFor() searches a single month.
 * Those prepared entries refer to m_rules by index, so the order of m_rules must not change
 * afterwards. A malformed line is logged and never matches, and the first failure becomes the
 * table's error text.
 */
#include "core/calendar/holidaytable.h"

#include "core/calendar/holidaytable_p.h"
#include "core/store/windows1252.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QLoggingCategory>

Q_LOGGING_CATEGORY(lcHolidays, "tellaro.holidays")

namespace tellaro {

namespace {

const QString kFileName = QStringLiteral("holidays.tlh");

// The leading number of text: blanks, an optional sign, then digits up to the
// first character that is not one. No digits give 0. False when the value
// does not fit a 16-bit field.
bool leadingNumber(QStringView text, qint16 *value)
{
    // "12th" gives 12, while "abc" or a lone "-" gives 0 and still succeeds.
    qsizetype i = 0;
    while (i < text.size() && text[i].isSpace())
        ++i;
    bool negative = false;
    if (i < text.size() && (text[i] == u'-' || text[i] == u'+')) {
        negative = text[i] == u'-';
        ++i;
    }
    qint64 v = 0;
    for (; i < text.size() && text[i] >= u'0' && text[i] <= u'9'; ++i) {
        v = v * 10 + (text[i].unicode() - u'0');
        // Stopping early keeps a long run of digits from overflowing v. 32768 itself passes,
        // because with a minus sign it fits; the range test below rejects it without one.
        if (v > 32768)
            return false;
    }
    if (negative)
        v = -v;
    if (v > 32767 || v < -32768)
        return false;
    *value = qint16(v);
    return true;
}

// A whole number written alone (blanks around it allowed); false for anything
// else or a value too large for a 16-bit field.
bool wholeNumber(QStringView text, qint16 *value)
{
    bool ok = false;
    // Stricter than leadingNumber: "3x" fails here but gives 3 there.
    const int v = text.trimmed().toInt(&ok);
    if (!ok || v > 32767 || v < -32768)
        return false;
    *value = qint16(v);
    return true;
}

} // namespace

QString DecodeHolidayText(const QByteArray &bytes)
{
    QString text = DecodeDataFileText(bytes);
    // Editors on Linux may put a byte order mark in front of UTF-8.
    if (text.startsWith(QChar(0xFEFF)))
        text.remove(0, 1);
    return text;
}

// Accepts CR, LF and CR LF, even mixed in one text. Empty lines are kept so that positions match
// the file's line numbers, but a final break adds none: "a", CR LF, "b", LF gives two lines.
QStringList SplitHolidayLines(const QString &text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines << text.mid(start, i - start);
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines << text.mid(start);
    return lines;
}

QString FindHolidayFile(const QString &dir)
{
    if (dir.isEmpty())
        return {};
    const QDir d(dir);
    // The exact name is tried first, so it wins where a case-sensitive directory holds several
    // spellings.
    const QFileInfo exact(d.filePath(kFileName));
    if (exact.isFile())
        return exact.absoluteFilePath();
    // Files copied from other systems may carry any case.
    const QFileInfoList entries = d.entryInfoList(QDir::Files | QDir::Hidden);
    for (const QFileInfo &fi : entries) {
        if (fi.fileName().compare(kFileName, Qt::CaseInsensitive) == 0)
            return fi.absoluteFilePath();
    }
    return {};
}

// "None" takes index 0, so the sets of a file are numbered from 1 and a display value of 0 selects
// no rules.
HolidayTable::HolidayTable()
    : m_setNames{QStringLiteral("None")}
{}

HolidayTable HolidayTable::load(const QString &dataDir, const QString &appDir, int holidayDisp)
{
    HolidayTable table;
    // The data directory's file is used instead of the program directory's; the two are not
    // combined.
    QString path = FindHolidayFile(dataDir);
    if (path.isEmpty())
        path = FindHolidayFile(appDir);
    if (path.isEmpty())
        return table;
    // Set before anything can fail, because fail() puts the path in its message.
    table.m_filePath = path;

    QFile file(path);
    if (!file.open(QIODevice::ReadOnly)) {
        table.fail(file.errorString());
        return table;
    }
    const QByteArray bytes = file.readAll();
    // readAll() returns what it got without reporting an error, so a partial read has to be
    // detected here.
    if (file.error() != QFileDevice::NoError) {
        table.fail(file.errorString());
        return table;
    }
    table.parse(SplitHolidayLines(DecodeHolidayText(bytes)), holidayDisp);
    return table;
}

// The reason goes to the log alone. m_error keeps the first description, so a file with many bad
// lines still yields one message.
void HolidayTable::fail(const QString &description, const char *reason)
{
    qCWarning(lcHolidays).noquote()
        << description + (reason ? QStringLiteral(": ") + QLatin1String(reason) : QString()) << "in"
        << m_filePath;
    if (m_error.isEmpty()) {
        m_error = description +
                  QCoreApplication::translate("Holidays", " opening holiday file, (") +
                  QDir::toNativeSeparators(m_filePath) + QStringLiteral(")");
    }
}

void HolidayTable::parse(const QStringList &rawLines, int holidayDisp)
{
    QStringList lines;
    lines.reserve(rawLines.size());
    for (const QString &l : rawLines)
        lines << l.trimmed();

    auto isComment = [](const QString &l) { return l.startsWith(u'/') || l.startsWith(u'\''); };
    const QString endMark = QStringLiteral("#end");

    // A first pass over the whole file, because holidayDisp is an index into the complete list of
    // names. A line beginning with "#end" closes a set in both passes, so it never becomes a name.
    for (const QString &l : std::as_const(lines)) {
        if (l.startsWith(u'#') && !l.startsWith(endMark))
            m_setNames << l.mid(1);
    }
    // An index beyond the list, such as a setting kept from a file with more sets, leaves the
    // names available but loads no rules.
    if (holidayDisp <= 0 || holidayDisp >= m_setNames.size())
        return;
    const QString chosen = m_setNames.at(holidayDisp);

    // Only "#end" closes a set: a set left open runs on into the next ones.
    bool on = false;
    for (int i = 0; i < lines.size(); ++i) {
        const QString &l = lines.at(i);
        if (l.isEmpty() || isComment(l))
            continue;
        if (l.startsWith(endMark)) {
            on = false;
        } else if (l.startsWith(u'#')) {
            // Sets are matched by name, so a later set of the same name adds its rules as well.
            if (QStringView(l).mid(1) == chosen)
                on = true;
        } else if (on && l.contains(u'|')) {
            addRule(l, i + 1);
        }
    }
}

void HolidayTable::addRule(const QString &line, int lineNumber)
{
    // The rule is stored before it is checked. One that fails stays in m_rules but gets no entry
    // in m_byMonth, so it can never match. The reference stays valid because nothing else is
    // appended during this call.
    m_rules.append(HolidayRule());
    HolidayRule &r = m_rules.last();
    auto failed = [&](const char *why) {
        // Only the start of the line is quoted: a line of megabytes would
        // otherwise become a message of megabytes.
        constexpr qsizetype kQuoted = 80;
        const QString quoted =
            line.size() > kQuoted ? line.left(kQuoted) + QStringLiteral("...") : line;
        fail(QCoreApplication::translate("Holidays", "Invalid rule on line %1 (\"%2\")")
                 .arg(lineNumber)
                 .arg(quoted),
             why);
    };

    // parse() passes only lines that contain a "|", so p1 is found. "Labor
    // Day|monthweek|9-1-Monday" splits into title, kind and data, and the data into month 9, week
    // 1 and weekday "Monday".
    const qsizetype p1 = line.indexOf(u'|');
    r.title = line.left(p1);
    const qsizetype p2 = line.indexOf(u'|', p1 + 1);
    if (p2 < 0)
        return failed("no second \"|\"");
    r.kind = line.mid(p1 + 1, p2 - p1 - 1);
    const QStringView data = QStringView(line).mid(p2 + 1);

    Kind kind = Kind::Other;
    if (r.kind.compare(QLatin1String("monthday"), Qt::CaseInsensitive) == 0)
        kind = Kind::MonthDay;
    else if (r.kind.compare(QLatin1String("monthweek"), Qt::CaseInsensitive) == 0)
        kind = Kind::MonthWeek;
    else if (r.kind.compare(QLatin1String("onedate"), Qt::CaseInsensitive) == 0)
        kind = Kind::OneDate;

    // The data of a kind we do not know may be anything: it never matches.
    const qsizetype q1 = data.indexOf(u'-');
    if (q1 < 0) {
        if (kind != Kind::Other)
            failed("no \"-\" in the data");
        return;
    }
    if (!leadingNumber(data.left(q1), &r.month)) {
        r.month = 0;
        if (kind != Kind::Other)
            failed("month out of range");
        return;
    }

    switch (kind) {
    case Kind::MonthDay:
        if (!leadingNumber(data.mid(q1 + 1), &r.day))
            return failed("day out of range");
        break;
    case Kind::MonthWeek: {
        const qsizetype q2 = data.indexOf(u'-', q1 + 1);
        if (q2 < 0)
            return failed("no second \"-\" in the data");
        // Week 5 also stands for the last such weekday of the month; titleFor() handles that.
        if (!wholeNumber(data.mid(q1 + 1, q2 - q1 - 1), &r.week))
            return failed("week is not a whole number");
        r.weekday = data.mid(q2 + 1).toString();
        break;
    }
    case Kind::OneDate: {
        // Reading stops at the next "-", so in "3-15-2004" the day is 15, and the year is read
        // separately after that dash.
        if (!leadingNumber(data.mid(q1 + 1), &r.day))
            return failed("day out of range");
        const qsizetype q2 = data.indexOf(u'-', q1 + 1);
        if (q2 < 0)
            return failed("no year");
        if (!leadingNumber(data.mid(q2 + 1), &r.year))
            return failed("year out of range");
        break;
    }
    case Kind::Other:
        return;
    }

    // A month outside 1 to 12, including the 0 that data without digits gives, drops the rule from
    // the search without an error.
    if (r.month >= 1 && r.month <= 12) {
        // The weekday is lower-cased once here rather than at each lookup. An index is stored
        // because growing m_rules can move its elements.
        m_byMonth[r.month].append(
            Prepared{kind, r.day, r.week, r.year, r.weekday.toLower(), int(m_rules.size() - 1)});
    }
}

// weekdayNames must begin with Sunday and be in the language the file's rules use, since weekdays
// are compared as text.
QString HolidayTable::titleFor(int day, int month, int year, const QStringList &weekdayNames) const
{
    if (month < 1 || month > 12)
        return {};
    const QList<Prepared> &candidates = m_byMonth[month];
    if (candidates.isEmpty())
        return {};

    // The weekday facts are worked out once, and only when a "monthweek" rule asks.
    bool weekdayDone = false;
    QString weekdayLower;
    int occurrence = 0;
    bool lastOfMonth = false;

    // The last matching rule wins, so search from the end.
    for (auto it = candidates.crbegin(); it != candidates.crend(); ++it) {
        const Prepared &p = *it;
        bool match = false;
        switch (p.kind) {
        case Kind::MonthDay:
            match = p.day == day;
            break;
        case Kind::OneDate:
            match = p.day == day && p.year == year;
            break;
        case Kind::MonthWeek:
            if (!weekdayDone) {
                weekdayDone = true;
                // An impossible date such as 30 February leaves weekdayLower empty, which no
                // "monthweek" rule matches.
                const QDate date(year, month, day);
                if (date.isValid()) {
                    // Qt numbers Monday 1 to Sunday 7, so the remainder puts Sunday at index 0.
                    weekdayLower = weekdayNames.value(date.dayOfWeek() % 7).toLower();
                    // Days 1 to 7 are the first occurrence and 8 to 14 the second: day 15 gives 14
                    // / 7 + 1 = 3, and day 29 gives 5.
                    occurrence = qMin(5, (day - 1) / 7 + 1);
                    // True when a week later falls in the next month: in a month of 30 days, day
                    // 24 gives 31 > 30, but day 23 gives 30 and is not the last.
                    lastOfMonth = day + 7 > date.daysInMonth();
                }
            }
            // Day 24 of a 30-day month is both the fourth and the last of its weekday, so it
            // matches rules for week 4 and for week 5.
            match = !weekdayLower.isEmpty() && p.weekdayLower == weekdayLower &&
                    (p.week == occurrence || (p.week == 5 && occurrence == 4 && lastOfMonth));
            break;
        case Kind::Other:
            break;
        }
        if (match)
            return m_rules.at(p.rule).title;
    }
    return {};
}

QString HolidayTitleFor(const HolidayTable &table, int holidayDisp, int day, int month, int year,
                        const QStringList &weekdayNames)
{
    // Tested on every call, so switching holidays off takes effect at once even while the table
    // still holds the rules of an earlier load.
    if (holidayDisp <= 0)
        return {};
    return table.titleFor(day, month, year, weekdayNames);
}

} // namespace tellaro
