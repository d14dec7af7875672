/*
 * Reads an exchange file into memory, checks it against the line count its dates call for, and
 * applies it to a calendar day by day. Nothing is written until the check has passed and a mode is
 * chosen. One reader object then walks the lines with a single cursor, first all notes and then
 * all schedules, in the order the file holds them. The store keeps one notes year and one schedule
 * month in hand, so a final save must follow the walk, even one that was cut short. Audio notes
 * are copied last, and only when everything before them succeeded.
 */
#include "core/operations/tldimport.h"
#include "core/store/changejournal.h"
#include "core/platform/textpaths.h"

#include "core/calendar/daytransfer.h"
#include "core/operations/tldformat.h"
#include "core/operations/tldprogress_p.h"
#include "core/store/calendarstore.h"
#include "core/store/datafile.h"
#include "core/store/daydatakinds.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tellaro {

namespace {

// The lookup context is fixed, so every message here is found under one name whichever function
// asks. The default n of -1 means the text has no count; a real count fills %n and picks the
// plural form.
QString Tr(const char *text, int n = -1)
{
    return QCoreApplication::translate("tellaro::ImportTLD", text, nullptr, n);
}

const QString kLineBreak = QStringLiteral("\r\n");

// The work of one import after the file was checked and the mode chosen.
class TldReader
{
public:
    // The file is held by reference and not copied, so the caller's TldFile must outlive the
    // reader.
    TldReader(const QString &dataDir, const TldFile &file, ImportMode mode,
              const OperationControl &control)
        : m_file(file)
        , m_mode(mode)
        , m_progress(control)
    {
        m_store.setDataDir(dataDir);
    }

    // Applies notes and schedules; false when stopped or a file failed.
    bool apply();
    // Writes what the store holds; false when a file could not be written.
    bool saveAll();
    void copyAudio(const QString &dataDir);

    // Filled by the caller with the range's days and names before apply(), which takes the number
    // of progress steps from it; the counters then grow in place.
    TldImportResult m_result;
    // The first day not applied in the pass that was stopped. Stays invalid when no stop fell in
    // the notes or schedules.
    QDate m_stoppedAt;

private:
    bool storeFailed(const FileError &error);
    bool switchYear(int year);
    bool switchMonth(int month, int year);
    void storeNotes(int month, int day, const QString &line);
    bool applyNotes();
    bool applySchedules();
    void copyAudioFile(const QString &dataDir, int month, int day, int year, const QDate &date);

