/*
 * Turns a calendar's yearly note files and monthly schedule files into one iCalendar stream, a
 * month at a time. ExportIcs first lists which files exist in the range, since the time zone block
 * at the head of the output needs the schedule years before the first event is written. It then
 * walks the months in order, loading a notes year once for its months and asking MonthSlots for
 * filled slots, and hands each item to IcsWriter. The writer gathers lines in a buffer and drains
 * it into a QSaveFile, so the target changes only at the final commit; error and cancel paths
 * leave without one.
 */
#include "core/operations/icalexchange.h"

#include "core/calendar/statuslabel.h"
#include "core/operations/icaltext_p.h"
#include "core/operations/tldrawfile_p.h"
#include "core/store/datafile.h"
#include "core/store/datalayout.h"
#include "core/store/notesyear.h"
#include "core/store/outputtarget.h"
#include "core/store/schedulemonth.h"
#include "core/store/windows1252.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QSaveFile>
#include <QSet>
#include <QTimeZone>
#include <QUrl>

#include <algorithm>
#include <array>
#include <cstdio>
#include <cstring>

#include <fcntl.h>

namespace tellaro {

namespace {

// The zone schedule times are written in: the system's; invalid for UTC.
QTimeZone localZone()
{
    // A zone that stands at offset 0 now and has no daylight time is turned into the invalid zone.
    // An invalid system zone passes through as it is, so in both cases the writer ends its times
    // in Z and adds no time zone block.
    const QTimeZone zone = QTimeZone::systemTimeZone();
    return zone.isValid() && zone.offsetFromUtc(QDateTime::currentDateTimeUtc()) == 0 &&
                   !zone.hasDaylightTime()
               ? QTimeZone()
               : zone;
}

// Fixed-width decimal digits, written by hand: this runs for every event.
char *putDigits(char *p, int value, int width)
{
    // Fills from the right, so short values get leading zeros: 7 in width 2 gives "07". The value
    // must not be negative, and digits beyond the width are dropped. No terminator is written; the
    // returned end pointer lets calls be chained.
    for (int i = width - 1; i >= 0; --i, value /= 10)
        p[i] = char('0' + value % 10);
    return p + width;
}

// The basic date form, 5 March 2024 as "20240305". ExportIcs also cuts it to its first six
// characters for the UIDs of month notes.
QByteArray dateText(const QDate &d)
{
    int y, m, day;
    d.getDate(&y, &m, &day);
    char buf[8];
    char *p = putDigits(buf, y, 4);
    p = putDigits(p, m, 2);
    putDigits(p, day, 2);
    return QByteArray(buf, 8);
}

// A wall-clock time written from its fields alone: no conversion, so a time
// that a change of clocks skips or repeats is written as it stands, which is
// how the standard tells readers to take it.
QByteArray wallText(const QDate &d, int hour, int minute)
{
    int y, m, day;
    d.getDate(&y, &m, &day);
    char buf[15];
    char *p = putDigits(buf, y, 4);
    p = putDigits(p, m, 2);
    p = putDigits(p, day, 2);
    *p++ = 'T';
    // Seconds are fixed at 00, and there is no Z or offset at the end: 9:30 on 5 March 2024 gives
    // "20240305T093000".
    p = putDigits(p, hour, 2);
    p = putDigits(p, minute, 2);
    putDigits(p, 0, 2);
    return QByteArray(buf, 15);
}

QByteArray offsetText(int seconds)
{
    // The sign is taken before the value is made positive, so that hours and minutes come from
    // plain division: -12600 gives "-0330". Seconds appear only when they are not zero, as in
    // 1172, which gives "+001932".
    const char sign = seconds < 0 ? '-' : '+';
    seconds = std::abs(seconds);
    char buf[16];
    if (seconds % 60)
        std::snprintf(buf, sizeof buf, "%c%02d%02d%02d", sign, seconds / 3600, seconds / 60 % 60,
                      seconds % 60);
    else
        std::snprintf(buf, sizeof buf, "%c%02d%02d", sign, seconds / 3600, seconds / 60 % 60);
    return QByteArray(buf);
}

// The zone's rules over the given years as plain observances, one per change
// of offset, which every reader understands without a rule library.
void appendTimeZone(IcsBuffer &out, const QTimeZone &zone, const QList<int> &years)
{
    // `years` must be ascending and without repeats, because runs are found by comparing
    // neighbours: 2021, 2022, 2024 makes one run of two years and one of a single year.
    AppendContentLine(out, "BEGIN:VTIMEZONE");
    AppendContentLine(out, "TZID:" + zone.id());
    const auto observance = [&out](bool daylight, const QDateTime &localStart, int offsetFrom,
                                   int offsetTo) {
        const QByteArray kind = daylight ? "DAYLIGHT" : "STANDARD";
        AppendContentLine(out, "BEGIN:" + kind);
        AppendContentLine(out, "DTSTART:" + wallText(localStart.date(), localStart.time().hour(),
                                                     localStart.time().minute()));
        AppendContentLine(out, "TZOFFSETFROM:" + offsetText(offsetFrom));
        AppendContentLine(out, "TZOFFSETTO:" + offsetText(offsetTo));
        AppendContentLine(out, "END:" + kind);
    };
    // Runs of consecutive years, each with the offset at its start and its changes.
    for (qsizetype i = 0; i < years.size();) {
        qsizetype j = i;
        while (j + 1 < years.size() && years.at(j + 1) == years.at(j) + 1)
            ++j;
        // The window reaches a day past the run at both ends. It is counted in UTC while slots are
        // local, and row 24 of 31 December already lies on 1 January of the next year.
        const QDateTime begin(QDate(years.at(i), 1, 1).addDays(-1), QTime(0, 0), QTimeZone::utc());
        const QDateTime end(QDate(years.at(j) + 1, 1, 2), QTime(0, 0), QTimeZone::utc());
        int offset = zone.offsetFromUtc(begin);
        const QDateTime localBegin = begin.toOffsetFromUtc(offset);
        // The opening observance has the same offset on both sides: it changes nothing but states
        // what holds before the run's first transition. Without it, slots in January would have no
        // rule to fall under.
        observance(zone.isDaylightTime(begin), QDateTime(localBegin.date(), localBegin.time()),
                   offset, offset);
        const QTimeZone::OffsetDataList changes = zone.transitions(begin, end);
        for (const QTimeZone::OffsetData &change : changes) {
            // The start of a change is computed with the offset in force before it. A change at
            // 01:00 UTC on 27 October 2024 from +0200 to +0100 therefore starts at 03:00 local
            // time.
            const QDateTime before = change.atUtc.toOffsetFromUtc(offset);
            observance(change.daylightTimeOffset != 0, QDateTime(before.date(), before.time()),
                       offset, change.offsetFromUtc);
            // Carried on so that the next observance starts from the offset this one ended with.
            offset = change.offsetFromUtc;
        }
        i = j + 1;
    }
    AppendContentLine(out, "END:VTIMEZONE");
}

// Returns a view into `text`, cut before the first CR or LF. A text that begins with a line break
// yields an empty view.
QStringView firstLine(QStringView text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\r') || text.at(i) == QLatin1Char('\n'))
            return text.first(i);
    }
    return text;
}

// SUMMARY takes the first line, DESCRIPTION the whole text when it has more.
void appendText(IcsBuffer &out, QStringView text)
{
    const QStringView summary = firstLine(text);
    AppendTextLine(out, "SUMMARY:", summary);
    // The summary is a prefix of the text, so equal sizes mean there was no line break. "Dentist"
    // followed by a single line feed compares 7 with 8 and gets a DESCRIPTION too, which keeps the
    // trailing break.
    if (summary.size() != text.size())
        AppendTextLine(out, "DESCRIPTION:", text);
}

// What the data directory holds: the years with a notes file and the months
// with a schedule file, so the walk reads no file that is not there.
struct StoredFiles
{
    QSet<int> years;
    QList<QDate> months; // the 1st of each, in order
};

StoredFiles listStored(const QString &dataDir, const QDate &from, const QDate &to)
{
    StoredFiles stored;
    // Months are compared by their 1st, so the lower bound has to be cut to the 1st as well: with
    // `from` on 15 March, the file for March would otherwise be passed over.
    const QDate firstMonth(from.year(), from.month(), 1);
    const DataFileListing listing =
        ListDataFiles(dataDir, {DataFileKind::NotesYear, DataFileKind::ScheduleMonth});
    for (const DataFileName &file : listing.files) {
        if (file.kind == DataFileKind::NotesYear) {
            if (file.year >= from.year() && file.year <= to.year())
                stored.years.insert(file.year);
        } else {
            const QDate first(file.year, file.month, 1);
            if (first >= firstMonth && first <= to)
                stored.months << first;
        }
    }
    // The order matters to ExportIcs, which collects the years by looking at the last one only and
    // later searches this list by halving.
    std::sort(stored.months.begin(), stored.months.end());
    stored.months.erase(std::unique(stored.months.begin(), stored.months.end()),
                        stored.months.end());
    return stored;
}

// One schedule month's slots. A file that is the store's own writing is
// read as bytes and only its filled slots are decoded; any other goes
// through the store's loader.
class MonthSlots
{
public:
    bool load(const QString &dataDir, const QDate &first, FileError *error)
    {
        m_first = first;
        // One heading line, then a fixed number of lines per slot. A file is taken as raw only if
        // it reads as such with this count and its first line starts with the marker; otherwise
        // the loader decides, and only the loader's failure makes load() fail.
        constexpr qsizetype lines = 1 + qsizetype(ScheduleMonth::Days) * ScheduleMonth::Hours *
                                            ScheduleMonth::Quarters * ScheduleMonth::Fields;
        const QString path =
            ResolveDataFile(dataDir, ScheduleMonthFileName(first.month(), first.year()));
        m_raw = m_file.read(path, lines, ScheduleMonth::Fields) == TldRawFile::Read::Raw &&
                m_file.firstLine().startsWith("\xA6TLS\xA6");
        return m_raw || LoadScheduleMonth(dataDir, first.month(), first.year(), &m_month, error);
    }
    bool isMonth(const QDate &first) const { return m_first == first; }
    // A null date equals no real month, so isMonth() answers false until the next load().
    void clear() { m_first = QDate(); }
    bool filled(int day, int hour, int quarter) const
    {
        // An empty slot is three bare line endings of two bytes each, 6 bytes in all; anything
        // longer has content. The check decodes nothing, which keeps the walk over mostly empty
        // months cheap.
        if (m_raw)
            return group(day, hour, quarter).size() > 6;
        return !m_month.slot(day, hour, quarter).isEmpty();
    }
    ScheduleSlot slot(int day, int hour, int quarter) const
    {
        if (!m_raw)
            return m_month.slot(day, hour, quarter);
        // Each pass takes the bytes up to the CR and then skips CR and LF. "Call" with two empty
        // fields after it is 10 bytes: the first pass ends at 4 and goes on at 6, and the other
        // two find a CR at once. The qMin keeps the step inside the group when the last field has
        // no ending.
        QByteArrayView bytes = group(day, hour, quarter);
        QString fields[3];
        for (QString &field : fields) {
            // A raw line holds no CR but its ending.
            const auto *cr =
                static_cast<const char *>(std::memchr(bytes.data(), '\r', size_t(bytes.size())));
            const qsizetype end = cr ? cr - bytes.data() : bytes.size();
            if (end > 0)
                field = DecodeLineBreaks(DecodeWindows1252(bytes.first(end)));
            bytes = bytes.sliced(qMin(end + 2, bytes.size()));
        }
        return {fields[0], fields[1], fields[2]};
    }

private:
    QByteArrayView group(int day, int hour, int quarter) const
    {
        // Days and hours count from 1, quarters from 0. With the 24 rows of 4 quarters that
        // ExportIcs walks, day 2, hour 9, quarter 2 is group (24 + 8) * 4 + 2 = 130.
        return m_file.group(((qsizetype(day) - 1) * ScheduleMonth::Hours + hour - 1) *
                                ScheduleMonth::Quarters +
                            quarter);
    }

