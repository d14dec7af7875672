/*
 * Holds one year of notes and one month of schedule in memory and moves them between there and the
 * files of the data directory. Edits change only the memory and emit changed(); the save functions
 * write them out, and the Switch functions save the old period before loading the next. Each
 * working copy has two companions, the content as loaded for judging edits in a read-only calendar
 * and the content last known on disk for noticing outside changes, plus a flag that blocks saving
 * after a failed load. The data directory must be set before anything is loaded.
 */
#include "core/store/calendarstore.h"
#include "core/platform/textpaths.h"

#include "core/store/changejournal.h"
#include "core/store/datafile.h"
#include "core/store/daydatakinds.h"
#include "core/store/outsidemerge.h"
#include "core/store/storelog_p.h"

#include <QCoreApplication>
#include <QFileInfo>

namespace tellaro {

Q_LOGGING_CATEGORY(lcStore, "tellaro.store")

CalendarStore::CalendarStore(QObject *parent)
    : QObject(parent)
{
    // Lets fileError() carry its argument through queued connections, which need the type
    // registered.
    qRegisterMetaType<tellaro::FileError>();
}

CalendarStore::~CalendarStore() = default;

void CalendarStore::setDataDir(const QString &dir)
{
    // Affects later loads only; the year and month in memory stay until a Switch or reload call
    // replaces them.
    m_dataDir = WithTrailingSlash(dir);
}

void CalendarStore::setNoteEntry(int month, int day, const QString &entry)
{
    m_notes.setEntry(month, day, entry);
    Q_EMIT changed();
}

void CalendarStore::setScheduleSlot(int day, int hour, int quarter, const ScheduleSlot &slot)
{
    m_schedule.setSlot(day, hour, quarter, slot);
    Q_EMIT changed();
}

void CalendarStore::markChanged()
{
    Q_EMIT changed();
}

// Returns false in every case, so a failing function can end with "return report(...)". The signal
// goes out even when the caller passed no place for the error.
bool CalendarStore::report(const FileError &error, FileError *out)
{
    if (out)
        *out = error;
    Q_EMIT fileError(error);
    return false;
}

void CalendarStore::setReadOnly(const QString &reason)
{
    // What is in memory now becomes the baseline, so only edits made after this call are refused
    // by the save functions.
    m_readOnlyReason = reason;
    m_notesAsLoaded = m_notes;
    m_scheduleAsLoaded = m_schedule;
}

bool CalendarStore::refuseWrite(const QString &path, FileError *out)
{
    return report(FileError::make(FileError::Failed, {}, path, m_readOnlyReason), out);
}

bool CalendarStore::saveNotesYear(FileError *error)
{
    if (!hasNotesYear())
        return true;
    // An unedited year counts as saved, so moving between years of a read-only calendar raises no
    // error; only a real edit is refused.
    if (isReadOnly())
        return m_notes == m_notesAsLoaded ? true : refuseWrite(m_notes.path(), error);
    if (m_notesUnreadable) {
        // What is in memory is not the file's content: never write it over.
        return report(FileError::make(FileError::Failed, {}, m_notes.path(),
                       QCoreApplication::translate("tellaro::CalendarStore",
                                                   "the file could not be read, so it was not "
                                                   "overwritten")),
                      error);
    }
    FileError e;
    // Joins the step under way, or is a step of its own (a committed edit).
    const JournalStep step(
        m_dataDir,
        QCoreApplication::translate("tellaro::CalendarStore", "Edit notes %1").arg(m_notes.year()));
    if (!SaveNotesYear(m_notes, &e))
        return report(e, error);
    // Moves only after a successful write. After a failed one the edits still differ from
    // m_notesStored, so followOutsideChanges() merges them instead of replacing them with the
    // file.
    m_notesStored = m_notes;
    if (!m_notes.isEmpty())
        Q_EMIT notesYearSaved(m_notes.year());
    return true;
}

bool CalendarStore::saveScheduleMonth(FileError *error)
{
    if (!hasScheduleMonth())
        return true;
    if (isReadOnly())
        return m_schedule == m_scheduleAsLoaded ? true : refuseWrite(m_schedule.path(), error);
    // As with the notes, a month that failed to load must not replace the file it could not read.
    if (m_scheduleUnreadable) {
        return report(FileError::make(FileError::Failed, {}, m_schedule.path(),
                       QCoreApplication::translate("tellaro::CalendarStore",
                                                   "the file could not be read, so it was not "
                                                   "overwritten")),
                      error);
    }
    FileError e;
    const JournalStep step(m_dataDir,
                           QCoreApplication::translate("tellaro::CalendarStore", "Edit schedule %1")
                               .arg(JournalMonthText(m_schedule.month(), m_schedule.year())));
    if (!SaveScheduleMonth(m_schedule, &e))
        return report(e, error);
    m_scheduleStored = m_schedule;
    return true;
}

bool CalendarStore::SwitchNotesYear(int year, FileError *error)
{
    // The result covers both steps: a failed save still lets the new year load but makes the
    // result false. If both fail, *error ends up with the load's error, while fileError() is
    // emitted for each.
    bool ok = saveNotesYear(error);
    FileError e;
    m_notesUnreadable = !LoadNotesYear(m_dataDir, year, &m_notes, &e);
    // The baseline matters only while read-only, so otherwise an empty year is kept instead of a
    // second copy.
    m_notesAsLoaded = isReadOnly() ? m_notes : NotesYear();
    m_notesStored = m_notes;
    if (m_notesUnreadable) {
        ok = false;
        report(e, error);
    }
    Q_EMIT changed();
    return ok;
}

bool CalendarStore::SwitchScheduleMonth(int month, int year, FileError *error)
{
    bool ok = saveScheduleMonth(error);
    FileError e;
    m_scheduleUnreadable = !LoadScheduleMonth(m_dataDir, month, year, &m_schedule, &e);
    m_scheduleAsLoaded = isReadOnly() ? m_schedule : ScheduleMonth();
    m_scheduleStored = m_schedule;
    if (m_scheduleUnreadable) {
        ok = false;
        report(e, error);
    }
    Q_EMIT changed();
    return ok;
}

bool CalendarStore::reloadNotesYear(FileError *error)
{
    if (!hasNotesYear())
        return true;
    FileError e;
    // Unlike SwitchNotesYear(), nothing is saved first: unsaved edits are dropped in favour of the
    // file.
    m_notesUnreadable = !LoadNotesYear(m_dataDir, m_notes.year(), &m_notes, &e);
    m_notesAsLoaded = isReadOnly() ? m_notes : NotesYear();
    m_notesStored = m_notes;
    Q_EMIT changed();
    if (m_notesUnreadable)
        return report(e, error);
    return true;
}

void CalendarStore::clear()
{
    m_notes.clear();
    m_schedule.clear();
    m_notesUnreadable = false;
    m_scheduleUnreadable = false;
    Q_EMIT changed();
}

void CalendarStore::reloadFromFiles()
{
    // Read before clear(), which wipes the data these values come from.
    const int year = m_notes.year();
    const int month = m_schedule.month();
    const int monthYear = m_schedule.year();
    const bool hadYear = hasNotesYear();
    const bool hadMonth = hasScheduleMonth();
    // Must come before the Switch calls. They save what is in memory first, which would put the
    // old content over the files about to be read.
    clear();
    if (hadMonth)
        SwitchScheduleMonth(month, monthYear);
    if (hadYear)
        SwitchNotesYear(year);
}

// Combines one bit per kind of data. Notes and schedule are looked up in the loaded year and
// month, so the date must lie in them; the year argument serves only the audio file's name.
int CalendarStore::DayDataKinds(int day, int month, int year)
{
    int value = 0;
    if (!m_notes.entry(month, day).isEmpty())
        value |= KindNotes;
    if (day <= ScheduleMonth::Days && m_schedule.dayHasSchedule(day))
        value |= KindSchedule;
    if (QFileInfo::exists(ResolveDataFile(m_dataDir, AudioNoteFileName(month, day, year))))
        value |= KindAudio;
    if (value != 0)
        m_kindsText = DayDataKindsText(value);
    return value;
}

bool CalendarStore::loadScheduleMonthCopy(int month, int year, ScheduleMonth *copy,
                                          FileError *error) const
{
    return LoadScheduleMonth(m_dataDir, month, year, copy, error);
}

// Edits a fresh copy read from disk, so the month need not be loaded and unsaved schedule edits in
// memory are not written along with the alarms.
bool CalendarStore::changeAlarms(int month, int year, const QList<AlarmSlotChange> &changes,
                                 FileError *error)
{
    if (isReadOnly())
        return Fail(error,
                    FileError::make(FileError::Failed, {},
                                    ResolveDataFile(m_dataDir, ScheduleMonthFileName(month, year)),
                                    m_readOnlyReason));
    ScheduleMonth onDisk;
    FileError e;
    if (!LoadScheduleMonth(m_dataDir, month, year, &onDisk, &e))
        return Fail(error, e);
    const auto apply = [&changes](ScheduleMonth &m) {
        for (const AlarmSlotChange &c : changes) {
            // Starts from the existing slot so that its other fields survive; only the alarm state
            // and message are replaced.
            ScheduleSlot s = m.slot(c.day, c.hour, c.quarter);
            s.alarm = c.state;
            s.message = c.message;
            m.setSlot(c.day, c.hour, c.quarter, s);
        }
    };
    apply(onDisk);
    const JournalStep step(m_dataDir,
                           QCoreApplication::translate("tellaro::CalendarStore", "Change alarms %1")
                               .arg(JournalMonthText(month, year)));
    if (!SaveScheduleMonth(onDisk, &e))
        return Fail(error, e);
    // If this month is also loaded, the same changes go into memory; otherwise its next save would
    // write the old alarms back.
    if (hasScheduleMonth() && m_schedule.month() == month && m_schedule.year() == year) {
        apply(m_schedule);
        // Takes the written copy, not m_schedule, which may hold unsaved edits. Without this,
        // followOutsideChanges() would take our own write for an outside one.
        m_scheduleStored = onDisk;
        Q_EMIT changed();
    }
    return true;
}

// Compares three versions: the last known file, the file now and the memory. If the file went from
// A to B while memory is still A, memory becomes B; if memory was edited to C, B is merged into C.
CalendarStore::OutsideChange CalendarStore::followOutsideChanges()
{
    OutsideChange found;
    const auto name = [](const QString &path) { return QFileInfo(path).fileName(); };
    if (hasNotesYear() && !m_notesUnreadable && !isReadOnly()) {
        NotesYear file;
        // A file that cannot be loaded now is passed over without a report, and memory and
        // baseline stay as they are.
        if (LoadNotesYear(m_dataDir, m_notes.year(), &file) && !(file == m_notesStored)) {
            if (m_notes == m_notesStored) {
                m_notes = file;
                found.reloaded << name(file.path());
            } else {
                MergeOutsideNotes(m_notesStored, file, &m_notes);
                found.keptBoth << name(file.path());
            }
            // The file becomes the baseline even after a merge, so the same outside change is not
            // found twice and whatever memory holds beyond the file still counts as unsaved.
            m_notesStored = file;
        }
    }
    if (hasScheduleMonth() && !m_scheduleUnreadable && !isReadOnly()) {
        ScheduleMonth file;
        if (LoadScheduleMonth(m_dataDir, m_schedule.month(), m_schedule.year(), &file) &&
            !(file == m_scheduleStored)) {
            if (m_schedule == m_scheduleStored) {
                m_schedule = file;
                found.reloaded << name(file.path());
            } else {
                MergeOutsideSchedule(m_scheduleStored, file, &m_schedule);
                found.keptBoth << name(file.path());
            }
            m_scheduleStored = file;
        }
    }
    if (found.any())
        Q_EMIT changed();
    return found;
}

} // namespace tellaro