    const TldFile &m_file;
    const ImportMode m_mode;
    TldProgress m_progress;
    CalendarStore m_store;
    // Index of the next unread line, shared by both passes and never set back. The schedules start
    // where the notes end, so each pass must use up exactly its own lines, even those that are
    // empty.
    qsizetype m_next = TldHeaderLines;
};

bool TldReader::storeFailed(const FileError &error)
{
    // Gives false in every case, so callers can chain it after || and record the error and leave
    // in one expression.
    m_result.setFailed(Tr("The calendar's file %1 could not be read or written (%2). The import "
                          "stopped there; the days before it were imported.")
                           .arg(QDir::toNativeSeparators(error.path), error.reason));
    return false;
}

bool TldReader::switchYear(int year)
{
    // Days come in order, so the store switches only when the year changes and the edits of a year
    // gather in memory until then.
    if (m_store.hasNotesYear() && m_store.notesYear().year() == year)
        return true;
    FileError error;
    return m_store.SwitchNotesYear(year, &error) || storeFailed(error);
}

bool TldReader::switchMonth(int month, int year)
{
    // Month and year must both match: in a range longer than a year the same month number comes
    // round again.
    const ScheduleMonth &loaded = m_store.scheduleMonth();
    if (m_store.hasScheduleMonth() && loaded.month() == month && loaded.year() == year)
        return true;
    FileError error;
    return m_store.SwitchScheduleMonth(month, year, &error) || storeFailed(error);
}

void TldReader::storeNotes(int month, int day, const QString &line)
{
    const QString read = DecodeLineBreaks(line);
    if (!read.isEmpty())
        ++m_result.noteLines;
    NotesYear &notes = m_store.notesYear();
    // Replace stores an empty text too, which is how an empty line clears the day. The same path
    // serves month notes, with NotesYear::MonthNote as the day.
    if (m_mode == ImportMode::Replace)
        notes.setEntry(month, day, read);
    else
        notes.setEntry(month, day, MergeNotesEntry(notes.entry(month, day), read));
}

bool TldReader::applyNotes()
{
    m_progress.begin(Tr("Importing Notes..."), m_result.days);
    for (QDate day = m_file.start; day < m_file.end; day = day.addDays(1)) {
        // Asked before any line of the day is used, so a day is applied whole or not at all within
        // this pass.
        if (m_progress.stopped()) {
            m_stoppedAt = day;
            return false;
        }
        if (!switchYear(day.year()))
            return false;
        const QString &line = m_file.lines.at(m_next++);
        storeNotes(day.month(), day.day(), line);
        if (!m_file.oldLayout && day.day() == day.daysInMonth())
            storeNotes(day.month(), NotesYear::MonthNote, m_file.lines.at(m_next++));
        if (line.isEmpty())
            m_progress.step(Tr("Importing Notes..."));
        else
            m_progress.step(Tr("Importing Notes from "), day);
    }
    return true;
}

bool TldReader::applySchedules()
{
    // An older file has 72 lines a day instead of 288. Only quarter 0 is then read and set;
    // quarters 1 to 3 in the calendar are left as they are, in Replace mode too.
    const int quarters = m_file.oldLayout ? 1 : ScheduleMonth::Quarters;
    m_progress.begin(Tr("Importing Schedules..."), m_result.days);
    for (QDate day = m_file.start; day < m_file.end; day = day.addDays(1)) {
        if (m_progress.stopped()) {
            m_stoppedAt = day;
            return false;
        }
        if (!switchMonth(day.month(), day.year()))
            return false;
        ScheduleMonth &month = m_store.scheduleMonth();
        bool any = false;
        for (int hour = 1; hour <= ScheduleMonth::Hours; ++hour) {
            for (int quarter = 0; quarter < quarters; ++quarter) {
                for (int field = 1; field <= ScheduleMonth::Fields; ++field) {
                    const QString read = DecodeLineBreaks(m_file.lines.at(m_next++));
                    // Judged by what the file holds, not by the merged value, so a day that
                    // already had schedules but gets only empty lines is not counted.
                    any = any || !read.isEmpty();
                    const QString existing = month.field(day.day(), hour, quarter, field);
                    month.setField(day.day(), hour, quarter, field,
                                   m_mode == ImportMode::Replace
                                       ? read
                                       : MergeScheduleField(field, existing, read));
                }
            }
        }
        if (any) {
            ++m_result.scheduleDays;
            m_progress.step(Tr("Importing Schedules from "), day);
        } else {
            m_progress.step(Tr("Importing Schedules..."));
        }
    }
    return true;
}

bool TldReader::apply()
{
    // Schedules cannot be applied after an incomplete notes pass, because the cursor would still
    // stand among the notes lines.
    if (!applyNotes())
        return false;
    return !m_file.schedules || applySchedules();
}

bool TldReader::saveAll()
{
    // The last year and month worked on are still only in the store, since no later switch has
    // pushed them out.
    FileError error;
    if (!m_store.saveNotesYear(&error) || !m_store.saveScheduleMonth(&error))
        return storeFailed(error);
    return true;
}

void TldReader::copyAudioFile(const QString &dataDir, int month, int day, int year,
                              const QDate &date)
{
    const QString name = AudioNoteFileName(month, day, year);
    const QString source =
        ResolveDataFile(QFileInfo(m_file.path).absolutePath() + QLatin1Char('/'), name);
    // A day without audio beside the exchange file is no error, and the calendar's own audio note
    // for that day stays.
    if (!QFileInfo(source).isFile())
        return;
    m_progress.step(Tr("Importing Audio from - "), date);
    const QString target = ResolveDataFile(dataDir, name);
    FileError copyError;
    // A failed copy is noted and the loop goes on, so one bad file does not cost the user the
    // others.
    if (CopyDataFile(source, target, FileSharing::Private, &copyError))
        ++m_result.audioFiles;
    else
        m_result.failedFiles << QDir::toNativeSeparators(source) + QStringLiteral(": ") +
                                    copyError.reason;
}

void TldReader::copyAudio(const QString &dataDir)
{
    m_progress.begin(Tr("Importing Audio"), m_result.days);
    for (QDate day = m_file.start; day < m_file.end; day = day.addDays(1)) {
        // Leaves m_stoppedAt invalid on purpose of the count: ImportTLD() then reports all days as
        // done and words the cancel as one during audio copying.
        if (m_progress.stopped())
            return;
        copyAudioFile(dataDir, day.month(), day.day(), day.year(), day);
        if (day.day() == day.daysInMonth())
            copyAudioFile(dataDir, day.month(), NotesYear::MonthNote, day.year(), day);
    }
}

bool NotInFileYears(const QDate &date)
{
    // The end date has to pass as well although its day is not imported, so the last day a file
    // can bring is 30 December 9999.
    return !date.isValid() || date.year() < FirstDataYear || date.year() > LastDataYear;
}

} // namespace

