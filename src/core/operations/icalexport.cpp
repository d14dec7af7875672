#include "core/operations/icalexchange.h"

#include "core/calendar/statuslabel.h"
#include "core/operations/icaltext_p.h"
#include "core/store/notesyear.h"
#include "core/store/schedulemonth.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>
#include <QSaveFile>
#include <QSet>
#include <QTimeZone>
#include <QUrl>

#include <algorithm>
#include <cstdio>

namespace tellaro {

namespace {

// The zone schedule times are written in: the system's; invalid for UTC.
QTimeZone localZone()
{
    const QTimeZone zone = QTimeZone::systemTimeZone();
    return zone.isValid() && zone.offsetFromUtc(QDateTime::currentDateTimeUtc()) == 0 &&
                   !zone.hasDaylightTime()
               ? QTimeZone()
               : zone;
}

QByteArray dateText(const QDate &d)
{
    char buf[16];
    std::snprintf(buf, sizeof buf, "%04d%02d%02d", d.year(), d.month(), d.day());
    return QByteArray(buf);
}

// A wall-clock time written from its fields alone: no conversion, so a time
// that a change of clocks skips or repeats is written as it stands, which is
// how the standard tells readers to take it.
QByteArray wallText(const QDate &d, int hour, int minute)
{
    char buf[24];
    std::snprintf(buf, sizeof buf, "%04d%02d%02dT%02d%02d00", d.year(), d.month(), d.day(), hour,
                  minute);
    return QByteArray(buf);
}

QByteArray offsetText(int seconds)
{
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
void appendTimeZone(QByteArray &out, const QTimeZone &zone, const QList<int> &years)
{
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
        const QDateTime begin(QDate(years.at(i), 1, 1).addDays(-1), QTime(0, 0), QTimeZone::utc());
        const QDateTime end(QDate(years.at(j) + 1, 1, 2), QTime(0, 0), QTimeZone::utc());
        int offset = zone.offsetFromUtc(begin);
        const QDateTime localBegin = begin.toOffsetFromUtc(offset);
        observance(zone.isDaylightTime(begin), QDateTime(localBegin.date(), localBegin.time()),
                   offset, offset);
        const QTimeZone::OffsetDataList changes = zone.transitions(begin, end);
        for (const QTimeZone::OffsetData &change : changes) {
            const QDateTime before = change.atUtc.toOffsetFromUtc(offset);
            observance(change.daylightTimeOffset != 0, QDateTime(before.date(), before.time()),
                       offset, change.offsetFromUtc);
            offset = change.offsetFromUtc;
        }
        i = j + 1;
    }
    AppendContentLine(out, "END:VTIMEZONE");
}

QString firstLine(const QString &text)
{
    for (qsizetype i = 0; i < text.size(); ++i) {
        if (text.at(i) == QLatin1Char('\r') || text.at(i) == QLatin1Char('\n'))
            return text.left(i);
    }
    return text;
}

// SUMMARY takes the first line, DESCRIPTION the whole text when it has more.
void appendText(QByteArray &out, const QString &text)
{
    const QString summary = firstLine(text);
    AppendContentLine(out, "SUMMARY:" + EscapeIcsText(summary));
    if (summary.size() != text.size())
        AppendContentLine(out, "DESCRIPTION:" + EscapeIcsText(text));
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
    const QDate firstMonth(from.year(), from.month(), 1);
    const QStringList names = QDir(dataDir).entryList(QDir::Files);
    for (const QString &name : names) {
        if (name.size() >= 7 && name.startsWith(QLatin1String("TL")) &&
            name.endsWith(QLatin1String(".DAT"))) {
            bool ok = false;
            const int year = name.mid(2, name.size() - 6).toInt(&ok);
            if (ok && year >= from.year() && year <= to.year() && name == NotesYearFileName(year))
                stored.years.insert(year);
        } else if (name.size() >= 9 && name.endsWith(QLatin1String(".dat"))) {
            bool okMonth = false, okYear = false;
            const int month = name.left(2).toInt(&okMonth);
            const int year = name.mid(2, name.size() - 6).toInt(&okYear);
            if (!okMonth || !okYear || month < 1 || month > 12 ||
                name != ScheduleMonthFileName(month, year))
                continue;
            const QDate first(year, month, 1);
            if (first >= firstMonth && first <= to)
                stored.months << first;
        }
    }
    std::sort(stored.months.begin(), stored.months.end());
    return stored;
}

class IcsWriter
{
public:
    IcsWriter(const QString &file, const Settings &settings)
        : m_out(file)
        , m_labels(StatusLabels(settings))
        , m_zone(localZone())
        , m_stamp("DTSTAMP:" + QDateTime::currentDateTimeUtc()
                                   .toString(QStringLiteral("yyyyMMdd'T'HHmmss'Z'"))
                                   .toLatin1())
    {}

