/*
 * Fills a temporary directory with notes, schedule and audio files, lets PurgeOldData remove what
 * lies before a cut-off date, and compares the files left with the content the store then holds.
 * The purge works through notes, audio and schedules in that order and reports its steps through
 * an OperationControl, whose texts several tests collect. The cut-off day itself is kept. The
 * purge takes the live store, so the tests also check that the selected year and month are in
 * memory again afterwards.
 */
#include "testenv.h"

#include "core/store/calendarstore.h"
#include "core/store/daydatakinds.h"
#include "core/store/purge.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tellaro;

// Lets the enum travel through the test data table, where addColumn and QFETCH need a registered
// type.
Q_DECLARE_METATYPE(tellaro::PurgeUnit)

class TestPurge : public QObject
{
    Q_OBJECT

private:
    // One directory serves the whole test object, so each test depends on init() having emptied
    // it.
    QTemporaryDir m_tmp;
    QString dir() const { return m_tmp.path() + QLatin1Char('/'); }
    // The sort is case-sensitive, so capitals come first: "TLnote.DAT" stands before "backup.dat"
    // in the expected lists.
    QStringList files() const { return QDir(dir()).entryList(QDir::Files, QDir::Name); }

    // A year of notes with every entry of every month filled ("m/d").
    void writeYear(int year)
    {
        NotesYear y;
        QVERIFY(LoadNotesYear(dir(), year, &y));
        for (int m = 1; m <= 12; ++m) {
            // Entry 32 is the month's own note, beside the 31 days. Days that do not exist, such
            // as 2/30, are filled as well.
            for (int d = 1; d <= 32; ++d)
                y.setEntry(m, d, QStringLiteral("%1/%2").arg(m).arg(d));
        }
        QVERIFY(SaveNotesYear(y));
    }
    // A month with a text on every day at 9:00.
    void writeMonth(int month, int year)
    {
        ScheduleMonth s;
        QVERIFY(LoadScheduleMonth(dir(), month, year, &s));
        for (int d = 1; d <= 31; ++d)
            s.setField(d, 9, 0, 1, QStringLiteral("day %1").arg(d));
        QVERIFY(SaveScheduleMonth(s));
    }
    // The files all hold the same four bytes, so what happens to them depends on their names.
    void touch(const QString &name) { QVERIFY(test::writeFile(dir() + name, "RIFF")); }

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row.
    void init()
    {
        QDir d(m_tmp.path());
        for (const QString &f : d.entryList(QDir::Files))
            d.remove(f);
    }

    void cutOff_data()
    {
        QTest::addColumn<QDate>("today");
        QTest::addColumn<int>("age");
        QTest::addColumn<PurgeUnit>("unit");
        QTest::addColumn<QDate>("cutOff");
        QTest::newRow("3 days") << QDate(2004, 3, 10) << 3 << PurgeUnit::Days << QDate(2004, 3, 7);
        // 14 days back from 10 March: ten lead to 29 February, as 2004 is a leap year, and four
        // more to the 25th.
        QTest::newRow("2 weeks") << QDate(2004, 3, 10) << 2 << PurgeUnit::Weeks
                                 << QDate(2004, 2, 25);
        // There is no 31 February, so the day falls back to the last one of that month.
        QTest::newRow("month from 31 March, leap")
            << QDate(2004, 3, 31) << 1 << PurgeUnit::Months << QDate(2004, 2, 29);
        QTest::newRow("month from 31 March")
            << QDate(2005, 3, 31) << 1 << PurgeUnit::Months << QDate(2005, 2, 28);
        // 99 months are 8 years and 3 months: January 2004 goes to January 1996 and then to
        // October 1995.
        QTest::newRow("over a year end")
            << QDate(2004, 1, 15) << 99 << PurgeUnit::Months << QDate(1995, 10, 15);
    }

    void cutOff()
    {
        QFETCH(QDate, today);
        QFETCH(int, age);
        QFETCH(PurgeUnit, unit);
        QFETCH(QDate, cutOff);
        QCOMPARE(PurgeCutOff(today, age, unit), cutOff);
    }

