// Files another program changes under a store that holds them.
#include "core/store/calendarstore.h"
#include "core/store/notesyear.h"
#include "core/store/schedulemonth.h"
#include "testenv.h"

#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tellaro;

// The tests write files behind the store's back and then ask followOutsideChanges what it found.
// The helpers join directory and file name directly, so they need a trailing slash, while the
// store takes the path without one.
class TestOutsideChanges : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void ownSavesAreNoOutsideChange();
    void unchangedStoreTakesTheFile();
    void unsavedChangesAndTheFileBothStay();
};

namespace {

// What another program writes: the year's file with these days' entries.
void writeYear(const QString &dir, const QList<std::pair<int, QString>> &days)
{
    // Loading first keeps the entries that are not in the list, so the save changes just the given
    // March days. The store hears nothing of it, as this year object is its own.
    NotesYear year;
    QVERIFY(LoadNotesYear(dir, 2004, &year));
    for (const auto &[day, entry] : days)
        year.setEntry(3, day, entry);
    QVERIFY(SaveNotesYear(year));
}

void writeSlot(const QString &dir, int day, const ScheduleSlot &slot)
{
    ScheduleMonth month;
    QVERIFY(LoadScheduleMonth(dir, 3, 2004, &month));
    month.setSlot(day, 9, 0, slot);
    QVERIFY(SaveScheduleMonth(month));
}

} // namespace

void TestOutsideChanges::ownSavesAreNoOutsideChange()
{
    QTemporaryDir dir;
    CalendarStore store;
    store.setDataDir(dir.path());
    QVERIFY(store.SwitchNotesYear(2004));
    QVERIFY(store.SwitchScheduleMonth(3, 2004));
    store.setNoteEntry(3, 1, QStringLiteral("mine"));
    QVERIFY(store.saveNotesYear());
    store.setScheduleSlot(1, 9, 0, ScheduleSlot{QStringLiteral("slot"), {}, {}});
    QVERIFY(store.saveScheduleMonth());
    // The spy starts after the edits and saves, so that signals from those do not count.
    QSignalSpy changed(&store, &CalendarStore::changed);
    QVERIFY(!store.followOutsideChanges().any());
    QCOMPARE(changed.count(), 0);
}

void TestOutsideChanges::unchangedStoreTakesTheFile()
{
    QTemporaryDir dir;
    CalendarStore store;
    store.setDataDir(dir.path());
    QVERIFY(store.SwitchNotesYear(2004));
    QVERIFY(store.SwitchScheduleMonth(3, 2004));
    // The store loaded both periods while no file existed, so here the files appear for the first
    // time.
    writeYear(dir.path() + "/", {{2, QStringLiteral("restored")}});
    writeSlot(dir.path() + "/", 2, ScheduleSlot{QStringLiteral("synced"), QStringLiteral("T"), {}});
    QSignalSpy changed(&store, &CalendarStore::changed);
    const CalendarStore::OutsideChange found = store.followOutsideChanges();
    // The names come without the directory, notes before schedules.
    QCOMPARE(found.reloaded,
             (QStringList{QStringLiteral("TL2004.DAT"), QStringLiteral("032004.dat")}));
    QVERIFY(found.keptBoth.isEmpty());
    // Two files were reloaded, yet listeners get a single signal for the whole call.
    QCOMPARE(changed.count(), 1);
    QCOMPARE(store.notesYear().entry(3, 2), QStringLiteral("restored"));
    QCOMPARE(store.scheduleMonth().slot(2, 9, 0).alarm, QStringLiteral("T"));
    // A file deleted from outside (a restore of an older state) empties it.
    QVERIFY(QFile::remove(dir.filePath(QStringLiteral("TL2004.DAT"))));
    // The schedule file has not changed since the last call, so the deleted notes file is the one
    // name reported.
    QCOMPARE(store.followOutsideChanges().reloaded, QStringList{QStringLiteral("TL2004.DAT")});
    QVERIFY(store.notesYear().entry(3, 2).isEmpty());
}

void TestOutsideChanges::unsavedChangesAndTheFileBothStay()
{
    QTemporaryDir dir;
    // These files are there before the store loads, which makes them the common state that both
    // sides change later.
    writeYear(dir.path() + "/", {{1, QStringLiteral("a")}, {2, QStringLiteral("b")}});
    writeSlot(dir.path() + "/", 1, ScheduleSlot{QStringLiteral("old"), {}, {}});
    CalendarStore store;
    store.setDataDir(dir.path());
    QVERIFY(store.SwitchNotesYear(2004));
    QVERIFY(store.SwitchScheduleMonth(3, 2004));
    // Unsaved here: day 1 edited, a slot typed over.
    store.setNoteEntry(3, 1, JoinNotes({QStringLiteral("a"), QStringLiteral("typed")}));
    store.setScheduleSlot(1, 9, 0, ScheduleSlot{QStringLiteral("typed slot"), {}, {}});
    // Outside: day 1 and day 2 changed, and the same slot.
    writeYear(dir.path() + "/", {{1, JoinNotes({QStringLiteral("a"), QStringLiteral("theirs")})},
                           {2, QStringLiteral("b2")}});
    writeSlot(dir.path() + "/", 1,
              ScheduleSlot{QStringLiteral("their slot"), QStringLiteral("T"), QStringLiteral("m")});
    const CalendarStore::OutsideChange found = store.followOutsideChanges();
    QCOMPARE(found.keptBoth,
             (QStringList{QStringLiteral("TL2004.DAT"), QStringLiteral("032004.dat")}));
    // The note "a", known to both sides, appears once; the store's own new note comes next and the
    // one from the file last.
    QCOMPARE(SplitNotes(store.notesYear().entry(3, 1)),
             (QStringList{QStringLiteral("a"), QStringLiteral("typed"), QStringLiteral("theirs")}));
    // Day 2 was not edited here, so the file's entry replaces "b" instead of being joined to it.
    QCOMPARE(store.notesYear().entry(3, 2), QStringLiteral("b2"));
    const ScheduleSlot slot = store.scheduleMonth().slot(1, 9, 0);
    // Two different texts in one slot are joined by a line break, the store's own first.
    QCOMPARE(slot.text, QStringLiteral("typed slot\r\ntheir slot"));
    // The store's slot had no alarm, so the one from the file fills the gap.
    QCOMPARE(slot.alarm, QStringLiteral("T"));
    // Saved, both are in the files, and that save is no outside change.
    QVERIFY(store.saveNotesYear());
    QVERIFY(store.saveScheduleMonth());
    QVERIFY(!store.followOutsideChanges().any());
    NotesYear file;
    // A separate load shows that the merged entry reached the disk and not just the store's
    // memory.
    QVERIFY(LoadNotesYear(dir.path() + "/", 2004, &file));
    QCOMPARE(file.entry(3, 1), store.notesYear().entry(3, 1));
}

TELLARO_CORE_TEST_MAIN(TestOutsideChanges)
#include "tst_outsidechanges.moc"
