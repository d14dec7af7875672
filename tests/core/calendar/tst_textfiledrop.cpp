/*
 * Exercises the drop of text files onto a calendar day, from the single steps to the whole
 * operation. The table-driven tests cover the extension check, the decoding and the paragraph
 * split on their own. The later tests write real files, open a store on March 2004, run
 * DropTextFiles and compare its report with the entry then held by the store. Questions go to a
 * scripted prompter, whose answers are queued before the drop and whose record of questions is
 * checked afterwards. The tests share one temporary directory, which is emptied before each run.
 */
#include "scriptedprompter.h"
#include "testenv.h"

#include "core/calendar/textfiledrop.h"
#include "core/settings/settings.h"
#include "core/store/calendarstore.h"
#include "core/store/notesyear.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tellaro;


// Text files dropped onto a day: which are taken, how their text is read and
// split, the questions, and what stops a drop.
class TestTextFileDrop : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_tmp;
    QString dir() const { return m_tmp.path() + QLatin1Char('/'); }
    // Creates a file to drop and returns its full path. The "in" subfolder keeps these files apart
    // from the store's own data, which lives in the directory above it.
    QString file(const QString &name, const QByteArray &bytes)
    {
        const QString path = dir() + "in/" + name;
        QDir().mkpath(dir() + "in");
        test::writeFile(path, bytes);
        return path;
    }
    // Prepares the store for March 2004, the month used by the drops below. Note that the year
    // switch takes a year, while the schedule switch takes the month first.
    void open(CalendarStore &store)
    {
        store.setDataDir(dir());
        QVERIFY(store.SwitchNotesYear(2004));
        QVERIFY(store.SwitchScheduleMonth(3, 2004));
    }