    QDate m_first;
    // Tells which of the two members below holds the current month. A raw load leaves m_month
    // untouched, possibly with an earlier month in it, so readers must test this flag first.
    bool m_raw = false;
    TldRawFile m_file;
    ScheduleMonth m_month;
};

// Expects open(), header(), any number of note() and slot() calls with flush() between them, then
// footer() and commit(), or cancel() instead. Property names and the stamp that recur in events
// are built once in the constructor.
class IcsWriter
{
public:
    IcsWriter(const QString &file, const Settings &settings)
        : m_out(file)
        , m_labels(StatusLabels(settings))
        , m_zone(localZone())
        , m_startName("DTSTART;TZID=" + m_zone.id() + ':')
        , m_messageName(QByteArray(kMessageProperty) + ':')
        , m_statusName(QByteArray(kStatusProperty) + ':')
        , m_monthCategory(EscapeIcsText(MonthNoteCategory()))
        , m_stamp("DTSTAMP:" + QDateTime::currentDateTimeUtc()
                                   .toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"))
                                   .toLatin1())
    {}

    bool open()
    {
        // Must run before the first note(), which reads these names. Escaping them here once saves
        // doing it for every marked note.
        for (int i = 0; i < StatusLabelCount; ++i)
            m_categories[size_t(i)] = EscapeIcsText(m_labels[size_t(i)].name);
        // The flush threshold of 1 MiB plus 256 KiB. flush() is called only after a whole month,
        // so the buffer may pass the threshold before it is emptied.
        m_buffer.reserve((1 << 20) + (1 << 18));
        return m_out.open(QIODevice::WriteOnly);
    }
    bool flush(bool force = false)
    {
        // Below 1 MiB an unforced call does nothing and counts as success, so it may be called as
        // often as is handy.
        if (!force && m_buffer.size() < (1 << 20))
            return true;
        const qint64 size = qint64(m_buffer.size());
        // The inner flush hands Qt's own buffer to the descriptor; without it the range given to
        // the kernel below could cover bytes it has not received.
        const bool ok = m_out.write(m_buffer.data(), size) == size && m_out.flush();
        // Emptied even after a failed write, so those lines are gone and the export cannot go on;
        // ExportIcs stops on false.
        m_buffer.clear(); // keeps its room
        // The disk starts on what is written while the rest is made, so the
        // sync at the commit has little left to wait for.
        if (ok && m_out.handle() >= 0)
            ::sync_file_range(m_out.handle(), m_written, size, SYNC_FILE_RANGE_WRITE);
        m_written += size;
        return ok;
    }
    // If the last flush fails, the QSaveFile is never committed and drops its temporary file when
    // it is destroyed, leaving the target as it was.
    bool commit() { return flush(true) && m_out.commit(); }
    void cancel() { m_out.cancelWriting(); }
    QSaveFile &file() { return m_out; }