QString MergeNotesEntry(const QString &existing, const QString &read)
{
    return MergeNotes(existing, read);
}

QString MergeScheduleField(int field, const QString &existing, const QString &read)
{
    // Comes before the alarm rule, so an empty line can never switch off or clear an alarm in
    // Merge mode.
    if (read.isEmpty())
        return existing;
    // A leading T marks an alarm that is on. Any other value, empty included, gives way to the
    // read one as a whole; the two are never joined.
    if (field == 2)
        return existing.startsWith(QLatin1Char('T')) ? existing : read;
    return MergeText(existing, read, kLineBreak);
}

// Its messages name the file inside the sentence, so the sentence is what failed.
bool ReadTldFile(const QString &path, TldFile *file, FileError *error)
{
    const QString shown = QDir::toNativeSeparators(path);
    const auto damaged = [](const QString &what) {
        return FileError::make(FileError::BadFormat, what, QString());
    };
    *file = TldFile();
    file->path = path;
    FileError readError;
    // The isFile() test runs first, so a missing path or a directory leaves readError null. The
    // message then has no reason in brackets and the kind becomes NotFound.
    if (!QFileInfo(path).isFile() || !ReadDataFileLines(path, &file->lines, &readError)) {
        QString what = Tr("Cannot open File: %1").arg(shown);
        if (!readError.reason.isEmpty())
            what += QStringLiteral(" (%1)").arg(readError.reason);
        return Fail(error, FileError::make(readError.isNull() ? FileError::NotFound : readError.kind,
                                           what, QString()));
    }
    const QStringList &lines = file->lines;
    // value() gives an empty string past the end, so an empty or very short file fails these
    // checks instead of reading out of bounds.
    const QString header = lines.value(0);
    if (header != QLatin1String(TldHeader) && header != QLatin1String(TldOldHeader)) {
        return Fail(error, damaged(Tr("This is not a Tellaro Export Datafile!") + QLatin1Char('\n') +
                                   shown));
    }
    file->oldLayout = header == QLatin1String(TldOldHeader);
    file->startText = lines.value(1);
    file->endText = lines.value(2);
    file->start = ParseExchangeDate(file->startText);
    file->end = ParseExchangeDate(file->endText);
    if (NotInFileYears(file->start) || NotInFileYears(file->end) || file->end <= file->start) {
        return Fail(error, damaged(Tr("The file %1 is damaged: its lines 2 and 3 (\"%2\", \"%3\") "
                                      "give no range of dates between the years 1000 and 9999. "
                                      "Nothing was imported.")
                                       .arg(shown, file->startText, file->endText)));
    }
    // Only the exact words switch these parts on; any other text counts as absent and so lowers
    // the number of lines wanted.
    file->schedules = lines.value(3) == QLatin1String(TldSchedules);
    file->audio = lines.value(4) == QLatin1String(TldAudio);
    const qint64 wanted = TldLineCount(file->start, file->end, file->schedules, file->oldLayout);
    qsizetype count = lines.size();
    // Cuts only empty lines beyond the wanted number. With 8 wanted, 10 lines ending in two empty
    // ones pass as 8, but an empty eighth line stays, as it is a day or month without notes.
    while (count > wanted && lines.at(count - 1).isEmpty())
        --count;
    // This exact match is what lets both passes call lines.at(m_next++) without a bounds check.
    if (count != wanted) {
        return Fail(error, damaged((count < wanted
                                        ? Tr("The file %1 ends early: it has %2 of the %3 lines "
                                             "its dates need. Nothing was imported.")
                                        : Tr("The file %1 is damaged: it has %2 lines where its "
                                             "dates need %3. Nothing was imported."))
                                       .arg(shown)
                                       .arg(count)
                                       .arg(wanted)));
    }
    return true;
}

