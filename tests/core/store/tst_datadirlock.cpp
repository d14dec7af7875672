/*
 * Sets two holders of the data directory lock against each other, as two objects in one process,
 * on two threads or across a fork, and checks who is refused, how soon and with which failure. The
 * last case leaves the lock aside and compares file bytes around a store that was told it may not
 * write. One temporary directory serves the whole class and is not emptied between cases, so lock
 * files stay behind, and a lock that a case still holds at its end has to go with its local
 * object.
 */
#include "testenv.h"

#include "core/store/calendarstore.h"
#include "core/store/datadirlock.h"
#include "core/store/purge.h"

#include <QElapsedTimer>
#include <QFile>
#include <QSignalSpy>
#include <QTemporaryDir>
#include <QTest>
#include <QThread>

#include <future>
#include <sys/wait.h>
#include <unistd.h>

using namespace tellaro;
using Role = DataDirLock::Role;
using Failure = DataDirLock::Failure;

// The one-writer lock of a data directory. Locks conflict between two
// DataDirLock objects of one process just as between processes, so each case
// here plays both sides.
class TestDataDirLock : public QObject
{
    Q_OBJECT

private:
    QTemporaryDir m_tmp;
    QString dir() const { return m_tmp.path() + QLatin1Char('/'); }

private Q_SLOTS:
    void lockFileLivesInTheDataDirectory()
    {
        // The path is given here without its closing slash, while dir() has one; both spellings
        // must lead to the same lock file.
        QCOMPARE(DataDirLock::lockPath(m_tmp.path()), dir() + ".tellaro.lock");
        DataDirLock calendar(dir());
        QVERIFY(calendar.acquire());
        QVERIFY(QFile::exists(dir() + ".tellaro.lock"));
        QVERIFY(DataDirLock::isHeld(dir()));
        QVERIFY(DataDirLock::isHeldByCalendar(dir()));
        calendar.release();
        QVERIFY(!DataDirLock::isHeld(dir()));
    }

    // The failure column is what the second holder reports. The waits column says whether its
    // refusal uses up the whole patience given to acquire or comes at once. Enums travel as int
    // and are cast back in the test.
    void whoMayTakeIt_data()
    {
        QTest::addColumn<int>("first");
        QTest::addColumn<int>("second");
        QTest::addColumn<int>("failure");
        QTest::addColumn<bool>("waits");
        QTest::newRow("calendar, then calendar: refused at once")
            << int(Role::Calendar) << int(Role::Calendar) << int(Failure::HeldByCalendar) << false;
        QTest::newRow("calendar, then writer: refused at once")
            << int(Role::Calendar) << int(Role::Writer) << int(Failure::HeldByCalendar) << false;
        QTest::newRow("writer, then writer: waits, then busy")
            << int(Role::Writer) << int(Role::Writer) << int(Failure::Busy) << true;
        QTest::newRow("writer, then calendar: waits, then busy")
            << int(Role::Writer) << int(Role::Calendar) << int(Failure::Busy) << true;
    }

    void whoMayTakeIt()
    {
        QFETCH(int, first);
        QFETCH(int, second);
        QFETCH(int, failure);
        QFETCH(bool, waits);
        DataDirLock a(dir(), Role(first));
        QVERIFY(a.acquire(0));
        DataDirLock b(dir(), Role(second));
        QElapsedTimer t;
        t.start();
        // The patience is 300 ms. Against a writer the refusal may come only after that time,
        // against a calendar it must come before.
        QVERIFY(!b.acquire(300));
        QCOMPARE(int(b.failure()), failure);
        QVERIFY(b.errorText().contains(dir()));
        QCOMPARE(t.elapsed() >= 300, waits);
        QVERIFY(!b.isLocked());
        a.release();
        // A failed acquire leaves the object usable: the same b gets the lock as soon as a lets
        // go.
        QVERIFY(b.acquire(0));
    }

    // A calendar started while a tellaro-cli write is in progress gets the
    // lock once the write ends, instead of running without it.
    void calendarWaitsForAWriteInProgress()
    {
        DataDirLock writer(dir(), Role::Writer);
        QVERIFY(writer.acquire(0));
        DataDirLock calendar(dir(), Role::Calendar);
        QElapsedTimer t;
        t.start();
        // acquire blocks, so it runs on its own thread. The future is declared after the lock
        // objects it depends on, and its destructor waits for the thread, so calendar outlives the
        // call even when a check below returns early.
        auto result =
            std::async(std::launch::async, [&calendar] { return calendar.acquire(5000); });
        // Gives the other thread time to start waiting, since the next check needs the waiting
        // calendar to be noticeable already.
        QThread::msleep(300);
        // Meanwhile a second writer is refused with the calendar's message.
        DataDirLock late(dir(), Role::Writer);
        QVERIFY(!late.acquire(0));
        QCOMPARE(late.failure(), Failure::HeldByCalendar);
        writer.release();
        QVERIFY(result.get());
        QVERIFY(t.elapsed() >= 300);
        QVERIFY(calendar.isLocked());
        QVERIFY(!writer.acquire(0));
    }

