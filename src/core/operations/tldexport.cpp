/*
 * Exports a date range of a calendar, the end date not included, to one text file, with the audio
 * notes copied beside it on request. ExportTLD checks the request, asks before replacing a file,
 * opens the output and then drives a TldWriter through its steps. The writer gathers notes and
 * then schedules day by day into a sink in memory; only when all of them were read are the lines
 * written, the audio copied and the file committed. The steps share the writer's m_result, which
 * gathers counts and error texts. They return early on a cancel, and ExportTLD then asks control
 * why they ended.
 */
#include "core/operations/tldexport.h"
#include "core/platform/textpaths.h"

#include "core/operations/tldformat.h"
#include "core/operations/tldlines_p.h"
#include "core/operations/tldprogress_p.h"
#include "core/operations/tldsources_p.h"
#include "core/store/datafile.h"
#include "core/store/daydatakinds.h"
#include "core/store/outputtarget.h"

#include <QCoreApplication>
#include <QDir>
#include <QFileInfo>

namespace tellaro {

namespace {

// With n at -1 translate leaves a %n in the text alone; message() passes the day count to have it
// filled in.
QString Tr(const char *text, int n = -1)
{
    return QCoreApplication::translate("tellaro::ExportTLD", text, nullptr, n);
}

// About the size of the file: a few bytes a day and a line end per schedule field.
qsizetype EstimatedBytes(const TldExportRequest &request)
{
    const qint64 lines = TldLineCount(request.start, request.end, request.schedules, false);
    // Multiplied in 64 bits and capped at 64 MiB, so the result fits a 32-bit qsizetype too:
    // 1,000,000 lines give 3,000,000 bytes, and from 22,369,622 lines on the cap applies.
    return qsizetype(qMin<qint64>(lines * 3, 64 << 20));
}

// The days of a range in order, with their date parts at hand (taking them
// from a QDate for every day shows in an export's profile).
class DayWalk
{
public:
    // first must be a valid date; ExportTLD has checked that before a walk starts.
    explicit DayWalk(const QDate &first)
        : m_date(first)
    {
        first.getDate(&m_year, &m_month, &m_day);
        m_daysInMonth = first.daysInMonth();
    }
    // Moves the date and its parts together, as the loops test date() but load and append by the
    // parts. From Dec 31, 2023 the day becomes 32, past 31, so it returns to 1; the month becomes
    // 13 and returns to 1, the year becomes 2024. Only at such a turn is QDate asked for a month's
    // length, which also settles leap years.
    void next()
    {
        m_date = m_date.addDays(1);
        if (++m_day <= m_daysInMonth)
            return;
        m_day = 1;
        if (++m_month > 12) {
            m_month = 1;
            ++m_year;
        }
        m_daysInMonth = QDate(m_year, m_month, 1).daysInMonth();
    }
    const QDate &date() const { return m_date; }
    int year() const { return m_year; }
    int month() const { return m_month; }
    int day() const { return m_day; }
    bool lastOfMonth() const { return m_day == m_daysInMonth; }

private:
    QDate m_date;
    int m_year = 0;
    int m_month = 0;
    int m_day = 0;
    int m_daysInMonth = 0;
};

// A reason that is a whole sentence, naming its file itself.
FileError Said(const QString &sentence)
{
    return FileError::make(FileError::Failed, sentence, QString());
}

// Works on a copy of the result, so the days, path and counts filled in so far go back with the
// failure.
TldExportResult Fail(TldExportResult result, const QString &error)
{
    result.setFailed(error);
    return result;
}

// The work of one export, step by step.
class TldWriter
{
public:
    // Keeps a reference to request, which must outlive the writer.
    TldWriter(const TldExportRequest &request, const OperationControl &control)
        : m_request(request)
        , m_progress(control)
        , m_dataDir(WithTrailingSlash(request.dataDir))
        , m_exportDir(QFileInfo(request.filePath).absolutePath() + QLatin1Char('/'))
        , m_sink(EstimatedBytes(request))
    {
    }

    // Collects the lines; false when stopped or a data file could not be read.
    bool collect();
    // Copies (or clears) the audio notes of the range beside the file.
    void copyAudio();
    // Writes the collected lines into file (not yet committed).
    bool writeLines(TldOutputFile &file);

    // ExportTLD fills in days, total and path before the first step and returns this result from
    // every exit after the file was opened.
    TldExportResult m_result;

private:
    bool switchYear(int year);
    bool switchMonth(int month, int year);
    void addNotesLine(int month, int day);
    void copyAudioFile(int month, int day, int year, const QDate &date);

