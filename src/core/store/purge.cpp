/*
 * Deletes calendar data dated before a cut-off day in three parts, run in order: notes, audio,
 * schedules. PurgeOldData refuses unusable input, writes pending edits, then runs a Purge object
 * with the journal paused and clears the undo history if data files changed. The parts list their
 * files by lower-case name and delete those of earlier years whole before turning to the cut-off
 * year. A notes or schedule file spans many days, so the one holding the cut-off day is loaded
 * through the store, emptied up to that day and saved. Failures gather in m_ok and m_result while
 * the work goes on.
 */
#include "core/store/purge.h"
#include "core/store/changejournal.h"

#include "core/store/calendarstore.h"
#include "core/store/datafile.h"
#include "core/store/datalayout.h"
#include "core/store/daydatakinds.h"
#include "core/store/storelog_p.h"

#include <QCoreApplication>
#include <QFile>
#include <QFileInfo>
#include <QHash>
#include <QLocale>

namespace tellaro {

// An age of 2 weeks on 2024-03-15 gives 2024-03-01, and 1 month before 2024-03-31 gives
// 2024-02-29. Days and weeks are widened to 64 bits before the sign change and the multiplication,
// so a large age cannot overflow int there.
QDate PurgeCutOff(const QDate &today, int age, PurgeUnit unit)
{
    switch (unit) {
    case PurgeUnit::Days:
        return today.addDays(-qint64(age));
    case PurgeUnit::Weeks:
        return today.addDays(-7 * qint64(age));
    case PurgeUnit::Months:
        return today.addMonths(-age);
    }
    return today;
}

namespace {

QString Tr(const char *text)
{
    return QCoreApplication::translate("tellaro::Purge", text);
}

// The data files of one kind in the directory: lower-case name -> every real
// name that differs from it only in case (all of them are purged). Only data
// files' names count, so other files that merely look alike are never
// deleted; links are left alone, as the store refuses them.
using FileNames = QHash<QString, QStringList>;

FileNames ListFiles(const QString &dataDir, DataFileKind kind)
{
    FileNames files;
    const DataFileListing listing = ListDataFiles(dataDir, {kind});
    for (const DataFileName &file : listing.files)
        files[file.name.toLower()].append(file.name);
    for (const DataFileName &link : listing.links)
        qCWarning(lcStore) << "purge: left alone" << dataDir + link.name << DataFileLinkReason();
    return files;
}

class Purge
{
public:
    Purge(CalendarStore &store, const QDate &cutOff, const OperationControl &control)
        : m_store(store)
        , m_dir(store.dataDir())
        , m_c(cutOff)
        , m_control(control)
    {}

    PurgeResult run();

private:
    bool cancelled() const { return m_control.isCancelled(); }
    void status(const QString &text) const
    {
        m_control.report(text, m_result.done, m_result.total);
    }
    // Where a failing read or write tells why: the first failure is the one reported.
    FileError *errorSlot() { return m_result.error.isNull() ? &m_result.error : &m_laterError; }
    void remove(const QString &name)
    {
        QFile file(m_dir + name);
        // A failed delete is logged but leaves m_ok alone, so the file stays and the outcome can
        // still be Done.
        if (!file.remove())
            qCWarning(lcStore) << "purge: cannot delete" << file.fileName() << file.errorString();
    }
    void removeAll(const QStringList &names)
    {
        for (const QString &name : names)
            remove(name);
    }

    void purgeNotes();
    void purgeAudio();
    void purgeSchedules();