    // With 7 March 2004 as the cut-off, 2003 lies wholly before it, 2004 is cut in the middle and
    // 2005 stays whole.
    void notesBeforeTheCutOffGo()
    {
        writeYear(2003);
        writeYear(2004);
        writeYear(2005);
        CalendarStore store;
        store.setDataDir(dir());
        QVERIFY(store.SwitchNotesYear(2004));
        QVERIFY(store.SwitchScheduleMonth(3, 2004));

        QStringList status;
        const OperationControl cb([&](const OperationProgress &p) { status << p.status; });
        const PurgeResult result =
            PurgeOldData(store, PurgeCutOff(QDate(2004, 3, 10), 3, PurgeUnit::Days), cb);
        QVERIFY(result.succeeded());
        QCOMPARE(result.text(), QStringLiteral("Finished"));
        QCOMPARE(PurgeSplashText(), QStringLiteral("Purging old data..."));
        // The comparison is exact: with no audio or schedule files the steps only announce
        // themselves, and deleting the 2003 notes adds no line of its own.
        QCOMPARE(status,
                 (QStringList{"Purging Notes...", "Purging Audio...", "Purging schedules..."}));

        // The empty March schedule that the store held has left no file behind.
        QCOMPARE(files(), (QStringList{"TL2004.DAT", "TL2005.DAT"}));
        const NotesYear &y = store.notesYear();
        QCOMPARE(y.year(), 2004);
        // January and February are wholly past, so their month notes (32) go along with the days.
        for (int d = 1; d <= 32; ++d) {
            QVERIFY(y.entry(1, d).isEmpty());
            QVERIFY(y.entry(2, d).isEmpty());
        }
        for (int d = 1; d <= 6; ++d)
            QVERIFY(y.entry(3, d).isEmpty());
        QCOMPARE(y.entry(3, 7), QStringLiteral("3/7"));
        // March reaches beyond the cut-off, so its month note stays although the first six days
        // are gone.
        QCOMPARE(y.entry(3, 32), QStringLiteral("3/32"));
        QCOMPARE(y.entry(12, 31), QStringLiteral("12/31"));

        // Loading the file afresh shows that the trimmed year was saved, not just changed in the
        // store.
        NotesYear onDisk;
        QVERIFY(LoadNotesYear(dir(), 2004, &onDisk));
        QCOMPARE(onDisk.entry(3, 6), QString());
        QCOMPARE(onDisk.entry(3, 7), QStringLiteral("3/7"));
    }

    void schedulesBeforeTheCutOffGo()
    {
        // One month from an earlier year, one earlier month of the cut-off year, the cut-off month
        // itself and a later one.
        writeMonth(12, 2003);
        writeMonth(1, 2004);
        writeMonth(3, 2004);
        writeMonth(4, 2004);
        CalendarStore store;
        store.setDataDir(dir());
        QVERIFY(store.SwitchNotesYear(2004));
        QVERIFY(store.SwitchScheduleMonth(4, 2004));
        // This edit is not saved before the purge, which has to carry it through.
        store.setScheduleSlot(20, 10, 1, {"unsaved", "", ""});

        QStringList status;
        const OperationControl cb([&](const OperationProgress &p) { status << p.status; });
        QVERIFY(PurgeOldData(store, QDate(2004, 3, 7), cb).succeeded());
        // A month from an earlier year is reported by file name, an earlier month of the cut-off
        // year by month and year.
        QVERIFY(status.contains("Deleting schedule: 122003.dat"));
        QVERIFY(status.contains("Deleting schedule from 01/2004"));

        QCOMPARE(files(), (QStringList{"032004.dat", "042004.dat"}));
        ScheduleMonth march;
        QVERIFY(LoadScheduleMonth(dir(), 3, 2004, &march));
        // March is trimmed by day: the 6th is emptied, while the 7th and later keep their texts.
        QVERIFY(!march.dayHasSchedule(6));
        QCOMPARE(march.field(7, 9, 0, 1), QStringLiteral("day 7"));
        QCOMPARE(march.field(31, 9, 0, 1), QStringLiteral("day 31"));

        // The selected month is back in memory with its edits.
        QCOMPARE(store.scheduleMonth().month(), 4);
        QCOMPARE(store.scheduleMonth().field(1, 9, 0, 1), QStringLiteral("day 1"));
        QCOMPARE(store.scheduleMonth().field(20, 10, 1, 1), QStringLiteral("unsaved"));
    }