TldImportResult::TldImportResult()
{
    // A result that is returned before its outcome is decided must not look like a success.
    outcome = Outcome::Failed;
    unitOne = Tr("day");
    unitMany = Tr("days");
    verb = Tr("import");
}

QString TldImportResult::message() const
{
    QString text;
    switch (outcome) {
    case Outcome::Done:
        text = Tr("Imported %n day(s) from %1.", days).arg(QDir::toNativeSeparators(filePath));
        break;
    case Outcome::Declined:
    case Outcome::NothingToDo:
    case Outcome::Refused:
        return Tr("Nothing was imported.");
    case Outcome::Stopped:
    case Outcome::Failed:
        text = error.text();
        break;
    }
    // Added after a stop or failure as well as after Done, since copies may have failed before the
    // user cancelled.
    if (!failedFiles.isEmpty()) {
        text += QLatin1Char('\n') + Tr("These audio files could not be copied:") +
                QLatin1Char('\n') + failedFiles.join(QLatin1Char('\n'));
    }
    return text;
}

TldImportResult ImportTLD(const QString &dataDir, const QString &filePath,
                          TldQuestions &questions, const OperationControl &control)
{
    TldImportResult result;
    result.filePath = filePath;
    TldFile file;
    FileError readError;
    if (!ReadTldFile(filePath, &file, &readError)) {
        result.setFailed(readError);
        return result;
    }
    result.startText = file.startText;
    result.endText = file.endText;
    // The end is not counted: 4 July up to 11 July is 7 days.
    result.days = int(file.start.daysTo(file.end));
    result.total = result.days;
    result.mode = questions.chooseImportMode(file.startText, file.endText);
    if (result.mode == ImportMode::Cancel) {
        result.outcome = TldImportResult::Outcome::Declined;
        return result;
    }

    const QString dir = WithTrailingSlash(dataDir);
    // Needs a name: a temporary would end with this statement, while this one lives until the
    // function returns, after the last store write and audio copy.
    const JournalStep step(dir, QStringLiteral("Import %1").arg(QFileInfo(filePath).fileName()));
    TldReader reader(dir, file, result.mode, control);
    // From here on the reader's copy is the current one; result itself no longer changes.
    reader.m_result = result;
    const bool applied = reader.apply();
    // What was applied is written even after a stop, so each file stays whole.
    const bool saved = reader.saveAll();
    if (applied && saved && file.audio)
        reader.copyAudio(dir);
    TldImportResult &out = reader.m_result;
    // Stopped at 6 July in a range from 4 July, this gives 2, the days before the one not applied.
    out.done = reader.m_stoppedAt.isValid() ? file.start.daysTo(reader.m_stoppedAt) : out.total;
    if (!applied || !saved) {
        out.outcome = TldImportResult::Outcome::Failed;
    } else if (control.isCancelled()) {
        out.outcome = TldImportResult::Outcome::Stopped;
    } else {
        out.outcome = TldImportResult::Outcome::Done;
    }
    // A stop also makes apply() return false, so the recorded error is what tells the two apart. A
    // file error wins over a cancel and keeps its own message.
    if (control.isCancelled() && out.error.isNull()) {
        out.setStopped(reader.m_stoppedAt.isValid()
                           ? Tr("The import was cancelled at %1: the data before that day was "
                                "imported, the rest was not.")
                                 .arg(FormatExchangeDate(reader.m_stoppedAt))
                           : Tr("The import was cancelled while copying audio notes; the notes "
                                "and schedules were imported."));
    }
    return out;
}

} // namespace tellaro
