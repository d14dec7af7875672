/*
 * Deletes the chosen kinds of calendar data over a range of days, or only lists them in a dry run.
 * DeleteDateRange() checks the request, opens a StoreStep when data will change, and hands over to
 * RangeDelete, whose run() does notes, schedules and alarms, then audio. Each walk lists its files
 * once in a FileIndex, jumps over stretches without files, and either removes files or clears
 * single days through the store. The walks share one result and the m_ended flag, so a stop or
 * failure in one keeps the later ones from starting.
 */
#include "core/operations/rangedelete.h"
#include "core/store/storestep.h"

#include "core/calendar/daytransfer.h"
#include "core/operations/storewalk_p.h"
#include "core/store/calendarstore.h"
#include "core/store/datafile.h"
#include "core/store/datalayout.h"
#include "core/store/notesyear.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QLocale>
#include <QThread>

#include <map>

namespace tellaro {

namespace {

// The context is part of the key for finding a translation, so changing it loses the texts filed
// under it.
QString Tr(const char *text)
{
    return QCoreApplication::translate("tellaro::DeleteDateRange", text);
}

QString DayText(const QDate &date)
{
    return QLocale().toString(date, QLocale::ShortFormat);
}

QString MonthText(const QDate &date)
{
    return QLocale().toString(QDate(date.year(), date.month(), 1), QStringLiteral("MMMM yyyy"));
}

// The data files of one kind, keyed by the date their name gives: the year
// (notes), year * 100 + month (schedules), or year * 10000 + month * 100 +
// day (audio; day 32 the month's). Each key keeps every real name that
// differs from the others only in case. Stands in for the wildcard lookups of
// the walks: listed once, and told of each file the walk deletes.
class FileIndex
{
public:
    // scale: 1 for years, 100 for months, 10000 for days. Links are left
    // alone, as the store refuses them.
    FileIndex(const QString &dir, DataFileKind kind, qint64 scale)
        : m_scale(scale)
    {
        const DataFileListing listing = ListDataFiles(dir, {kind});
        // With scale 100, March 1999 (day 0) gets 199900 + 3 * 1 = 199903; with scale 10000, 5
        // March 1999 gets 19990000 + 3 * 100 + 5 = 19990305.
        for (const DataFileName &file : listing.files) {
            // scale / 100 is 0 for years, 1 for months and 100 for days.
            m_files[qint64(file.year) * scale + qint64(file.month) * (scale / 100) + file.day]
                .append(file.name);
        }
    }

    bool isEmpty() const { return m_files.empty(); }
    // Any file dated in the years first..last.
    bool anyInYears(int first, int last) const { return anyIn(qint64(first) * m_scale, qint64(last + 1) * m_scale); }
    // Any file dated in the month (schedules, audio).
    bool anyInMonth(int year, int month) const
    {
        // For audio the span is 100 keys wide, so the month's own note, kept as day 32, falls
        // inside it: 19990332 lies below 19990400. With scale 1 the unit is 0 and the span empty,
        // so the notes walk must not ask by month.
        const qint64 unit = m_scale / 100;
        const qint64 start = qint64(year) * m_scale + qint64(month) * unit;
        return anyIn(start, start + unit);
    }
    QStringList names(qint64 key) const
    {
        const auto it = m_files.find(key);
        return it == m_files.end() ? QStringList() : it->second;
    }
    // Once a stretch has no key left, skipEmpty() can jump over what remains of it. The dry run
    // forgets too, and so takes the same path.
    void forget(qint64 key) { m_files.erase(key); }

    static qint64 monthKey(int year, int month) { return qint64(year) * 100 + month; }
    static qint64 dayKey(int year, int month, int day)
    {
        return qint64(year) * 10000 + month * 100 + day;
    }

private:
    // Takes in `from` but not `below`; the map's order makes the first key at or after `from`
    // enough to decide.
    bool anyIn(qint64 from, qint64 below) const
    {
        const auto it = m_files.lower_bound(from);
        return it != m_files.end() && it->first < below;
    }

    qint64 m_scale;
    std::map<qint64, QStringList> m_files;
};

// One object serves one run, since m_result and m_ended are not reset.
class RangeDelete
{
public:
    RangeDelete(CalendarStore &store, const RangeDeleteRequest &request,
                const OperationControl &control)
        : m_store(store)
        , m_r(request)
        , m_control(control)
        , m_walk(store)
        , m_total(request.from.daysTo(request.to) + 1)
    {
        m_result.total = m_total;
    }

