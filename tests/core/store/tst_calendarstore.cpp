/*
 * Runs CalendarStore against real files in a temporary directory, comparing what it holds in
 * memory with what is on disk. The tests load a month or year with a Switch call, edit slots or
 * entries, then switch, save, clear or reload and look at both sides. They pin down when edits
 * reach the disk, when a write is skipped, which signals go out and what a failed read or write
 * leaves behind. The directory is shared by the whole run and its files are removed before every
 * test, so no test may depend on files from an earlier one.
 */
#include "storetest.h"
#include "testenv.h"

#include "core/store/calendarstore.h"
#include "core/store/daydatakinds.h"

#include <QDir>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>

using namespace tellaro;

class TestCalendarStore : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_tmp;
    QString dir() const { return m_tmp.path() + QLatin1Char('/'); }

private Q_SLOTS:
    // Qt Test calls this before each test function and also before each data row. Without it the
    // 03052004.wav written by one dayDataKinds row would still be there for the "alarm off" row
    // and turn its 0 into 4. QDir::Files leaves subdirectories alone, so a test that makes one has
    // to remove it.
    void init()
    {
        QDir d(m_tmp.path());
        for (const QString &f : d.entryList(QDir::Files))
            d.remove(f);
    }

    void switchSavesTheOldMonthThenLoadsTheNew()
    {
        CalendarStore store;
        store.setDataDir(m_tmp.path()); // the trailing "/" is added
        QCOMPARE(store.dataDir(), dir());
        QSignalSpy changed(&store, &CalendarStore::changed);

        QVERIFY(store.SwitchScheduleMonth(3, 2004));
        QVERIFY(store.SwitchNotesYear(2004));
        // One signal for each switch; the two edits below add one each, giving 4.
        QCOMPARE(changed.size(), 2);
        store.setScheduleSlot(15, 9, 2, {"Dentist", "T", "Go"});
        store.setNoteEntry(3, 15, "note");
        QCOMPARE(changed.size(), 4);
        QVERIFY(!QFile::exists(dir() + "032004.dat")); // edits stay in memory

        QVERIFY(store.SwitchScheduleMonth(4, 2004));
        QVERIFY(QFile::exists(dir() + "032004.dat"));
        QCOMPARE(store.scheduleMonth().month(), 4);
        QVERIFY(store.scheduleMonth().isEmpty());

        // Switching to the month that is loaded saves and reloads it.
        store.setScheduleSlot(1, 1, 0, {"April", "", ""});
        // "April" has never been saved at this point, so it survives only if the save comes before
        // the reload.
        QVERIFY(store.SwitchScheduleMonth(4, 2004));
        QCOMPARE(store.scheduleMonth().slot(1, 1, 0).text, QStringLiteral("April"));

        QVERIFY(store.SwitchNotesYear(2005));
        QVERIFY(QFile::exists(dir() + "TL2004.DAT"));
        QVERIFY(store.SwitchNotesYear(2004));
        QCOMPARE(store.notesYear().entry(3, 15), QStringLiteral("note"));

        QVERIFY(store.SwitchScheduleMonth(3, 2004));
        QCOMPARE(store.scheduleMonth().slot(15, 9, 2), (ScheduleSlot{"Dentist", "T", "Go"}));
    }

    // The file's modification time is the witness: it is set three days back, and any later write
    // moves it forward to now.
    void unchangedDataIsNotWrittenAgain()
    {
        CalendarStore store;
        store.setDataDir(dir());
        QVERIFY(store.SwitchScheduleMonth(3, 2004));
        store.setScheduleSlot(1, 1, 0, {"x", "", ""});
        QVERIFY(store.SwitchScheduleMonth(3, 2004));
        const QString path = dir() + "032004.dat";
        const QDateTime past = QDateTime::currentDateTimeUtc().addDays(-3);
        // setFileTime needs an open file, and ReadWrite opens it without truncating, so only the
        // time changes.
        auto setPast = [&] {
            QFile f(path);
            QVERIFY(f.open(QIODevice::ReadWrite));
            QVERIFY(f.setFileTime(past, QFileDevice::FileModificationTime));
        };
        setPast();
        // Drops the month in memory so that the next switch reads the file with its new time, and
        // the switches after it start from a matching state.
        store.clear();
        QVERIFY(store.SwitchScheduleMonth(3, 2004)); // loads the file as it is now
        QVERIFY(store.SwitchScheduleMonth(3, 2004)); // nothing changed: not written
        QVERIFY(store.SwitchScheduleMonth(3, 2004));
        QCOMPARE(QFileInfo(path).lastModified(), past);

        // Changed by someone else since: written again from memory, as before.
        QVERIFY(test::writeFile(path, "\xA6TLS\xA6\r\nother\r\n"));
        // The foreign file gets the very time the store last saw, so a check of the modification
        // time alone would miss the change.
        setPast();
        QVERIFY(store.SwitchScheduleMonth(3, 2004));
        QVERIFY(QFileInfo(path).lastModified() > past);
        QCOMPARE(store.scheduleMonth().slot(1, 1, 0).text, QStringLiteral("x"));

        // An edit is written.
        setPast();
        // Reloading first leaves the edit as the only difference between memory and disk;
        // otherwise the time just set back could itself cause the write.
        store.clear();
        QVERIFY(store.SwitchScheduleMonth(3, 2004));
        store.setScheduleSlot(1, 1, 0, {"y", "", ""});
        QVERIFY(store.SwitchScheduleMonth(3, 2004));
        QVERIFY(QFileInfo(path).lastModified() > past);
        QCOMPARE(store.scheduleMonth().slot(1, 1, 0).text, QStringLiteral("y"));
    }

    // An empty month is stored as no file at all. The explicit save first puts 052004.dat on disk,
    // so that its absence after the switch proves a deletion.
    void clearingTheLastTextDeletesTheFileAtTheNextSwitch()
    {
        CalendarStore store;
        store.setDataDir(dir());
        QVERIFY(store.SwitchScheduleMonth(5, 2004));
        store.setScheduleSlot(2, 3, 1, {"x", "", ""});
        QVERIFY(store.saveScheduleMonth());
        QVERIFY(QFile::exists(dir() + "052004.dat"));
        store.setScheduleSlot(2, 3, 1, {});
        QVERIFY(store.SwitchScheduleMonth(6, 2004));
        QVERIFY(!QFile::exists(dir() + "052004.dat"));
    }

    // After clear() the next switch has no old year to save, so the note must show up neither on
    // disk nor in the year loaded again.
    void clearForgetsWithoutWriting()
    {
        CalendarStore store;
        store.setDataDir(dir());
        QVERIFY(store.SwitchNotesYear(2004));
        store.setNoteEntry(1, 1, "not for this calendar");
        store.clear();
        QVERIFY(!store.hasNotesYear());
        QVERIFY(store.SwitchNotesYear(2004));
        QVERIFY(!QFile::exists(dir() + "TL2004.DAT"));
        QVERIFY(store.notesYear().isEmpty());
    }

    void reloadDiscardsUnsavedNotes()
    {
        CalendarStore store;
        store.setDataDir(dir());
        QVERIFY(store.SwitchNotesYear(2004));
        store.setNoteEntry(2, 2, "kept");
        QVERIFY(store.saveNotesYear());
        store.setNoteEntry(2, 2, "dropped");
        QVERIFY(store.reloadNotesYear());
        QCOMPARE(store.notesYear().entry(2, 2), QStringLiteral("kept"));
    }

    // A false result from a switch does not mean the old month is still loaded: April is in place,
    // while the error names the March file, whose earlier bytes are intact.
    void failedSaveIsReportedAndTheSwitchGoesOn()
    {
        CalendarStore store;
        store.setDataDir(dir());
        QSignalSpy errors(&store, &CalendarStore::fileError);
        QVERIFY(store.SwitchScheduleMonth(3, 2004));
        store.setScheduleSlot(1, 1, 0, {"old", "", ""});
        QVERIFY(store.saveScheduleMonth());
        const QByteArray old = test::readFile(dir() + "032004.dat");
        store.setScheduleSlot(1, 1, 0, {"new", "", ""});

        FileError error;
        {
            // The limit makes the write of March fail. The inner block ends it before the checks
            // below and the tests that follow.
            test::FileSizeLimit limit(1000);
            QVERIFY(!store.SwitchScheduleMonth(4, 2004, &error));
        }
        QCOMPARE(error.path, dir() + "032004.dat");
        QCOMPARE(errors.size(), 1);
        QCOMPARE(errors.first().first().value<FileError>().path, error.path);
        QCOMPARE(store.scheduleMonth().month(), 4);
        QCOMPARE(test::readFile(dir() + "032004.dat"), old);
    }

    void unreadableFileIsNeverOverwritten()
    {
        // A directory with the year's file name exists but cannot be read as a file, which is
        // different from a missing file, where the year simply loads empty.
        QVERIFY(QDir(dir()).mkdir("TL2004.DAT"));
        CalendarStore store;
        store.setDataDir(dir());
        QSignalSpy errors(&store, &CalendarStore::fileError);
        QVERIFY(!store.SwitchNotesYear(2004));
        QCOMPARE(errors.size(), 1);
        // Saving the (empty) year would delete or replace what could not be read.
        QVERIFY(!store.saveNotesYear());
        QVERIFY(!store.SwitchNotesYear(2005)); // reports the refused save, loads 2005
        QCOMPARE(store.notesYear().year(), 2005);
        QVERIFY(QFileInfo(dir() + "TL2004.DAT").isDir());
        // The refusal belonged to 2004 only; leaving 2005 works normally again.
        QVERIFY(store.SwitchNotesYear(2006));
        // init() removes files only, so this directory would make later tests that load 2004 fail.
        QDir(dir()).rmdir("TL2004.DAT");
    }

    // The signal follows actual writes, not successful calls: saving an empty year returns true
    // but stays silent.
    void notesYearSavedAnnouncesWrites()
    {
        CalendarStore store;
        store.setDataDir(dir());
        QSignalSpy saved(&store, &CalendarStore::notesYearSaved);
        QVERIFY(store.SwitchNotesYear(2004));
        QVERIFY(store.saveNotesYear()); // empty year: nothing written
        QCOMPARE(saved.size(), 0);
        store.setNoteEntry(1, 1, "x");
        QVERIFY(store.saveNotesYear());
        QCOMPARE(saved.size(), 1);
        QCOMPARE(saved.first().first().toInt(), 2004);
    }

    // The value is a sum of 1 for notes, 2 for schedule and 4 for audio, so all three give 7. A
    // slot counts through its text, its message or a bare "T"; "F" or "T/a.wav" alone does not
    // count.
    void dayDataKinds_data()
    {
        QTest::addColumn<int>("day");
        QTest::addColumn<QString>("note");
        QTest::addColumn<ScheduleSlot>("slot");
        QTest::addColumn<bool>("audio");
        QTest::addColumn<int>("value");
        QTest::newRow("nothing") << 5 << "" << ScheduleSlot{} << false << 0;
        QTest::newRow("notes") << 5 << "n" << ScheduleSlot{} << false << 1;
        QTest::newRow("text") << 5 << "" << ScheduleSlot{"t", "", ""} << false << 2;
        QTest::newRow("message") << 5 << "" << ScheduleSlot{"", "", "m"} << false << 2;
        QTest::newRow("alarm flag only, with notes and audio")
            << 5 << "n" << ScheduleSlot{"", "T", ""} << true << 7;
        QTest::newRow("alarm off") << 5 << "" << ScheduleSlot{"", "F", ""} << false << 0;
        QTest::newRow("alarm with a wave only")
            << 5 << "" << ScheduleSlot{"", "T/a.wav", ""} << false << 0;
        QTest::newRow("audio") << 5 << "" << ScheduleSlot{} << true << 4;
        // Day 32 holds the note for the whole month and has no schedule slots, so the sum is 1 +
        // 4.
        QTest::newRow("month note and audio") << 32 << "m" << ScheduleSlot{} << true << 5;
    }

    void dayDataKinds()
    {
        QFETCH(int, day);
        QFETCH(QString, note);
        QFETCH(ScheduleSlot, slot);
        QFETCH(bool, audio);
        QFETCH(int, value);

        CalendarStore store;
        store.setDataDir(dir());
        QVERIFY(store.SwitchNotesYear(2004));
        QVERIFY(store.SwitchScheduleMonth(3, 2004));
        store.setNoteEntry(3, day, note);
        // Hour 24 and index 3 are the last slot of a day, so a scan that stops early fails the
        // schedule rows.
        if (day <= 31)
            store.setScheduleSlot(day, 24, 3, slot);
        if (audio)
            QVERIFY(test::writeFile(dir() + AudioNoteFileName(3, day, 2004), "RIFF"));

        // Needed for the rows that expect 0: they leave the kept text alone, so it must start out
        // cleared.
        store.clearKeptKindsText();
        QCOMPARE(store.DayDataKinds(day, 3, 2004), value);
        QCOMPARE(store.keptKindsText(), DayDataKindsText(value));
        // Value 0 leaves the kept text as it was.
        QCOMPARE(store.DayDataKinds(6, 3, 2004), 0);
        QCOMPARE(store.keptKindsText(), DayDataKindsText(value));
    }

    void kindsTextsAndAudioNames()
    {
        QCOMPARE(DayDataKindsText(3), QStringLiteral("(Notes and Schedule)"));
        QCOMPARE(DayDataKindsText(7), QStringLiteral("(Notes, Schedule and Audio)"));
        QCOMPARE(AudioNoteFileName(3, 5, 2004), QStringLiteral("03052004.wav"));
        QCOMPARE(AudioNoteFileName(12, 32, 2004), QStringLiteral("12322004.wav"));
    }

    // The copy comes from disk, not from the loaded month. Day 11 is edited before the save and
    // day 12 after it, so day 12 must be missing from both copies.
    void alarmCopyReadsAndWritesTheSameFile()
    {
        CalendarStore store;
        store.setDataDir(dir());
        QVERIFY(store.SwitchScheduleMonth(3, 2004));
        store.setScheduleSlot(10, 9, 0, {"meeting", "T", "now"});
        store.setScheduleSlot(11, 9, 0, {"unsaved edit", "", ""});
        QVERIFY(store.saveScheduleMonth());
        store.setScheduleSlot(12, 9, 0, {"later edit", "", ""});

        AlarmMonth alarms;
        QVERIFY(store.loadScheduleMonthCopy(3, 2004, &alarms));
        QCOMPARE(alarms.slot(10, 9, 0).message, QStringLiteral("now"));
        QVERIFY(alarms.slot(12, 9, 0).isEmpty());
        // The two empty strings replace the alarm and the message of day 10, hour 9, index 0; the
        // text "meeting" stays. The change goes to the file at once, without taking the unsaved
        // day 12 along.
        QVERIFY(store.changeAlarms(3, 2004, {{10, 9, 0, {}, {}}}));

        AlarmMonth again;
        QVERIFY(store.loadScheduleMonthCopy(3, 2004, &again));
        QCOMPARE(again.slot(10, 9, 0), (ScheduleSlot{"meeting", "", ""}));
        QVERIFY(again.slot(12, 9, 0).isEmpty());
        // The loaded month takes the same change and keeps edits not written yet.
        QCOMPARE(store.scheduleMonth().slot(10, 9, 0), (ScheduleSlot{"meeting", "", ""}));
        QCOMPARE(store.scheduleMonth().slot(12, 9, 0).text, QStringLiteral("later edit"));
    }
};

// The Q_OBJECT class is defined in this .cpp, so the moc output has to be included after it.
TELLARO_CORE_TEST_MAIN(TestCalendarStore)
#include "tst_calendarstore.moc"