    void audioDayWalk()
    {
        // C = 20 December 2004: audio only in December before C, plus the
        // month audio notes and files of the years around.
        for (const char *name : {"12012004.wav", "12192004.wav", "12202004.wav", "12312004.wav",
                                 "12322004.wav", "06322004.wav", "03152003.wav", "01322003.wav",
                                 "01012005.wav", "notes.wav", "backup.dat", "TLnote.DAT"})
            touch(QString::fromLatin1(name));
        CalendarStore store;
        store.setDataDir(dir());
        QStringList status;
        const OperationControl cb([&](const OperationProgress &p) { status << p.status; });
        QVERIFY(PurgeOldData(store, QDate(2004, 12, 20), cb).succeeded());

        // Names read as month, day, year. All of 2003 goes, even the month note 01322003, but in
        // the cut-off year the month note 06322004 stays although June is past. Names that hold no
        // date are left alone.
        QCOMPARE(files(),
                 (QStringList{"01012005.wav", "06322004.wav", "12202004.wav", "12312004.wav",
                              "12322004.wav", "TLnote.DAT", "backup.dat", "notes.wav"}));
        // The days walked in the cut-off year are reported in the default locale's short date
        // format, so the expected text is built the same way.
        const QLocale locale;
        QVERIFY(status.contains("Deleting audio: 03152003.wav"));
        QVERIFY(status.contains("Deleting audio from " +
                                locale.toString(QDate(2004, 12, 1), QLocale::ShortFormat)));
        QVERIFY(status.contains("Deleting audio from " +
                                locale.toString(QDate(2004, 12, 19), QLocale::ShortFormat)));
        // Nothing was loaded before, so nothing is loaded after.
        QVERIFY(!store.hasNotesYear());
        QVERIFY(!store.hasScheduleMonth());
    }

    // Names that differ only in case are all data files of the same day,
    // month or year: every one of them goes.
    void caseVariantsAllGo()
    {
        writeYear(2003);
        // This needs a file system that tells case apart, since QFile::copy refuses to overwrite
        // an existing file.
        QVERIFY(QFile::copy(dir() + "TL2003.DAT", dir() + "tl2003.dat"));
        writeMonth(1, 2004);
        QVERIFY(QFile::copy(dir() + "012004.dat", dir() + "012004.DAT"));
        writeMonth(2, 2003);
        QVERIFY(QFile::copy(dir() + "022003.dat", dir() + "022003.DAT"));
        // The two pairs cover both ways audio is removed: by file name for 2003 and by day for
        // 2004.
        for (const char *name : {"03152003.wav", "03152003.WAV", "02012004.wav", "02012004.Wav"})
            touch(QString::fromLatin1(name));
        CalendarStore store;
        store.setDataDir(dir());
        QVERIFY(PurgeOldData(store, QDate(2004, 3, 7)).succeeded());
        QCOMPARE(files(), QStringList{});
    }

    void shownYearBeforeTheCutOffDoesNotComeBack()
    {
        writeYear(2001);
        writeMonth(5, 2001);
        CalendarStore store;
        store.setDataDir(dir());
        QVERIFY(store.SwitchNotesYear(2001));
        QVERIFY(store.SwitchScheduleMonth(5, 2001));
        // The edit is unsaved and lies in a year that is purged, so writing it back later would
        // bring the file to life again.
        store.setNoteEntry(5, 5, "edited");
        QVERIFY(PurgeOldData(store, QDate(2004, 3, 7)).succeeded());
        QCOMPARE(files(), QStringList{});
        QVERIFY(store.notesYear().isEmpty());
        // The store stays on 2001 with an empty year instead of moving to another one.
        QCOMPARE(store.notesYear().year(), 2001);
        QVERIFY(store.scheduleMonth().isEmpty());
        // Switching away writes nothing back.
        QVERIFY(store.SwitchNotesYear(2004));
        QVERIFY(store.SwitchScheduleMonth(3, 2004));
        QCOMPARE(files(), QStringList{});
    }

    void cancelStopsAndStillRestores()
    {
        writeYear(2003);
        writeMonth(1, 2003);
        CalendarStore store;
        store.setDataDir(dir());
        QVERIFY(store.SwitchNotesYear(2004));
        QVERIFY(store.SwitchScheduleMonth(3, 2004));
        // The variable must exist before the lambda can capture it by reference, hence an empty
        // object first and the assignment after it. The purge then gets this variable, so a cancel
        // from inside its own progress report takes effect.
        OperationControl cb;
        cb = OperationControl([&cb](const OperationProgress &p) {
            if (p.status == QLatin1String("Purging Audio..."))
                cb.cancel();
        });
        const PurgeResult result = PurgeOldData(store, QDate(2004, 3, 7), cb);
        QCOMPARE(result.outcome, PurgeResult::Outcome::Stopped);
        // The notes were purged, the audio step was stopped before it began.
        QCOMPARE(result.text(), QStringLiteral("Stopped after 1 of 3 kinds of data"));
        QCOMPARE(files(),
                 QStringList{"012003.dat"}); // the notes went, the schedules were not reached
        // The store has its year and month loaded again even though the purge ended early.
        QVERIFY(store.hasNotesYear());
        QCOMPARE(store.scheduleMonth().month(), 3);
    }
};

TELLARO_CORE_TEST_MAIN(TestPurge)
#include "tst_purge.moc"