    RangeDeleteResult run();

private:
    // True once the walks are to end: the stop mark was seen or a step failed.
    bool stopped()
    {
        // Once the walks have ended the mark is not looked at again, so a later stop cannot
        // replace a reported failure.
        if (!m_ended && m_control.isCancelled()) {
            m_ended = true;
            m_result.outcome = RangeDeleteResult::Outcome::Stopped;
        }
        return m_ended;
    }
    // The first failure is the one reported.
    bool fail(const FileError &error)
    {
        // A failure does replace Stopped: loading the old year or month again after a stop can
        // still fail, and that has to be reported.
        if (m_result.outcome != RangeDeleteResult::Outcome::Failed)
            m_result.setFailed(error);
        m_ended = true;
        return false;
    }
    void status(const QString &text, const QDate &at)
    {
        // Kept so that step() can repeat the text while only the count moves on.
        m_text = text;
        // A skip can carry the date past To, so the count is held within 0 and the total.
        m_result.done = qBound<qint64>(0, m_r.from.daysTo(at), m_total);
        m_control.report(text, m_r.from.daysTo(at), m_total);
    }
    // The bar moves on with the walk, through the control's throttle.
    void step(const QDate &at)
    {
        m_result.done = qBound<qint64>(0, m_r.from.daysTo(at), m_total);
        m_control.step(m_text, m_result.done, m_total);
    }
    void pause(int ms)
    {
        if (!m_r.pauses)
            return;
        QElapsedTimer t;
        t.start();
        while (t.elapsed() < ms && !m_control.isCancelled())
            QThread::msleep(std::min<qint64>(10, ms - t.elapsed()));
    }
    static QDate nextYear(const QDate &d) { return QDate(d.year() + 1, 1, 1); }
    // Goes by way of the 1st, because a month added to 31 January gives the end of February and
    // would pass over the days before it.
    static QDate nextMonth(const QDate &d) { return QDate(d.year(), d.month(), 1).addMonths(1); }
    // What skipEmpty passed over.
    enum class Skip { None, Decade, Year, Month };
    // Moves *d on past the decade, year or (byMonth) month it is in when the
    // index holds no file dated there; past the range's end when no decade
    // follows.
    Skip skipEmpty(const FileIndex &files, QDate *d, bool byMonth) const;
    // The years of From and To do not count, even when the range covers them fully. For 5 March
    // 2001 to 2 February 2004 only 2002 and 2003 are inside.
    bool strictlyInside(int year) const
    {
        return year > m_r.from.year() && year < m_r.to.year();
    }
    bool removeFiles(const QStringList &names, QStringList *record);

    void walkNotes();
    void walkSchedules();
    void walkAudio();