    bool open() { return m_out.open(QIODevice::WriteOnly); }
    bool flush(bool force = false)
    {
        if (!force && m_buffer.size() < (1 << 20))
            return true;
        const bool ok = m_out.write(m_buffer) == m_buffer.size();
        m_buffer.clear();
        return ok;
    }
    bool commit() { return flush(true) && m_out.commit(); }
    void cancel() { m_out.cancelWriting(); }
    QSaveFile &file() { return m_out; }

    void header(const QList<int> &slotYears)
    {
        AppendContentLine(m_buffer, "BEGIN:VCALENDAR");
        AppendContentLine(m_buffer, "VERSION:2.0");
        AppendContentLine(m_buffer, "PRODID:-//Norvale Software//Tellaro//EN");
        if (m_zone.isValid() && !slotYears.isEmpty())
            appendTimeZone(m_buffer, m_zone, slotYears);
    }
    void footer() { AppendContentLine(m_buffer, "END:VCALENDAR"); }

    void note(const QByteArray &uid, const QDate &date, const QString &note, bool monthNote)
    {
        begin(uid);
        AppendContentLine(m_buffer, "DTSTART;VALUE=DATE:" + dateText(date));
        AppendContentLine(m_buffer, "DTEND;VALUE=DATE:" + dateText(date.addDays(1)));
        appendText(m_buffer, NoteText(note));
        const int label = NoteStatus(note);
        QStringList categories;
        if (monthNote)
            categories << MonthNoteCategory();
        if (label >= 0 && label < StatusLabelCount && !m_labels[label].name.isEmpty())
            categories << m_labels[label].name;
        if (!categories.isEmpty()) {
            QByteArray line = "CATEGORIES:";
            for (qsizetype i = 0; i < categories.size(); ++i)
                line += (i ? "," : "") + EscapeIcsText(categories.at(i));
            AppendContentLine(m_buffer, line);
        }
        if (label >= 0)
            AppendContentLine(m_buffer,
                              QByteArray(kStatusProperty) + ':' + QByteArray::number(label));
        end();
    }

    void slot(const QByteArray &uid, const QDate &date, int hour, int quarter,
              const ScheduleSlot &slot)
    {
        begin(uid);
        // The row "24" is the hour after midnight, at the start of the next day.
        const QDate day = hour == 24 ? date.addDays(1) : date;
        const int h = hour % 24;
        const int m = quarter * 15;
        // A duration rather than an end: the last quarter of 9999 ends in a
        // year no date can be written in.
        if (m_zone.isValid())
            AppendContentLine(m_buffer, "DTSTART;TZID=" + m_zone.id() + ':' + wallText(day, h, m));
        else
            AppendContentLine(m_buffer, "DTSTART:" + wallText(day, h, m) + 'Z');
        AppendContentLine(m_buffer, "DURATION:PT15M");
        const QString summarySource = !slot.text.isEmpty()      ? slot.text
                                      : !slot.message.isEmpty() ? slot.message
                                                                : QStringLiteral("Alarm");
        if (slot.text.isEmpty()) {
            AppendContentLine(m_buffer, "SUMMARY:" + EscapeIcsText(firstLine(summarySource)));
            AppendContentLine(m_buffer, QByteArray(kNoTextProperty) + ":TRUE");
        } else {
            appendText(m_buffer, slot.text);
        }
        if (!slot.message.isEmpty())
            AppendContentLine(m_buffer,
                              QByteArray(kMessageProperty) + ':' + EscapeIcsText(slot.message));
        if (!slot.alarm.isEmpty() && !slot.alarmOn())
            AppendContentLine(m_buffer,
                              QByteArray(kAlarmProperty) + ':' + EscapeIcsText(slot.alarm));
        if (slot.alarmOn()) {
            AppendContentLine(m_buffer, "BEGIN:VALARM");
            AppendContentLine(m_buffer, "TRIGGER;RELATED=START:PT0S");
            const QString wave = slot.alarmWave();
            if (!wave.isEmpty()) {
                AppendContentLine(m_buffer, "ACTION:AUDIO");
                AppendContentLine(m_buffer, "ATTACH:" + QUrl::fromLocalFile(wave).toEncoded());
            } else {
                AppendContentLine(m_buffer, "ACTION:DISPLAY");
                AppendContentLine(m_buffer,
                                  "DESCRIPTION:" + EscapeIcsText(slot.message.isEmpty()
                                                                     ? firstLine(summarySource)
                                                                     : slot.message));
            }
            AppendContentLine(m_buffer, "END:VALARM");
        }
        end();
    }

