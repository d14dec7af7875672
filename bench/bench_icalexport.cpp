// Exporting ten dense years as an iCalendar file against exporting the same
// years as the exchange file, in one process; and the memory the iCalendar
// export takes at its peak. Prints the ratio of medians (goal: within 3) and
// the peak (goal: under 150 MiB).
//   bench_icalexport [--keep FILE]   (FILE: a copy of the exported file, to compare)
#include "benchdata.h"
#include "core/operations/icalexchange.h"
#include "core/operations/tldexport.h"
#include "core/settings/settings.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QFileInfo>

#include <cstdio>
#include <vector>

using namespace tellaro;
using namespace tellaro::bench;

namespace {

constexpr int kFirstYear = 2000;
constexpr int kYears = 10;

// The process's resident memory (or its peak since the last reset), in KiB.
qint64 StatusKiB(const char *field)
{
    QFile f(QStringLiteral("/proc/self/status"));
    if (!f.open(QIODevice::ReadOnly))
        return -1;
    const QList<QByteArray> lines = f.readAll().split('\n');
    for (const QByteArray &line : lines) {
        if (line.startsWith(field))
            return line.mid(qstrlen(field)).trimmed().split(' ').first().toLongLong();
    }
    return -1;
}

// Starts a new peak at the present resident size.
bool ResetPeak()
{
    QFile f(QStringLiteral("/proc/self/clear_refs"));
    return f.open(QIODevice::WriteOnly) && f.write("5") == 1;
}

} // namespace

int main(int argc, char **argv)
{
    // A zone with summer time, so the file carries its rules.
    qputenv("TZ", "Europe/Berlin");
    QCoreApplication app(argc, argv);
    const QStringList args = QCoreApplication::arguments();
    const qsizetype keep = args.indexOf(QStringLiteral("--keep"));
    const auto tmp = BenchDir("icalexport");
    const QString data = tmp->path() + QStringLiteral("/data/");
    const QString out = tmp->path() + QStringLiteral("/out/");
    QDir().mkpath(data);
    QDir().mkpath(out);
    if (!FillCalendar(data, kFirstYear, kYears))
        return 1;
    const QDate from(kFirstYear, 1, 1);
    const QDate to(kFirstYear + kYears - 1, 12, 31);
    const Settings settings;
    const QString icsPath = out + QStringLiteral("ten.ics");
    bool ok = true;
    int events = 0;
    auto exportIcs = [&] {
        const IcsExportResult r = ExportIcs(data, from, to, icsPath, settings, OperationControl());
        ok = r.succeeded && ok;
        events = r.events;
    };

    // The peak of the first run, before anything else has grown the heap.
    const bool peakKnown = ResetPeak();
    const qint64 before = StatusKiB("VmRSS:");
    exportIcs();
    const qint64 peak = StatusKiB("VmHWM:");

    TldExportRequest request;
    request.dataDir = data;
    request.filePath = out + QStringLiteral("ten.tld");
    request.start = from;
    request.end = QDate(kFirstYear + kYears, 1, 1);
    request.schedules = true;
    FixedTldAnswers answers(true, ImportMode::Cancel);
    auto exportTld = [&] {
        ok = ExportTLD(request, answers, OperationControl()).succeeded() && ok;
    };

    const std::vector<qint64> medians = AlternateMedians(15, {exportTld, exportIcs});
    if (!ok) {
        std::fprintf(stderr, "an export failed\n");
        return 1;
    }
    const qint64 tldNs = medians[0];
    const qint64 icsNs = medians[1];
    if (keep > 0 && keep + 1 < args.size()) {
        QFile::remove(args.at(keep + 1));
        if (!QFile::copy(icsPath, args.at(keep + 1)))
            std::fprintf(stderr, "cannot keep a copy in %s\n", qPrintable(args.at(keep + 1)));
    }
    std::printf("events: %d, iCalendar file: %lld bytes, exchange file: %lld bytes\n", events,
                static_cast<long long>(QFileInfo(icsPath).size()),
                static_cast<long long>(QFileInfo(request.filePath).size()));
    std::printf("exchange-file export of ten years: %.3f ms\n", tldNs / 1e6);
    std::printf("iCalendar export of ten years: %.3f ms\n", icsNs / 1e6);
    std::printf("icalexport ratio: %.2f (goal: at most 3)\n", double(icsNs) / tldNs);
    if (peakKnown)
        std::printf(
            "iCalendar export peak memory: %.1f MiB (%.1f MiB above the start; goal: under 150)\n",
            peak / 1024.0, (peak - before) / 1024.0);
    return 0;
}