    void header(const QList<int> &slotYears)
    {
        AppendContentLine(m_buffer, "BEGIN:VCALENDAR");
        AppendContentLine(m_buffer, "VERSION:2.0");
        AppendContentLine(m_buffer, "PRODID:-//Norvale Software//Tellaro//EN");
        // Notes are plain dates and need no zone, so the block is written only when there are
        // schedule months and the times are not in UTC.
        if (m_zone.isValid() && !slotYears.isEmpty())
            appendTimeZone(m_buffer, m_zone, slotYears);
    }
    void footer() { AppendContentLine(m_buffer, "END:VCALENDAR"); }

    // A note (or month note) on the day ymd, which ends before nextYmd; its
    // text without the status marker, its label or -1.
    void note(QByteArrayView uid, const QByteArray &ymd, const QByteArray &nextYmd,
              QStringView text, int label, bool monthNote)
    {
        begin(uid);
        AppendContentLine(m_buffer, "DTSTART;VALUE=DATE:", ymd);
        AppendContentLine(m_buffer, "DTEND;VALUE=DATE:", nextYmd);
        appendText(m_buffer, text);
        // The range test comes first because -1, for an unmarked note, must not reach the array. A
        // label with an empty name counts as unnamed and adds no category.
        const bool named =
            label >= 0 && label < StatusLabelCount && !m_categories[size_t(label)].isEmpty();
        // The comma between the two names is left unescaped and separates two categories. The
        // names themselves are already escaped, so a comma inside one does not split it.
        if (monthNote && named)
            AppendContentLine(m_buffer, "CATEGORIES:",
                              QByteArray(m_monthCategory + ',' + m_categories[size_t(label)]));
        else if (monthNote)
            AppendContentLine(m_buffer, "CATEGORIES:", m_monthCategory);
        else if (named)
            AppendContentLine(m_buffer, "CATEGORIES:", m_categories[size_t(label)]);
        // The number is written even when the label has no name, since then no category tells that
        // the note was marked.
        if (label >= 0) {
            const char digit[] = {char('0' + label % 10), 0};
            AppendContentLine(m_buffer, m_statusName, digit);
        }
        end();
    }

