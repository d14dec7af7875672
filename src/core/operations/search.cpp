#include "core/operations/search.h"

#include "core/calendar/selecteddate.h"
#include "core/operations/phrasematcher.h"
#include "core/operations/storedfilebytes.h"
#include "core/store/datafile.h"
#include "core/store/datalayout.h"
#include "core/store/notesyear.h"
#include "core/store/schedulemonth.h"

#include <QCoreApplication>
#include <QDate>
#include <QDir>
#include <QHash>

namespace tellaro {

namespace {

QString tr(const char *text)
{
    return QCoreApplication::translate("Search", text);
}

// One search's state: what it looks for and what it has found.
class Searcher
{
public:
    Searcher(const SearchOptions &options, const OperationControl &control)
        : m_options(options)
        , m_control(control)
        , m_matcher(options.phrase, options.matchCase)
    {}

    // month 0: every month of the year.
    void searchNotesYear(const QString &path, int year, int month);
    void searchScheduleMonth(const QString &path, int year, int month);

    bool cancelled() const { return m_control.isCancelled(); }
    SearchOutcome &outcome() { return m_outcome; }

private:
    // Reads a file that may hold the phrase; *filter is the matcher when its
    // byte search can be trusted for the file, else null.
    bool readFile(const QString &path, StoredFileBytes *file, const PhraseMatcher **filter);
    // Calls visit(entry, line) for each non-empty line after the header line
    // (when the file has one), entries counted from 0, until visit returns
    // false or the search is cancelled.
    template <typename Visit>
    void visitEntries(const StoredFileBytes &file, const PhraseMatcher *filter, bool header,
                      Visit visit) const;
    int matchingNote(const QString &entry) const;