    CalendarStore &m_store;
    // Joined directly to file names, so it has to end with a separator.
    const QString m_dir;
    const QDate m_c;
    const OperationControl &m_control;
    // Combined with &=, which does not short-circuit: the call on the right still runs after an
    // earlier failure.
    bool m_ok = true;
    PurgeResult m_result;
    FileError m_laterError;
};

// With a cut-off of 2024-03-15, the files of 2023 and earlier go whole; in 2024 every entry of
// January and February and entries 1 to 14 of March are emptied. The entry for the 15th and those
// after it stay.
void Purge::purgeNotes()
{
    const FileNames files = ListFiles(m_dir, DataFileKind::NotesYear);
    if (files.isEmpty())
        return;
    for (auto it = files.cbegin(); it != files.cend(); ++it) {
        if (cancelled())
            return;
        if (it.key().mid(2, 4).toInt() < m_c.year())
            removeAll(it.value());
    }
    // The keys are lower case, so the built name must be lowered too or the lookup would miss.
    if (cancelled() || !files.contains(NotesYearFileName(m_c.year()).toLower()))
        return;

    m_ok &= m_store.SwitchNotesYear(m_c.year(), errorSlot());
    NotesYear &notes = m_store.notesYear();
    for (int month = 1; month < m_c.month(); ++month) {
        for (int day = 1; day <= NotesYear::Entries; ++day)
            notes.setEntry(month, day, QString());
    }
    for (int day = 1; day < m_c.day(); ++day)
        notes.setEntry(m_c.month(), day, QString());
    m_ok &= m_store.saveNotesYear(errorSlot());
    m_store.clear();
}

void Purge::purgeAudio()
{
    FileNames files = ListFiles(m_dir, DataFileKind::AudioNote);
    if (files.isEmpty())
        return;
    for (auto it = files.begin(); it != files.end();) {
        if (cancelled())
            return;
        // The year is read from characters 4 to 7 of the name, after two digits each for month and
        // day.
        if (it.key().mid(4, 4).toInt() < m_c.year()) {
            for (const QString &name : std::as_const(it.value())) {
                status(Tr("Deleting audio: ") + name);
                remove(name);
            }
            // erase() returns the next valid iterator; advancing the erased one would be
            // undefined.
            it = files.erase(it);
        } else {
            ++it;
        }
    }

    const int year = m_c.year();
    // Looks only at names still in the map, so a month stops counting once its last file has been
    // erased.
    auto monthHasAudio = [&](int month) {
        const QString prefix = QStringLiteral("%1").arg(month, 2, 10, QLatin1Char('0'));
        const QString suffix = QString::number(year) + QStringLiteral(".wav");
        for (auto it = files.cbegin(); it != files.cend(); ++it) {
            if (it.key().startsWith(prefix) && it.key().endsWith(suffix))
                return true;
        }
        return false;
    };
    // Walk the days before the cut-off, skipping months without any audio;
    // month audio notes (day 32) of this year are left alone.
    QDate day(year, 1, 1);
    int jumps = 0;
    while (day < m_c && !cancelled()) {
        // Each jump lands on the first of the next month. With a cut-off of 2024-03-15 and audio
        // only in March, the walk goes from January 1 to February 1 to March 1, then tries days 1
        // to 14. Starting in January of the cut-off year, 12 jumps are enough to reach any
        // cut-off.
        while (day < m_c && jumps < 12 && !monthHasAudio(day.month())) {
            day = QDate(day.year(), day.month(), 1).addMonths(1);
            ++jumps;
        }
        if (day >= m_c)
            break;
        const QString key = AudioNoteFileName(day.month(), day.day(), day.year()).toLower();
        const auto found = files.constFind(key);
        if (found != files.cend()) {
            status(Tr("Deleting audio from ") + QLocale().toString(day, QLocale::ShortFormat));
            removeAll(found.value());
            // Erased only after removeAll() has used the names, because erasing invalidates found.
            files.erase(found);
        }
        day = day.addDays(1);
    }
}

void Purge::purgeSchedules()
{
    FileNames files = ListFiles(m_dir, DataFileKind::ScheduleMonth);
    if (files.isEmpty())
        return;
    bool yearHasFiles = false;
    for (auto it = files.begin(); it != files.end();) {
        if (cancelled())
            return;
        // Schedule names are month then year: characters 2 to 5 of "032004.dat" give 2004.
        const int fileYear = it.key().mid(2, 4).toInt();
        if (fileYear < m_c.year()) {
            for (const QString &name : std::as_const(it.value())) {
                status(Tr("Deleting schedule: ") + name);
                remove(name);
            }
            it = files.erase(it);
            continue;
        }
        yearHasFiles |= fileYear == m_c.year();
        ++it;
    }
    if (yearHasFiles) {
        // Months wholly before the cut-off month lose their entire file; the cut-off month itself
        // is trimmed day by day below.
        for (int month = 1; month < m_c.month() && !cancelled(); ++month) {
            const auto found = files.constFind(ScheduleMonthFileName(month, m_c.year()).toLower());
            if (found == files.cend())
                continue;
            status(Tr("Deleting schedule from ") +
                   QStringLiteral("%1/%2").arg(month, 2, 10, QLatin1Char('0')).arg(m_c.year()));
            removeAll(found.value());
        }
    }
    if (cancelled() || !files.contains(ScheduleMonthFileName(m_c.month(), m_c.year()).toLower()))
        return;

    m_ok &= m_store.SwitchScheduleMonth(m_c.month(), m_c.year(), errorSlot());
    // The cut-off day is kept: for the 15th, days 1 to 14 are cleared. If that empties the month,
    // saving it deletes the file.
    for (int day = 1; day < m_c.day(); ++day)
        m_store.scheduleMonth().clearDay(day);
    m_ok &= m_store.saveScheduleMonth(errorSlot());
    m_store.clear();
}

PurgeResult Purge::run()
{
    m_result.total = 3; // notes, audio, schedules

    // Write what is loaded first, so files deleted below cannot come back
    // from memory when the selected month is loaded again.
    const bool hadNotes = m_store.hasNotesYear();
    // Year and month are noted before m_store.clear(), since they are needed to load the same
    // selection again at the end.
    const int notesYear = m_store.notesYear().year();
    const bool hadSchedule = m_store.hasScheduleMonth();
    const int schedMonth = m_store.scheduleMonth().month();
    const int schedYear = m_store.scheduleMonth().year();
    m_ok &= m_store.saveNotesYear(errorSlot());
    m_ok &= m_store.saveScheduleMonth(errorSlot());
    m_store.clear();

    status(Tr("Purging Notes..."));
    purgeNotes();
    if (!cancelled()) {
        // done counts finished parts, so a purge cancelled during the notes reports 0 of 3 and one
        // cancelled during the audio 1 of 3.
        m_result.done = 1;
        status(Tr("Purging Audio..."));
        purgeAudio();
    }
    if (!cancelled()) {
        m_result.done = 2;
        status(Tr("Purging schedules..."));
        purgeSchedules();
    }
    if (!cancelled())
        m_result.done = 3;

    // Runs after a cancellation as well, and only for what was loaded at the start.
    if (hadNotes)
        m_ok &= m_store.SwitchNotesYear(notesYear, errorSlot());
    if (hadSchedule)
        m_ok &= m_store.SwitchScheduleMonth(schedMonth, schedYear, errorSlot());
    // A failure outranks a stop: a purge that was cancelled after a failed read or write reports
    // Failed.
    if (!m_ok)
        m_result.outcome = PurgeResult::Outcome::Failed;
    else if (cancelled())
        m_result.outcome = PurgeResult::Outcome::Stopped;
    else
        m_result.outcome = PurgeResult::Outcome::Done;
    return m_result;
}

} // namespace

namespace {

// Names, sizes and times of the data files, to tell whether a purge changed any.
QStringList DataFileStamps(const QString &dir)
{
    // Stamps are compared as whole lists, so an added, removed, resized or newly dated file makes
    // them differ.
    QStringList stamps;
    for (const DataFileName &f : ListDataFiles(dir).files) {
        const QFileInfo info(dir + f.name);
        stamps << f.name + QLatin1Char(' ') + QString::number(info.size()) + QLatin1Char(' ') +
                      QString::number(info.lastModified().toMSecsSinceEpoch());
    }
    return stamps;
}

} // namespace

QString PurgeSplashText()
{
    return Tr("Purging old data...");
}

PurgeResult::PurgeResult()
{
    // Refused holds until run() sets another outcome.
    outcome = Outcome::Refused;
    unitOne = Tr("kind of data");
    unitMany = Tr("kinds of data");
    verb = Tr("purge");
}

PurgeResult PurgeOldData(CalendarStore &store, const QDate &cutOff, const OperationControl &control)
{
    PurgeResult result;
    // A calendar shown read-only (another calendar holds it) deletes nothing.
    if (store.isReadOnly()) {
        result.setRefused(Tr("The calendar is open read-only, so nothing was purged."));
        return result;
    }
    if (!cutOff.isValid()) {
        result.setRefused(Tr("Nothing was purged: the cut-off day is not valid."));
        return result;
    }
    // Purged data is gone for good: the undo history keeps no copy of it,
    // and steps from before the purge are dropped with it. Edits not yet
    // written are a step of their own first, as ever.
    const QString dir = store.dataDir();
    // The results are not checked here because run() saves again and records a failure in its own
    // result.
    store.saveNotesYear();
    store.saveScheduleMonth();
    // Taken after the pending edits are written, so those writes do not count as changes made by
    // the purge.
    const QStringList before = DataFileStamps(dir);
    {
        // The pause covers the saves inside run() too, and the braces end it before the journal is
        // examined and cleared below.
        const JournalPause pause(dir);
        result = Purge(store, cutOff, control).run();
    }
    // A purge that changed no data file keeps the undo history. If clearing fails, that is only
    // logged and the result stands.
    if (DataFileStamps(dir) != before && !JournalHistory(dir).isEmpty()) {
        FileError error;
        if (ClearJournal(dir, &error))
            control.report(Tr("Purged data cannot be undone; the undo history was cleared."));
        else
            qCWarning(lcStore).noquote() << error.text();
    }
    return result;
}

} // namespace tellaro
