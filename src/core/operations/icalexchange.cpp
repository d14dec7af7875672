/*
 * Exports the notes and schedule slots of a date range as iCalendar events, and imports events
 * from such a file into a data directory. Export walks the range month by month, builds one
 * libical tree in memory and writes it out at the end. Import parses the whole file, turns each
 * event into planned items and then applies them, grouped by the data file they belong to. The
 * data directory is therefore untouched until the file has been read and the cancel check passed.
 * Month notes, status labels and alarm sounds are written in a form that the import side
 * recognises.
 */
#include "core/operations/icalexchange.h"
#include "core/store/outputtarget.h"

#include "core/calendar/statuslabel.h"
#include "core/store/notesyear.h"
#include "core/store/schedulemonth.h"

#include <QDateTime>
#include <QLocale>
#include <QFile>
#include <QMap>
#include <QSet>
#include <QSaveFile>
#include <QTimeZone>
#include <QUrl>

#include <libical/ical.h>

#include <memory>

namespace tellaro {

namespace {

// Freeing a component frees its children too, so the root alone is held this way. A component or
// property that has been added to a parent belongs to it and must not be freed separately.
struct ComponentDeleter
{
    void operator()(icalcomponent *c) const { icalcomponent_free(c); }
};
using Component = std::unique_ptr<icalcomponent, ComponentDeleter>;

// The result is a temporary: its constData() may be used just within the same expression. That
// suffices for libical, which copies the string.
QByteArray utf8(const QString &s)
{
    return s.toUtf8();
}

// The null date is already marked as a date without a time, so the value is written as a whole
// day.
icaltimetype dateValue(const QDate &d)
{
    icaltimetype t = icaltime_null_date();
    t.year = d.year();
    t.month = d.month();
    t.day = d.day();
    return t;
}

// The zone schedule times are written in: the system's; empty for UTC.
QTimeZone localZone()
{
    // An offset of zero now is not enough to count as UTC: a zone such as London has it in winter
    // but changes in summer, so it keeps its rules. Callers test isValid() to choose between the
    // two forms.
    const QTimeZone zone = QTimeZone::systemTimeZone();
    return zone.isValid() && zone.offsetFromUtc(QDateTime::currentDateTimeUtc()) == 0 &&
                   !zone.hasDaylightTime()
        ? QTimeZone()
        : zone;
}

// The value carries wall-clock time without a zone; timeProperty adds the zone's name as a
// parameter. Seconds stay zero.
icaltimetype localValue(const QDateTime &local)
{
    icaltimetype t = icaltime_null_time();
    t.year = local.date().year();
    t.month = local.date().month();
    t.day = local.date().day();
    t.hour = local.time().hour();
    t.minute = local.time().minute();
    return t;
}

// The zone's rules over the exported range as plain observances, one per
// change of offset, which every reader understands without a rule library.
icalcomponent *timeZoneComponent(const QTimeZone &zone, const QDate &from, const QDate &to)
{
    icalcomponent *vtz = icalcomponent_new(ICAL_VTIMEZONE_COMPONENT);
    icalcomponent_add_property(vtz, icalproperty_new_tzid(zone.id().constData()));
    // The margin after the range is needed by the row of hour 24: its last quarter on the day `to`
    // ends at 01:00 on the next day, which must still be covered.
    const QDateTime begin(from.addDays(-1), QTime(0, 0), zone);
    const QDateTime end(to.addDays(2), QTime(0, 0), zone);
    const auto observance = [vtz](bool daylight, const QDateTime &localStart, int offsetFrom, int offsetTo) {
        icalcomponent *o = icalcomponent_new(daylight ? ICAL_XDAYLIGHT_COMPONENT : ICAL_XSTANDARD_COMPONENT);
        icalcomponent_add_property(o, icalproperty_new_dtstart(localValue(localStart)));
        icalcomponent_add_property(o, icalproperty_new_tzoffsetfrom(offsetFrom));
        icalcomponent_add_property(o, icalproperty_new_tzoffsetto(offsetTo));
        icalcomponent_add_component(vtz, o);
    };
    // The first observance has the same offset before and after. It states what holds at the start
    // of the range, before any change.
    int offset = zone.offsetFromUtc(begin);
    observance(zone.isDaylightTime(begin), begin, offset, offset);
    const QTimeZone::OffsetDataList changes = zone.transitions(begin, end);
    for (const QTimeZone::OffsetData &change : changes) {
        // An observance starts at the wall time shown under the old offset. A change at 01:00 UTC
        // from one hour ahead to two is therefore written as starting at 02:00, from 3600 to 7200.
        const QDateTime before = change.atUtc.toOffsetFromUtc(offset);
        observance(change.daylightTimeOffset != 0, QDateTime(before.date(), before.time()), offset,
                   change.offsetFromUtc);
        // The next change starts from the offset this one led to.
        offset = change.offsetFromUtc;
    }
    return vtz;
}

// The event belongs to the caller until it is added to a calendar.
icalcomponent *newEvent(const QString &uid, const QDateTime &stamp)
{
    icalcomponent *ev = icalcomponent_new(ICAL_VEVENT_COMPONENT);
    icalcomponent_add_property(ev, icalproperty_new_uid(utf8(uid).constData()));
    icalcomponent_add_property(
        ev, icalproperty_new_dtstamp(icaltime_from_timet_with_zone(stamp.toSecsSinceEpoch(), 0,
                                                                   icaltimezone_get_utc_timezone())));
    return ev;
}

// The first line becomes the summary. The whole text, first line included, goes into the
// description when there is more: "Dentist" alone has no description, while "Dentist" with a
// second line "bring card" has both. eventText relies on this to put the text together again.
void addText(icalcomponent *ev, const QString &text)
{
    const QString summary = text.section(QLatin1Char('\r'), 0, 0).section(QLatin1Char('\n'), 0, 0);
    icalcomponent_add_property(ev, icalproperty_new_summary(utf8(summary).constData()));
    if (summary != text) {
        QString description = text;
        description.replace(QLatin1String("\r\n"), QLatin1String("\n"));
        icalcomponent_add_property(ev, icalproperty_new_description(utf8(description).constData()));
    }
}

// The end date of an iCalendar event is exclusive, so a single day ends on the next one.
void addAllDay(icalcomponent *ev, const QDate &d)
{
    icalcomponent_add_property(ev, icalproperty_new_dtstart(dateValue(d)));
    icalcomponent_add_property(ev, icalproperty_new_dtend(dateValue(d.addDays(1))));
}

// `make` is the libical constructor for the start or the end property. Without a valid zone the
// instant is written in UTC; otherwise the wall time is written with a zone name, which must match
// the one given in timeZoneComponent.
icalproperty *timeProperty(icalproperty *(*make)(icaltimetype), const QDateTime &local, const QTimeZone &zone)
{
    if (!zone.isValid())
        return make(icaltime_from_timet_with_zone(local.toSecsSinceEpoch(), 0, icaltimezone_get_utc_timezone()));
    icalproperty *p = make(localValue(local));
    icalproperty_add_parameter(p, icalparameter_new_tzid(zone.id().constData()));
    return p;
}

void addAlarm(icalcomponent *ev, const ScheduleSlot &slot)
{
    icalcomponent *alarm = icalcomponent_new(ICAL_VALARM_COMPONENT);
    icaltriggertype trigger{};
    // A trigger with a null time is taken as a duration, and a duration of zero means the start of
    // the event.
    trigger.time = icaltime_null_time();
    trigger.duration = icaldurationtype_null_duration();
    icalcomponent_add_property(alarm, icalproperty_new_trigger(trigger));
    const QString wave = slot.alarmWave();
    if (!wave.isEmpty()) {
        icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_AUDIO));
        icalattach *attach = icalattach_new_from_url(QUrl::fromLocalFile(wave).toEncoded().constData());
        icalcomponent_add_property(alarm, icalproperty_new_attach(attach));
        // The property holds its own reference to the attachment, so this gives up just the one
        // made here.
        icalattach_unref(attach);
    } else {
        icalcomponent_add_property(alarm, icalproperty_new_action(ICAL_ACTION_DISPLAY));
        const QString text = slot.message.isEmpty() ? slot.text : slot.message;
        // A display alarm must have a description, hence the last fallback to a fixed word.
        icalcomponent_add_property(alarm, icalproperty_new_description(utf8(text.isEmpty() ? QStringLiteral("Alarm") : text).constData()));
    }
    icalcomponent_add_component(ev, alarm);
}

} // namespace

