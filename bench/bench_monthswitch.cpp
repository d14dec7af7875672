// A month switch of the calendar (save the loaded schedule month and notes
// year, load the next) against the least work on the same input: reading
// the two files and splitting them into lines. Prints the ratio of medians.
#include "benchdata.h"
#include "core/store/calendarstore.h"

#include <QCoreApplication>
#include <QDir>
#include <QFile>
#include <QTemporaryDir>

#include <cstdio>
#include <vector>

using namespace tellaro;
using namespace tellaro::bench;

namespace {

// Times a CalendarStore going back and forth between March and April 2004, with and without an
// edit, against reading and splitting the files. FillMonth changes only the month held in memory;
// the text reaches the disk when the store switches away or is told to save. So main fills and
// saves everything before the first timing, and the timed lambdas share one month variable that
// must agree with what the store has loaded.
void FillMonth(ScheduleMonth &m, int month)
{
    for (int d = 1; d <= 31; ++d) {
        for (int h = 1; h <= 24; ++h) {
            for (int q = 0; q < 4; ++q) {
                // For month 3, day 15, hour 9 and q 2 the text is "Meeting 3/15 9:30 with the
                // team", then "Room 24" on a second line.
                m.setSlot(d, h, q,
                          {QStringLiteral("Meeting %1/%2 %3:%4 with the team\r\nRoom %5")
                               .arg(month)
                               .arg(d)
                               .arg(h)
                               .arg(q * 15)
                               .arg(d + h),
                           QStringLiteral("T/home/user/sounds/alarm%1.wav").arg(q),
                           QStringLiteral("Leave in time for %1/%2").arg(month).arg(d)});
            }
        }
    }
}

} // namespace

int main(int argc, char **argv)
{
    QCoreApplication app(argc, argv);
    const auto tmp = BenchDir("monthswitch");
    const QString dir = tmp->path() + QLatin1Char('/');

    CalendarStore store;
    store.setDataDir(dir);
    for (int month : {3, 4}) {
        // The switch comes before the fill, because scheduleMonth() gives the month that is loaded
        // now.
        store.SwitchScheduleMonth(month, 2004);
        FillMonth(store.scheduleMonth(), month);
    }
    store.SwitchNotesYear(2004);
    FillNotesYear(store.notesYear());
    store.SwitchScheduleMonth(3, 2004); // writes April
    store.SwitchNotesYear(2004);
    FileError error;
    // The baseline reads these files directly, so they must be on disk before timing starts.
    if (!store.saveScheduleMonth(&error) || !store.saveNotesYear(&error)) {
        std::fprintf(stderr, "cannot write %s\n", qPrintable(error.text()));
        return 1;
    }

    const QStringList files = {dir + QStringLiteral("032004.dat"),
                               dir + QStringLiteral("TL2004.DAT")};
    // Adds up the lines of all baseline runs and decides the exit code, so the splitting has a
    // result that is used.
    qsizetype sink = 0;
    std::vector<QByteArrayView> lines;
    auto baseline = [&] {
        for (const QString &path : files) {
            QFile f(path);
            f.open(QIODevice::ReadOnly);
            const QByteArray bytes = f.readAll();
            lines.clear();
            for (qsizetype start = 0; start < bytes.size();) {
                qsizetype end = bytes.indexOf('\n', start);
                if (end < 0)
                    end = bytes.size();
                // The views point into bytes and are valid only while it lives; afterwards just
                // their number counts.
                lines.emplace_back(bytes.constData() + start, end - start);
                // For "a\nbc" start goes 0, 2, 5: the last line has no newline, so end becomes 4
                // and the loop stops.
                start = end + 1;
            }
            sink += qsizetype(lines.size());
        }
    };
    // Matches the month loaded above, so the first switch really moves to April.
    int month = 3;
    auto switchMonth = [&] {
        month = month == 3 ? 4 : 3;
        store.SwitchScheduleMonth(month, 2004);
        store.SwitchNotesYear(2004);
    };
    int edit = 0;
    auto editAndSwitch = [&] {
        // A new number each time makes the stored text differ from the last edit's.
        ++edit;
        store.setScheduleSlot(15, 9, 2, {QString::number(edit), QString(), QString()});
        store.setNoteEntry(3, 15, QString::number(edit));
        switchMonth();
    };

    // Interleaved, so a busy machine slows all three alike.
    std::vector<qint64> baseTimes, plainTimes, editedTimes;
    // Each round switches twice and ends in March again, so the plain switch goes from March to
    // April and the edited one back. The baseline runs before each of them and gets 82 samples
    // against 41.
    for (int round = 0; round < 41; ++round) {
        baseTimes.push_back(TimeNs(baseline));
        plainTimes.push_back(TimeNs(switchMonth));
        baseTimes.push_back(TimeNs(baseline));
        editedTimes.push_back(TimeNs(editAndSwitch));
    }
    const qint64 baseNs = Median(baseTimes);
    const qint64 plain = Median(plainTimes);
    const qint64 edited = Median(editedTimes);

    std::printf("baseline (read and split both files): %.3f ms\n", baseNs / 1e6);
    std::printf("month switch, nothing edited: %.3f ms\n", plain / 1e6);
    std::printf("month switch after an edit (both files written and synced): %.3f ms\n",
                edited / 1e6);
    std::printf("monthswitch ratio after an edit: %.2f\n", double(edited) / baseNs);
    std::printf("monthswitch ratio: %.2f\n", double(plain) / baseNs);
    return sink > 0 ? 0 : 1;
}