    int events = 0;

private:
    void begin(const QByteArray &uid)
    {
        AppendContentLine(m_buffer, "BEGIN:VEVENT");
        AppendContentLine(m_buffer, "UID:" + uid);
        AppendContentLine(m_buffer, m_stamp);
    }
    void end()
    {
        AppendContentLine(m_buffer, "END:VEVENT");
        ++events;
    }

    QSaveFile m_out;
    QByteArray m_buffer;
    const StatusLabelTable m_labels;
    const QTimeZone m_zone;
    const QByteArray m_stamp;
};

QByteArray slotUid(const QDate &date, int hour, int quarter)
{
    char buf[48];
    std::snprintf(buf, sizeof buf, "slot-%04d%02d%02d-%02d%02d@tellaro", date.year(), date.month(),
                  date.day(), hour, quarter * 15);
    return QByteArray(buf);
}

QByteArray noteUid(const char *kind, const QByteArray &date, int k)
{
    return kind + ('-' + date) + '-' + QByteArray::number(k) + "@tellaro";
}

} // namespace

QString MonthNoteCategory()
{
    return QStringLiteral("Tellaro month note");
}

IcsExportResult ExportIcs(const QString &dataDir, const QDate &from, const QDate &to,
                          const QString &file, const Settings &settings,
                          const OperationControl &control)
{
    IcsExportResult result;
    const StoredFiles stored = listStored(dataDir, from, to);
    QList<int> slotYears;
    for (const QDate &month : stored.months) {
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
            if (first >= QDate(from.year(), from.month(), 1) && first <= to)
                walk << first;
        }
    }
    std::sort(walk.begin(), walk.end());
    walk.erase(std::unique(walk.begin(), walk.end()), walk.end());

    NotesYear year;
    ScheduleMonth month;
    int reportedYear = 0;
    for (qsizetype w = 0; w < walk.size(); ++w) {
        const QDate first = walk.at(w);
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
            if (!LoadScheduleMonth(dataDir, first.month(), first.year(), &month, &error)) {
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
            const QStringList notes = SplitNotes(year.entry(first.month(), NotesYear::MonthNote));
            for (int k = 0; k < notes.size(); ++k) {
                if (!NoteText(notes.at(k)).isEmpty())
                    writer.note(noteUid("monthnote", ym, k + 1), first, notes.at(k), true);
            }
        }
        for (int day = 1; day <= first.daysInMonth(); ++day) {
            const QDate date(first.year(), first.month(), day);
            if (date < from || date > to)
                continue;
            if (yearLoaded) {
                const QStringList notes = SplitNotes(year.entry(date.month(), day));
                for (int k = 0; k < notes.size(); ++k) {
                    if (!NoteText(notes.at(k)).isEmpty())
                        writer.note(noteUid("note", dateText(date), k + 1), date, notes.at(k),
                                    false);
                }
            }
            if (month.year() != first.year() || month.month() != first.month())
                continue;
            for (int hour = 1; hour <= 24; ++hour) {
                for (int quarter = 0; quarter < 4; ++quarter) {
                    const ScheduleSlot slot = month.slot(day, hour, quarter);
                    if (slot.isEmpty())
                        continue;
                    if (hour == 24 && date.year() == 9999 && date.month() == 12 && day == 31)
                        result.notWritten
                            << QStringLiteral("the slot at 0:%1 after 31 December 9999 (a date "
                                              "in the year 10000 cannot be written)")
                                   .arg(quarter * 15, 2, 10, QLatin1Char('0'));
                    else
                        writer.slot(slotUid(date, hour, quarter), date, hour, quarter, slot);
                }
            }
        }
        if (!writer.flush()) {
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
    result.events = writer.events;
    result.succeeded = true;
    return result;
}

} // namespace tellaro