// Export writes this category and import looks for the same text to tell a month note from a note
// on the first day. If it changes, month notes in files exported earlier come back as day notes.
QString MonthNoteCategory()
{
    return QStringLiteral("Tellaro month note");
}

IcsExportResult ExportIcs(const QString &dataDir, const QDate &from, const QDate &to, const QString &file,
                          const Settings &settings, const OperationControl &control)
{
    IcsExportResult result;
    // Refused targets end the export before anything is read or written.
    if (RefuseOutputTarget(file, OutputTarget::File, {dataDir}, &result.error))
        return result;
    Component cal(icalcomponent_new(ICAL_VCALENDAR_COMPONENT));
    icalcomponent_add_property(cal.get(), icalproperty_new_version("2.0"));
    icalcomponent_add_property(cal.get(), icalproperty_new_prodid("-//Norvale Software//Tellaro//EN"));
    const QTimeZone zone = localZone();
    if (zone.isValid())
        icalcomponent_add_component(cal.get(), timeZoneComponent(zone, from, to));
    // One time stamp serves all events of the export.
    const QDateTime stamp = QDateTime::currentDateTimeUtc();
    const StatusLabelTable labels = StatusLabels(settings);

    NotesYear year;
    ScheduleMonth month;
    // Starting from the first of the month keeps each step on a first: 15 March to 2 May visits
    // March, April and May.
    for (QDate first(from.year(), from.month(), 1); first <= to; first = first.addMonths(1)) {
        // Cancelling here leaves the target file as it was, because it is not opened before the
        // loop has ended.
        if (control.isCancelled()) {
            result.error = FileError::make(FileError::Failed, QString(), file, QStringLiteral("Export cancelled"));
            return result;
        }
        control.report(QStringLiteral("Exporting ") + QLocale().toString(first, QStringLiteral("MMMM yyyy")));
        FileError error;
        // Notes are kept by year and schedules by month. From November to February the notes are
        // loaded twice and the schedules four times.
        if (year.year() != first.year() && !LoadNotesYear(dataDir, first.year(), &year, &error)) {
            result.error = error;
            return result;
        }
        if (!LoadScheduleMonth(dataDir, first.month(), first.year(), &month, &error)) {
            result.error = error;
            return result;
        }
        const QString ym = first.toString(QStringLiteral("yyyyMM"));
        // Entry 32 of a month holds the note for the month as a whole.
        const QString monthNote = year.entry(first.month(), 32);
        if (!monthNote.isEmpty() && first >= QDate(from.year(), from.month(), 1)) {
            const QStringList notes = SplitNotes(monthNote);
            for (int k = 0; k < notes.size(); ++k) {
                if (NoteText(notes.at(k)).isEmpty())
                    continue;
                // The number in the identifier is the note's position, and skipped empty notes
                // still count. An unchanged calendar thus gives the same identifiers on each
                // export, by which other programs can recognise the events.
                icalcomponent *ev = newEvent(QStringLiteral("monthnote-%1-%2@tellaro").arg(ym).arg(k + 1), stamp);
                addAllDay(ev, first);
                addText(ev, NoteText(notes.at(k)));
                icalcomponent_add_property(ev, icalproperty_new_categories(utf8(MonthNoteCategory()).constData()));
                icalcomponent_add_component(cal.get(), ev);
                ++result.events;
            }
        }
        for (int day = 1; day <= first.daysInMonth(); ++day) {
            const QDate date(first.year(), first.month(), day);
            // The first and last month may be covered just in part.
            if (date < from || date > to)
                continue;
            const QString ymd = date.toString(QStringLiteral("yyyyMMdd"));
            const QStringList notes = SplitNotes(year.entry(date.month(), day));
            for (int k = 0; k < notes.size(); ++k) {
                const QString text = NoteText(notes.at(k));
                if (text.isEmpty())
                    continue;
                icalcomponent *ev = newEvent(QStringLiteral("note-%1-%2@tellaro").arg(ymd).arg(k + 1), stamp);
                addAllDay(ev, date);
                addText(ev, text);
                // The label travels as a category bearing its name, which planEvent looks up
                // again. A label without a name cannot be exported.
                const int label = NoteStatus(notes.at(k));
                if (label >= 0 && label < StatusLabelCount && !labels[label].name.isEmpty())
                    icalcomponent_add_property(ev, icalproperty_new_categories(utf8(labels[label].name).constData()));
                icalcomponent_add_component(cal.get(), ev);
                ++result.events;
            }
            for (int hour = 1; hour <= 24; ++hour) {
                for (int quarter = 0; quarter < 4; ++quarter) {
                    const ScheduleSlot slot = month.slot(day, hour, quarter);
                    // A slot with a message but neither text nor an active alarm gives no event.
                    if (slot.text.isEmpty() && !slot.alarmOn())
                        continue;
                    // The row "24" is the hour after midnight, at the start of the next day.
                    const QDateTime start(hour == 24 ? date.addDays(1) : date, QTime(hour % 24, quarter * 15));
                    // The identifier names the row, not the real start: hour 24 on 5 March 2024
                    // gives "slot-20240305-2400", although the event starts at 00:00 on 6 March.
                    icalcomponent *ev = newEvent(
                        QStringLiteral("slot-%1-%2%3@tellaro").arg(ymd).arg(hour, 2, 10, QLatin1Char('0')).arg(quarter * 15, 2, 10, QLatin1Char('0')),
                        stamp);
                    icalcomponent_add_property(ev, timeProperty(&icalproperty_new_dtstart, start, zone));
                    icalcomponent_add_property(ev, timeProperty(&icalproperty_new_dtend, start.addSecs(15 * 60), zone));
                    // A slot without text got here through its alarm, so the alarm's message
                    // stands in as the summary.
                    addText(ev, slot.text.isEmpty() ? slot.message : slot.text);
                    if (slot.alarmOn())
                        addAlarm(ev, slot);
                    icalcomponent_add_component(cal.get(), ev);
                    ++result.events;
                }
            }
        }
    }
    // This variant hands over a buffer that the caller must free; the byte array takes its copy
    // first.
    char *text = icalcomponent_as_ical_string_r(cal.get());
    const QByteArray bytes(text);
    free(text);
    // QSaveFile puts the new file in place at commit, so a failed write leaves an existing file
    // unchanged.
    QSaveFile out(file);
    if (!out.open(QIODevice::WriteOnly) || out.write(bytes) != bytes.size() || !out.commit()) {
        result.error = FileError::fromFile(out, QStringLiteral("Cannot write"));
        return result;
    }
    result.succeeded = true;
    return result;
}

