/*
 * Turns the bytes of an iCalendar file into planned calendar items and, on import, hands them to
 * ApplyIcsItems to be written. ScanIcs cuts the bytes into calendars and component spans;
 * planScanned gives a calendar's time zones and then its events to one Planner, which expands
 * repeat rules into single items. Summaries, descriptions and our own properties come from the
 * unfolded lines through readTexts, the rest through libical. What cannot be kept is noted in the
 * result's notRepresented list. applyOverrides has to run after the last event, since an instance
 * of its own may stand before or after its series.
 */
#include "core/operations/icalexchange.h"
#include "core/store/changejournal.h"
#include <QFileInfo>

#include "core/calendar/statuslabel.h"
#include "core/operations/icalplan_p.h"
#include "core/operations/icalscan_p.h"
#include "core/operations/icaltext_p.h"
#include "core/store/notesyear.h"

#include <QDateTime>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QSet>
#include <QStringDecoder>
#include <QTimeZone>
#include <QUrl>

#include <libical/ical.h>

#include <cstdio>
#include <memory>
#include <vector>

namespace tellaro {

namespace {

// Lets a unique_ptr own a parsed component, so that the early continues in planScanned still free
// it.
struct ComponentDeleter
{
    void operator()(icalcomponent *c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentDeleter>;

// The second argument of 1 makes libical free the zone structure itself as well as what it holds.
struct ZoneDeleter
{
    void operator()(icaltimezone *z) const { icaltimezone_free(z, 1); }
};
using Zone = std::unique_ptr<icaltimezone, ZoneDeleter>;

// A text value as written, unescaped; a leading U+FEFF and trailing spaces
// stay (the parser would drop them).
QString unescapeText(QByteArrayView value)
{
    QByteArray out;
    out.reserve(value.size());
    // One pass from left to right, so an escaped backslash is used up before the next letter is
    // looked at: the bytes \\n give a backslash and an n, not a line break.
    for (qsizetype i = 0; i < value.size(); ++i) {
        char c = value.at(i);
        // A backslash as the very last byte has nothing to escape and is kept as it is.
        if (c == '\\' && i + 1 < value.size()) {
            c = value.at(++i);
            if (c == 'n' || c == 'N') {
                out += "\r\n";
                continue;
            }
        }
        out += c;
    }
    // Without this flag the decoder would swallow a leading U+FEFF as a byte order mark.
    QStringDecoder decode(QStringDecoder::Utf8, QStringDecoder::Flag::ConvertInitialBom);
    QString text = decode(out);
    // A lone LF or CR becomes the CR LF the calendar stores.
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    // The CR LF pairs were folded to LF just before, so a CR found here stands alone. Without that
    // fold a pair would end up as two line breaks.
    text.replace(QLatin1Char('\r'), QLatin1Char('\n'));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

// The texts of an event read from its own lines: the first SUMMARY and
// DESCRIPTION, those of its first alarm, and our own properties.
struct EventTexts
{
    QString summary;
    QString description;
    QString alarmDescription;
    // Keyed by the whole property name in upper case, as readTexts stores it; ownProperty looks
    // names up without changing their case.
    QHash<QByteArray, QString> own;
};

// Walks the unfolded lines of one event and tracks the nesting by BEGIN and END: depth 1 is the
// event itself, depth 2 a component inside it. The first occurrence of a property wins, even when
// its value is empty, which is why flags are kept instead of testing the texts.
EventTexts readTexts(const QList<IcsContentLine> &lines)
{
    EventTexts texts;
    bool summary = false, description = false, alarmDescription = false;
    int depth = 0;
    bool inFirstAlarm = false, alarmSeen = false;
    for (const IcsContentLine &line : lines) {
        const QByteArray &t = line.text;
        qsizetype nameEnd = 0;
        while (nameEnd < t.size() && t.at(nameEnd) != ';' && t.at(nameEnd) != ':')
            ++nameEnd;
        const QByteArray name = t.left(nameEnd).toUpper();
        if (name == "BEGIN") {
            ++depth;
            // alarmSeen stays set after the first VALARM, so a second alarm never turns
            // inFirstAlarm on again and its DESCRIPTION is passed over.
            if (depth == 2 && t.mid(nameEnd + 1).trimmed().toUpper() == "VALARM" && !alarmSeen)
                inFirstAlarm = alarmSeen = true;
            continue;
        }
        if (name == "END") {
            if (depth == 2)
                inFirstAlarm = false;
            --depth;
            continue;
        }
        // Skips other nested components and anything deeper than the first alarm, whose properties
        // would otherwise be taken for the event's.
        if (depth != 1 && !(depth == 2 && inFirstAlarm))
            continue;
        // A colon inside a quoted parameter does not end the parameters: in
        // DESCRIPTION;ALTREP="cid:a":Hello the value is Hello, not a":Hello.
        bool quoted = false;
        qsizetype colon = nameEnd;
        for (; colon < t.size(); ++colon) {
            if (t.at(colon) == '"')
                quoted = !quoted;
            else if (t.at(colon) == ':' && !quoted)
                break;
        }
        // No colon outside quotes means the line has no value to take.
        if (colon >= t.size())
            continue;
        const QByteArrayView value = QByteArrayView(t).sliced(colon + 1);
        if (depth == 2) {
            if (name == "DESCRIPTION" && !alarmDescription) {
                alarmDescription = true;
                texts.alarmDescription = unescapeText(value);
            }
        } else if (name == "SUMMARY" && !summary) {
            summary = true;
            texts.summary = unescapeText(value);
        } else if (name == "DESCRIPTION" && !description) {
            description = true;
            texts.description = unescapeText(value);
        } else if (name.startsWith("X-TELLARO-") && !texts.own.contains(name)) {
            texts.own.insert(name, unescapeText(value));
        }
    }
    return texts;
}

// The value of one of our own properties, or a null string.
QString ownProperty(const EventTexts &texts, const char *name)
{
    const auto it = texts.own.constFind(QByteArray(name));
    // Null means the property is absent, so a property that is present but decoded to a null
    // string is returned as an empty one. eventText and planEvent test isNull to tell the two
    // cases apart.
    return it == texts.own.cend() ? QString() : it->isNull() ? QString(QLatin1String("")) : *it;
}

// Joins summary and description into one text without saying the summary twice. "Lunch" with "at
// noon" gives two lines; "Lunch" with "Lunch at noon" gives the description alone, as it already
// begins with the summary.
QString eventText(const EventTexts &texts)
{
    // The mere presence of this property counts, whatever its value. It is tested first, since
    // such an event would otherwise be called untitled.
    if (!ownProperty(texts, kNoTextProperty).isNull())
        return QString();
    // An event without any text would leave an empty slot, which the
    // calendar does not keep: it still takes its place.
    if (texts.summary.isEmpty() && texts.description.isEmpty())
        return QStringLiteral("(untitled)");
    if (texts.description.isEmpty())
        return texts.summary;
    if (texts.summary.isEmpty() || texts.description.startsWith(texts.summary))
        return texts.description;
    return texts.summary + QStringLiteral("\r\n") + texts.description;
}

// Flattens repeated CATEGORIES properties and comma lists into one list of trimmed names. An empty
// part stays in the list as an empty string, so callers must not look for an empty name.
QStringList categoriesOf(icalcomponent *ev)
{
    QStringList categories;
    for (icalproperty *p = icalcomponent_get_first_property(ev, ICAL_CATEGORIES_PROPERTY); p;
         p = icalcomponent_get_next_property(ev, ICAL_CATEGORIES_PROPERTY)) {
        const QStringList parts =
            QString::fromUtf8(icalproperty_get_categories(p)).split(QLatin1Char(','));
        for (const QString &part : parts)
            categories << part.trimmed();
    }
    return categories;
}

// Packs the fields into one number whose order is the order of time. Each factor is larger than
// the highest value of its field, with 61 leaving room for second 60, so different times never
// share a number: 00:00:59 adds 59 and 00:01:00 adds 61. The differences are not seconds; use the
// result only to compare.
qint64 packFields(const icaltimetype &t)
{
    return ((((qint64(t.year) * 13 + t.month) * 32 + t.day) * 24 + t.hour) * 60 + t.minute) * 61 +
           t.second;
}

// A time as the file gives it, with the zone its TZID names.
struct FileTime
{
    // Its own zone pointer is cleared by timeOf; the zone field below is the one to go by.
    icaltimetype t = icaltime_null_time();
    icaltimezone *zone = nullptr; // null: floating or UTC
    bool utc = false;
    bool local = false; // the zone has the calendar's own zone's name: its wall time is ours
};

// The RECURRENCE-ID that names an instance, in the form of its series' start.
QByteArray recurrenceIdOf(icalproperty *start, const FileTime &ft)
{
    // The longest form, such as 20240315T093000, needs 15 characters and the closing zero.
    char value[17];
    if (ft.t.is_date) {
        std::snprintf(value, sizeof value, "%04d%02d%02d", ft.t.year, ft.t.month, ft.t.day);
        // The result is what follows the property name, parameters included: ;VALUE=DATE:20240315
        // for a day, :20240315T093000Z for UTC, ;TZID=Europe/Berlin:20240315T093000 for a zone.
        // planEvent cuts a written RECURRENCE-ID to the same form.
        return QByteArray(";VALUE=DATE:") + value;
    }
    std::snprintf(value, sizeof value, "%04d%02d%02dT%02d%02d%02d", ft.t.year, ft.t.month, ft.t.day,
                  ft.t.hour, ft.t.minute, ft.t.second);
    if (ft.utc)
        return QByteArray(":") + value + 'Z';
    icalparameter *param = icalproperty_get_first_parameter(start, ICAL_TZID_PARAMETER);
    const QByteArray tzid = param ? QByteArray(icalparameter_get_tzid(param)) : QByteArray();
    if (tzid.isEmpty())
        return QByteArray(":") + value;
    // A parameter value that holds one of these separators has to be quoted, or the line would be
    // split in the wrong place when it is read again.
    const bool quote = tzid.contains(':') || tzid.contains(';') || tzid.contains(',');
    return ";TZID=" + (quote ? '"' + tzid + '"' : tzid) + ':' + value;
}

// Collects the items of a whole import. Series numbers, overrides and both limit counters run on
// across calendars; only the zone names start afresh with each one. Call beginCalendar, then
// addZone for the calendar's zones, then planEvent for its events, and applyOverrides once at the
// end.
class Planner
{
public:
    Planner(const QDate &from, const QDate &to, const Settings &settings,
            const IcsImportLimits &limits, IcsImportResult *result)
        : m_from(from)
        , m_to(to)
        , m_labels(StatusLabels(settings))
        , m_limits(limits)
        , m_result(result)
        , m_localZone(QTimeZone::systemTimeZone())
        , m_localId(QTimeZone::systemTimeZoneId())
    {}

    // Forgets the names only, so that a TZID of one calendar is not used for the next; the zones
    // themselves stay alive in m_ownedZones.
    void beginCalendar() { m_zones.clear(); }
    void addZone(icalcomponent *vtimezone, int line);
    // Plans one VEVENT; false when it could not be used at all.
    bool planEvent(icalcomponent *ev, const EventTexts &texts, int line,
                   const QList<int> &faultyLines, const QStringList &faultyNames);
    // The result is the caller's and must outlive the planner.
    void problem(const QString &text) { m_result->notRepresented << text; }

    // Drops the expanded instances that an instance of their own replaces.
    void applyOverrides();
    QList<IcsPlannedItem> items;
    bool full() const { return m_occurrences >= m_limits.occurrences; }

private:
    FileTime timeOf(icalproperty *p, const icaltimetype &value, int line);
    qint64 instantKey(const FileTime &ft) const;
    QDateTime wallOf(const FileTime &ft) const;
    bool addOccurrence(const FileTime &ft, IcsPlannedItem item, bool monthNote, int line,
                       const QString &text);

    // This range limits only events whose rule has no end. Single events, finite rules and
    // instances of their own are planned wherever they fall.
    const QDate m_from;
    const QDate m_to;
    const StatusLabelTable m_labels;
    const IcsImportLimits m_limits;
    IcsImportResult *m_result;
    const QTimeZone m_localZone;
    const QByteArray m_localId;
    // Owns the zones that m_zones points to. They are kept until the planner goes, even when a
    // later zone takes over the same name.
    std::vector<Zone> m_ownedZones;
    QHash<QByteArray, icaltimezone *> m_zones;
    // Names already reported, so that an unknown zone used by many events is noted once.
    QSet<QByteArray> m_unknownZones;
    // Numbers the UIDs in the order they are first met, across all calendars of the file.
    QHash<QString, int> m_series;
    // Pairs of series number and instantKey of the instance that is replaced.
    QSet<QPair<int, qint64>> m_overrides;
    // Items planned so far. Dates that were left out do not count, and applyOverrides does not
    // lower it.
    qint64 m_occurrences = 0;
    // Iterator steps of all repeat rules together, counted even when a step yields no item.
    qint64 m_steps = 0;
    bool m_reportedFull = false;
    bool m_reportedSteps = false;
};

void Planner::addZone(icalcomponent *vtimezone, int line)
{
    icalproperty *id = icalcomponent_get_first_property(vtimezone, ICAL_TZID_PROPERTY);
    const char *tzid = id ? icalproperty_get_tzid(id) : nullptr;
    if (!tzid || !*tzid) {
        problem(QStringLiteral("line %1: a time zone without a name was left out").arg(line));
        return;
    }
    Zone zone(icaltimezone_new());
    // The zone takes over the component it is given, so it gets a clone; the original still
    // belongs to the caller's Component and would otherwise be freed twice.
    if (!icaltimezone_set_component(zone.get(), icalcomponent_new_clone(vtimezone))) {
        problem(QStringLiteral("line %1: the time zone %2 cannot be read")
                    .arg(line)
                    .arg(QString::fromUtf8(tzid)));
        return;
    }
    // The pointer is taken before the move below. Moving the unique_ptr does not move the zone, so
    // it stays valid.
    m_zones.insert(QByteArray(tzid), zone.get());
    m_ownedZones.push_back(std::move(zone));
}

// Splits a libical time into its bare fields and the zone its property names. UTC values return
// first and dates have no zone, so local and zone are only set for timed values with a TZID.
FileTime Planner::timeOf(icalproperty *p, const icaltimetype &value, int line)
{
    FileTime ft;
    ft.t = value;
    ft.t.zone = nullptr;
    if (icaltime_is_utc(value)) {
        ft.utc = true;
        return ft;
    }
    icalparameter *param = p ? icalproperty_get_first_parameter(p, ICAL_TZID_PARAMETER) : nullptr;
    const char *tzid = param ? icalparameter_get_tzid(param) : nullptr;
    if (!tzid || value.is_date)
        return ft;
    const QByteArray name(tzid);
    // The slash keeps whole name parts: /vendor/Europe/Berlin matches a system zone Europe/Berlin,
    // but a name that only happens to end in the same letters does not.
    ft.local = name == m_localId || name.endsWith(QByteArray(QByteArray("/") + m_localId));
    // The file's own VTIMEZONE goes before the system's rules of the same name.
    ft.zone = m_zones.value(name);
    if (!ft.zone) {
        // A zone named without its rules: the system's rules of that name,
        // also behind a vendor's prefix ("/vendor/Region/City").
        const QList<QByteArray> parts = name.split('/');
        // Drops one leading part at a time until a name is known: /vendor/Europe/Berlin, then
        // vendor/Europe/Berlin, then Europe/Berlin.
        for (qsizetype from = 0; from < parts.size() && !ft.zone; ++from)
            ft.zone = icaltimezone_get_builtin_timezone(parts.mid(from).join('/').constData());
    }
    // With no zone set and utc false, wallOf keeps the fields as they are, which is what the
    // message says. A local name needs no message, since wallOf keeps its fields anyway.
    if (!ft.zone && !ft.local && !m_unknownZones.contains(name)) {
        m_unknownZones.insert(name);
        problem(QStringLiteral(
                    "line %1: the time zone \"%2\" is unknown; its times were taken as local times")
                    .arg(line)
                    .arg(QString::fromUtf8(name)));
    }
    return ft;
}

// A number that is equal for the same instant however it is written: 09:00 in a zone one hour
// ahead of UTC and 08:00Z give the same key. Exclusions, doubles and overrides are all matched by
// it. Floating times and times of unknown zones go in with their fields unchanged.
qint64 Planner::instantKey(const FileTime &ft) const
{
    // Dates get odd keys and timed values even ones, so a whole day never matches a time at
    // midnight.
    if (ft.t.is_date)
        return packFields(ft.t) * 2 + 1;
    icaltimetype t = ft.t;
    if (ft.zone && !ft.utc)
        icaltimezone_convert_time(&t, ft.zone, icaltimezone_get_utc_timezone());
    return packFields(t) * 2;
}

// Our wall time of a timed value. Same-named zones and floating times keep
// their fields; others go to UTC by the file's rules and from there to local
// time by the system's, field by field, for any year.
QDateTime Planner::wallOf(const FileTime &ft) const
{
    icaltimetype t = ft.t;
    // A local name wins even when the file brings its own rules for that zone, so a 09:00 written
    // there stays 09:00.
    if (ft.local || (!ft.utc && !ft.zone))
        return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
    // UTC values have no zone and go straight to the conversion below.
    if (ft.zone)
        icaltimezone_convert_time(&t, ft.zone, icaltimezone_get_utc_timezone());
    const QDateTime utc(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second),
                        QTimeZone::utc());
    const QDateTime local = utc.toTimeZone(m_localZone);
    return QDateTime(local.date(), local.time());
}

// Places one occurrence in the calendar's day, hour and quarter and appends it. Returns false only
// when the item limit is reached, which tells the caller to stop expanding; a date left out for
// its year returns true, as later ones may still fit. The item comes by value because its place is
// filled in here.
bool Planner::addOccurrence(const FileTime &ft, IcsPlannedItem item, bool monthNote, int line,
                            const QString &text)
{
    if (ft.t.is_date) {
        item.date = QDate(ft.t.year, ft.t.month, ft.t.day);
        item.monthNote = monthNote;
    } else {
        const QDateTime local = wallOf(ft);
        item.allDay = false;
        item.date = local.date();
        item.hour = local.time().hour();
        // The quarter is rounded down and the exact time kept beside it when it is not on a
        // quarter: 09:50 becomes hour 9, quarter 3, with exactTime 09:50.
        item.quarter = local.time().minute() / 15;
        if (local.time().minute() % 15 != 0 || local.time().second() != 0)
            item.exactTime = local.time();
        // For example, 00:20 on 15 March goes to 14 March, hour 24, quarter 1; exactTime still
        // says 00:20.
        if (item.hour == 0) {
            // The hour after midnight is the last row of the day before.
            item.date = item.date.addDays(-1);
            item.hour = 24;
        }
    }
    // Tested after the shift above, so midnight on 1 January 1000 is left out: it would belong to
    // the last day of 999.
    if (!item.date.isValid() || item.date.year() < 1000 || item.date.year() > 9999) {
        problem(
            QStringLiteral("line %1: \"%2\": a date outside the years 1000 to 9999 was left out")
                .arg(line)
                .arg(text));
        return true;
    }
    // Tested before the item is counted, so exactly m_limits.occurrences items are kept. The
    // message appears once, for the first item that no longer fits.
    if (full()) {
        if (!m_reportedFull) {
            m_reportedFull = true;
            problem(QStringLiteral("line %1: \"%2\": the import writes at most %3 items; this "
                                   "event from %4 on and "
                                   "every event after it were left out")
                        .arg(line)
                        .arg(text)
                        .arg(m_limits.occurrences)
                        .arg(item.date.toString(Qt::ISODate)));
        }
        return false;
    }
    ++m_occurrences;
    items << item;
    return true;
}

// Returns true for an event that was understood, even if it adds no item because of the range, its
// exclusions or a limit. The two fault lists run in parallel, one name for each line number.
bool Planner::planEvent(icalcomponent *ev, const EventTexts &texts, int line,
                        const QList<int> &faultyLines, const QStringList &faultyNames)
{
    const QString text = eventText(texts);
    static const QStringList essential = {QStringLiteral("DTSTART"), QStringLiteral("RRULE"),
                                          QStringLiteral("RDATE"), QStringLiteral("EXDATE"),
                                          QStringLiteral("RECURRENCE-ID")};
    for (qsizetype i = 0; i < faultyLines.size(); ++i) {
        // These properties decide on which days the event falls. Without one of them it could land
        // on wrong days, so the whole event is dropped; another unreadable property costs only
        // itself.
        if (essential.contains(faultyNames.at(i))) {
            problem(QStringLiteral("line %1: \"%2\": its %3 cannot be read; the event was left out")
                        .arg(faultyLines.at(i))
                        .arg(text, faultyNames.at(i)));
            return false;
        }
        problem(QStringLiteral("line %1: %2 cannot be read and was left out")
                    .arg(faultyLines.at(i))
                    .arg(faultyNames.at(i)));
    }
    icalproperty *startProperty = icalcomponent_get_first_property(ev, ICAL_DTSTART_PROPERTY);
    if (!startProperty) {
        problem(QStringLiteral("line %1: \"%2\": an event without a start was left out")
                    .arg(line)
                    .arg(text));
        return false;
    }
    // Nothing more can be stored, so the occurrence is offered with an empty item merely to have
    // the limit reported. The event still counts as usable.
    if (full()) {
        addOccurrence(timeOf(startProperty, icalproperty_get_dtstart(startProperty), line), {},
                      false, line, text);
        return true;
    }
    const FileTime start = timeOf(startProperty, icalproperty_get_dtstart(startProperty), line);
    // The parsed fields may form a day that does not exist, such as 30 February, which QDate
    // rejects.
    if (icaltime_is_null_time(start.t) ||
        !QDate(start.t.year, start.t.month, start.t.day).isValid()) {
        problem(QStringLiteral("line %1: \"%2\": an event without a valid start was left out")
                    .arg(line)
                    .arg(text));
        return false;
    }

    const QStringList categories = categoriesOf(ev);
    IcsPlannedItem item;
    item.text = text;
    bool okLabel = false;
    // Our own status number goes before the categories. toInt reports failure for a missing
    // property, and a number outside the label table is ignored.
    const int ownLabel = ownProperty(texts, kStatusProperty).toInt(&okLabel);
    if (okLabel && ownLabel >= 0 && ownLabel < StatusLabelCount)
        item.label = ownLabel;
    // Without a usable number, the first label whose name is among the categories is taken.
    // Unnamed labels are skipped because an empty category would match them.
    for (int i = 0; i < StatusLabelCount && item.label < 0; ++i) {
        if (!m_labels[i].name.isEmpty() &&
            categories.contains(m_labels[i].name, Qt::CaseInsensitive))
            item.label = i;
    }
    const bool monthNote = categories.contains(MonthNoteCategory());
    item.message = ownProperty(texts, kMessageProperty);
    item.alarmField = ownProperty(texts, kAlarmProperty);
    // Only the first alarm is used, the same one whose description readTexts keeps.
    icalcomponent *alarm = icalcomponent_get_first_component(ev, ICAL_VALARM_COMPONENT);
    if (alarm) {
        item.alarm = true;
        icalproperty *attach = icalcomponent_get_first_property(alarm, ICAL_ATTACH_PROPERTY);
        icalattach *a = attach ? icalproperty_get_attach(attach) : nullptr;
        // Only a sound given as a URL is looked at, and only a local file is taken over; any other
        // address is reported.
        if (a && icalattach_get_is_url(a)) {
            const QUrl url = QUrl::fromEncoded(icalattach_get_url(a));
            if (url.isLocalFile())
                item.wave = url.toLocalFile();
            else
                problem(QStringLiteral("line %1: \"%2\": the alarm's sound %3 is not a local file")
                            .arg(line)
                            .arg(text, url.toString()));
        }
        // The alarm's description serves as message only if our own message property is absent;
        // one that is present but empty means no message. A description equal to the summary adds
        // nothing and is dropped.
        if (item.message.isNull() && !texts.alarmDescription.isEmpty() &&
            texts.alarmDescription != texts.summary)
            item.message = texts.alarmDescription;
    }
    if (start.t.is_date) {
        if (item.alarm)
            problem(QStringLiteral("line %1: \"%2\": an alarm on a whole day is not kept")
                        .arg(line)
                        .arg(text));
        item.alarm = false;
        item.message.clear();
        // The end of a whole-day event is the day after its last: from 15 to 16 March is one day.
        // Only a distance of two or more means several days.
        const icaltimetype end = icalcomponent_get_dtend(ev);
        if (!icaltime_is_null_time(end) && end.is_date &&
            QDate(start.t.year, start.t.month, start.t.day)
                    .daysTo(QDate(end.year, end.month, end.day)) > 1)
            problem(QStringLiteral("line %1: \"%2\": spans several days, kept on its first day")
                        .arg(line)
                        .arg(text));
    }

    const QString uid = QString::fromUtf8(icalcomponent_get_uid(ev));
    item.uid = uid.toUtf8();
    if (!uid.isEmpty()) {
        // A known UID keeps its number and a new one takes the count so far, so the third
        // different UID gets 2.
        item.series = m_series.value(uid, int(m_series.size()));
        m_series.insert(uid, item.series);
    }
    if (icalproperty *rid = icalcomponent_get_first_property(ev, ICAL_RECURRENCEID_PROPERTY)) {
        // An instance of its own: it replaces the one it names, wherever that falls.
        if (item.series >= 0)
            m_overrides.insert(
                {item.series, instantKey(timeOf(rid, icalproperty_get_recurrenceid(rid), line))});
        item.override = true;
        const QByteArray written = icalproperty_as_ical_string(rid);
        // What remains after the name is the parameters, the colon and the value, the form that
        // recurrenceIdOf builds; trimming removes the line end.
        item.recurrenceId = written.mid(int(qstrlen("RECURRENCE-ID"))).trimmed();
        // The instance goes in at its own start without a range test, as it may have been moved
        // far from the one it replaces.
        addOccurrence(start, item, monthNote, line, text);
        return true;
    }

    QSet<qint64> excluded;
    QSet<QDate> excludedDays;
    for (icalproperty *p = icalcomponent_get_first_property(ev, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(ev, ICAL_EXDATE_PROPERTY)) {
        const icaltimetype x = icalproperty_get_exdate(p);
        // A bare date on a timed event excludes every occurrence written on that day, whatever its
        // time. The other exclusions must match the exact instant.
        if (x.is_date && !start.t.is_date)
            excludedDays.insert(QDate(x.year, x.month, x.day));
        else
            excluded.insert(instantKey(timeOf(p, x, line)));
    }
    icalproperty *rule = icalcomponent_get_first_property(ev, ICAL_RRULE_PROPERTY);
    // Only an event that repeats gets a recurrenceId for its occurrences; a single event needs
    // none to be told apart.
    const bool repeats = rule || icalcomponent_get_first_property(ev, ICAL_RDATE_PROPERTY);
    // Guards against doubles: the start is taken by itself and usually comes again as the first
    // result of the rule, and an RDATE may name it once more.
    QSet<qint64> seen;
    // Filters one occurrence and passes it to addOccurrence. True also stands for one that was
    // skipped, so the walk goes on; false means that the item limit is reached.
    const auto take = [&](const FileTime &ft, bool inRangeOnly) {
        const qint64 key = instantKey(ft);
        if (excluded.contains(key) ||
            excludedDays.contains(QDate(ft.t.year, ft.t.month, ft.t.day)) || seen.contains(key))
            return true;
        if (inRangeOnly) {
            // The range is in local days, so a timed value is converted first: 23:30Z can already
            // be the next day here.
            const QDate day =
                ft.t.is_date ? QDate(ft.t.year, ft.t.month, ft.t.day) : wallOf(ft).date();
            if (day < m_from || day > m_to)
                return true;
        }
        // The shared item is changed for each occurrence, which is fine as addOccurrence works on
        // a copy.
        seen.insert(key);
        item.instance = key;
        if (repeats)
            item.recurrenceId = recurrenceIdOf(startProperty, ft);
        return addOccurrence(ft, item, monthNote, line, text);
    };

    bool openEnded = false;
    if (rule) {
        if (icalcomponent_get_next_property(ev, ICAL_RRULE_PROPERTY))
            problem(QStringLiteral("line %1: \"%2\": only its first repeat rule was followed")
                        .arg(line)
                        .arg(text));
        const icalrecurrencetype recurrence = icalproperty_get_rrule(rule);
        // libical gives a count of 0 and a null until for a rule that has neither COUNT nor UNTIL.
        openEnded = recurrence.count == 0 && icaltime_is_null_time(recurrence.until);
        // timeOf removed the zone from the value, so it is put back for the iterator, which walks
        // the rule from this time.
        icaltimetype first = start.t;
        first.zone = start.utc ? icaltimezone_get_utc_timezone() : start.zone;
        icalrecur_iterator *it = icalrecur_iterator_new(recurrence, first);
        if (!it) {
            problem(
                QStringLiteral(
                    "line %1: \"%2\": its repeat rule cannot be followed; the event was left out")
                    .arg(line)
                    .arg(text));
            return false;
        }
        // An endless rule starts near the range rather than walking from its start.
        const QDate startDay(start.t.year, start.t.month, start.t.day);
        // The margin of two days, here and at the far end, allows for zones in which the written
        // date differs from the local one; take then tests the exact day. For a range from 1 June
        // the walk begins on 30 May at the start's time of day. A rule with COUNT cannot jump,
        // since its occurrences have to be counted from the start.
        if (openEnded && m_from.addDays(-2) > startDay) {
            icaltimetype jump = first;
            const QDate day = m_from.addDays(-2);
            jump.year = day.year();
            jump.month = day.month();
            jump.day = day.day();
            icalrecur_iterator_set_start(it, jump);
        }
        // The start is an occurrence even if the rule does not produce it. For an endless rule it
        // is needed only when it lies in the range.
        if (!openEnded || (startDay >= m_from && startDay <= m_to))
            take(start, openEnded);
        while (true) {
            // The limit is shared by all events and keeps rules that run for very long from
            // holding up the import. Once it is reached, later events still get their start and
            // their RDATEs but no repeats.
            if (m_steps >= m_limits.ruleSteps) {
                if (!m_reportedSteps) {
                    m_reportedSteps = true;
                    problem(QStringLiteral("line %1: \"%2\": the import follows repeat rules for "
                                           "at most %3 steps; "
                                           "its occurrences after %4 and the repeats of every "
                                           "event after it were left out")
                                .arg(line)
                                .arg(text)
                                .arg(m_limits.ruleSteps)
                                .arg(items.isEmpty() ? startDay.toString(Qt::ISODate)
                                                     : items.last().date.toString(Qt::ISODate)));
                }
                break;
            }
            ++m_steps;
            icaltimetype next = icalrecur_iterator_next(it);
            if (icaltime_is_null_time(next))
                break;
            // The results come in order of time, so nothing after this can fall in the range. This
            // is what ends an endless rule.
            if (openEnded && QDate(next.year, next.month, next.day) > m_to.addDays(2))
                break;
            // Copying the start keeps its zone and its utc and local flags; only the fields
            // change, and an occurrence stays a whole day or a timed value like its start.
            FileTime ft = start;
            ft.t = next;
            ft.t.zone = nullptr;
            ft.t.is_date = start.t.is_date;
            if (!take(ft, openEnded))
                break;
        }
        icalrecur_iterator_free(it);
    } else {
        // An event without a rule is taken whatever the range.
        take(start, false);
    }
    // Added dates come last, so those the rule already gave are dropped by seen. They are held to
    // the range only if the rule is endless.
    for (icalproperty *p = icalcomponent_get_first_property(ev, ICAL_RDATE_PROPERTY); p && !full();
         p = icalcomponent_get_next_property(ev, ICAL_RDATE_PROPERTY)) {
        const icaldatetimeperiodtype r = icalproperty_get_rdate(p);
        // An RDATE holds either a time or a period; of a period only the start is used.
        const icaltimetype when = icaltime_is_null_time(r.time) ? r.period.start : r.time;
        if (!icaltime_is_null_time(when))
            take(timeOf(p, when, line), openEnded);
    }
    return true;
}

// Works on the complete list, since the replacing instance may be read before its series, after it
// or in another calendar of the file. The replacing items carry the override mark and are spared;
// items without a series number cannot be replaced.
void Planner::applyOverrides()
{
    if (m_overrides.isEmpty())
        return;
    items.removeIf([this](const IcsPlannedItem &item) {
        return !item.override && item.series >= 0 &&
               m_overrides.contains({item.series, item.instance});
    });
}

// The name of a content line's property (upper case), and whether its value is empty.
QString propertyName(const QByteArray &line, bool *emptyValue)
{
    // For DTSTART;TZID="a:b":20240315T090000 the name ends at the first semicolon, and the value
    // begins after the colon that stands outside the quotes.
    bool quoted = false;
    qsizetype nameEnd = -1;
    for (qsizetype i = 0; i < line.size(); ++i) {
        const char c = line.at(i);
        if (c == '"')
            quoted = !quoted;
        else if (!quoted && (c == ';' || c == ':') && nameEnd < 0)
            nameEnd = i;
        if (!quoted && c == ':') {
            *emptyValue = line.mid(i + 1).trimmed().isEmpty();
            return QString::fromUtf8(line.left(nameEnd)).toUpper();
        }
    }
    *emptyValue = true;
    // No colon outside quotes was found: the name is what stands before a semicolon, or the whole
    // line, and the value counts as empty.
    return QString::fromUtf8(line.left(nameEnd < 0 ? line.size() : nameEnd)).toUpper();
}

// A line whose text readTexts takes, or too long to be anything the
// calendar keeps (an inline attachment).
bool isOwnText(const QByteArray &line)
{
    // 64 << 10 is 65536 bytes. Such a line is not given to the parser, whatever its property.
    if (line.size() > (64 << 10))
        return true;
    static const char *const names[] = {"SUMMARY", "DESCRIPTION", "X-TELLARO-"};
    for (const char *name : names) {
        const qsizetype n = qsizetype(qstrlen(name));
        // After SUMMARY and DESCRIPTION a colon or semicolon must follow, so that a longer name
        // like SUMMARYX still goes to the parser. The third entry ends in a hyphen and matches as
        // a mere prefix.
        if (line.size() > n && qstrnicmp(line.constData(), name, n) == 0 &&
            (name[n - 1] == '-' || line.at(n) == ':' || line.at(n) == ';'))
            return true;
    }
    return false;
}

// The lines of a component that the parser could not read, with their
// property names. An empty value is valid text and no fault.
void findFaultyLines(const QList<IcsContentLine> &content, QList<int> *lines, QStringList *names)
{
    // Parses each line again by itself, because the error count of the whole event does not tell
    // which line failed.
    for (const IcsContentLine &line : content) {
        bool empty = false;
        const QString name = propertyName(line.text, &empty);
        if (name == QLatin1String("BEGIN") || name == QLatin1String("END"))
            continue;
        if (empty) {
            // A start without a value leaves the event without a place, so here an empty value is
            // a fault after all.
            if (name == QLatin1String("DTSTART"))
                *lines << line.line, *names << name;
            continue;
        }
        // The parsed property serves only as a test and is freed at once.
        icalproperty *p = icalproperty_new_from_string(line.text.constData());
        if (p)
            icalproperty_free(p);
        else
            *lines << line.line,
                *names << (name.isEmpty() ? QStringLiteral("the line \"%1\"")
                                                .arg(QString::fromUtf8(line.text.left(40)))
                                          : name);
    }
}

// Finds a summary for the message about a component that is left out. The text is taken raw, with
// its escapes, and is not stored as an item.
QString summaryOf(const QByteArray &bytes, const IcsComponentSpan &span)
{
    const QList<IcsContentLine> content =
        UnfoldIcsLines(bytes, span.begin, span.end, span.firstLine);
    for (const IcsContentLine &line : content) {
        if (line.text.size() > 8 && qstrnicmp(line.text.constData(), "SUMMARY", 7) == 0) {
            const qsizetype colon = line.text.indexOf(':');
            if (colon > 0)
                return QString::fromUtf8(line.text.mid(colon + 1));
        }
    }
    return QString();
}

} // namespace

namespace {

// Plans every event of the scanned bytes; the number of events that could
// be used, or -1 when cancelled.
int planScanned(const QByteArray &bytes, const IcsScan &scan, Planner &planner,
                const OperationControl &control)
{
    int events = 0;
    qsizetype done = 0, total = 0;
    // Zones count too, just as done counts them below, so the progress ends at the total.
    for (const IcsCalendarSpan &calendar : scan.calendars)
        total += calendar.components.size();
    for (const IcsCalendarSpan &calendar : scan.calendars) {
        planner.beginCalendar();
        // The zones first: events may name one written after them.
        for (const IcsComponentSpan &span : calendar.components) {
            if (span.name != "VTIMEZONE")
                continue;
            // The piece is cut out because the parser reads up to a closing zero byte; the
            // temporary lives until the call returns.
            Component zone(
                icalparser_parse_string(bytes.mid(span.begin, span.end - span.begin).constData()));
            if (zone && icalcomponent_isa(zone.get()) == ICAL_VTIMEZONE_COMPONENT)
                planner.addZone(zone.get(), span.firstLine);
            else
                planner.problem(
                    QStringLiteral("line %1: a time zone that cannot be read was left out")
                        .arg(span.firstLine));
        }
        for (const IcsComponentSpan &span : calendar.components) {
            // Progress and cancelling are looked at once every 256 components. A cancel gives -1,
            // which callers must tell apart from 0, no usable event.
            if (++done % 256 == 0) {
                if (control.isCancelled())
                    return -1;
                control.report(QStringLiteral("Reading events"), done, total);
            }
            if (span.name == "VTIMEZONE")
                continue;
            if (span.name != "VEVENT") {
                const QString summary = summaryOf(bytes, span);
                planner.problem(
                    QStringLiteral("line %1: a %2%3 was left out (only events are kept)")
                        .arg(span.firstLine)
                        .arg(QString::fromUtf8(span.name),
                             summary.isEmpty() ? QString()
                                               : QStringLiteral(" \"%1\"").arg(summary)));
                continue;
            }
            // The texts are read from the lines themselves (readTexts); the
            // parser, whose time grows with the square of a line's length,
            // gets the rest.
            const QList<IcsContentLine> lines =
                UnfoldIcsLines(bytes, span.begin, span.end, span.firstLine);
            QList<IcsContentLine> parsed;
            QByteArray forParser;
            for (const IcsContentLine &line : lines) {
                // The lines left out here are not lost: readTexts gets the full list below.
                if (isOwnText(line.text))
                    continue;
                parsed << line;
                forParser += line.text;
                forParser += "\r\n";
            }
            Component ev(icalparser_parse_string(forParser.constData()));
            if (!ev || icalcomponent_isa(ev.get()) != ICAL_VEVENT_COMPONENT) {
                planner.problem(QStringLiteral("line %1: an event that cannot be read was left out")
                                    .arg(span.firstLine));
                continue;
            }
            QList<int> faultyLines;
            QStringList faultyNames;
            // The second, line by line parse is made only for events in which libical noted an
            // error.
            if (icalcomponent_count_errors(ev.get()) > 0)
                findFaultyLines(parsed, &faultyLines, &faultyNames);
            if (planner.planEvent(ev.get(), readTexts(lines), span.firstLine, faultyLines,
                                  faultyNames))
                ++events;
        }
    }
    return events;
}

} // namespace

// Plans without writing: it uses the default limits and a control of its own, and drops the
// messages with its local result. An empty list may mean no usable event or none in the range.
QList<IcsPlannedItem> PlanIcsItems(const QByteArray &ics, const QDate &from, const QDate &to,
                                   const Settings &settings)
{
    IcsImportResult result;
    QByteArray bytes = ics;
    // The mark is removed before the scan, because the spans are offsets into these same bytes.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    Planner planner(from, to, settings, IcsImportLimits(), &result);
    if (planScanned(bytes, ScanIcs(bytes), planner, OperationControl()) <= 0)
        return {};
    planner.applyOverrides();
    return planner.items;
}

// Reads, scans and plans the whole file before anything is written, so that a refusal or a cancel
// up to that point leaves the calendar as it was. The reason for a refusal is in result.message.
IcsImportResult ImportIcs(const QString &dataDir, const QString &file, IcsImportMode mode,
                          const QDate &from, const QDate &to, const Settings &settings,
                          const OperationControl &control, const IcsImportLimits &limits)
{
    IcsImportResult result;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        result.error = FileError::fromFile(in, QStringLiteral("Cannot read"));
        result.message = result.error.text();
        return result;
    }
    control.report(QStringLiteral("Reading ") + file);
    // One byte past the bound tells an oversized file without reading it all.
    QByteArray bytes = in.read(limits.fileBytes + 1);
    // Exactly limits.fileBytes bytes are still accepted; only the extra byte shows that there is
    // more.
    if (bytes.size() > limits.fileBytes) {
        result.message =
            QStringLiteral(
                "%1 is larger than %2 MiB, the most an iCalendar import reads; nothing was "
                "imported.")
                .arg(file)
                .arg(limits.fileBytes >> 20);
        return result;
    }
    if (bytes.startsWith("\xEF\xBB\xBF"))
        bytes.remove(0, 3);
    const IcsScan scan = ScanIcs(bytes);
    if (scan.calendars.isEmpty()) {
        result.message =
            QStringLiteral(
                "%1 is not an iCalendar file: no line begins a calendar (BEGIN:VCALENDAR).")
                .arg(file);
        return result;
    }
    // Set before planning, because the planner appends its own notes to this list and an
    // assignment afterwards would wipe them out.
    result.notRepresented = scan.problems;
    Planner planner(from, to, settings, limits, &result);
    const int events = planScanned(bytes, scan, planner, control);
    if (events < 0) {
        result.message = QStringLiteral("Import cancelled; nothing was changed.");
        return result;
    }
    // This counts usable events, not items: a file whose events all fall outside the range goes on
    // below.
    if (events == 0) {
        // With no reason noted yet, the calendars themselves are named, so the refusal never comes
        // without one.
        if (result.notRepresented.isEmpty()) {
            for (const IcsCalendarSpan &calendar : scan.calendars)
                result.notRepresented
                    << QStringLiteral("line %1: the calendar that begins here holds no event")
                           .arg(calendar.firstLine);
        }
        result.message =
            QStringLiteral("%1 holds no event that can be imported; nothing was imported.")
                .arg(file);
        // The reasons go with the refusal, wherever it is shown.
        constexpr int shown = 20;
        // The message shows the first 20 reasons and the number of the rest: with 25 it ends in
        // "... and 5 more". The full list stays in notRepresented.
        for (qsizetype i = 0; i < result.notRepresented.size() && i < shown; ++i)
            result.message += QStringLiteral("\n  ") + result.notRepresented.at(i);
        if (result.notRepresented.size() > shown)
            result.message +=
                QStringLiteral("\n  ... and %1 more").arg(result.notRepresented.size() - shown);
        return result;
    }
    planner.applyOverrides();
    // This is only noted; the empty list still goes to ApplyIcsItems.
    if (planner.items.isEmpty())
        result.notRepresented << QStringLiteral("no event falls on a day from %1 to %2")
                                     .arg(from.toString(Qt::ISODate), to.toString(Qt::ISODate));
    // The last test before writing; from here on this function no longer asks whether the import
    // was cancelled.
    if (control.isCancelled()) {
        result.message = QStringLiteral("Import cancelled; nothing was changed.");
        return result;
    }
    control.report(QStringLiteral("Importing %1 items").arg(planner.items.size()));
    // Has to be a named object: it lives until the function returns and so spans the whole of
    // ApplyIcsItems, while a temporary would end on this line.
    const JournalStep step(dataDir, QStringLiteral("Import %1").arg(QFileInfo(file).fileName()));
    if (!ApplyIcsItems(dataDir, planner.items, mode, limits, &result))
        return result;
    // Set only once ApplyIcsItems has returned true, so a caller can rely on it alone.
    result.succeeded = true;
    return result;
}

} // namespace tellaro