    // The slot of row `hour` on the day ymd ("yyyyMMdd"); row 24 is the hour
    // after midnight, on the next day, nextYmd.
    void slot(const QByteArray &ymd, const QByteArray &nextYmd, int hour, int quarter,
              const ScheduleSlot &slot)
    {
        // The offsets below follow this template: the date at 5, the hour at 14, the minutes at
        // 16. The UID keeps the row's own day and number, so row 24, quarter 1 of 31 January 2024
        // is "slot-20240131-2415@tellaro".
        char uid[] = "slot-yyyymmdd-hhmm@tellaro";
        std::memcpy(uid + 5, ymd.constData(), 8);
        putDigits(uid + 14, hour, 2);
        putDigits(uid + 16, quarter * 15, 2);
        begin(QByteArrayView(uid, sizeof uid - 1));
        // The time as it stands on the wall clock.
        char start[] = "yyyymmddThhmm00Z";
        // Here row 24 does move to the next day, with hour 24 % 24 = 0: the same slot starts at
        // "20240201T001500". The template is 16 characters with its Z; when a zone is named, only
        // the first 15 are used.
        std::memcpy(start, (hour == 24 ? nextYmd : ymd).constData(), 8);
        putDigits(start + 9, hour % 24, 2);
        putDigits(start + 11, quarter * 15, 2);
        // A duration rather than an end: the last quarter of 9999 ends in a
        // year no date can be written in.
        if (m_zone.isValid())
            AppendContentLine(m_buffer, m_startName, QByteArrayView(start, 15));
        else
            AppendContentLine(m_buffer, "DTSTART:", QByteArrayView(start, 16));
        AppendContentLine(m_buffer, "DURATION:PT15M");
        // Gives every event a summary, even a slot that holds nothing but an alarm. A local
        // string, so the views taken from it below stay valid.
        const QString summarySource = !slot.text.isEmpty()      ? slot.text
                                      : !slot.message.isEmpty() ? slot.message
                                                                : QStringLiteral("Alarm");
        // The mark says that the summary is borrowed from the message or the fixed word; without
        // it a reader could not tell it from a text of the slot.
        if (slot.text.isEmpty()) {
            AppendTextLine(m_buffer, "SUMMARY:", firstLine(summarySource));
            AppendContentLine(m_buffer, QByteArray(kNoTextProperty) + ":TRUE");
        } else {
            appendText(m_buffer, slot.text);
        }
        if (!slot.message.isEmpty())
            AppendTextLine(m_buffer, m_messageName, slot.message);
        // An alarm field that is filled but not switched on makes no VALARM, so its content is
        // kept as it stands in a property.
        if (!slot.alarm.isEmpty() && !slot.alarmOn())
            AppendContentLine(m_buffer, QByteArray(kAlarmProperty) + ':',
                              EscapeIcsText(slot.alarm));
        if (slot.alarmOn()) {
            AppendContentLine(m_buffer, "BEGIN:VALARM");
            AppendContentLine(m_buffer, "TRIGGER;RELATED=START:PT0S");
            const QString wave = slot.alarmWave();
            // A wave file makes an audio alarm with the file as a URL. A display alarm must have a
            // DESCRIPTION, so it falls back on the first line of the summary source when there is
            // no message.
            if (!wave.isEmpty()) {
                AppendContentLine(m_buffer, "ACTION:AUDIO");
                AppendContentLine(m_buffer, "ATTACH:", QUrl::fromLocalFile(wave).toEncoded());
            } else {
                AppendContentLine(m_buffer, "ACTION:DISPLAY");
                AppendTextLine(m_buffer, "DESCRIPTION:",
                               slot.message.isEmpty() ? firstLine(summarySource)
                                                      : QStringView(slot.message));
            }
            AppendContentLine(m_buffer, "END:VALARM");
        }
        end();
    }

