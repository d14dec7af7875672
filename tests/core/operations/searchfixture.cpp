/*
 * Fills a directory with the calendar data that search tests read. Files in the current layout go
 * through the store's own load, set and save calls, while the older layouts and the stray files
 * are written as raw bytes. One ok flag links the saves: after the first failure the later writes
 * are skipped by short-circuit, and the flag becomes the result.
 */
#include "searchfixture.h"

#include "core/store/notesyear.h"
#include "core/store/schedulemonth.h"

#include <QFile>
#include <QStringList>

namespace tellaro::test {

namespace {

// Opening with WriteOnly truncates an existing file. Comparing the count with the full size makes
// a short write fail as well as an error, for which write() gives -1.
bool WriteBytes(const QString &path, const QByteArray &bytes)
{
    QFile f(path);
    return f.open(QIODevice::WriteOnly) && f.write(bytes) == bytes.size();
}

// Each day's list is joined into the single text that an entry holds. The load's result is not
// checked; the save alone decides the return value.
bool Notes(const QString &dir, int year, const QList<std::tuple<int, int, QStringList>> &days)
{
    NotesYear notes;
    LoadNotesYear(dir, year, &notes);
    for (const auto &[month, day, list] : days)
        notes.setEntry(month, day, JoinNotes(list));
    return SaveNotesYear(notes);
}

} // namespace

bool WriteSearchFixture(const QString &dir)
{
    bool ok = Notes(dir, 2003, {{12, 31, {QStringLiteral("Dentist visit")}}});
    ok = ok && Notes(dir, 2004,
                     {{3,
                       15,
                       {QStringLiteral("one"), QStringLiteral("<C1>Dentist at ten"),
                        QStringLiteral("dentist again")}},
                      {3, 32, {QStringLiteral("<C2>month DENTIST plan")}},
                      {7, 4, {QStringLiteral("first line\r\nsecond dentist line")}},
                      {7, 5, {QStringLiteral("Dentist"), QStringLiteral("<C1>plain")}}});

    // The arguments of setField are day, hour row, quarter and field: (18, 10, 2, 1) is the text
    // at 10:30. Row 24 is the hour after midnight, so (19, 24, 1, 1) stands for 0:15.
    ScheduleMonth march;
    LoadScheduleMonth(dir, 3, 2004, &march);
    march.setField(15, 12, 0, 1, QStringLiteral("Lunch dentist"));
    march.setField(16, 24, 0, 1, QStringLiteral("midnight DENTIST"));
    march.setField(17, 13, 0, 1, QStringLiteral("dentist"));
    march.setField(18, 1, 0, 1, QStringLiteral("early dentist"));
    march.setField(18, 10, 2, 1, QStringLiteral("check-up at half past"));
    march.setField(19, 14, 2, 1, QStringLiteral("late call one"));
    march.setField(19, 23, 3, 1, QStringLiteral("late call two"));
    march.setField(19, 24, 1, 1, QStringLiteral("late call three"));
    march.setField(19, 9, 0, 2, QStringLiteral("T/sounds/dentist.wav"));
    march.setField(19, 9, 0, 3, QStringLiteral("dentist message"));
    ok = ok && SaveScheduleMonth(march);

    ScheduleMonth january;
    LoadScheduleMonth(dir, 1, 2010, &january);
    january.setField(1, 8, 0, 1, QStringLiteral("Dentist"));
    ok = ok && SaveScheduleMonth(january);

    // The older layouts: a notes year of 12 x 31 lines without a header and
    // a schedule month of the full hours only (31 x 24 x 3 lines).
    QByteArray oldNotes;
    // The lines run month by month, 31 to each. Index 31 = 1 * 31 + 0 is therefore the first line
    // of the second month, 1 February.
    for (int i = 0; i < 12 * 31; ++i)
        oldNotes += (i == 31 ? QByteArray("old dentist") : QByteArray()) + "\r\n";
    ok = ok && WriteBytes(dir + QStringLiteral("TL1998.DAT"), oldNotes);
    QByteArray oldSchedule;
    // Counted from zero, the text sits at (1 * 24 + 4) * 3 = 84, so 84 empty lines come before it.
    for (int i = 0; i < 31 * 24 * 3; ++i) {
        // Day 2, hour row 5, field 1.
        oldSchedule += (i == (1 * 24 + 4) * 3 ? QByteArray("old dentist") : QByteArray()) + "\r\n";
    }
    ok = ok && WriteBytes(dir + QStringLiteral("011998.dat"), oldSchedule);

    // Windows-1252 bytes (not UTF-8): "Café dentist" on 1 June 1999.
    NotesYear y1999;
    LoadNotesYear(dir, 1999, &y1999);
    y1999.setEntry(6, 1, QStringLiteral("Caf\u00E9 dentist"));
    ok = ok && SaveNotesYear(y1999);

    // Names that hold no four-digit year: "xx12ab.dat" must not make year 12
    // searched, even though a notes file of year 12 exists.
    ok = ok && WriteBytes(dir + QStringLiteral("backup.dat"), "dentist\r\n");
    ok = ok && WriteBytes(dir + QStringLiteral("xx12ab.dat"), "dentist\r\n");
    ok = ok && WriteBytes(dir + QStringLiteral("TL12.DAT"), "Tellaro vs 1\r\ndentist\r\n");
    return ok;
}

} // namespace tellaro::test
