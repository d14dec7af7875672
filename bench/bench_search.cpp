// An all-dates search over 50 years of dense data (three notes every day,
// twenty filled schedule slots every day) against the least work on the same
// files: reading them and counting the lines that hold the phrase in one pass
// over their bytes. Prints the ratio of medians.
#include "benchdata.h"
#include "core/calendar/selecteddate.h"
#include "core/operations/phrasematcher.h"
#include "core/operations/search.h"
#include "core/store/notesyear.h"
#include "core/store/schedulemonth.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QRandomGenerator>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <cstring>
#include <functional>
#include <vector>

using namespace tellaro;
using namespace tellaro::bench;

namespace {

// Fills a directory with 50 years of random but repeatable text, then times RunSearch over it
// against a bare scan of the same files. WriteData takes its text from Sentence, which builds it
// from these words. "Dentist" is not among them, so the default phrase can come only from the rare
// insertion in Sentence. main lists the files after they are written, gives both sides the same
// phrase, and runs them in turn.
const QStringList kWords = {"meeting",  "call",  "lunch",     "with",   "the",    "team",
                            "Anna",     "Bob",   "review",    "budget", "garden", "school",
                            "pick",     "up",    "kids",      "train",  "to",     "Berlin",
                            "report",   "due",   "gym",       "doctor", "car",    "service",
                            "birthday", "party", "groceries", "plan",   "trip",   "book"};

QString Sentence(QRandomGenerator &rng)
{
    QStringList words;
    // bounded(6) gives 0 to 5, so a text has three to eight words, or nine with the inserted one.
    // The insertion index stays below the word count, so the extra word never comes last.
    const int n = 3 + int(rng.bounded(6));
    for (int i = 0; i < n; ++i)
        words << kWords.at(rng.bounded(int(kWords.size())));
    // About one text in a hundred mentions the dentist.
    if (rng.bounded(100) == 0)
        words.insert(int(rng.bounded(int(words.size()))), QStringLiteral("Dentist"));
    return words.join(QLatin1Char(' '));
}

// Covers firstYear up to but not including firstYear + years: 1975 and 50 end with 2024. The first
// save that fails ends the work.
bool WriteData(const QString &dir, int firstYear, int years)
{
    // The fixed seed gives the same sequence of numbers on each run, so timings of different runs
    // can be compared. Adding or moving a draw changes the text that follows.
    QRandomGenerator rng(42);
    for (int year = firstYear; year < firstYear + years; ++year) {
        NotesYear notes;
        LoadNotesYear(dir, year, &notes);
        for (int month = 1; month <= 12; ++month) {
            for (int day = 1; day <= MonthLength(year, month); ++day)
                notes.setEntry(month, day,
                               JoinNotes({Sentence(rng), MarkNote(1, Sentence(rng)),
                                          Sentence(rng) + QStringLiteral("\r\n") + Sentence(rng)}));
            ScheduleMonth schedule;
            LoadScheduleMonth(dir, month, year, &schedule);
            for (int day = 1; day <= MonthLength(year, month); ++day) {
                // Twenty slots: the full hours 7 to 20 and six quarter slots.
                for (int hour = 7; hour <= 20; ++hour)
                    schedule.setField(day, hour, 0, 1, Sentence(rng));
                // Hours 8 to 13 thus get a second entry, at quarter 2; hours 7 and 14 to 20 keep
                // one.
                for (int hour = 8; hour <= 13; ++hour)
                    schedule.setField(day, hour, 2, 1, Sentence(rng));
            }
            if (!SaveScheduleMonth(schedule))
                return false;
        }
        // The notes of a whole year are saved once, after its twelve schedule months have been
        // saved one by one.
        if (!SaveNotesYear(notes))
            return false;
    }
    return true;
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const auto tmp = BenchDir("search");
    const QString dir = tmp->path() + QLatin1Char('/');
    if (!WriteData(dir, 1975, 50)) {
        std::fprintf(stderr, "cannot write the data in %s\n", qPrintable(dir));
        return 1;
    }
    const QStringList names = QDir(dir).entryList(QDir::Files, QDir::Name);
    // Setting BENCH_PHRASE searches for something else; a phrase without results makes the program
    // return 1.
    const QString phrase = qEnvironmentVariable("BENCH_PHRASE", QStringLiteral("dentist"));

    // The baseline: read every file and count the lines holding the phrase
    // (case ignored), one pass over the bytes with the same byte search.
    const PhraseMatcher matcher(phrase, false);
    qsizetype baselineLines = 0;
    auto baseline = [&] {
        // Starts again at zero on each call, so the printed count is that of one pass and not the
        // sum of fifteen.
        baselineLines = 0;
        for (const QString &name : names) {
            QFile f(dir + name);
            if (!f.open(QIODevice::ReadOnly))
                continue;
            const QByteArray bytes = f.readAll();
            // After a hit the search resumes at the next carriage return, so a line counts once
            // however often it holds the phrase. In "dentist dentist\r\nGym\r\nDentist" the count
            // is 2.
            for (qsizetype hit = matcher.nextCandidate(bytes, 0); hit >= 0;) {
                ++baselineLines;
                const void *cr =
                    std::memchr(bytes.constData() + hit, '\r', size_t(bytes.size() - hit));
                // Without another carriage return the hit was in the last line, and nothing is
                // left to count.
                if (!cr)
                    break;
                hit =
                    matcher.nextCandidate(bytes, static_cast<const char *>(cr) - bytes.constData());
            }
        }
    };
    SearchOptions options;
    options.phrase = phrase;
    qsizetype found = 0;
    // Keeps the number of results, which is printed and decides the exit code.
    auto search = [&] { found = RunSearch(dir, options, OperationControl()).results.size(); };

    std::vector<qint64> baseTimes, searchTimes;
    for (int round = 0; round < 15; ++round) {
        baseTimes.push_back(TimeNs(baseline));
        searchTimes.push_back(TimeNs(search));
    }
    const qint64 baseNs = Median(baseTimes);
    const qint64 searchNs = Median(searchTimes);
    // One number counts lines and the other search results, so the two need not be equal.
    std::printf("files: %lld, lines holding the phrase: %lld, search results: %lld\n",
                qlonglong(names.size()), qlonglong(baselineLines), qlonglong(found));
    std::printf("baseline (read and count matching lines): %.3f ms\n", baseNs / 1e6);
    std::printf("all-dates search: %.3f ms\n", searchNs / 1e6);
    std::printf("search ratio: %.2f\n", double(searchNs) / baseNs);
    return found > 0 ? 0 : 1;
}