    const TldExportRequest &m_request;
    TldProgress m_progress;
    const QString m_dataDir;
    const QString m_exportDir;
    TldLineSink m_sink;
    TldNotesSource m_notes;
    TldScheduleSource m_schedule;
    bool m_dayHasNotes = false;
};

bool TldWriter::switchYear(int year)
{
    // Days come in date order, so a file is loaded only when the year changes: Dec 30 to Jan 3
    // needs two loads.
    if (m_notes.year() == year)
        return true;
    FileError error;
    if (m_notes.load(m_dataDir, year, &error))
        return true;
    // Both values go into one arg call, so a "%2" inside the path is not taken for a placeholder.
    m_result.error = Said(Tr("The calendar's notes file %1 could not be read (%2); nothing was "
                        "exported.")
                         .arg(QDir::toNativeSeparators(error.path), error.reason));
    return false;
}

bool TldWriter::switchMonth(int month, int year)
{
    // Both must match: in a range longer than a year the same month comes round again with another
    // file.
    if (m_schedule.month() == month && m_schedule.year() == year)
        return true;
    FileError error;
    if (m_schedule.load(m_dataDir, month, year, &error))
        return true;
    m_result.error = Said(Tr("The calendar's schedule file %1 could not be read (%2); nothing was "
                        "exported.")
                         .arg(QDir::toNativeSeparators(error.path), error.reason));
    return false;
}

void TldWriter::addNotesLine(int month, int day)
{
    if (!m_notes.appendEntry(month, day, m_request.excludedLabel, m_sink))
        return;
    ++m_result.noteLines;
    // Only set here; collect() clears it before each day. On the last day of a month the day's
    // entry and the month note share it, and noteLines can rise by two.
    m_dayHasNotes = true;
}

bool TldWriter::collect()
{
    const QDate start = m_request.start;
    const QDate end = m_request.end;
    const bool schedules = m_request.schedules;
    // The five opening lines have a fixed order: header, start, end, then whether schedules and
    // audio are included.
    for (const QString &line :
         {QString::fromLatin1(TldHeader), FormatExchangeDate(start), FormatExchangeDate(end),
          QString::fromLatin1(schedules ? TldSchedules : TldNoSchedules),
          QString::fromLatin1(m_request.audio ? TldAudio : TldNoAudio)})
        m_sink.appendText(line);

    const QString notesText = Tr("Exporting Notes...");
    const QString notesFrom = Tr("Exporting Notes from - ");
    m_progress.begin(notesText, start.daysTo(end));
    // The end date itself is left out: Jan 1 to Jan 3 exports the 1st and 2nd. Each day makes
    // exactly one step, in either branch below, which matches the daysTo count given to begin().
    for (DayWalk day(start); day.date() < end; day.next()) {
        // A stop leaves m_result.error unset, while a failed load has filled it in; ExportTLD
        // tells the two apart through control.
        if (m_progress.stopped() || !switchYear(day.year()))
            return false;
        m_dayHasNotes = false;
        addNotesLine(day.month(), day.day());
        // The month note goes out only when the month's last day is in the range: an end of Jan 31
        // omits January's note, an end of Feb 1 includes it.
        if (day.lastOfMonth())
            addNotesLine(day.month(), NotesYear::MonthNote);
        if (m_dayHasNotes)
            m_progress.step(notesFrom, day.date());
        else
            m_progress.step(notesText);
    }
    if (!schedules)
        return true;

    const QString schedulesFrom = Tr("Exporting Schedules from - ");
    m_progress.begin(Tr("Exporting Schedules..."), start.daysTo(end));
    // A second walk from the start, as all notes precede all schedules in the file.
    for (DayWalk day(start); day.date() < end; day.next()) {
        if (m_progress.stopped() || !switchMonth(day.month(), day.year()))
            return false;
        if (m_schedule.appendDay(day.day(), m_sink)) {
            ++m_result.scheduleDays;
            m_progress.step(schedulesFrom, day.date());
        } else {
            m_progress.step(QString());
        }
    }
    return true;
}

// day may be NotesYear::MonthNote, which no QDate can hold, so date is passed separately and
// serves only the progress text.
void TldWriter::copyAudioFile(int month, int day, int year, const QDate &date)
{
    const QString name = AudioNoteFileName(month, day, year);
    const QString source = ResolveDataFile(m_dataDir, name);
    const QString target = ResolveDataFile(m_exportDir, name);
    FileError copyError;
    if (QFileInfo::exists(source)) {
        m_progress.step(Tr("Exporting Audio from - "), date);
        // A failed copy or removal is listed in failedFiles and the export goes on; message()
        // names these files even when the outcome is Done.
        if (CopyDataFile(source, target, FileSharing::Shared, &copyError))
            ++m_result.audioFiles;
        else
            m_result.failedFiles << QDir::toNativeSeparators(target) + QStringLiteral(": ") +
                                        copyError.reason;
        return;
    }
    // An audio file left by an earlier export would pass for this day's.
    FileError error;
    if (!RemoveDataFile(target, &error))
        m_result.failedFiles << QDir::toNativeSeparators(error.path) + QStringLiteral(": ") +
                                    error.reason;
}

void TldWriter::copyAudio()
{
    m_progress.begin(Tr("Exporting Audio..."), m_request.start.daysTo(m_request.end));
    for (QDate day = m_request.start; day < m_request.end; day = day.addDays(1)) {
        // Returns without a sign of the stop; ExportTLD tests control again after this step.
        if (m_progress.stopped())
            return;
        copyAudioFile(day.month(), day.day(), day.year(), day);
        if (day.day() == day.daysInMonth())
            copyAudioFile(day.month(), NotesYear::MonthNote, day.year(), day);
    }
}

bool TldWriter::writeLines(TldOutputFile &file)
{
    // Call only after collect() returned true, otherwise the sink holds just part of the range.
    if (file.write(m_sink.finish()))
        return true;
    m_result.error = Said(Tr("The file %1 could not be written (%2).")
                         .arg(QDir::toNativeSeparators(m_request.filePath), file.errorString()));
    return false;
}

} // namespace

TldExportResult::TldExportResult()
{
    // Failed is the starting value, so an export counts as done only where ExportTLD says so,
    // after the commit.
    outcome = Outcome::Failed;
    unitOne = Tr("day");
    unitMany = Tr("days");
    verb = Tr("export");
}

QString TldExportResult::message() const
{
    QString text;
    switch (outcome) {
    case Outcome::Done:
        // Tr fills in %n before arg inserts the path, so a "%n" in a file name stays as it is.
        text = Tr("Exported %n day(s) to %1.", days).arg(QDir::toNativeSeparators(filePath));
        break;
    case Outcome::Declined:
    case Outcome::NothingToDo:
    case Outcome::Refused:
        return Tr("Nothing was exported.");
    case Outcome::Stopped:
    case Outcome::Failed:
        text = error.text();
        break;
    }
    if (!failedFiles.isEmpty()) {
        text += QLatin1Char('\n') + Tr("These files could not be copied or removed:") +
                QLatin1Char('\n') + failedFiles.join(QLatin1Char('\n'));
    }
    return text;
}

TldExportResult ExportTLD(const TldExportRequest &request, TldQuestions &questions,
                          const OperationControl &control)
{
    TldExportResult result;
    const QDate start = request.start;
    const QDate end = request.end;
    if (!start.isValid() || !end.isValid() || start.year() < FirstDataYear ||
        end.year() > LastDataYear)
        return Fail(result, Tr("Please enter a date between Jan 1, 1000 and Dec 31, 9999."));
    // Equal dates are refused too, as the end is not exported and the range would be empty.
    if (end <= start)
        return Fail(result, Tr("Please enter a \"to\" date later than %1")
                                .arg(FormatExchangeDate(start)));
    const QFileInfo target(request.filePath);
    const QString exportDir = target.absolutePath();
    QStringList calendars = request.calendarDirectories;
    calendars << request.dataDir;
    // A directory holding a calendar's files counts too, listed or not.
    if (RefuseOutputTarget(request.filePath, OutputTarget::File, calendars))
        return Fail(result, Tr("Sorry, I cannot use a calendar's data directory (%1) as an "
                               "export directory. Please select a different directory.")
                                .arg(QDir::toNativeSeparators(exportDir)));
    if (!QDir().mkpath(exportDir))
        return Fail(result, Tr("The export directory %1 could not be created.")
                                .arg(QDir::toNativeSeparators(exportDir)));
    if (target.exists() && !questions.confirmOverwrite(target.absoluteFilePath())) {
        result.outcome = TldExportResult::Outcome::Declined;
        result.done = 0;
        return result;
    }

    result.days = int(start.daysTo(end));
    result.total = result.days;
    result.filePath = target.absoluteFilePath();
    TldWriter writer(request, control);
    writer.m_result = result;
    // Opened before the data is read, so an output that cannot be opened ends the export before
    // the long walk.
    TldOutputFile file(target.absoluteFilePath());
    if (!file.open())
        return Fail(writer.m_result, Tr("The file %1 could not be written (%2).")
                                         .arg(QDir::toNativeSeparators(result.filePath),
                                              file.errorString()));
    if (!writer.collect() || !writer.writeLines(file)) {
        // Cancelling is tested first, as collect() returns false for it as well; otherwise the
        // step that failed has already put its reason in m_result.error.
        if (control.isCancelled())
            writer.m_result.setStopped(Tr("The export was cancelled; no file was written."));
        else
            writer.m_result.outcome = TldExportResult::Outcome::Failed;
        return writer.m_result;
    }
    if (request.audio)
        writer.copyAudio();
    if (control.isCancelled()) {
        writer.m_result.setStopped(Tr("The export was cancelled; no file was written."));
        return writer.m_result;
    }
    // Comes after the last test for a cancel, so a stop during the audio step still leaves the
    // file uncommitted.
    if (!file.commit())
        return Fail(writer.m_result, Tr("The file %1 could not be written (%2).")
                                         .arg(QDir::toNativeSeparators(result.filePath),
                                              file.errorString()));
    writer.m_result.outcome = TldExportResult::Outcome::Done;
    writer.m_result.done = writer.m_result.total;
    return writer.m_result;
}

} // namespace tellaro
