/*
 * Exercises copying a calendar day's notes, schedule and audio note onto another day, deleting a
 * day, and the questions asked before either. CopyDay takes a snapshot from the store, TransferDay
 * applies it by merge or replace, and both TransferDay and DeleteDayData can report what changed
 * and which file failed. Notes and schedule live in the CalendarStore while audio notes are
 * separate wave files, so the tests check the store and the directory side by side. A store needs
 * its data directory, year and month set before use, which open() does. The temporary directory
 * and the global settings are shared by the tests and are reset before each one.
 */
#include "dayfiles.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "transfercases.h"

#include "core/calendar/daytransfer.h"
#include "core/calendar/transferquestions.h"
#include "core/settings/settings.h"
#include "core/store/calendarstore.h"
#include "core/store/notesyear.h"

#include <QDir>
#include <QFile>
#include <QMap>
#include <QTemporaryDir>
#include <QTest>

using namespace tellaro;

// Placed outside any namespace, as the macro requires, and therefore with the type's full name.
Q_DECLARE_METATYPE(tellaro::ScheduleSlot)

// The one routine behind paste, day drop and the cli: its merge and replace
// rules, the audio note, self-copies and what reaches the files at once.
class TestDayTransfer : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_tmp;
    // The trailing slash matters: file names are appended straight to this string.
    QString dir() const { return m_tmp.path() + QLatin1Char('/'); }

    // A store with March 2004 loaded.
    void open(CalendarStore &store)
    {
        // The directory has to be set first, because the two switches load the year's notes and
        // the month's schedule from it.
        store.setDataDir(dir());
        QVERIFY(store.SwitchNotesYear(2004));
        QVERIFY(store.SwitchScheduleMonth(3, 2004));
    }

