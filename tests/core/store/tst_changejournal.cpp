#include "testenv.h"

#include "core/store/calendarstore.h"
#include "core/store/changejournal.h"
#include "core/store/datafile.h"
#include "core/store/notesyear.h"

#include <QDir>
#include <QFile>
#include <QTemporaryDir>
#include <QTest>

using namespace tellaro;

// The undo history's rules that the command line cannot reach.
class TestChangeJournal : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_tmp;
    QString dir() const { return m_tmp.path() + QLatin1Char('/'); }

private Q_SLOTS:
    void init()
    {
        QDir(m_tmp.path()).removeRecursively();
        QDir().mkpath(m_tmp.path());
    }

    // Store saves inside a named step join it; a step that leaves every file
    // as it found it leaves no trace.
    void stepsJoinAndEmptyStepsVanish()
    {
        CalendarStore store;
        store.setDataDir(dir());
        QVERIFY(store.SwitchNotesYear(2004));
        {
            const JournalStep step(dir(), QStringLiteral("Outer"));
            store.setNoteEntry(1, 2, QStringLiteral("a"));
            QVERIFY(store.saveNotesYear());
            store.setNoteEntry(1, 3, QStringLiteral("b"));
            QVERIFY(store.saveNotesYear());
        }
        QList<JournalEntry> h = JournalHistory(dir());
        QCOMPARE(h.size(), 1);
        QCOMPARE(h.first().name, QStringLiteral("Outer"));
        QCOMPARE(h.first().files, QStringList{NotesYearFileName(2004)});

        const QByteArray same = test::readFile(dir() + NotesYearFileName(2004));
        {
            const JournalStep step(dir(), QStringLiteral("Nothing"));
            QVERIFY(WriteDataFileBytes(dir() + NotesYearFileName(2004), same));
        }
        h = JournalHistory(dir());
        QCOMPARE(h.size(), 1);
        QCOMPARE(NextUndoName(dir()), QStringLiteral("Outer"));

        // Undo while a step is open is refused.
        {
            const JournalStep open(dir(), QStringLiteral("Open"));
            FileError error;
            QVERIFY(!UndoLastStep(dir(), nullptr, &error));
            QVERIFY(error.reason.contains(QStringLiteral("under way")));
        }
        QVERIFY(UndoLastStep(dir()));
        QVERIFY(!QFileInfo::exists(dir() + NotesYearFileName(2004)));
    }

    // Written ahead: when the history cannot be written, the data file is
    // not changed either.
    void noChangeWithoutItsRecord()
    {
        const QString file = dir() + NotesYearFileName(2004);
        QVERIFY(WriteDataFileBytes(file, "before"));
        QTemporaryDir elsewhere;
        QVERIFY(QFile::link(elsewhere.path(), dir() + QStringLiteral(".tellaro-undo")));
        {
            const JournalStep step(dir(), QStringLiteral("Blocked"));
            FileError error;
            QVERIFY(!WriteDataFileBytes(file, "after", &error));
            QCOMPARE(error.path, file);
            QVERIFY2(error.reason.contains(QStringLiteral(".tellaro-undo")),
                     qPrintable(error.text()));
        }
        QCOMPARE(test::readFile(file), QByteArray("before"));
        QVERIFY(QDir(elsewhere.path()).isEmpty());
        // Outside a step the journal is not asked.
        QVERIFY(WriteDataFileBytes(file, "after"));
        QVERIFY(ClearJournal(dir()));
        QVERIFY(QDir(elsewhere.path()).exists());
    }

    // Redo refuses, too, when a file changed since the undo.
    void redoRefusesAfterAnOutsideChange()
    {
        const QString file = dir() + NotesYearFileName(2005);
        QVERIFY(WriteDataFileBytes(file, "one"));
        {
            const JournalStep step(dir(), QStringLiteral("Two"));
            QVERIFY(WriteDataFileBytes(file, "two"));
        }
        QVERIFY(UndoLastStep(dir()));
        QCOMPARE(test::readFile(file), QByteArray("one"));
        QVERIFY(test::writeFile(file, "hand"));
        FileError error;
        QString name;
        QVERIFY(!RedoNextStep(dir(), &name, &error));
        QCOMPARE(name, QStringLiteral("Two"));
        QCOMPARE(error.path, file);
        QCOMPARE(test::readFile(file), QByteArray("hand"));
    }
};

TELLARO_CORE_TEST_MAIN(TestChangeJournal)
#include "tst_changejournal.moc"