private Q_SLOTS:
    // Qt Test calls this before each test function and each data row. Without it, notes saved by
    // one test could be loaded by the next. Removing the directory deletes the folder itself too,
    // so it has to be created again.
    void init()
    {
        QDir(m_tmp.path()).removeRecursively();
        QDir().mkpath(m_tmp.path());
    }

    void extensionsAreWholeEntries_data()
    {
        QTest::addColumn<QString>("name");
        QTest::addColumn<QString>("list");
        QTest::addColumn<bool>("accepted");
        // Taken from a default-constructed options object, so the rows follow the built-in list
        // instead of a copy of it.
        const QString def = TextDropOptions().textExtensions;
        QTest::newRow("log") << "a.log" << def << true;
        QTest::newRow("upper case") << "A.TXT" << def << true;
        QTest::newRow("fragment t") << "a.t" << def << false;
        QTest::newRow("fragment xt") << "a.xt" << def << false;
        QTest::newRow("longer than an entry") << "a.txts" << def << false;
        // The whole file name equals a list entry, but without a dot it has no extension to
        // compare.
        QTest::newRow("no extension named like one") << "txt" << def << false;
        // Blanks around an entry, a leading dot and a leading "*." are ignored, so this list means
        // md and org.
        QTest::newRow("blanks and dots in the list") << "a.md" << " .md , *.org" << true;
        QTest::newRow("star form") << "a.org" << " .md , *.org" << true;
        // Both the extension of "a." and the middle list entry are empty, and two empty strings
        // must not count as a match.
        QTest::newRow("empty entries") << "a." << "txt,,wp" << false;
    }

    void extensionsAreWholeEntries()
    {
        QFETCH(QString, name);
        QFETCH(QString, list);
        QFETCH(bool, accepted);
        QCOMPARE(TextExtensionAccepted("/home/u/" + name, list), accepted);
    }

    void textIsReadAsUtf8ElseWindows1252_data()
    {
        QTest::addColumn<QByteArray>("bytes");
        QTest::addColumn<QString>("text");
        QTest::newRow("utf-8") << QByteArray("caf\xC3\xA9\n") << QStringLiteral("caf\u00E9\r\n");
        QTest::newRow("utf-8 with bom") << QByteArray("\xEF\xBB\xBFok") << QStringLiteral("ok");
        // 0xE9 followed by a blank is not valid UTF-8, so the whole text is read as Windows-1252,
        // where 0x80 is the euro sign.
        QTest::newRow("windows-1252") << QByteArray("caf\xE9 \x80") << QStringLiteral("caf\u00E9 \u20AC");
        // A bare LF becomes CRLF, while an existing CRLF must not gain a second CR.
        QTest::newRow("crlf stays") << QByteArray("a\r\nb\nc") << QStringLiteral("a\r\nb\r\nc");
    }

    void textIsReadAsUtf8ElseWindows1252()
    {
        QFETCH(QByteArray, bytes);
        QFETCH(QString, text);
        QCOMPARE(DecodeDroppedText(bytes), text);
    }

    void paragraphs_data()
    {
        QTest::addColumn<QString>("text");
        QTest::addColumn<QString>("notes");
        QTest::newRow("two") << "a\r\n\r\nb" << "a" + test::NotesSep + "b";
        // However many blank lines stand between two paragraphs, they collapse into one separator,
        // so no empty notes appear between them.
        QTest::newRow("long run") << "a\r\n\r\n\r\n\r\n\nb" << "a" + test::NotesSep + "b";
        QTest::newRow("line break stays") << "a\r\nb\r\n\r\nc" << "a\r\nb" + test::NotesSep + "c";
        // A run at the end is not a boundary, since no paragraph follows it. It stays in the last
        // note, whereas the leading run in the next row does produce an empty first note.
        QTest::newRow("trailing run stays") << "a\r\n\r\nb\r\n\r\n\r\n" << "a" + test::NotesSep + "b\r\n\r\n\r\n";
        QTest::newRow("leading run") << "\r\n\r\na" << test::NotesSep + "a";
        QTest::newRow("none") << "a\r\nb" << "a\r\nb";
    }

    void paragraphs()
    {
        QFETCH(QString, text);
        QFETCH(QString, notes);
        QCOMPARE(SplitIntoParagraphNotes(text), notes);
    }

    void droppedFilesBecomeNotes()
    {
        test::ScriptedPrompter prompter;
        CalendarStore store;
        open(store);
        TextDropOptions options;
        const QString log = file("today.log", "  first line\nsecond line  \n");

        // The day comes before the month here, while entry() and setNoteEntry() take the month
        // first. An empty day needs no question, and its result is Replaced.
        TextDropReport r = DropTextFiles(store, 15, 3, {log}, options);
        QVERIFY(r.changed);
        QCOMPARE(r.results, QList<DroppedFileResult>{DroppedFileResult::Replaced});
        // Blanks at the start of the file are removed, but those after "second line" and the final
        // line break stay.
        QCOMPARE(store.notesYear().entry(3, 15), QStringLiteral("first line\r\nsecond line  \r\n"));

        // Again with dropAction 1, no question: the same text is there word
        // for word, so nothing is added; another file becomes a second note.
        options.dropAction = 1;
        r = DropTextFiles(store, 15, 3, {log}, options);
        // The result says how the file was handled and the changed flag whether the entry differs,
        // so Merged with no change is a valid pair.
        QCOMPARE(r.results, QList<DroppedFileResult>{DroppedFileResult::Merged});
        QVERIFY(!r.changed);
        QCOMPARE(store.notesYear().entry(3, 15), QStringLiteral("first line\r\nsecond line  \r\n"));
        r = DropTextFiles(store, 15, 3, {file("other.log", "other\n")}, options);
        QVERIFY(r.changed);
        QCOMPARE(SplitNotes(store.notesYear().entry(3, 15)).size(), 2);
        QVERIFY(prompter.asked.isEmpty());

        // Three paragraphs of a Linux file become three notes, trailing blank
        // lines staying in the last; the month note takes drops too.
        options.paragraphNotes = true;
        r = DropTextFiles(store, 32, 3, {file("p.txt", "one\n\ntwo\nlines\n\n\nthree\n\n")},
                          options);
        // After conversion to CRLF, the runs after "one" and "lines" become separators, the single
        // break inside the second paragraph stays, and the run after "three" is kept as text.
        QCOMPARE(SplitNotes(store.notesYear().entry(3, 32)),
                 QStringList({"one", "two\r\nlines", "three\r\n\r\n"}));
    }

    void unsupportedAndUnreadableFilesDoNotStopTheDrop()
    {
        test::ScriptedPrompter prompter;
        CalendarStore store;
        open(store);
        TextDropOptions options;
        options.dropAction = 1;
        // The files are chosen to give six different results, in the order of the list. The path
        // of missing.txt is only put together and the file is not created, so opening it fails.
        const QStringList files = {file("site.url", "[InternetShortcut]"), dir() + "in/missing.txt",
                                   file("pic.png", "PNG"), file("empty.txt", ""),
                                   file("a.txt", "alpha"), file("b.wp", "beta")};
        const TextDropReport r = DropTextFiles(store, 15, 3, files, options);
        // a.txt meets an empty day and counts as Replaced even though dropAction is 1. b.wp then
        // finds its text there and is merged.
        QCOMPARE(r.results,
                 QList<DroppedFileResult>({DroppedFileResult::Unsupported,
                                           DroppedFileResult::Unreadable, DroppedFileResult::Skipped,
                                           DroppedFileResult::Empty, DroppedFileResult::Replaced,
                                           DroppedFileResult::Merged}));
        // One message for six files: the .url file causes it. The missing file goes into the error
        // list instead, and the picture and the empty file pass without a message.
        QCOMPARE(prompter.texts(), QStringList{"Sorry, not supported yet"});
        QCOMPARE(r.errors.size(), 1);
        QCOMPARE(r.errors.first().path, dir() + "in/missing.txt");
        QCOMPARE(store.notesYear().entry(3, 15), "alpha" + test::NotesSep + "beta");
    }

    void largeFilesAskOrAreRefused()
    {
        test::ScriptedPrompter prompter;
        CalendarStore store;
        open(store);
        TextDropOptions options;
        options.sizeWarning = true;
        const QString big = file("big.txt", QByteArray(250000, 'x'));
        const QString small = file("small.txt", "small");

        prompter.answer(1); // No
        // Answering No ends the whole drop, so the small file behind the big one is not taken
        // either.
        TextDropReport r = DropTextFiles(store, 15, 3, {big, small}, options);
        QVERIFY(!r.changed);
        QCOMPARE(r.results.last(), DroppedFileResult::NotTaken);
        QCOMPARE(prompter.asked.first().title, QStringLiteral("Large dropped file"));
        // The size is shown in thousands of bytes: 250000 gives "250.K".
        QCOMPARE(prompter.asked.first().text,
                 QStringLiteral("The file you have dropped is 250.K bytes in size.\n\nAre you "
                                "sure you want to make this a note?"));
        QCOMPARE(prompter.asked.first().defaultButton, 1);
        QCOMPARE(store.notesYear().entry(3, 15), QString());

        // Over 10 MB: refused with a message even with the warning off; the
        // next file is still taken.
        options.sizeWarning = false;
        // Forgets the question of the first drop, so that the count below covers the second drop
        // alone.
        prompter.asked.clear();
        // One byte over the limit, the smallest size that must be refused.
        const QString huge = file("huge.txt", QByteArray(MaxDroppedTextBytes + 1, 'x'));
        r = DropTextFiles(store, 15, 3, {huge, small}, options);
        QCOMPARE(r.results, QList<DroppedFileResult>({DroppedFileResult::TooLarge,
                                                      DroppedFileResult::Replaced}));
        QCOMPARE(prompter.asked.size(), 1);
        QVERIFY(prompter.asked.first().text.contains(huge));
        QCOMPARE(store.notesYear().entry(3, 15), QStringLiteral("small"));
    }

    void existingNotesAskMergeReplaceOrCancel()
    {
        test::ScriptedPrompter prompter;
        CalendarStore store;
        open(store);
        store.setNoteEntry(3, 15, "old");
        TextDropOptions options; // dropAction 0
        const QString a = file("a.txt", "A");
        const QString b = file("b.txt", "B");

        // Answers are button numbers and are used in the order queued. The day still has notes
        // after the first merge, so the second file asks again.
        prompter.answer(0); // merge a
        prompter.answer(2); // cancel: b is not taken
        TextDropReport r = DropTextFiles(store, 15, 3, {a, b}, options);
        QCOMPARE(r.results, QList<DroppedFileResult>({DroppedFileResult::Merged,
                                                      DroppedFileResult::NotTaken}));
        // Cancelling does not undo the merge that came before it.
        QCOMPARE(store.notesYear().entry(3, 15), "old" + test::NotesSep + "A");
        const PromptRequest q = prompter.asked.first();
        QCOMPARE(q.kind, PromptKind::OwnExistingData);
        QCOMPARE(q.title, QStringLiteral("Add text to calendar"));
        QVERIFY(q.text.startsWith("You are dropping a text file into a date with existing"));
        QVERIFY(q.plainText);
        QVERIFY(q.checkBoxText.isEmpty());
        // Button 1 is replace in this question, whereas in the question about large files it is
        // No.
        QCOMPARE(q.defaultButton, 1);

        prompter.answer(1); // replace
        r = DropTextFiles(store, 15, 3, {b}, options);
        QCOMPARE(store.notesYear().entry(3, 15), QStringLiteral("B"));
        // dropAction 2 replaces without asking.
        options.dropAction = 2;
        r = DropTextFiles(store, 15, 3, {a}, options);
        QCOMPARE(store.notesYear().entry(3, 15), QStringLiteral("A"));
        // Two questions come from the first drop and one from the second; the drop with dropAction
        // 2 adds none.
        QCOMPARE(prompter.asked.size(), 3);
    }
};

TELLARO_CORE_TEST_MAIN(TestTextFileDrop)
#include "tst_textfiledrop.moc"