    int events = 0;

private:
    // Opens an event that end() has to close. All events of one export share the same stamp, taken
    // when the writer was made.
    void begin(QByteArrayView uid)
    {
        AppendContentLine(m_buffer, "BEGIN:VEVENT");
        AppendContentLine(m_buffer, "UID:", uid);
        AppendContentLine(m_buffer, m_stamp);
    }
    void end()
    {
        AppendContentLine(m_buffer, "END:VEVENT");
        ++events;
    }

    QSaveFile m_out;
    IcsBuffer m_buffer;
    // Bytes handed over so far, which is the file offset where the next range to sync begins.
    qint64 m_written = 0;
    const StatusLabelTable m_labels;
    // Must stay declared before m_startName, whose initial value reads the zone's id; members are
    // initialised in the order of declaration.
    const QTimeZone m_zone;
    const QByteArray m_startName;
    const QByteArray m_messageName;
    const QByteArray m_statusName;
    const QByteArray m_monthCategory;
    std::array<QByteArray, StatusLabelCount> m_categories; // the labels' names, escaped
    const QByteArray m_stamp;
};

// "kind-date-k@tellaro", made in place: this runs for every note.
class NoteUid
{
public:
    // Lays down the fixed part once. The longest one used here, "monthnote-202403-", is 17
    // characters; with 10 digits and the 8 of the ending it comes to 35, well within the 64.
    NoteUid(const char *kind, QByteArrayView date)
    {
        const size_t n = std::strlen(kind);
        std::memcpy(m_text, kind, n);
        m_text[n] = '-';
        std::memcpy(m_text + n + 1, date.data(), size_t(date.size()));
        m_prefix = qsizetype(n) + 1 + date.size();
        m_text[m_prefix++] = '-';
    }
    // The view points into m_text and the next call overwrites it, so it must be used up first.
    // ExportIcs passes it straight to note().
    QByteArrayView operator()(int k)
    {
        char digits[12];
        int count = 0;
        // Digits come out last first and are copied back in reverse: 12 is stored as '2', '1' and
        // written "12".
        do {
            digits[count++] = char('0' + k % 10);
            k /= 10;
        } while (k > 0);
        char *p = m_text + m_prefix;
        while (count > 0)
            *p++ = digits[--count];
        std::memcpy(p, "@tellaro", 8);
        return QByteArrayView(m_text, p + 8 - m_text);
    }

private:
    char m_text[64];
    qsizetype m_prefix = 0;
};

// Each note of a notes entry with its number from 1 (empty ones counted,
// as the entry holds them), without copying the entry.
template <typename Write> void forEachNote(const QString &entry, Write write)
{
    // Splitting an empty string would still yield one empty piece.
    if (entry.isEmpty())
        return;
    const QString separator = NoteSeparator();
    int k = 0;
    for (const QStringView note : QStringView(entry).tokenize(separator)) {
        // Counted before empty notes are skipped, so a number is a place in the entry: with an
        // empty second note, the first and third get 1 and 3. The UIDs rest on this.
        ++k;
        const bool marked = note.startsWith(QLatin1String("<C"));
        // The marker takes four characters: "<C3>Dentist" becomes label 3 and the text "Dentist".
        // A note that is only a marker has no text left and is passed over.
        const QStringView text = !marked ? note : note.size() > 4 ? note.sliced(4) : QStringView();
        if (text.isEmpty())
            continue;
        int label = -1;
        // A marker without a usable digit counts as label 0. isDigit() also accepts the digits of
        // other scripts, whose codes lie above '9', hence the second test.
        if (marked)
            label = note.size() < 3 || !note.at(2).isDigit() || note.at(2).unicode() > '9'
                        ? 0
                        : note.at(2).unicode() - '0';
        write(k, text, label);
    }
}

} // namespace

