// The web calendar of a year of dense data (notes on every day, several of
// them long, and schedules on every day) against the least work that leaves
// the same files: writing the same bytes to the same number of files in one
// pass. Prints the ratio of medians.
#include "benchdata.h"
#include "core/operations/htmlexport.h"
#include "core/store/notesyear.h"
#include "core/store/schedulemonth.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <vector>

using namespace tellaro;
using namespace tellaro::bench;

namespace {

// Writes a year of test data, exports it once, reads the exported files back into memory, then
// times a plain rewrite of those bytes against the whole export. FillData has to run first,
// because the export works from the directory it fills. The first export is not timed; its list of
// written names decides which files the baseline writes. Both sides then run in turn for seven
// rounds, each writing to its own directory.
bool FillData(const QString &dir)
{
    NotesYear year;
    if (!LoadNotesYear(dir, 2004, &year))
        return false;
    for (int m = 1; m <= 12; ++m) {
        ScheduleMonth month;
        if (!LoadScheduleMonth(dir, m, 2004, &month))
            return false;
        for (int d = 1; d <= QDate(2004, m, 1).daysInMonth(); ++d) {
            // The middle note is 83 to 85 characters long before marking, about twice the 40 that
            // main sets as noteCharsPerDay.
            year.setEntry(m, d,
                          JoinNotes({QStringLiteral("Dentist at %1, bring the card").arg(d),
                                     MarkNote(1, QStringLiteral(
                                                     "Pay the rent and call the landlord about the "
                                                     "heating, which has been cold since %1/%2")
                                                     .arg(m)
                                                     .arg(d)),
                                     QStringLiteral("Football")}));
            // Hours 8 to 18 inclusive make eleven entries a day, so the 366 days of 2004 get 4026.
            for (int h = 8; h <= 18; ++h)
                month.setField(
                    d, h, 0, 1,
                    QStringLiteral("Meeting %1 about the plans for %2/%3").arg(h).arg(m).arg(d));
        }
        // Each month object lives for one turn of the loop, so it is saved here; the notes of all
        // twelve months gather in one object that is saved once at the end.
        if (!SaveScheduleMonth(month))
            return false;
    }
    return SaveNotesYear(year);
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const auto dataDir = BenchDir("html-data");
    const auto outDir = BenchDir("html-out");
    const auto plainDir = BenchDir("html-plain");
    QTemporaryDir &data = *dataDir, &out = *outDir, &plain = *plainDir;
    if (!FillData(data.path() + QLatin1Char('/'))) {
        std::fprintf(stderr, "cannot write the data\n");
        return 1;
    }
    HtmlExportJob job;
    // The range must stay within the year FillData writes, or the export covers days without data.
    job.start = QDate(2004, 1, 1);
    job.end = QDate(2004, 12, 31);
    job.dataDir = data.path() + QLatin1Char('/');
    job.exportDir = out.path();
    job.settings.exchange.includeSchedules = true;
    job.settings.exchange.noteCharsPerDay = 40;
    job.weekdayNames = {QStringLiteral("Sun"), QStringLiteral("Mon"), QStringLiteral("Tue"),
                        QStringLiteral("Wed"), QStringLiteral("Thu"), QStringLiteral("Fri"),
                        QStringLiteral("Sat")};
    job.versionText = QStringLiteral("Tellaro vs 1.81.00");
    // A fixed time instead of the clock gives the export the same input on each run.
    job.now = QDateTime(QDate(2026, 1, 1), QTime(12, 0));

    const HtmlExportResult first = ExportHtmlCalendar(job, OperationControl());
    if (!first.succeeded()) {
        std::fprintf(stderr, "export failed: %s\n", qPrintable(first.error.text()));
        return 1;
    }
    // The same bytes, ready in memory, for the baseline to write.
    std::vector<std::pair<QString, QByteArray>> files;
    // Each name is used twice, under the export directory to read and under the plain directory to
    // write.
    for (const QString &name : first.written) {
        QFile f(QDir(out.path()).filePath(name));
        f.open(QIODevice::ReadOnly);
        files.emplace_back(QDir(plain.path()).filePath(name), f.readAll());
    }
    auto baseline = [&] {
        for (const auto &[path, bytes] : files) {
            QFile f(path);
            // WriteOnly truncates, so later rounds replace the bytes instead of adding to them.
            f.open(QIODevice::WriteOnly);
            f.write(bytes);
        }
    };
    std::vector<qint64> baseTimes, exportTimes;
    for (int round = 0; round < 7; ++round) {
        QElapsedTimer t;
        t.start();
        baseline();
        baseTimes.push_back(t.nsecsElapsed());
        // Restarting here keeps the baseline's time out of the export's.
        t.restart();
        ExportHtmlCalendar(job, OperationControl());
        exportTimes.push_back(t.nsecsElapsed());
    }
    const qint64 baseNs = Median(baseTimes);
    const qint64 exportNs = Median(exportTimes);
    std::printf("files: %zu\n", files.size());
    std::printf("baseline (the same bytes written to the same files): %.3f ms\n", baseNs / 1e6);
    std::printf("web calendar export of a year: %.3f ms\n", exportNs / 1e6);
    // The cast avoids integer division: 25 ms against 10 ms prints 2.50, not 2.00.
    std::printf("htmlexport ratio: %.2f\n", double(exportNs) / baseNs);
    return 0;
}