    void aDeadHoldersLockIsFree()
    {
        // A process that takes the lock and dies without a word.
        const QByteArray path = QFile::encodeName(dir());
        // The path is encoded before the fork, so the child only decodes it. The child leaves with
        // _exit, which runs no destructors: its lock object never releases anything, and the
        // temporary directory stays for the parent.
        const pid_t pid = fork();
        if (pid == 0) {
            DataDirLock child(QFile::decodeName(path));
            _exit(child.acquire(0) ? 0 : 1);
        }
        int status = 0;
        QCOMPARE(waitpid(pid, &status, 0), pid);
        // Exit status 0 means the child really had the lock; without this the checks below would
        // prove nothing.
        QCOMPARE(WEXITSTATUS(status), 0);
        // The file outlives its holder, so its mere presence must not count as a held lock.
        QVERIFY(QFile::exists(DataDirLock::lockPath(dir())));
        QVERIFY(!DataDirLock::isHeld(dir()));
        DataDirLock lock(dir());
        QVERIFY(lock.acquire(0));
    }

    void aLockFileThatIsALinkIsRefused()
    {
        QTemporaryDir other;
        const QString target = other.path() + "/victim";
        QVERIFY(test::writeFile(target, "keep"));
        // Earlier cases leave a real lock file here, and QFile::link does not replace an existing
        // file.
        QFile::remove(DataDirLock::lockPath(dir()));
        QVERIFY(QFile::link(target, DataDirLock::lockPath(dir())));
        DataDirLock lock(dir());
        QVERIFY(!lock.acquire(0));
        QCOMPARE(lock.failure(), Failure::CannotCreate);
        QVERIFY(lock.errorText().contains("symbolic link"));
        QCOMPARE(test::readFile(target), QByteArray("keep"));
        QFile::remove(DataDirLock::lockPath(dir()));
    }

    // What the calendar does when another running calendar holds the
    // directory: it shows the data, but nothing it changes reaches a file.
    void readOnlyStoreWritesNothing()
    {
        CalendarStore before;
        before.setDataDir(dir());
        QVERIFY(before.SwitchNotesYear(2004));
        before.setNoteEntry(3, 1, "kept");
        QVERIFY(before.SwitchScheduleMonth(3, 2004));
        before.setScheduleSlot(1, 9, 0, {"slot", "", ""});
        QVERIFY(before.saveNotesYear());
        QVERIFY(before.saveScheduleMonth());
        // The bytes on disk before the read-only store opens the directory; the end of the test
        // compares against them.
        const QByteArray notes = test::readFile(dir() + "TL2004.DAT");
        const QByteArray schedule = test::readFile(dir() + "032004.dat");

        CalendarStore store;
        store.setDataDir(dir());
        store.setReadOnly("held elsewhere");
        QSignalSpy errors(&store, &CalendarStore::fileError);
        QVERIFY(store.SwitchNotesYear(2004));
        QVERIFY(store.SwitchScheduleMonth(3, 2004));
        QVERIFY(store.saveNotesYear()); // unchanged: nothing to write, no error
        QCOMPARE(errors.size(), 0);
        // Emptying the note and the slot makes both the year and the month differ from their
        // files, so from here on a save has something to write and must fail.
        store.setNoteEntry(3, 1, QString());
        store.setScheduleSlot(1, 9, 0, {});
        FileError error;
        QVERIFY(!store.saveNotesYear(&error));
        QCOMPARE(error.reason, QStringLiteral("held elsewhere"));
        // The same call worked above while nothing was changed; now the month being left has an
        // unsaved change.
        QVERIFY(!store.SwitchScheduleMonth(4, 2004));
        QVERIFY(!store.changeAlarms(3, 2004, {{1, 9, 0, "T", "ring"}}, &error));
        QCOMPARE(error.reason, QStringLiteral("held elsewhere"));
        QCOMPARE(PurgeOldData(store, QDate(2005, 1, 1)).outcome, PurgeResult::Outcome::Refused);
        // The alarm change reports to its caller (the alarm window), not here.
        QCOMPARE(errors.size(), 2);
        QCOMPARE(test::readFile(dir() + "TL2004.DAT"), notes);
        QCOMPARE(test::readFile(dir() + "032004.dat"), schedule);
    }
};

// The Q_OBJECT class is defined in a .cpp file, so the moc output has to be included after it.
TELLARO_CORE_TEST_MAIN(TestDataDirLock)
#include "tst_datadirlock.moc"
