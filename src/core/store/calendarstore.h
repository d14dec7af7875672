#pragma once

#include "core/platform/fileerror.h"
#include "core/store/notesyear.h"
#include "core/store/schedulemonth.h"

#include <QList>
#include <QObject>
#include <QString>
#include <QStringList>

namespace tellaro {

// The alarm fields of one slot (day 1..31, hour row 1..24, quarter 0..3):
// field 2, the state with an optional wave path, and field 3, the message.
struct AlarmSlotChange
{
    int day = 0;
    int hour = 0;
    int quarter = 0;
    QString state;
    QString message;
};

// Owns the calendar's one loaded notes year and one loaded schedule month
// (those of the selected date) for the data directory it is given. Every
// change of the loaded data goes through here, or is announced with
// markChanged(), so windows repaint on changed() instead of reaching into each
// other. Operations that walk other years and months switch through the same
// calls, which save what they replace.
//
// Failures come back as values (bool + FileError) and are also emitted as
// fileError(), which the calendar window shows; the in-memory data stays.
class CalendarStore : public QObject
{
    Q_OBJECT

public:
    explicit CalendarStore(QObject *parent = nullptr);
    ~CalendarStore() override;

    // The data directory (absolute, ending in "/"). Setting it does not load
    // or save anything; clear() first when changing calendars.
    QString dataDir() const { return m_dataDir; }
    void setDataDir(const QString &dir);

    // The loaded year and month. Changes made through these references must
    // be announced with markChanged().
    NotesYear &notesYear() { return m_notes; }
    const NotesYear &notesYear() const { return m_notes; }
    ScheduleMonth &scheduleMonth() { return m_schedule; }
    const ScheduleMonth &scheduleMonth() const { return m_schedule; }

    // True once a year / month has been loaded (a path is remembered).
    bool hasNotesYear() const { return !m_notes.path().isEmpty(); }
    bool hasScheduleMonth() const { return !m_schedule.path().isEmpty(); }

    // Shortcuts that change the loaded data and emit changed().
    void setNoteEntry(int month, int day, const QString &entry);
    void setScheduleSlot(int day, int hour, int quarter, const ScheduleSlot &slot);
    void markChanged();

    // Saves the loaded year (when a path is remembered), then clears it and
    // loads `year`. A failed save is reported and the switch goes on, as the
    // old file is left whole; a failed load leaves the year empty and keeps it
    // from being saved over the unreadable file. False when either failed.
    bool SwitchNotesYear(int year, FileError *error = nullptr);
    // The same for the schedule month of (month, year).
    bool SwitchScheduleMonth(int month, int year, FileError *error = nullptr);

    // Writes (or deletes, when empty) the loaded year / month now, as File
    // "Save" does. Nothing happens when nothing is loaded.
    bool saveNotesYear(FileError *error = nullptr);
    bool saveScheduleMonth(FileError *error = nullptr);
    // Reads the loaded year again from its file, discarding unsaved changes.
    bool reloadNotesYear(FileError *error = nullptr);

    // A calendar that another running calendar holds is shown but never
    // written: once a reason is set, saving changed data fails with that
    // reason (also emitted as fileError()) and leaves the files alone, and
    // unchanged data is not written at all. An empty reason allows writing.
    void setReadOnly(const QString &reason);
    bool isReadOnly() const { return !m_readOnlyReason.isEmpty(); }

    // Forgets the loaded year and month and their paths without writing
    // anything (for a calendar window that opens on another calendar).
    void clear();
    // Loads the year and month it held again from their files, after
    // another writer changed them (what it held was saved before).
    void reloadFromFiles();

    // Which kinds of data a day of the loaded year and month holds (notes 1,
    // schedule 2 for days 1..31, audio 4 when its wave file exists); day 32 is
    // the month note. Sets the kept kinds text for values 1..7.
    int DayDataKinds(int day, int month, int year);
    QString keptKindsText() const { return m_kindsText; }
    void clearKeptKindsText() { m_kindsText.clear(); }

    // A second copy of a month read with the same loader from dataDir() (the
    // alarm check's AlarmMonth). False with *error when an existing file
    // cannot be read.
    bool loadScheduleMonthCopy(int month, int year, ScheduleMonth *copy,
                               FileError *error = nullptr) const;
    // The alarm window's one route to the files: sets fields 2 and 3 of the
    // given slots in the month's file, read afresh so what other windows
    // wrote meanwhile stays (the file goes when the month becomes empty), and
    // the same slots of the loaded month when it is that month, leaving its
    // unsaved edits alone (changed() then). A read-only calendar writes
    // nothing and fails with its reason; a file that cannot be read is not
    // written over. Failures come back in *error only: the alarm window
    // reports them under its own title.
    bool changeAlarms(int month, int year, const QList<AlarmSlotChange> &changes,
                      FileError *error = nullptr);

    // What followOutsideChanges() found.
    struct OutsideChange
    {
        QStringList reloaded; // files loaded again (no unsaved change was held)
        QStringList keptBoth; // files whose change joined the unsaved changes held
        bool any() const { return !reloaded.isEmpty() || !keptBoth.isEmpty(); }
    };
    // Another program (a restore, a sync tool, a shared folder) may have
    // changed the loaded year's or month's file: each is compared with what
    // the store last read or wrote. A changed file is loaded again when the
    // store holds no unsaved change of it; otherwise both are kept (see
    // outsidemerge.h) and written with the next save. changed() when anything
    // moved. A file that cannot be read now is left for a later look.
    OutsideChange followOutsideChanges();

Q_SIGNALS:
    // The loaded data changed (switched, reloaded, cleared or edited).
    void changed();
    // A file of this calendar could not be read, written or deleted.
    void fileError(const tellaro::FileError &error);
    // The notes year was written to its file (hook for "wallpaper on save").
    void notesYearSaved(int year);

private:
    bool report(const FileError &error, FileError *out);
    bool refuseWrite(const QString &path, FileError *out);

    QString m_dataDir;
    NotesYear m_notes;
    ScheduleMonth m_schedule;
    bool m_notesUnreadable = false;
    bool m_scheduleUnreadable = false;
    QString m_kindsText;
    // Read-only: the reason, and the year and month as they were loaded.
    QString m_readOnlyReason;
    NotesYear m_notesAsLoaded;
    ScheduleMonth m_scheduleAsLoaded;
    // The year and month as their files held them when last read or written.
    NotesYear m_notesStored;
    ScheduleMonth m_scheduleStored;
};

} // namespace tellaro