    CalendarStore &m_store;
    // The store, request and control are held by reference and must outlive the run.
    const RangeDeleteRequest &m_r;
    const OperationControl &m_control;
    StoreWalk m_walk;
    const qint64 m_total;
    QString m_text;
    RangeDeleteResult m_result;
    bool m_ended = false;
};

RangeDelete::Skip RangeDelete::skipEmpty(const FileIndex &files, QDate *d, bool byMonth) const
{
    const int year = d->year();
    // The widest stretch is tried first and each call makes one jump at most. From 17 May 1994,
    // with no file dated 1990 to 1999, the date goes to 1 January 2000. The callers then start
    // their loop again, so the new date is checked against To before it is used.
    const int decade = year / 10 * 10;
    if (!files.anyInYears(decade, decade + 9)) {
        *d = decade >= 9990 ? m_r.to.addDays(1) : QDate(decade + 10, 1, 1);
        return Skip::Decade;
    }
    if (!files.anyInYears(year, year)) {
        *d = nextYear(*d);
        return Skip::Year;
    }
    if (byMonth && !files.anyInMonth(year, d->month())) {
        *d = nextMonth(*d);
        return Skip::Month;
    }
    return Skip::None;
}

bool RangeDelete::removeFiles(const QStringList &names, QStringList *record)
{
    // A key can have several names that differ only in case, and all of them go. The dry run
    // leaves out just the removal, so it lists the files a real run would take.
    for (const QString &name : names) {
        *record << name;
        FileError error;
        if (!m_r.dryRun && !RemoveDataFile(m_store.dataDir() + name, &error))
            return fail(error);
    }
    return true;
}

void RangeDelete::walkNotes()
{
    // The year of From first: what the store holds reaches its file before
    // the files are looked at, and can never be saved over a deleted one.
    FileError error;
    if (!m_store.SwitchNotesYear(m_r.from.year(), &error)) {
        fail(error);
        return;
    }
    // Listed after the switch, because the switch may write a file that has to be found here.
    FileIndex files(m_store.dataDir(), DataFileKind::NotesYear, 1);
    if (files.isEmpty())
        return;
    const QString searching = Tr("Searching NOTES...");
    status(searching, m_r.from);
    // No month has key 0, so the first one reached is shown.
    int shownMonth = 0;
    for (QDate d = m_r.from; d <= m_r.to && !stopped();) {
        step(d);
        const Skip skip = skipEmpty(files, &d, false);
        // Goes back to the searching text after a month was named, but does not report it again
        // for each further empty year.
        if (skip == Skip::Year && m_text != searching)
            status(searching, d);
        if (skip != Skip::None)
            continue;
        const int year = d.year();
        if (strictlyInside(year)) {
            if (!removeFiles(files.names(year), &m_result.dataFiles))
                return;
            files.forget(year);
            d = nextYear(d);
            continue;
        }
        // The years of From and To may hold days outside the range, so they are loaded and cleared
        // day by day.
        if (!m_walk.year(year, &error)) {
            fail(error);
            return;
        }
        const int monthKey = year * 100 + d.month();
        if (monthKey != shownMonth) {
            shownMonth = monthKey;
            status(Tr("Deleting notes from - ") + MonthText(d), d);
            pause(10);
        }
        // What is there is noted before clearing, as the entry would be empty afterwards.
        NotesYear &notes = m_store.notesYear();
        if (!notes.entry(d.month(), d.day()).isEmpty())
            m_result.notes << d;
        // The month note goes with the month's last day: a range ending on 30 January keeps
        // January's note, and one from 31 January to 1 February deletes it.
        if (d.day() == d.daysInMonth() && !notes.entry(d.month(), NotesYear::MonthNote).isEmpty())
            m_result.monthNotes << QDate(year, d.month(), 1);
        if (!m_r.dryRun) {
            TransferParts parts;
            // Switched off so that the notes walk leaves the day's other data alone.
            parts.scheduleTexts = parts.alarms = parts.audio = false;
            ClearDayData(m_store, d.day(), d.month(), year, parts);
            if (d.day() == d.daysInMonth())
                ClearDayData(m_store, NotesYear::MonthNote, d.month(), year, parts);
        }
        d = d.addDays(1);
    }
}

void RangeDelete::walkSchedules()
{
    FileError error;
    // What the store holds of schedules is written first, for the same reason as in walkNotes().
    if (!m_store.SwitchScheduleMonth(m_r.from.month(), m_r.from.year(), &error)) {
        fail(error);
        return;
    }
    FileIndex files(m_store.dataDir(), DataFileKind::ScheduleMonth, 100);
    if (files.isEmpty())
        return;
    // A month file holds both slot texts and alarms, so it can go whole only when both are chosen.
    // With just one of them, the years in between are cleared day by day too.
    const bool wholeFiles = m_r.kinds.schedules && m_r.kinds.alarms;
    TransferParts parts;
    parts.notes = parts.audio = false;
    parts.scheduleTexts = m_r.kinds.schedules;
    parts.alarms = m_r.kinds.alarms;
    parts.writeScheduleAtOnce = false; // written when the walk leaves the month
    status(Tr("Searching SCHEDULES..."), m_r.from);
    for (QDate d = m_r.from; d <= m_r.to && !stopped();) {
        step(d);
        if (skipEmpty(files, &d, true) != Skip::None)
            continue;
        const int year = d.year();
        if (wholeFiles && strictlyInside(year)) {
            const qint64 key = FileIndex::monthKey(year, d.month());
            const QStringList names = files.names(key);
            // skipEmpty() has found a file for this month, so there is a first name to show; any
            // others are deleted with it.
            status(Tr("Deleting shedule: ") +
                       QDir::toNativeSeparators(m_store.dataDir() + names.value(0)),
                   d);
            pause(100);
            if (!removeFiles(names, &m_result.dataFiles))
                return;
            files.forget(key);
            d = nextMonth(d);
            continue;
        }
        if (!m_walk.month(d.month(), year, &error)) {
            fail(error);
            return;
        }
        bool texts = false;
        bool alarms = false;
        const ScheduleMonth &month = m_store.scheduleMonth();
        // Hours count from 1 and quarters from 0. An alarm message counts as alarm data even when
        // its slot has no alarm set.
        for (int h = 1; h <= ScheduleMonth::Hours; ++h) {
            for (int q = 0; q < ScheduleMonth::Quarters; ++q) {
                const ScheduleSlot slot = month.slot(d.day(), h, q);
                texts = texts || !slot.text.isEmpty();
                alarms = alarms || !slot.alarm.isEmpty() || !slot.message.isEmpty();
            }
        }
        // Narrowed to the chosen kinds, so a day that holds only alarms is neither listed nor
        // touched when only schedules are to go.
        texts = texts && m_r.kinds.schedules;
        alarms = alarms && m_r.kinds.alarms;
        if (texts)
            m_result.schedules << d;
        if (alarms)
            m_result.alarms << d;
        // Days with nothing to delete are left alone, which spares the store needless changes.
        if (texts || alarms) {
            if (!m_r.dryRun)
                ClearDayData(m_store, d.day(), d.month(), year, parts);
            status(Tr("Deleting shedule from - ") + DayText(d), d);
        }
        d = d.addDays(1);
    }
}

void RangeDelete::walkAudio()
{
    // Audio notes are handled here purely as files, so no year or month has to be loaded first and
    // none restored afterwards.
    FileIndex files(m_store.dataDir(), DataFileKind::AudioNote, 10000);
    if (files.isEmpty())
        return;
    status(Tr("Searching AUDIO..."), m_r.from);
    for (QDate d = m_r.from; d <= m_r.to && !stopped();) {
        step(d);
        if (skipEmpty(files, &d, true) != Skip::None)
            continue;
        const int year = d.year();
        const qint64 dayKey = FileIndex::dayKey(year, d.month(), d.day());
        const QStringList names = files.names(dayKey);
        if (!names.isEmpty()) {
            status(Tr("Deleting audio from - ") + DayText(d), d);
            pause(10);
            if (!removeFiles(names, &m_result.audioFiles))
                return;
            // With the month's last file forgotten, the next round jumps straight to a later
            // month.
            files.forget(dayKey);
        }
        if (d.day() == d.daysInMonth()) {
            // The month's own note has a key after all its days, so it keeps the month from being
            // skipped until the last day is reached.
            const qint64 monthKey = FileIndex::dayKey(year, d.month(), NotesYear::MonthNote);
            const QStringList monthNames = files.names(monthKey);
            if (!monthNames.isEmpty()) {
                status(Tr("Deleting audio from - ") + MonthText(d), d);
                pause(10);
                if (!removeFiles(monthNames, &m_result.audioFiles))
                    return;
                files.forget(monthKey);
            }
        }
        d = d.addDays(1);
    }
}

RangeDeleteResult RangeDelete::run()
{
    // Holds only while nothing goes wrong; stopped() and fail() replace it.
    m_result.outcome = RangeDeleteResult::Outcome::Done;
    if (m_r.kinds.notes && !stopped()) {
        walkNotes();
        FileError error;
        // Runs after a stopped or failed walk as well, so the store gets back the year it had
        // loaded.
        if (!m_walk.restoreYear(&error))
            fail(error);
    }
    // One walk serves both kinds, as they lie in the same slots.
    if ((m_r.kinds.schedules || m_r.kinds.alarms) && !stopped()) {
        walkSchedules();
        FileError error;
        if (!m_walk.restoreMonth(&error))
            fail(error);
    }
    if (m_r.kinds.audio && !stopped())
        walkAudio();
    // Only a walk that reached its end counts as complete. Its last step reports a day at or
    // before To, so the count is raised to the total here.
    if (m_result.outcome == RangeDeleteResult::Outcome::Done) {
        m_result.done = m_total;
        if (!m_result.anything())
            m_result.setNothingToDo(Tr("the range holds none of the chosen kinds"));
    }
    return m_result;
}

} // namespace

RangeDeleteResult::RangeDeleteResult()
{
    // Stays in place for a request turned down early; run() sets Done once the work starts.
    outcome = Outcome::Refused;
    unitOne = Tr("day");
    unitMany = Tr("days");
    verb = Tr("delete");
}

RangeDeleteResult DeleteDateRange(CalendarStore &store, const RangeDeleteRequest &request,
                                  const OperationControl &control)
{
    const auto inYears = [](const QDate &d) {
        return d.isValid() && d.year() >= FirstDataYear && d.year() <= LastDataYear;
    };
    RangeDeleteResult refused;
    // A dry run changes nothing, so a read-only store may be listed.
    if (store.isReadOnly() && !request.dryRun) {
        refused.setRefused(Tr("The calendar is open read-only, so nothing was deleted."));
        return refused;
    }
    if (!request.kinds.any()) {
        refused.setNothingToDo(Tr("no kind of data is chosen"));
        return refused;
    }
    // A range from a day to itself is refused as well, since To must come after From.
    if (!inYears(request.from) || !inYears(request.to) || request.to <= request.from) {
        refused.setRefused(Tr("Nothing was deleted: the range is not valid."));
        return refused;
    }
    // Nothing changes, so no step is opened on the store.
    if (request.dryRun)
        return RangeDelete(store, request, control).run();
    // The step needs a name: it then lives until the function returns and spans the whole run,
    // where a temporary would end before the first deletion.
    StoreStep step(store, QStringLiteral("Range delete %1 \u2013 %2")
                              .arg(JournalDayText(request.from), JournalDayText(request.to)));
    return RangeDelete(store, request, control).run();
}

} // namespace tellaro
