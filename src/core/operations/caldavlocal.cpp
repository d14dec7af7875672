/*
 * Turns a calendar directory into items that can be compared, and changes single items in it.
 * TakeSnapshot has the calendar exported to a temporary file, which parseExport cuts into items
 * with a place and a hash. PredictImport runs a server resource through the import into a scratch
 * calendar and snapshots that, so both sides' hashes come from the same export. SyncLocalEditor
 * finds an item by place and hash and edits it through its own store. It saves before each lookup,
 * because the lookup reads the files and not the store.
 */
#include "core/operations/caldavlocal_p.h"
#include "core/platform/textpaths.h"

#include "core/operations/icalexchange.h"
#include "core/store/notesyear.h"
#include "core/store/schedulemonth.h"

#include <QCryptographicHash>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

namespace tellaro {

namespace {

// The place and number of an item from the UID the export gives it.
bool placeFromUid(const QByteArray &uid, QByteArray *place, int *index)
{
    // What follows the "@" is ignored: "note-20240305-2@host" splits into three parts and gives
    // the place "note:20240305" with index 2, and "slot-20240305-0945@host" gives
    // "slot:20240305:0945". A slot place holds one slot, hence its fixed index 1.
    const QList<QByteArray> parts = uid.left(uid.indexOf('@')).split('-');
    if (parts.size() != 3)
        return false;
    if (parts[0] == "note" && parts[1].size() == 8) {
        *place = "note:" + parts[1];
        *index = parts[2].toInt();
    } else if (parts[0] == "monthnote" && parts[1].size() == 6) {
        *place = "month:" + parts[1];
        *index = parts[2].toInt();
    } else if (parts[0] == "slot" && parts[1].size() == 8 && parts[2].size() == 4) {
        *place = "slot:" + parts[1] + ':' + parts[2];
        *index = 1;
    } else {
        return false;
    }
    return true;
}

bool parseExport(const QByteArray &bytes, SyncSnapshot *snapshot)
{
    // Works line by line on the raw export. One UID that placeFromUid does not know fails the
    // whole parse, with the items read up to then left in the snapshot.
    snapshot->items.clear();
    snapshot->timeZone.clear();
    const QList<QByteArray> lines = bytes.split('\n');
    QByteArray *block = nullptr;
    QByteArray event, uid;
    QCryptographicHash hash(QCryptographicHash::Sha1);
    bool inEvent = false, inZone = false;
    for (QByteArray line : lines) {
        if (line.endsWith('\r'))
            line.chop(1);
        if (line == "BEGIN:VEVENT") {
            inEvent = true;
            event.clear();
            uid.clear();
            hash.reset();
        } else if (line == "BEGIN:VTIMEZONE") {
            inZone = true;
        }
        // Chosen after the BEGIN line has set its flag and before the END line clears it, so both
        // lines land in their block. Lines outside events and time zones are skipped.
        block = inEvent ? &event : inZone ? &snapshot->timeZone : nullptr;
        if (!block)
            continue;
        block->append(line + "\r\n");
        if (inEvent) {
            // The UID holds the note's number, which shifts when an earlier note of the day goes,
            // and DTSTAMP is a time stamp. Hashing either would make an untouched item look
            // edited.
            if (line.startsWith("UID:"))
                uid = line.mid(4);
            else if (!line.startsWith("DTSTAMP:"))
                hash.addData(QByteArray(line + '\n'));
        }
        if (line == "END:VEVENT") {
            inEvent = false;
            SyncItem item;
            if (!placeFromUid(uid, &item.place, &item.index))
                return false;
            // The first 32 of SHA-1's 40 hex digits. State files and UIDs are built on this form,
            // so changing it makes synced items look edited.
            item.hash = hash.result().toHex().left(32);
            item.event = event;
            snapshot->items << item;
        } else if (line == "END:VTIMEZONE") {
            inZone = false;
        }
    }
    return true;
}

// The day, hour row and quarter of a slot place; the day of a note place.
void placeParts(const QByteArray &place, QDate *date, int *hour, int *quarter)
{
    // "slot:20240305:0945" gives 5 March, hour 9 and quarter 45 / 15 = 3. A month place gets the
    // first of its month. Note places leave hour and quarter untouched, so callers set them
    // beforehand.
    const QList<QByteArray> parts = place.split(':');
    if (parts[0] == "month")
        *date = QDate::fromString(QString::fromLatin1(parts[1] + "01"), QStringLiteral("yyyyMMdd"));
    else
        *date = QDate::fromString(QString::fromLatin1(parts[1]), QStringLiteral("yyyyMMdd"));
    if (parts.size() == 3) {
        *hour = parts[2].left(2).toInt();
        *quarter = parts[2].mid(2).toInt() / 15;
    }
}

int noteDay(const QByteArray &place, const QDate &date)
{
    // A month note is stored in the same year table as day notes, under a special day number.
    return place.startsWith("month:") ? NotesYear::MonthNote : date.day();
}

} // namespace

QDate SyncItem::date() const
{
    QDate d;
    int h = 0, q = 0;
    placeParts(place, &d, &h, &q);
    return d;
}

bool TakeSnapshot(const QString &dataDir, const QDate &from, const QDate &to,
                  const Settings &settings, SyncSnapshot *snapshot, FileError *error)
{
    // The directory goes when the function returns, so the export has to be read and parsed before
    // that.
    QTemporaryDir tmp;
    if (!tmp.isValid())
        return Fail(error, FileError::make(FileError::Failed, QStringLiteral("Cannot make"),
                                           tmp.path(), tmp.errorString()));
    const QString file = tmp.filePath(QStringLiteral("snapshot.ics"));
    const IcsExportResult r = ExportIcs(dataDir, from, to, file, settings, OperationControl());
    if (!r.succeeded)
        return Fail(error, r.error);
    QFile f(file);
    if (!f.open(QIODevice::ReadOnly))
        return Fail(error, FileError::fromFile(f, QStringLiteral("Cannot read")));
    if (!parseExport(f.readAll(), snapshot))
        return Fail(error,
                    FileError::make(FileError::BadFormat, QStringLiteral("Cannot read"), dataDir,
                                    QStringLiteral("an item of unknown kind was exported")));
    return true;
}

bool PredictImport(const QByteArray &ics, const QString &scratchDir, const QDate &from,
                   const QDate &to, const Settings &settings, PredictedResource *out,
                   FileError *error)
{
    // Wipes scratchDir first. A prediction made earlier in the same directory loses its files, so
    // its items must have been added before the next call.
    out->scratchDir = scratchDir;
    out->snapshot = SyncSnapshot();
    QDir(scratchDir).removeRecursively();
    if (!QDir().mkpath(scratchDir))
        return Fail(error,
                    FileError::make(FileError::Failed, QStringLiteral("Cannot make"), scratchDir));
    const QString data = scratchDir + QStringLiteral("/data/");
    QDir().mkpath(data);
    const QString file = scratchDir + QStringLiteral("/resource.ics");
    QFile f(file);
    if (!f.open(QIODevice::WriteOnly) || f.write(ics) != ics.size() || !f.flush())
        return Fail(error, FileError::fromFile(f, QStringLiteral("Cannot write")));
    f.close();
    const IcsImportResult r =
        ImportIcs(data, file, IcsImportMode::Merge, from, to, settings, OperationControl());
    // Still a success: the caller gets an empty snapshot and can record the resource as one that
    // stands for no items.
    if (!r.succeeded)
        return true; // nothing the calendar can hold (a task, a journal entry)
    // From here on the path names the scratch calendar itself, because add() loads the stored
    // notes and slots from it.
    out->scratchDir = data;
    return TakeSnapshot(data, from, to, settings, &out->snapshot, error);
}

SyncLocalEditor::SyncLocalEditor(const QString &dataDir, const Settings &settings)
    : m_dataDir(WithTrailingSlash(dataDir))
    , m_settings(settings)
{
    // The settings are held by reference and must outlive the editor.
    m_store.setDataDir(m_dataDir);
}

bool SyncLocalEditor::save(FileError *error)
{
    return m_store.saveNotesYear(error) && m_store.saveScheduleMonth(error);
}

bool SyncLocalEditor::findIndex(const QByteArray &place, const QByteArray &hash, int *index,
                                FileError *error)
{
    *index = 0;
    // Takes a fresh snapshot of the one day, since earlier edits may have renumbered its notes. An
    // index of 0 means not found, as real numbers start at 1. Of several equal notes the first is
    // taken.
    QDate date;
    int h = 0, q = 0;
    placeParts(place, &date, &h, &q);
    SyncSnapshot day;
    if (!save(error) || !TakeSnapshot(m_dataDir, date, date, m_settings, &day, error))
        return false;
    for (const SyncItem &item : day.items) {
        if (item.place == place && item.hash == hash) {
            *index = item.index;
            break;
        }
    }
    return true;
}

bool SyncLocalEditor::remove(const QByteArray &place, const QByteArray &hash, FileError *error,
                             QString *removedNote, ScheduleSlot *removedSlot)
{
    int index = 0;
    if (!findIndex(place, hash, &index, error))
        return false;
    if (index == 0)
        return true;
    QDate date;
    int hour = 0, quarter = 0;
    placeParts(place, &date, &hour, &quarter);
    if (place.startsWith("slot:")) {
        if (!m_store.SwitchScheduleMonth(date.month(), date.year(), error))
            return false;
        // Copied out before the slot is overwritten with an empty one.
        if (removedSlot)
            *removedSlot = m_store.scheduleMonth().slot(date.day(), hour, quarter);
        m_store.setScheduleSlot(date.day(), hour, quarter, ScheduleSlot());
        return save(error);
    }
    if (!m_store.SwitchNotesYear(date.year(), error))
        return false;
    const int day = noteDay(place, date);
    QStringList notes = SplitNotes(m_store.notesYear().entry(date.month(), day));
    if (index > notes.size())
        return true;
    // The raw stored note, status included; addConflictCopy later takes status and text apart
    // again.
    if (removedNote)
        *removedNote = notes.at(index - 1);
    notes.removeAt(index - 1);
    m_store.setNoteEntry(date.month(), day, JoinNotes(notes));
    return save(error);
}

namespace {

QString joinTexts(const QString &a, const QString &b)
{
    // An empty side adds no blank line: "a" and "b" give "a\r\nb", while "" and "b" give just "b".
    return a.isEmpty() ? b : b.isEmpty() ? a : a + QStringLiteral("\r\n") + b;
}

} // namespace

bool SyncLocalEditor::add(const PredictedResource &from, const SyncItem &item, FileError *error)
{
    // Copies the stored form from the scratch calendar instead of reading item.event, so the
    // result is what the import made of it.
    QDate date;
    int hour = 0, quarter = 0;
    placeParts(item.place, &date, &hour, &quarter);
    if (item.place.startsWith("slot:")) {
        ScheduleMonth scratch;
        if (!LoadScheduleMonth(from.scratchDir, date.month(), date.year(), &scratch, error) ||
            !m_store.SwitchScheduleMonth(date.month(), date.year(), error))
            return false;
        const ScheduleSlot incoming = scratch.slot(date.day(), hour, quarter);
        ScheduleSlot slot = m_store.scheduleMonth().slot(date.day(), hour, quarter);
        // Texts and messages are joined, but there is one alarm per slot: an alarm already set
        // here wins over the incoming one.
        slot.text = joinTexts(slot.text, incoming.text);
        slot.message = joinTexts(slot.message, incoming.message);
        if (slot.alarm.isEmpty())
            slot.alarm = incoming.alarm;
        m_store.setScheduleSlot(date.day(), hour, quarter, slot);
        return save(error);
    }
    NotesYear scratch;
    if (!LoadNotesYear(from.scratchDir, date.year(), &scratch, error) ||
        !m_store.SwitchNotesYear(date.year(), error))
        return false;
    const int day = noteDay(item.place, date);
    const QStringList incoming = SplitNotes(scratch.entry(date.month(), day));
    // The index counts notes in the scratch calendar, not in the user's. One outside the list adds
    // nothing and still counts as success.
    if (item.index < 1 || item.index > incoming.size())
        return true;
    QStringList notes = SplitNotes(m_store.notesYear().entry(date.month(), day));
    notes << incoming.at(item.index - 1);
    m_store.setNoteEntry(date.month(), day, JoinNotes(notes));
    return save(error);
}

bool SyncLocalEditor::addConflictCopy(const QByteArray &place, const QString &note,
                                      const ScheduleSlot &slot, FileError *error)
{
    const QString mark = QStringLiteral("Conflict copy: ");
    QDate date;
    int hour = 0, quarter = 0;
    placeParts(place, &date, &hour, &quarter);
    if (place.startsWith("slot:")) {
        if (!m_store.SwitchScheduleMonth(date.month(), date.year(), error))
            return false;
        ScheduleSlot now = m_store.scheduleMonth().slot(date.day(), hour, quarter);
        // A slot place cannot hold two slots, so the copy is joined below what stands there:
        // "Theirs" becomes "Theirs\r\nConflict copy: Mine".
        now.text = joinTexts(now.text, mark + slot.text);
        now.message = joinTexts(now.message, slot.message);
        if (now.alarm.isEmpty())
            now.alarm = slot.alarm;
        m_store.setScheduleSlot(date.day(), hour, quarter, now);
        return save(error);
    }
    if (!m_store.SwitchNotesYear(date.year(), error))
        return false;
    const int day = noteDay(place, date);
    QStringList notes = SplitNotes(m_store.notesYear().entry(date.month(), day));
    // The mark goes before the text but behind the status, so the copy keeps the status of the
    // note it came from.
    notes << MarkNote(NoteStatus(note), mark + NoteText(note));
    m_store.setNoteEntry(date.month(), day, JoinNotes(notes));
    return save(error);
}

QByteArray SyncItemUidFromPlace(const QByteArray &place, const QByteArray &hash)
{
    // Depends on nothing but place and hash, so the same item gets the same UID in each pass. The
    // prefix is how a pass recognises resources it sent up itself.
    return "tellaro-" +
           QCryptographicHash::hash(QByteArray(place + ':' + hash), QCryptographicHash::Sha1)
               .toHex()
               .left(32);
}

} // namespace tellaro