private Q_SLOTS:
    void init()
    {
        QDir d(m_tmp.path());
        // This removes the directory itself along with its contents, so it has to be made again.
        // The settings object is global too; without the reset, choices stored by one test would
        // steer the next.
        d.removeRecursively();
        QDir().mkpath(m_tmp.path());
        AppSettings() = Settings();
    }

    // Rows hold just the position of a case, which spares the case type a metatype registration.
    // pasteRules builds the list again and looks the case up, so PasteCases has to return the same
    // order on each call.
    void pasteRules_data()
    {
        QTest::addColumn<int>("index");
        const QList<test::PasteCase> cases = test::PasteCases();
        for (int i = 0; i < cases.size(); ++i)
            QTest::newRow(cases.at(i).name) << i;
    }

    void pasteRules()
    {
        QFETCH(int, index);
        const test::PasteCase c = test::PasteCases().at(index);
        CalendarStore store;
        open(store);
        // Mind the argument order: notes are addressed by month and then day, slots by day, hour
        // and quarter, and CopyDay and TransferDay take day, month and year.
        store.setNoteEntry(3, 10, c.copiedNotes);
        store.setNoteEntry(3, 15, c.targetNotes);
        store.setScheduleSlot(10, 9, 2, c.copiedSlot);
        store.setScheduleSlot(15, 9, 2, c.targetSlot);
        // This slot exists in the target alone. It tells the two modes apart: a merge keeps it, a
        // replace overwrites it with the copied day's blank one.
        store.setScheduleSlot(15, 20, 0, {"untouched", "", ""});
        // Wave files are named by month, day and year, so 03102004.wav is the audio note of 10
        // March 2004. An empty field in the case means that day has none.
        if (!c.sourceAudio.isEmpty())
            QVERIFY(test::writeFile(dir() + "03102004.wav", test::SourceWave));
        if (!c.targetAudio.isEmpty())
            QVERIFY(test::writeFile(dir() + "03152004.wav", test::TargetWave));

        const DayCopy copy = CopyDay(store, 10, 3, 2004);
        FileError error;
        QVERIFY2(TransferDay(store, copy, 15, 3, 2004,
                             c.merge ? TransferMode::Merge : TransferMode::Replace, nullptr,
                             &error),
                 qPrintable(error.text()));

        QCOMPARE(store.notesYear().entry(3, 15), c.wantNotes);
        QCOMPARE(store.scheduleMonth().slot(15, 9, 2), c.wantSlot);
        // A replace writes the copied day's every slot, a merge keeps the others.
        QCOMPARE(store.scheduleMonth().slot(15, 20, 0).text,
                 c.merge ? QStringLiteral("untouched") : QString());
        const QByteArray audio = test::readFile(dir() + "03152004.wav");
        QCOMPARE(audio, c.wantAudio == "S"   ? test::SourceWave
                        : c.wantAudio == "T" ? test::TargetWave
                                             : "");
        // Comparing contents alone would not tell a missing file from an empty one, hence the
        // separate check that the file exists exactly when audio is wanted.
        QCOMPARE(QFile::exists(dir() + "03152004.wav"), !c.wantAudio.isEmpty());
        // The source keeps its data.
        QCOMPARE(store.notesYear().entry(3, 10), c.copiedNotes);
        QCOMPARE(store.scheduleMonth().slot(10, 9, 2), c.copiedSlot);
    }

    void dayDropAppendsTheSourceNotesAsFurtherNotes()
    {
        CalendarStore store;
        open(store);
        // The source holds two notes and the target one, so the merged entry must hold three, the
        // target's own first and each with its colour marker intact.
        store.setNoteEntry(3, 10, "<C1>moved" + test::NotesSep + "second");
        store.setNoteEntry(3, 15, "<C2>own");
        QVERIFY(TransferDay(store, CopyDay(store, 10, 3, 2004), 15, 3, 2004, TransferMode::Merge));
        QCOMPARE(store.notesYear().entry(3, 15),
                 "<C2>own" + test::NotesSep + "<C1>moved" + test::NotesSep + "second");
        // Onto the month note: notes only, and the audio goes to the month's audio note.
        QVERIFY(test::writeFile(dir() + "03102004.wav", test::SourceWave));
        store.setScheduleSlot(10, 8, 0, {"slot", "T", ""});
        // Day 32 stands for the month note, in the store as well as in the wave file's name,
        // 03322004.wav.
        QVERIFY(TransferDay(store, CopyDay(store, 10, 3, 2004), 32, 3, 2004, TransferMode::Merge));
        QCOMPARE(store.notesYear().entry(3, 32), "<C1>moved" + test::NotesSep + "second");
        QCOMPARE(test::readFile(dir() + "03322004.wav"), test::SourceWave);
    }

    void monthNotePastedOntoADayLeavesItsSchedule()
    {
        CalendarStore store;
        open(store);
        store.setNoteEntry(3, 32, "month note");
        store.setNoteEntry(3, 15, "day");
        store.setScheduleSlot(15, 9, 2, {"meeting", "T", "go"});
        const DayCopy copy = CopyDay(store, 32, 3, 2004);
        // A month note has no schedule, and the copy says so. Replace must go by this flag;
        // treating the missing schedule as a blank one would wipe the meeting on the 15th.
        QVERIFY(!copy.hasSchedule);
        QVERIFY(TransferDay(store, copy, 15, 3, 2004, TransferMode::Replace));
        QCOMPARE(store.notesYear().entry(3, 15), QStringLiteral("month note"));
        QCOMPARE(store.scheduleMonth().slot(15, 9, 2), ScheduleSlot({"meeting", "T", "go"}));
    }

    void audioIsTakenAsItIsAtPasteTime()
    {
        CalendarStore store;
        open(store);
        store.setNoteEntry(3, 10, "n");
        QVERIFY(test::writeFile(dir() + "03102004.wav", test::SourceWave));
        const DayCopy copy = CopyDay(store, 10, 3, 2004);
        // The copy does not hold the sound itself. With the source file gone between copy and
        // paste, the transfer still succeeds, creates no target file and reports the audio as
        // unchanged.
        QVERIFY(QFile::remove(dir() + "03102004.wav"));
        TransferOutcome outcome;
        QVERIFY(TransferDay(store, copy, 15, 3, 2004, TransferMode::Replace, &outcome));
        QVERIFY(!QFile::exists(dir() + "03152004.wav"));
        QVERIFY(outcome.notesChanged && !outcome.audioChanged);
    }

    void selfCopyLeavesEveryFileByteIdentical_data()
    {
        QTest::addColumn<bool>("merge");
        QTest::newRow("replace") << false;
        QTest::newRow("merge") << true;
    }

    void selfCopyLeavesEveryFileByteIdentical()
    {
        // The data is first written by a store in an inner scope and then read back by a second
        // one, so the comparison starts from files as the program itself saves them.
        QFETCH(bool, merge);
        {
            CalendarStore store;
            open(store);
            store.setNoteEntry(3, 15, "<C1>note" + test::NotesSep + "two");
            store.setScheduleSlot(15, 9, 2, {"text", "T/snd/bell.wav", "msg"});
            QVERIFY(store.saveNotesYear());
            QVERIFY(store.saveScheduleMonth());
        }
        QVERIFY(test::writeFile(dir() + "03152004.wav", test::SourceWave));
        const QMap<QString, QByteArray> before = test::AllFiles(dir());
        // One file for the year's notes, one for the month's schedule and one wave file. The later
        // comparison covers names as well as bytes, so an additional file would fail it too.
        QCOMPARE(before.size(), 3);

        CalendarStore store;
        open(store);
        TransferOutcome outcome;
        QVERIFY(TransferDay(store, CopyDay(store, 15, 3, 2004), 15, 3, 2004,
                            merge ? TransferMode::Merge : TransferMode::Replace, &outcome));
        QVERIFY(!outcome.anything());
        // Saving after the transfer matters: a change left in memory, such as a note appended to
        // itself, would otherwise not reach the files being compared.
        QVERIFY(store.saveNotesYear());
        QVERIFY(store.saveScheduleMonth());
        QCOMPARE(test::AllFiles(dir()), before);
    }

    void audioNeverCopiedOntoItself()
    {
        QVERIFY(test::writeFile(dir() + "03152004.wav", test::SourceWave));
        // On Unix this makes a symbolic link, so two different paths lead to the same file.
        // Comparing path strings would miss that, and clearing the target before reading the
        // source would destroy the sound.
        QVERIFY(QFile::link(dir() + "03152004.wav", dir() + "alias.wav"));
        QVERIFY(CopyAudioFile(dir() + "03152004.wav", dir() + "03152004.wav"));
        QVERIFY(CopyAudioFile(dir() + "alias.wav", dir() + "03152004.wav"));
        QVERIFY(CopyAudioFile(dir() + "03152004.wav", dir() + "alias.wav"));
        QCOMPARE(test::readFile(dir() + "03152004.wav"), test::SourceWave);
    }

    void failedAudioCopyIsReportedWithItsPath()
    {
        CalendarStore store;
        open(store);
        store.setNoteEntry(3, 10, "n");
        QVERIFY(test::writeFile(dir() + "03102004.wav", test::SourceWave));
        // A directory where the target's wave file would go cannot be written over.
        QVERIFY(QDir().mkpath(dir() + "03152004.wav/inside"));
        FileError error;
        TransferOutcome outcome;
        // The call fails on account of the audio, yet the notes have been carried over and the
        // outcome is filled in. A caller can thus show the error and still refresh what did
        // change.
        QVERIFY(!TransferDay(store, CopyDay(store, 10, 3, 2004), 15, 3, 2004,
                             TransferMode::Replace, &outcome, &error));
        QCOMPARE(error.path, dir() + "03152004.wav");
        QVERIFY(!error.reason.isEmpty());
        QVERIFY(outcome.notesChanged && !outcome.audioChanged);
        QCOMPARE(store.notesYear().entry(3, 15), QStringLiteral("n"));
    }

    void changedAlarmsReachTheMonthFileAtOnce()
    {
        CalendarStore store;
        open(store);
        // The slot has an alarm and a message but no text, so it is the alarm that makes the month
        // file be written during the transfer.
        store.setScheduleSlot(10, 14, 3, {"", "T", "alarm"});
        store.setNoteEntry(3, 10, "note");
        QVERIFY(TransferDay(store, CopyDay(store, 10, 3, 2004), 15, 3, 2004, TransferMode::Merge));
        ScheduleMonth onDisk;
        QVERIFY(LoadScheduleMonth(dir(), 3, 2004, &onDisk));
        QCOMPARE(onDisk.slot(15, 14, 3), ScheduleSlot({"", "T", "alarm"}));
        // The notes stay in memory until the month is left or saved.
        QVERIFY(!QFile::exists(dir() + "TL2004.DAT"));

        QVERIFY(DeleteDayData(store, 15, 3, 2004));
        // The deletion has to reach the file as well, without a save call. The source day's alarm
        // must survive, since both days share one month file.
        QVERIFY(LoadScheduleMonth(dir(), 3, 2004, &onDisk));
        QVERIFY(onDisk.slot(15, 14, 3).isEmpty());
        QCOMPARE(onDisk.slot(10, 14, 3).alarm, QStringLiteral("T"));
    }

    void deleteClearsNotesScheduleAndAudio()
    {
        CalendarStore store;
        open(store);
        store.setNoteEntry(3, 15, "note");
        // One slot has text and nothing else, the other an alarm and a message without text, at
        // hours 1 and 24, so that neither sort of slot is left behind.
        store.setScheduleSlot(15, 1, 0, {"a", "", ""});
        store.setScheduleSlot(15, 24, 3, {"", "T", "b"});
        QVERIFY(test::writeFile(dir() + "03152004.wav", test::SourceWave));
        QStringList released;
        TransferOutcome outcome;
        QVERIFY(DeleteDayData(
            store, 15, 3, 2004,
            [&](const QString &path) {
                // The callback gets the path while the file still exists, which gives whoever has
                // it open a chance to let go before it is removed.
                QVERIFY(QFile::exists(path)); // told before the file goes
                released << path;
            },
            &outcome));
        QCOMPARE(released, QStringList{dir() + "03152004.wav"});
        QVERIFY(outcome.notesChanged && outcome.scheduleChanged && outcome.audioChanged);
        QCOMPARE(store.DayDataKinds(15, 3, 2004), 0);

        // The month note: notes and month audio, no schedule.
        store.setNoteEntry(3, 32, "month");
        QVERIFY(test::writeFile(dir() + "03322004.wav", test::SourceWave));
        // Day 31 lies next to the month note's 32, so a deletion that took 32 for a real day and
        // fell back to the last one would show up here.
        store.setScheduleSlot(31, 1, 0, {"last day", "", ""});
        QVERIFY(DeleteDayData(store, 32, 3, 2004));
        QCOMPARE(store.notesYear().entry(3, 32), QString());
        QVERIFY(!QFile::exists(dir() + "03322004.wav"));
        QCOMPARE(store.scheduleMonth().slot(31, 1, 0).text, QStringLiteral("last day"));
    }

    void failedAudioDeleteIsReportedAndTheRestIsCleared()
    {
        CalendarStore store;
        open(store);
        store.setNoteEntry(3, 15, "note");
        // A directory with something in it cannot be removed as a file, which makes the audio step
        // fail in a predictable way.
        QVERIFY(QDir().mkpath(dir() + "03152004.wav/inside"));
        FileError error;
        QVERIFY(!DeleteDayData(store, 15, 3, 2004, {}, nullptr, &error));
        QCOMPARE(error.path, dir() + "03152004.wav");
        // A failed audio deletion must not stop the rest: the notes are gone although the call
        // returned false.
        QCOMPARE(store.notesYear().entry(3, 15), QString());
    }

    void pasteAndDropModes()
    {
        test::ScriptedPrompter prompter;
        CalendarStore store;
        open(store);
        Settings &s = AppSettings();

        // An empty target never asks, whatever the settings say.
        for (int action : {0, 1, 2}) {
            s.actions.existingDataChoice = action;
            QCOMPARE(ChoosePasteMode(store, 15, 3, 2004), TransferChoice::Replace);
            QCOMPARE(ChooseDayDropMode(store, 15, 3, 2004), TransferChoice::Replace);
        }
        QVERIFY(prompter.asked.isEmpty());

        store.setNoteEntry(3, 15, "note");
        // The stored choices are 0 to ask, 1 to merge and 2 to replace. Paste still asks here
        // despite the 2, because confirmPaste is on by default and outranks the stored choice.
        s.actions.existingDataChoice = 2;
        prompter.answer(0, true); // "&Merge" with "Stop Bugging Me!"
        QCOMPARE(ChoosePasteMode(store, 15, 3, 2004), TransferChoice::Merge);
        QCOMPARE(prompter.asked.size(), 1);
        const PromptRequest asked = prompter.asked.first();
        QCOMPARE(asked.kind, PromptKind::OwnExistingData);
        QCOMPARE(asked.title, QStringLiteral("Pasting into 3/15/04"));
        QCOMPARE(asked.text, QStringLiteral("There is data (Notes) in the date you are copying "
                                            "to.  Please select how to move data to this new "
                                            "date."));
        // The buttons are Merge, Replace and Cancel, numbered from 0, so the default is the one
        // that changes nothing.
        QCOMPARE(asked.defaultButton, 2);
        QVERIFY(!asked.checkBoxText.isEmpty());
        // Ticking the box stores the answer just given: Merge turns the earlier 2 into 1.
        QCOMPARE(s.actions.existingDataChoice, 1);
        // Which takes effect for paste only once confP is off.
        prompter.answer(2);
        QCOMPARE(ChoosePasteMode(store, 15, 3, 2004), TransferChoice::Cancel);
        s.actions.confirmPaste = false;
        // With confirmPaste off the stored 1 applies without a question, so the number of
        // questions stays at two. A stored 0 further down asks again all the same.
        QCOMPARE(ChoosePasteMode(store, 15, 3, 2004), TransferChoice::Merge);
        QCOMPARE(prompter.asked.size(), 2);
        s.actions.existingDataChoice = 0;
        prompter.answer(1);
        QCOMPARE(ChoosePasteMode(store, 15, 3, 2004), TransferChoice::Replace);
        QCOMPARE(prompter.asked.size(), 3);

        // A day drop asks by dropAction alone; the month note is named by month.
        s.actions.confirmPaste = true;
        s.actions.existingDataChoice = 2;
        store.setNoteEntry(3, 32, "m");
        // confirmPaste is back on, yet the drop follows the stored 2 without asking; the same
        // settings would have made a paste ask.
        QCOMPARE(ChooseDayDropMode(store, 32, 3, 2004), TransferChoice::Replace);
        s.actions.existingDataChoice = 0;
        // No answer has been queued for this question, and the result has to be Cancel.
        QCOMPARE(ChooseDayDropMode(store, 32, 3, 2004), TransferChoice::Cancel);
        QCOMPARE(prompter.asked.last().title, QStringLiteral("Dropping data into March 2004"));
        QVERIFY(prompter.asked.last().text.startsWith("There is existing data (Notes) in"));
    }

    void deleteQuestionFollowsConfD()
    {
        test::ScriptedPrompter prompter;
        prompter.answer(1);
        // Button 1 declines. Once confirmDelete is off the function agrees by itself, and the
        // count of one shows that no second question was put.
        QVERIFY(!ConfirmDeleteDay(17, 12, 2026));
        QCOMPARE(prompter.asked.first().title, QStringLiteral("Delete calendar items"));
        QCOMPARE(prompter.asked.first().text, QStringLiteral("Remove all data from 17 Dec 2026?"));
        AppSettings().actions.confirmDelete = false;
        QVERIFY(ConfirmDeleteDay(17, 12, 2026));
        QCOMPARE(prompter.asked.size(), 1);
    }
};

TELLARO_CORE_TEST_MAIN(TestDayTransfer)
#include "tst_daytransfer.moc"