    const SearchOptions &m_options;
    const OperationControl &m_control;
    PhraseMatcher m_matcher;
    SearchOutcome m_outcome;
};

bool Searcher::readFile(const QString &path, StoredFileBytes *file, const PhraseMatcher **filter)
{
    FileError error;
    if (!file->read(path, &error)) {
        m_outcome.unreadable.append(error);
        return false;
    }
    if (file->isEmpty())
        return false;
    *filter = m_matcher.usableFor(file->raw()) ? &m_matcher : nullptr;
    // A file that cannot hold the phrase anywhere needs no further look.
    if (*filter && m_matcher.nextCandidate(file->raw(), 0) < 0)
        return false;
    file->settleEncoding();
    return true;
}

// The first line of the file, which tells its layout.
QString FirstLine(const StoredFileBytes &file)
{
    QString first;
    file.visitLines(nullptr, [&](int, QByteArrayView line) {
        first = file.text(line);
        return false;
    });
    return first;
}

template <typename Visit>
void Searcher::visitEntries(const StoredFileBytes &file, const PhraseMatcher *filter, bool header,
                            Visit visit) const
{
    const int skip = header ? 1 : 0;
    file.visitLines(filter, [&](int index, QByteArrayView line) {
        if (m_control.isCancelled())
            return false;
        const int entry = index - skip;
        if (entry < 0 || line.isEmpty())
            return true;
        return visit(entry, line);
    });
}

int Searcher::matchingNote(const QString &entry) const
{
    const QStringList notes = SplitNotes(entry);
    for (qsizetype i = 0; i < notes.size(); ++i) {
        const QString &note = notes.at(i);
        if (m_options.labelFilter && NoteStatus(note) != m_options.label)
            continue;
        if (m_matcher.matches(note))
            return int(i) + 1;
    }
    return 0;
}

void Searcher::searchNotesYear(const QString &path, int year, int month)
{
    StoredFileBytes file;
    const PhraseMatcher *filter = nullptr;
    if (!readFile(path, &file, &filter))
        return;
    // The current layout starts with the version line and keeps 32 entries
    // a month; the older one has no header and 31.
    const bool header = IsNotesYearHeader(FirstLine(file));
    const int perMonth = header ? NotesYear::Entries : 31;
    visitEntries(file, filter, header, [&](int entry, QByteArrayView line) {
        const int lineMonth = entry / perMonth + 1;
        const int day = entry % perMonth + 1;
        if (lineMonth > NotesYear::Months || (month && lineMonth > month))
            return false;
        if (month && lineMonth != month)
            return true;
        if (const int note = matchingNote(file.text(line))) {
            SearchResult r;
            r.kind = SearchResult::Kind::Notes;
            r.year = year;
            r.month = lineMonth;
            r.day = day;
            r.note = note;
            m_outcome.results.append(r);
        }
        return true;
    });
}

void Searcher::searchScheduleMonth(const QString &path, int year, int month)
{
    StoredFileBytes file;
    const PhraseMatcher *filter = nullptr;
    if (!readFile(path, &file, &filter))
        return;
    // The current layout starts with its header and keeps four quarters an
    // hour; the older one only the full hour. Three fields each.
    const bool header = IsScheduleMonthHeader(FirstLine(file));
    const int perHour = (header ? ScheduleMonth::Quarters : 1) * ScheduleMonth::Fields;
    visitEntries(file, filter, header, [&](int field, QByteArrayView line) {
        const int hourIndex = field / perHour;
        const int day = hourIndex / ScheduleMonth::Hours + 1;
        if (day > ScheduleMonth::Days)
            return false;
        // Field 1 (the text) of every quarter is searched.
        if (field % ScheduleMonth::Fields != 0)
            return true;
        // A line of ASCII reads as its bytes, so the byte search's find there
        // is a match; other lines are decoded and tested.
        const bool ascii = filter && StoredFileBytes::isAscii(line);
        if (ascii || m_matcher.matches(file.text(line))) {
            SearchResult r;
            r.kind = SearchResult::Kind::Schedule;
            r.year = year;
            r.month = month;
            r.day = day;
            r.hour = hourIndex % ScheduleMonth::Hours + 1;
            r.quarter = field % perHour / ScheduleMonth::Fields;
            m_outcome.results.append(r);
        }
        return true;
    });
}

} // namespace

SearchOutcome::SearchOutcome()
{
    unitOne = tr("data file");
    unitMany = tr("data files");
    verb = tr("find");
}

SearchOutcome RunSearch(const QString &dataDir, const SearchOptions &options,
                        const OperationControl &control)
{
    Searcher searcher(options, control);
    SearchOutcome &outcome = searcher.outcome();
    if (options.phrase.isEmpty()) {
        outcome.setNothingToDo(tr("no phrase was given"));
        return outcome;
    }
    control.report(SearchingText());
    // No directory is no data (never the working directory).
    if (dataDir.isEmpty())
        return outcome;
    const bool notes = options.scope != SearchScope::Schedule;
    const bool schedule = options.scope != SearchScope::Notes;

    if (options.currentMonthOnly) {
        if (notes)
            searcher.searchNotesYear(ResolveDataFile(dataDir, NotesYearFileName(options.year)),
                                     options.year, options.month);
        if (schedule && !searcher.cancelled())
            searcher.searchScheduleMonth(
                ResolveDataFile(dataDir, ScheduleMonthFileName(options.month, options.year)),
                options.year, options.month);
    } else {
        QList<DataFileKind> kinds;
        if (notes)
            kinds << DataFileKind::NotesYear;
        if (schedule)
            kinds << DataFileKind::ScheduleMonth;
        const DataFileListing listing = ListDataFiles(dataDir, kinds);
        // Linked files are refused as the store refuses them.
        for (const DataFileName &link : listing.links)
            outcome.unreadable.append(FileError::make(FileError::Failed, tr("Cannot read"),
                                                      dataDir + link.name, DataFileLinkReason()));
        // Every file to read, in the order of the results: one per year or
        // month, the exact name preferred over one that differs in case.
        QList<DataFileName> steps;
        for (const DataFileName &file : listing.files) {
            const bool exact = file.name == (file.kind == DataFileKind::NotesYear
                                                 ? NotesYearFileName(file.year)
                                                 : ScheduleMonthFileName(file.month, file.year));
            if (!steps.isEmpty() && steps.last().kind == file.kind &&
                steps.last().year == file.year && steps.last().month == file.month) {
                if (exact)
                    steps.last() = file;
                continue;
            }
            steps.append(file);
        }
        outcome.total = steps.size();
        for (qsizetype i = 0; i < steps.size() && !searcher.cancelled(); ++i) {
            const DataFileName &step = steps.at(i);
            const QString path = dataDir + step.name;
            outcome.done = i;
            control.report(SearchingFileText(QDir::toNativeSeparators(path)), i, steps.size());
            if (step.kind == DataFileKind::NotesYear)
                searcher.searchNotesYear(path, step.year, 0);
            else
                searcher.searchScheduleMonth(path, step.year, step.month);
        }
    }
    if (searcher.cancelled()) {
        outcome.outcome = SearchOutcome::Outcome::Stopped;
    } else {
        outcome.done = outcome.total;
        outcome.summary = SearchCompletedText(outcome.results.size());
    }
    return outcome;
}

QString SearchResultLine(const SearchResult &result, const QLocale &locale)
{
    if (result.kind == SearchResult::Kind::Notes && result.day == NotesYear::MonthNote)
        return tr("Month ") + tr("Notes, ") +
               locale.toString(QDate(result.year, result.month, 1), QStringLiteral("MMMM yyyy"));
    const QString date = locale.toString(QDate(result.year, result.month, result.day),
                                         HeaderFormatText(ShortDateFormat, locale));
    if (result.kind == SearchResult::Kind::Notes)
        return tr("Notes, ") + date;
    const int hour = result.hour > 12 ? result.hour - 12 : result.hour;
    const bool pm = result.hour >= 12 && result.hour <= 23;
    const QString minutes = result.quarter > 0 ? QStringLiteral(":%1").arg(result.quarter * 15) : QString();
    return tr("Schedule, ") + date + tr(" at ") + QString::number(hour) + minutes +
           (pm ? tr(" PM") : tr(" AM"));
}

QString SearchingText()
{
    return tr(" Searching....");
}

QString SearchingFileText(const QString &path)
{
    return tr(" Searching ") + path + QStringLiteral("...");
}

QString SearchCompletedText(qsizetype count)
{
    return tr(" Search Completed, ") + QString::number(count) + tr(" matches found.");
}

} // namespace tellaro
