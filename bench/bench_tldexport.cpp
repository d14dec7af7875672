// Exporting ten years of a calendar with schedules into the exchange file
// against the least work on the same output: writing as many bytes to a
// file in one pass. Prints the ratio of medians.
#include "core/operations/tldexport.h"
#include "core/store/calendarstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QElapsedTimer>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <algorithm>
#include <cstdio>
#include <functional>
#include <vector>

using namespace tellaro;

namespace {

constexpr int kFirstYear = 2000;
constexpr int kYears = 10;

// A note on every day and a working day's schedule (eight hours, an alarm).
bool FillCalendar(const QString &dir)
{
    CalendarStore store;
    store.setDataDir(dir);
    for (int year = kFirstYear; year < kFirstYear + kYears; ++year) {
        store.SwitchNotesYear(year);
        for (int month = 1; month <= 12; ++month) {
            store.SwitchScheduleMonth(month, year);
            const int days = QDate(year, month, 1).daysInMonth();
            for (int day = 1; day <= days; ++day) {
                store.notesYear().setEntry(
                    month, day,
                    JoinNotes({QStringLiteral("Note for %1/%2\r\nwith a second line").arg(month).arg(day),
                               MarkNote(2, QStringLiteral("Caf\u00E9 at ten"))}));
                for (int hour = 9; hour <= 16; ++hour)
                    store.scheduleMonth().setSlot(day, hour, 0,
                                                  {QStringLiteral("Work item %1").arg(hour),
                                                   hour == 9 ? QStringLiteral("T") : QString(),
                                                   QString()});
            }
            store.notesYear().setEntry(month, NotesYear::MonthNote, QStringLiteral("Month %1").arg(month));
        }
    }
    FileError error;
    if (!store.saveScheduleMonth(&error) || !store.saveNotesYear(&error)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(error.text()));
        return false;
    }
    return true;
}

qint64 Median(std::vector<qint64> times)
{
    std::sort(times.begin(), times.end());
    return times[times.size() / 2];
}

qint64 TimeNs(const std::function<void()> &work)
{
    QElapsedTimer t;
    t.start();
    work();
    return t.nsecsElapsed();
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const QString base = qEnvironmentVariable("TELLARO_BENCH_DIR", QDir::tempPath());
    QTemporaryDir tmp(base + QStringLiteral("/bench-tldexport-XXXXXX"));
    const QString data = tmp.path() + QStringLiteral("/data/");
    const QString out = tmp.path() + QStringLiteral("/out/");
    QDir().mkpath(data);
    QDir().mkpath(out);
    if (!FillCalendar(data))
        return 1;

    TldExportRequest request;
    request.dataDir = data;
    request.filePath = out + QStringLiteral("ten.tld");
    request.start = QDate(kFirstYear, 1, 1);
    request.end = QDate(kFirstYear + kYears, 1, 1);
    request.schedules = true;
    FixedTldAnswers answers(true, ImportMode::Cancel);
    bool ok = true;
    auto exportTen = [&] { ok = ExportTLD(request, answers, OperationControl()).succeeded() && ok; };
    exportTen();
    const qint64 size = QFileInfo(request.filePath).size();
    const QByteArray bytes(size, 'x');
    const QString plainPath = out + QStringLiteral("plain.bin");
    auto baseline = [&] {
        QFile f(plainPath);
        ok = f.open(QIODevice::WriteOnly | QIODevice::Truncate) && f.write(bytes) == size && ok;
    };

    // The same bytes written as the export writes them: a temporary file,
    // synced to disk, renamed over the old one.
    auto safeBaseline = [&] {
        QSaveFile f(plainPath);
        ok = f.open(QIODevice::WriteOnly) && f.write(bytes) == size && f.commit() && ok;
    };

    // Interleaved, so a busy machine slows all alike.
    std::vector<qint64> baseTimes, safeTimes, exportTimes;
    for (int round = 0; round < 9; ++round) {
        baseTimes.push_back(TimeNs(baseline));
        safeTimes.push_back(TimeNs(safeBaseline));
        exportTimes.push_back(TimeNs(exportTen));
    }
    if (!ok) {
        std::fprintf(stderr, "the export or the baseline failed\n");
        return 1;
    }
    const qint64 baseNs = Median(baseTimes);
    const qint64 exportNs = Median(exportTimes);
    const qint64 safeNs = Median(safeTimes);
    std::printf("file size: %lld bytes\n", static_cast<long long>(size));
    std::printf("baseline (write as many bytes in one pass): %.3f ms\n", baseNs / 1e6);
    std::printf("the same bytes through a synced temporary file: %.3f ms\n", safeNs / 1e6);
    std::printf("export of ten years with schedules: %.3f ms\n", exportNs / 1e6);
    std::printf("tldexport ratio against the synced write: %.2f\n", double(exportNs) / safeNs);
    std::printf("tldexport ratio: %.2f\n", double(exportNs) / baseNs);
    return 0;
}