QString MonthNoteCategory()
{
    // Exported files carry this text, and import knows a month note by it, so changing it would
    // cut off files written earlier.
    return QStringLiteral("Tellaro month note");
}

IcsExportResult ExportIcs(const QString &dataDir, const QDate &from, const QDate &to,
                          const QString &file, const Settings &settings,
                          const OperationControl &control)
{
    IcsExportResult result;
    // Comes before the writer is opened, so a refused target is never touched.
    if (RefuseOutputTarget(file, OutputTarget::File, {dataDir}, &result.error))
        return result;
    const StoredFiles stored = listStored(dataDir, from, to);
    QList<int> slotYears;
    for (const QDate &month : stored.months) {
        // Looking at the last year is enough because the months are sorted: November 2023,
        // December 2023 and January 2024 give 2023, 2024.
        if (slotYears.isEmpty() || slotYears.last() != month.year())
            slotYears << month.year();
    }
    IcsWriter writer(file, settings);
    if (!writer.open()) {
        result.error = FileError::fromFile(writer.file(), QStringLiteral("Cannot write"));
        return result;
    }
    writer.header(slotYears);

    // Years and months in order; a month is walked when either file is there.
    QList<QDate> walk = stored.months;
    for (const int year : stored.years) {
        for (int month = 1; month <= 12; ++month) {
            const QDate first(year, month, 1);
            // A notes file covers a whole year, so its twelve months are trimmed to the range. A
            // month that also has a schedule file is now in the list twice, which the sort and
            // unique below put right.
            if (first >= QDate(from.year(), from.month(), 1) && first <= to)
                walk << first;
        }
    }
    std::sort(walk.begin(), walk.end());
    walk.erase(std::unique(walk.begin(), walk.end()), walk.end());

    NotesYear year;
    MonthSlots month;
    int reportedYear = 0;
    for (qsizetype w = 0; w < walk.size(); ++w) {
        const QDate first = walk.at(w);
        // Checked once per month, so a cancel takes effect at the next month.
        if (control.isCancelled()) {
            writer.cancel();
            result.error = FileError::make(FileError::Failed, QString(), file,
                                           QStringLiteral("Export cancelled"));
            return result;
        }
        if (first.year() != reportedYear) {
            reportedYear = first.year();
            control.report(QStringLiteral("Exporting ") + QString::number(reportedYear), w,
                           walk.size());
        }
        FileError error;
        if (stored.years.contains(first.year())) {
            // The year object outlives the loop pass, so the file is read for the first month of a
            // year and reused for the others.
            if (year.year() != first.year() &&
                !LoadNotesYear(dataDir, first.year(), &year, &error)) {
                writer.cancel();
                result.error = error;
                return result;
            }
        } else {
            year = NotesYear();
        }
        if (std::binary_search(stored.months.cbegin(), stored.months.cend(), first)) {
            if (!month.load(dataDir, first, &error)) {
                writer.cancel();
                result.error = error;
                return result;
            }
        } else {
            month.clear();
        }
        const QByteArray ym = dateText(first).left(6);
        const bool yearLoaded = year.year() == first.year();
        if (yearLoaded) {
            NoteUid uid("monthnote", ym);
            const QByteArray firstYmd = dateText(first);
            const QByteArray secondYmd = dateText(first.addDays(1));
            // The month note belongs to the month as a whole: it is written for each month walked,
            // even when `from` lies after the 1st.
            forEachNote(year.entry(first.month(), NotesYear::MonthNote),
                        [&](int k, QStringView text, int label) {
                            writer.note(uid(k), firstYmd, secondYmd, text, label, true);
                        });
        }
        for (int day = 1; day <= first.daysInMonth(); ++day) {
            const QDate date(first.year(), first.month(), day);
            // Only the first and last month of the range can have days outside it.
            if (date < from || date > to)
                continue;
            const QByteArray ymd = dateText(date);
            const QByteArray nextYmd = dateText(date.addDays(1));
            if (yearLoaded) {
                NoteUid uid("note", ymd);
                forEachNote(year.entry(date.month(), day), [&](int k, QStringView text, int label) {
                    writer.note(uid(k), ymd, nextYmd, text, label, false);
                });
            }
            if (!month.isMonth(first))
                continue;
            for (int hour = 1; hour <= 24; ++hour) {
                for (int quarter = 0; quarter < 4; ++quarter) {
                    if (!month.filled(day, hour, quarter))
                        continue;
                    const ScheduleSlot slot = month.slot(day, hour, quarter);
                    // Row 24 of this day would start in the year 10000, which four digits cannot
                    // hold. It is reported and the export goes on; quarter 2 is listed as 0:30.
                    if (hour == 24 && date.year() == 9999 && date.month() == 12 && day == 31)
                        result.notWritten
                            << QStringLiteral("the slot at 0:%1 after 31 December 9999 (a date "
                                              "in the year 10000 cannot be written)")
                                   .arg(quarter * 15, 2, 10, QLatin1Char('0'));
                    else
                        writer.slot(ymd, nextYmd, hour, quarter, slot);
                }
            }
        }
        if (!writer.flush()) {
            // Read before cancel(), because cancelling sets an error of its own on the file and
            // would hide the real cause.
            result.error = FileError::fromFile(writer.file(), QStringLiteral("Cannot write"));
            writer.cancel();
            return result;
        }
    }
    writer.footer();
    if (!writer.commit()) {
        result.error = FileError::fromFile(writer.file(), QStringLiteral("Cannot write"));
        return result;
    }
    // Set only after the commit, so a failed export reports no events, though notWritten may
    // already hold lines.
    result.events = writer.events;
    result.succeeded = true;
    return result;
}

} // namespace tellaro
