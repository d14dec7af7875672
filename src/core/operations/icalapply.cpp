/*
 * Merges the items planned from an iCalendar file into the notes and schedule slots of a data
 * directory, or replaces what stands there. Sorting brings the items for one place together, so
 * the main loop handles a whole group at a time and reads and sets its entry once. One store holds
 * the current notes year and schedule month; the sort also means it switches to each of them at
 * most once. The year and month still held after the loop are saved at the end, and the first file
 * error ends the work.
 */
#include "core/calendar/daytransfer.h"
#include "core/operations/icalplan_p.h"

#include "core/store/calendarstore.h"

#include <QDir>

#include <algorithm>

namespace tellaro {

namespace {

// An item with an exact time carries it in front of its text: 09:10 and "Call" give "(09:10)
// Call".
QString textOf(const IcsPlannedItem &item)
{
    if (!item.exactTime.isValid())
        return item.text;
    return QStringLiteral("(%1) ").arg(item.exactTime.toString(QStringLiteral("HH:mm"))) +
           item.text;
}

// Month stays below 13 and the entry below 33, so two places never share a key. 5 March 2024 gives
// (2024 * 13 + 3) * 33 + 5 = 868400; that month's note, entry 32, gives 868427 and sorts after its
// days.
qint64 noteKey(const IcsPlannedItem &item)
{
    return (qint64(item.date.year()) * 13 + item.date.month()) * 33 +
           (item.monthNote ? 32 : item.date.day());
}

// Hour 24 with quarter 3 gives 99, which still fits below the factor 100, so slots of different
// days cannot collide.
qint64 slotKey(const IcsPlannedItem &item)
{
    return ((qint64(item.date.year()) * 13 + item.date.month()) * 32 + item.date.day()) * 100 +
           item.hour * 4 + item.quarter;
}

// Returns false in every case, so that a caller can record the error and leave in one statement.
bool failed(const FileError &error, IcsImportResult *result)
{
    result->error = error;
    result->message =
        QStringLiteral(
            "The calendar's file %1 could not be read or written (%2). The import stopped "
            "there; what came before it was imported.")
            .arg(QDir::toNativeSeparators(error.path), error.reason);
    return false;
}

} // namespace

bool ApplyIcsItems(const QString &dataDir, QList<IcsPlannedItem> &items, IcsImportMode mode,
                   const IcsImportLimits &limits, IcsImportResult *result)
{
    CalendarStore store;
    store.setDataDir(dataDir);
    // Notes first, then slots, each in the order of their place; the file's
    // order stays within one place.
    std::stable_sort(items.begin(), items.end(),
                     [](const IcsPlannedItem &a, const IcsPlannedItem &b) {
                         if (a.allDay != b.allDay)
                             return a.allDay;
                         return a.allDay ? noteKey(a) < noteKey(b) : slotKey(a) < slotKey(b);
                     });
    qint64 chars = 0;
    QDate textFullAt;
    FileError error;
    // The group is items i to j - 1. Both ways through the body set i to j, which is at least i +
    // 1, so the loop ends.
    for (qsizetype i = 0; i < items.size();) {
        const IcsPlannedItem &first = items.at(i);
        qsizetype j = i + 1;
        if (first.allDay) {
            while (j < items.size() && items.at(j).allDay && noteKey(items.at(j)) == noteKey(first))
                ++j;
        } else {
            while (j < items.size() && !items.at(j).allDay &&
                   slotKey(items.at(j)) == slotKey(first))
                ++j;
        }
        // Text beyond the bound is left out from here on, place by place.
        qint64 added = 0;
        // The 8 is the length of the "(HH:mm) " that textOf puts in front.
        for (qsizetype k = i; k < j; ++k)
            added += items.at(k).text.size() + (items.at(k).exactTime.isValid() ? 8 : 0) +
                     items.at(k).message.size();
        // A group is written whole or not at all. One that is skipped adds nothing to chars: with
        // a bound of 1000 and 990 used, a group of 20 is left out, but a later one of 10 still
        // fits.
        if (chars + added > limits.textChars) {
            if (!textFullAt.isValid())
                textFullAt = first.date;
            i = j;
            continue;
        }
        chars += added;
        const int year = first.date.year();
        const int month = first.date.month();
        if (first.allDay) {
            if ((!store.hasNotesYear() || store.notesYear().year() != year) &&
                !store.SwitchNotesYear(year, &error))
                return failed(error, result);
            const int entry = first.monthNote ? 32 : first.date.day();
            NotesYear &notes = store.notesYear();
            // Replace drops the old entry once per group, so the group's own items still merge
            // with each other.
            QString text = mode == IcsImportMode::Replace ? QString() : notes.entry(month, entry);
            for (qsizetype k = i; k < j; ++k)
                text = MergeNotes(text, MarkNote(items.at(k).label, textOf(items.at(k))));
            notes.setEntry(month, entry, text);
            result->notes += int(j - i);
        } else {
            const ScheduleMonth &loaded = store.scheduleMonth();
            if ((!store.hasScheduleMonth() || loaded.month() != month || loaded.year() != year) &&
                !store.SwitchScheduleMonth(month, year, &error))
                return failed(error, result);
            ScheduleMonth &schedule = store.scheduleMonth();
            ScheduleSlot slot = schedule.slot(first.date.day(), first.hour, first.quarter);
            QString text;
            QStringList messages;
            if (mode == IcsImportMode::Merge) {
                text = slot.text;
                messages << slot.message;
            } else {
                // Merge keeps the alarm already in the slot; Replace starts without one.
                slot.alarm.clear();
            }
            for (qsizetype k = i; k < j; ++k) {
                const IcsPlannedItem &item = items.at(k);
                text = MergeText(text, textOf(item), QStringLiteral(" + "));
                messages << item.message;
                // An item's own alarm overrides the slot's, so the last one in the group stays. A
                // plain alarm field is taken just while the slot has no alarm on.
                if (item.alarm) {
                    slot.alarm = QStringLiteral("T") + item.wave;
                    ++result->alarms;
                } else if (!item.alarmField.isEmpty() && !slot.alarmOn()) {
                    slot.alarm = item.alarmField;
                }
            }
            // Empty messages would leave blank lines in the joined text.
            messages.removeAll(QString());
            slot.text = text;
            slot.message = messages.join(QStringLiteral("\r\n"));
            schedule.setSlot(first.date.day(), first.hour, first.quarter, slot);
            result->scheduleSlots += int(j - i);
        }
        i = j;
    }
    if (textFullAt.isValid())
        result->notRepresented
            << QStringLiteral("the import writes at most %1 million characters of text; the "
                              "items from %2 on that went beyond it were left out")
                   .arg(limits.textChars / 1000000.0, 0, 'f', 1)
                   .arg(textFullAt.toString(Qt::ISODate));
    // The loop leaves the last year and month in the store, so without this their changes would be
    // lost.
    if (!store.saveNotesYear(&error) || !store.saveScheduleMonth(&error))
        return failed(error, result);
    return true;
}

} // namespace tellaro