namespace {

// One item of an iCalendar file as the calendar will hold it.
struct PlannedItem
{
    // For a slot in hour 24 this is the day of the row, one day before the event really starts.
    QDate date;
    bool monthNote = false;
    bool allDay = true;
    // Runs from 1 to 24 for a timed item and is not used for a whole day.
    int hour = 0;
    int quarter = 0;
    QString text;
    // Stays -1 when no category names a status label.
    int label = -1;
    bool alarm = false;
    // Empty when the alarm names no local sound file.
    QString wave;
};

// Reducing to single line feeds first keeps a break that is already CR LF from getting a second
// CR. A null pointer gives an empty text.
QString fromIcal(const char *s)
{
    QString text = s ? QString::fromUtf8(s) : QString();
    text.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    text.replace(QLatin1Char('\n'), QLatin1String("\r\n"));
    return text;
}

QString eventText(icalcomponent *ev)
{
    const QString summary = fromIcal(icalcomponent_get_summary(ev));
    const QString description = fromIcal(icalcomponent_get_description(ev));
    if (description.isEmpty())
        return summary;
    // A description that begins with the summary already holds the full text, as addText writes
    // it; joining the two would repeat the first line.
    if (summary.isEmpty() || description.startsWith(summary))
        return description;
    return summary + QStringLiteral("\r\n") + description;
}

// Categories may come as several properties or as one with commas, so both forms are gathered into
// one list.
QStringList categoriesOf(icalcomponent *ev)
{
    QStringList categories;
    for (icalproperty *p = icalcomponent_get_first_property(ev, ICAL_CATEGORIES_PROPERTY); p;
         p = icalcomponent_get_next_property(ev, ICAL_CATEGORIES_PROPERTY)) {
        const QStringList parts = QString::fromUtf8(icalproperty_get_categories(p)).split(QLatin1Char(','));
        for (const QString &part : parts)
            categories << part.trimmed();
    }
    return categories;
}

// The local wall time of a timed value (floating times are taken as local).
QDateTime localTimeOf(const icaltimetype &t)
{
    const icaltimezone *zone = icaltime_get_timezone(t);
    if (!zone && !icaltime_is_utc(t))
        return QDateTime(QDate(t.year, t.month, t.day), QTime(t.hour, t.minute, t.second));
    // The instant is found with the value's own zone and then shown in the system's: 08:00 UTC
    // becomes 09:00 on a machine one hour ahead.
    const time_t seconds = icaltime_as_timet_with_zone(t, zone ? zone : icaltimezone_get_utc_timezone());
    return QDateTime::fromSecsSinceEpoch(qint64(seconds));
}

// The starts of an event from `from` to `to`: its own start, or each
// occurrence of its recurrence rule. A rule too dense to walk is cut, and
// `cut` says so, so the user hears of the occurrences left out.
QList<icaltimetype> occurrences(icalcomponent *ev, const icaltimetype &start, const QDate &from, const QDate &to,
                                bool *cut)
{
    *cut = false;
    icalproperty *rule = icalcomponent_get_first_property(ev, ICAL_RRULE_PROPERTY);
    if (!rule)
        return {start};
    QList<icaltimetype> starts;
    icalrecur_iterator *it = icalrecur_iterator_new(icalproperty_get_rrule(rule), start);
    // A rule that libical cannot walk leaves the event with its own start.
    if (!it)
        return {start};
    QList<QDate> excluded;
    for (icalproperty *p = icalcomponent_get_first_property(ev, ICAL_EXDATE_PROPERTY); p;
         p = icalcomponent_get_next_property(ev, ICAL_EXDATE_PROPERTY)) {
        const icaltimetype x = icalproperty_get_exdate(p);
        // Exclusions are compared by day, so the time of day in them plays no part.
        excluded << QDate(x.year, x.month, x.day);
    }
    // The guard counts every step, also those before `from`, so a dense rule that began long ago
    // can use it up before the range is reached.
    for (int guard = 0;; ++guard) {
        if (guard == 100000) {
            *cut = true;
            break;
        }
        const icaltimetype next = icalrecur_iterator_next(it);
        if (icaltime_is_null_time(next))
            break;
        const QDate day(next.year, next.month, next.day);
        // Occurrences come in ascending order, so the first one past the range ends even a rule
        // without an end.
        if (day > to)
            break;
        if (day >= from && !excluded.contains(day))
            starts << next;
    }
    icalrecur_iterator_free(it);
    return starts;
}

// Adds one item for each occurrence kept. Whatever an item cannot hold is described in
// notRepresented, for the user to read.
bool planEvent(icalcomponent *ev, const QDate &from, const QDate &to, const StatusLabelTable &labels,
               QList<PlannedItem> *items, QStringList *notRepresented)
{
    const icaltimetype start = icalcomponent_get_dtstart(ev);
    const QString text = eventText(ev);
    if (icaltime_is_null_time(start)) {
        *notRepresented << QStringLiteral("\"%1\": no start time").arg(text);
        return true;
    }
    const QStringList categories = categoriesOf(ev);
    int label = -1;
    // With several matching categories, the label that comes first in the table wins, whatever
    // their order in the event.
    for (int i = 0; i < StatusLabelCount && label < 0; ++i) {
        if (!labels[i].name.isEmpty() && categories.contains(labels[i].name, Qt::CaseInsensitive))
            label = i;
    }
    icalcomponent *alarm = icalcomponent_get_first_component(ev, ICAL_VALARM_COMPONENT);
    QString wave;
    if (alarm) {
        icalproperty *attach = icalcomponent_get_first_property(alarm, ICAL_ATTACH_PROPERTY);
        icalattach *a = attach ? icalproperty_get_attach(attach) : nullptr;
        if (a && icalattach_get_is_url(a)) {
            const QUrl url = QUrl::fromEncoded(icalattach_get_url(a));
            // An alarm whose sound lies elsewhere is still kept, but without a wave file.
            if (url.isLocalFile())
                wave = url.toLocalFile();
            else
                *notRepresented << QStringLiteral("\"%1\": the alarm's sound %2 is not a local file").arg(text, url.toString());
        }
    }
    const icaltimetype end = icalcomponent_get_dtend(ev);
    bool cut = false;
    const QList<icaltimetype> starts = occurrences(ev, start, from, to, &cut);
    // The date named is that of the last occurrence kept, or the start of the range when none was.
    if (cut)
        *notRepresented << QStringLiteral("\"%1\": repeats too often; occurrences after %2 are left out")
                               .arg(text, starts.isEmpty() ? from.toString(Qt::ISODate)
                                                           : QDate(starts.last().year, starts.last().month,
                                                                   starts.last().day).toString(Qt::ISODate));
    for (const icaltimetype &t : starts) {
        PlannedItem item;
        item.text = text;
        item.label = label;
        item.alarm = alarm != nullptr;
        item.wave = wave;
        if (t.is_date) {
            item.date = QDate(t.year, t.month, t.day);
            item.monthNote = categories.contains(MonthNoteCategory());
            // As the end is exclusive, 5 to 6 March is a difference of 1 and a single day; 5 to 7
            // March gives 2 and is reported.
            if (!icaltime_is_null_time(end) && end.is_date &&
                QDate(start.year, start.month, start.day).daysTo(QDate(end.year, end.month, end.day)) > 1)
                *notRepresented << QStringLiteral("\"%1\": spans several days, kept on its first day").arg(text);
            if (item.alarm)
                *notRepresented << QStringLiteral("\"%1\": an alarm on a whole day is not kept").arg(text);
        } else {
            QDateTime local = localTimeOf(t);
            item.allDay = false;
            item.date = local.date();
            item.hour = local.time().hour();
            // Times are rounded down to the quarter, and the exact time is kept in the text: 09:50
            // goes to quarter 3 of hour 9 as "(09:50) " and the text.
            item.quarter = local.time().minute() / 15;
            if (local.time().minute() % 15 != 0 || local.time().second() != 0)
                item.text = QStringLiteral("(%1) ").arg(local.time().toString(QStringLiteral("HH:mm"))) + item.text;
            // This reverses the step in ExportIcs: 00:20 on 6 March becomes hour 24, quarter 1 of
            // 5 March. The prefix has been made by then and still shows 00:20.
            if (item.hour == 0) {
                // The hour after midnight is the last row of the day before.
                item.date = item.date.addDays(-1);
                item.hour = 24;
            }
        }
        // The check must follow the shift to the day before: midnight on 1 January 1000 has become
        // a day in the year 999 and is refused.
        if (!item.date.isValid() || item.date.year() < 1000 || item.date.year() > 9999) {
            *notRepresented << QStringLiteral("\"%1\": a date outside the years 1000 to 9999").arg(text);
            continue;
        }
        *items << item;
    }
    return true;
}

// The glue is used just between two texts that are both filled.
QString joined(const QString &old, const QString &add, const QString &glue)
{
    return old.isEmpty() ? add : add.isEmpty() ? old : old + glue + add;
}

// Notes are written first, then schedules, each file loaded and saved once. On a failure the files
// saved before it keep their changes.
bool applyItems(const QString &dataDir, const QList<PlannedItem> &items, IcsImportMode mode, IcsImportResult *r)
{
    // The groups hold pointers into `items`, which must therefore not change while they are in
    // use.
    QMap<int, QList<const PlannedItem *>> byYear;
    QMap<QPair<int, int>, QList<const PlannedItem *>> byMonth;
    for (const PlannedItem &item : items) {
        if (item.allDay)
            byYear[item.date.year()] << &item;
        else
            byMonth[{item.date.year(), item.date.month()}] << &item;
    }
    for (auto it = byYear.cbegin(); it != byYear.cend(); ++it) {
        NotesYear year;
        if (!LoadNotesYear(dataDir, it.key(), &year, &r->error))
            return false;
        // Remembers the entries already cleared in this run. Without it, in Replace mode a second
        // note for the same day would wipe out the first. The key for 5 March is 305, and for that
        // month's note 332.
        QSet<int> replaced;
        for (const PlannedItem *item : it.value()) {
            const int day = item->monthNote ? 32 : item->date.day();
            const int key = item->date.month() * 100 + day;
            QStringList notes = SplitNotes(year.entry(item->date.month(), day));
            if (mode == IcsImportMode::Replace && !replaced.contains(key))
                notes.clear();
            replaced.insert(key);
            notes << MarkNote(item->label, item->text);
            year.setEntry(item->date.month(), day, JoinNotes(notes));
            ++r->notes;
        }
        if (!SaveNotesYear(year, &r->error))
            return false;
    }
    for (auto it = byMonth.cbegin(); it != byMonth.cend(); ++it) {
        ScheduleMonth month;
        if (!LoadScheduleMonth(dataDir, it.key().second, it.key().first, &month, &r->error))
            return false;
        for (const PlannedItem *item : it.value()) {
            ScheduleSlot slot = month.slot(item->date.day(), item->hour, item->quarter);
            slot.text = mode == IcsImportMode::Replace ? item->text : joined(slot.text, item->text, QStringLiteral(" + "));
            if (item->alarm) {
                slot.alarm = QStringLiteral("T") + item->wave;
                ++r->alarms;
            } else if (mode == IcsImportMode::Replace) {
                // In Merge mode an item without an alarm leaves the slot's alarm alone.
                slot.alarm.clear();
            }
            month.setSlot(item->date.day(), item->hour, item->quarter, slot);
            ++r->scheduleSlots;
        }
        if (!SaveScheduleMonth(month, &r->error))
            return false;
    }
    return true;
}

} // namespace

