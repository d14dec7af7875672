// Exporting ten years of a calendar with schedules into the exchange file
// against the least work on the same output: writing as many bytes to a
// file in one pass. Prints the ratio of medians.
#include "benchdata.h"
#include "core/operations/tldexport.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

using namespace tellaro;
using namespace tellaro::bench;

namespace {

constexpr int kFirstYear = 2000;
constexpr int kYears = 10;

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const auto tmp = BenchDir("tldexport");
    const QString data = tmp->path() + QStringLiteral("/data/");
    const QString out = tmp->path() + QStringLiteral("/out/");
    QDir().mkpath(data);
    QDir().mkpath(out);
    if (!FillCalendar(data, kFirstYear, kYears))
        return 1;

    TldExportRequest request;
    request.dataDir = data;
    request.filePath = out + QStringLiteral("ten.tld");
    request.start = QDate(kFirstYear, 1, 1);
    request.end = QDate(kFirstYear + kYears, 1, 1);
    request.schedules = true;
    FixedTldAnswers answers(true, ImportMode::Cancel);
    bool ok = true;
    auto exportTen = [&] {
        ok = ExportTLD(request, answers, OperationControl()).succeeded() && ok;
    };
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
    for (int round = 0; round < 15; ++round) {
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