// Unless `succeeded` is set, `message` says why the import ended; `error` is filled as well when a
// file could not be read or written.
IcsImportResult ImportIcs(const QString &dataDir, const QString &file, IcsImportMode mode, const QDate &from,
                          const QDate &to, const Settings &settings, const OperationControl &control)
{
    IcsImportResult result;
    QFile in(file);
    if (!in.open(QIODevice::ReadOnly)) {
        result.error = FileError::fromFile(in, QStringLiteral("Cannot read"));
        result.message = result.error.text();
        return result;
    }
    control.report(QStringLiteral("Reading ") + file);
    const QByteArray bytes = in.readAll();
    Component root(icalparser_parse_string(bytes.constData()));
    // The parser may give nothing, or a component of another kind, for a file that is not a
    // calendar.
    if (!root || icalcomponent_isa(root.get()) != ICAL_VCALENDAR_COMPONENT) {
        result.message = QStringLiteral("%1 is not an iCalendar file.").arg(file);
        return result;
    }
    // libical marks lines it cannot read and goes on parsing, so the errors have to be counted. A
    // single one is enough to refuse the file before anything is planned.
    if (icalcomponent_count_errors(root.get()) > 0) {
        result.message = QStringLiteral("%1 is damaged; nothing was imported.").arg(file);
        return result;
    }
    QList<PlannedItem> items;
    const StatusLabelTable labels = StatusLabels(settings);
    // libical keeps the position of this walk in the root component, so planEvent can go through
    // the parts of `c` without disturbing it.
    for (icalcomponent *c = icalcomponent_get_first_component(root.get(), ICAL_ANY_COMPONENT); c;
         c = icalcomponent_get_next_component(root.get(), ICAL_ANY_COMPONENT)) {
        switch (icalcomponent_isa(c)) {
        case ICAL_VEVENT_COMPONENT:
            planEvent(c, from, to, labels, &items, &result.notRepresented);
            break;
        // Time zones serve to work out the events' times and are not reported as left out.
        case ICAL_VTIMEZONE_COMPONENT:
            break;
        default:
            result.notRepresented << QStringLiteral("a %1 \"%2\" (only events are kept)")
                                         .arg(QString::fromLatin1(icalcomponent_kind_to_string(icalcomponent_isa(c))),
                                              fromIcal(icalcomponent_get_summary(c)));
        }
    }
    // This is the last point at which the import can be cancelled; applyItems runs to its end or
    // to the first error.
    if (control.isCancelled()) {
        result.message = QStringLiteral("Import cancelled; nothing was changed.");
        return result;
    }
    control.report(QStringLiteral("Importing %1 items").arg(items.size()));
    if (!applyItems(dataDir, items, mode, &result)) {
        result.message = result.error.text();
        return result;
    }
    result.succeeded = true;
    return result;
}

} // namespace tellaro
