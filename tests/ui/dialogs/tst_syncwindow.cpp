// The calendar window's CalDAV sync against the Radicale of the test
// services, on a real X display: a pass at start-up sends a note; a note
// another calendar put on the server arrives by File > Synchronise (Alt+F,
// N), with the Synchronise window showing the outcome, the status bar
// telling the counts and the calendar showing the note. A long pass at
// start-up stopped by Cancel in the window says how far it came; the
// SyncEvery timer's pass sends the rest, and the pass at exit what was typed
// last.
#include "caldavtestaccount.h"
#include "calendartest.h"
#include "core/operations/caldavsync.h"
#include "core/store/calendarstore.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "ui/dialogs/syncactions.h"
#include "ui/dialogs/syncwindow.h"
#include "ui/widgets/operationprogressview.h"
#include "ui/widgets/statustext.h"

#include <QElapsedTimer>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSignalSpy>
#include <QUuid>
#include <algorithm>

using namespace tellaro;

class TestSyncWindow : public QObject, public tellaro::test::CalendarTest
{
    Q_OBJECT
private Q_SLOTS:
    void fileSynchroniseRunsAPassBothWays();
    void cancelTimerAndExitPasses();
};

namespace {

bool addNote(const QString &dir, const QDate &date, const QString &text, FileError *error)
{
    CalendarStore store;
    store.setDataDir(dir);
    if (!store.SwitchNotesYear(date.year(), error))
        return false;
    QStringList notes = SplitNotes(store.notesYear().entry(date.month(), date.day()));
    notes << text;
    store.setNoteEntry(date.month(), date.day(), JoinNotes(notes));
    return store.saveNotesYear(error);
}

} // namespace

void TestSyncWindow::fileSynchroniseRunsAPassBothWays()
{
    const QByteArray base = qgetenv("TELLARO_TEST_CALDAV_URL");
    if (base.isEmpty())
        QFAIL("TELLARO_TEST_CALDAV_URL is not set: start scripts/services.sh and source its env");
    resetSession();
    AppSettings().exchange.syncEveryMinutes = 0;
    const SyncAccount account = test::CalDavTestAccount(base, QStringLiteral("win-"));
    FileError error;
    QVERIFY2(SetUpSync(dataDir(), account, OperationControl(), &error), qPrintable(error.text()));
    const QDate day = QDate::currentDate().addDays(2);
    QVERIFY2(addNote(dataDir(), day, QStringLiteral("From the window"), &error),
             qPrintable(error.text()));

    openCalendar();
    auto *sync = m_cal->findChild<SyncActions *>();
    QVERIFY(sync);
    // The pass at start-up sends the note.
    QTRY_VERIFY_WITH_TIMEOUT(sync->lastResult().startsWith(QStringLiteral("Synchronised")), 30000);
    QCOMPARE(sync->lastResult(),
             QStringLiteral("Synchronised: 1 sent, 0 received, 0 deleted, 0 conflicts"));
    QVERIFY(StatusTextLabel());
    QCOMPARE(StatusTextLabel()->text(), sync->lastResult());

    // Another calendar on the same collection adds a note.
    QTemporaryDir other;
    const QString otherDir = other.path() + QLatin1Char('/');
    QVERIFY2(SetUpSync(otherDir, account, OperationControl(), &error), qPrintable(error.text()));
    QVERIFY2(addNote(otherDir, day, QStringLiteral("From the other machine"), &error),
             qPrintable(error.text()));
    QDate from, to;
    SyncRange(AppSettings(), QDate::currentDate(), &from, &to);
    const SyncResult there = SyncCalendar(otherDir, from, to, AppSettings(), OperationControl());
    QVERIFY2(there.succeeded(), qPrintable(there.text()));
    QCOMPARE(there.received, 1);
    QCOMPARE(there.sent, 1);

    // File > Synchronise by its keys.
    m_cal->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_cal));
    QTest::keyClick(m_cal, Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY(QApplication::activePopupWidget());
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_N);
    QTRY_VERIFY(m_cal->findChild<SyncWindow *>());
    auto *window = m_cal->findChild<SyncWindow *>();
    QTRY_VERIFY(window->isVisible());
    QTRY_COMPARE_WITH_TIMEOUT(
        sync->lastResult(),
        QStringLiteral("Synchronised: 0 sent, 1 received, 0 deleted, 0 conflicts"), 30000);
    QCOMPARE(window->progress()->statusText(), sync->lastResult());
    QCOMPARE(StatusTextLabel()->text(), sync->lastResult());
    QCOMPARE(window->findChild<QLineEdit *>(QStringLiteral("txtSyncUrl"))->text(), account.url);

    // The calendar reads the files again: its store holds both notes.
    m_cal->store().SwitchNotesYear(day.year());
    const QStringList notes = SplitNotes(m_cal->store().notesYear().entry(day.month(), day.day()));
    QCOMPARE(notes.size(), 2);
    QVERIFY(notes.contains(QStringLiteral("From the other machine")));
    QVERIFY(notes.contains(QStringLiteral("From the window")));

    // A note typed while a pass runs (it cannot be saved meanwhile) stays,
    // beside what the pass brought down.
    QVERIFY2(addNote(otherDir, day, QStringLiteral("Later from the other machine"), &error),
             qPrintable(error.text()));
    QVERIFY(SyncCalendar(otherDir, from, to, AppSettings(), OperationControl()).succeeded());
    test::ScriptedPrompter prompter;
    QSignalSpy passes(sync, &SyncActions::passFinished);
    QVERIFY(sync->runPass(true));
    QVERIFY(sync->runner()->isRunning());
    QStringList typed = SplitNotes(m_cal->store().notesYear().entry(day.month(), day.day()));
    typed << QStringLiteral("Typed during the pass");
    m_cal->store().setNoteEntry(day.month(), day.day(), JoinNotes(typed));
    QTRY_COMPARE_WITH_TIMEOUT(passes.count(), 1, 30000);
    const QStringList joined = SplitNotes(m_cal->store().notesYear().entry(day.month(), day.day()));
    QVERIFY2(joined.contains(QStringLiteral("Typed during the pass")),
             qPrintable(joined.join('|')));
    QVERIFY2(joined.contains(QStringLiteral("Later from the other machine")),
             qPrintable(joined.join('|')));
    QCOMPARE(prompter.texts().size(), 1);
    QVERIFY(m_cal->store().saveNotesYear());

    // F5 runs a pass too; it sends the note typed meanwhile.
    window->close();
    m_cal->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_cal));
    QTest::keyClick(m_cal, Qt::Key_F5);
    QTRY_COMPARE_WITH_TIMEOUT(
        StatusTextLabel()->text(),
        QStringLiteral("Synchronised: 1 sent, 0 received, 0 deleted, 0 conflicts"), 30000);
    closeCalendar();
}

void TestSyncWindow::cancelTimerAndExitPasses()
{
    if (qEnvironmentVariableIsEmpty("TELLARO_TEST_CALDAV_URL"))
        QFAIL("TELLARO_TEST_CALDAV_URL is not set: start scripts/services.sh and source its env");
    resetSession();
    AppSettings().exchange.syncEveryMinutes = 1;
    const SyncAccount account =
        test::CalDavTestAccount(qgetenv("TELLARO_TEST_CALDAV_URL"), QStringLiteral("timer-"));
    FileError error;
    QVERIFY2(SetUpSync(dataDir(), account, OperationControl(), &error), qPrintable(error.text()));
    // Enough notes that the pass at start-up is still sending when Cancel comes.
    const QDate day = QDate::currentDate().addDays(3);
    {
        CalendarStore store;
        store.setDataDir(dataDir());
        QVERIFY(store.SwitchNotesYear(day.year()));
        QStringList notes;
        for (int i = 0; i < 300; ++i)
            notes << QStringLiteral("Note %1").arg(i, 3, 10, QLatin1Char('0'));
        store.setNoteEntry(day.month(), day.day(), JoinNotes(notes));
        QVERIFY(store.saveNotesYear());
    }
    QElapsedTimer sinceStart;
    sinceStart.start();
    openCalendar();
    auto *sync = m_cal->findChild<SyncActions *>();
    QVERIFY(sync);
    QSignalSpy passes(sync, &SyncActions::passFinished);
    QTRY_VERIFY(sync->runner()->isRunning());

    // File > Synchronise shows the window of the pass under way; its Cancel stops it.
    m_cal->activateWindow();
    QVERIFY(QTest::qWaitForWindowActive(m_cal));
    QTest::keyClick(m_cal, Qt::Key_F, Qt::AltModifier);
    QTRY_VERIFY(QApplication::activePopupWidget());
    QTest::keyClick(QApplication::activePopupWidget(), Qt::Key_N);
    QTRY_VERIFY(m_cal->findChild<SyncWindow *>());
    auto *window = m_cal->findChild<SyncWindow *>();
    QTRY_VERIFY(window->progress()->cancelButton()->isVisible());
    QTRY_VERIFY_WITH_TIMEOUT(window->progress()->statusText().startsWith(QStringLiteral("Sending")),
                             20000);
    QVERIFY2(sync->runner()->isRunning(), "the pass ended before Cancel");
    QTest::mouseClick(window->progress()->cancelButton(), Qt::LeftButton);
    QTRY_COMPARE_WITH_TIMEOUT(passes.count(), 1, 20000);
    QVERIFY2(sync->lastResult().startsWith(QStringLiteral("Stopped after ")) &&
                 sync->lastResult().endsWith(QStringLiteral(" steps")),
             qPrintable(sync->lastResult()));
    QCOMPARE(StatusTextLabel()->text(), sync->lastResult());
    QCOMPARE(window->progress()->statusText(), sync->lastResult());

    // The SyncEvery timer's pass, a minute after the start, sends the rest.
    QVERIFY2(sinceStart.elapsed() < 55000, "the cancelled pass took too long to test the timer");
    QTRY_COMPARE_WITH_TIMEOUT(passes.count(), 2, 90000);
    QVERIFY2(sinceStart.elapsed() >= 59000, "a second pass came before the timer");
    QVERIFY2(sync->lastResult().startsWith(QStringLiteral("Synchronised: ")) &&
                 !sync->lastResult().startsWith(QStringLiteral("Synchronised: 0 sent")),
             qPrintable(sync->lastResult()));

    // What is typed last goes up in the pass at exit.
    QVERIFY(m_cal->store().SwitchNotesYear(day.year()));
    QStringList notes = SplitNotes(m_cal->store().notesYear().entry(day.month(), day.day()));
    notes << QStringLiteral("Typed before closing");
    m_cal->store().setNoteEntry(day.month(), day.day(), JoinNotes(notes));
    closeCalendar();

    QTemporaryDir other;
    const QString otherDir = other.path() + QLatin1Char('/');
    QVERIFY2(SetUpSync(otherDir, account, OperationControl(), &error), qPrintable(error.text()));
    QDate from, to;
    SyncRange(AppSettings(), QDate::currentDate(), &from, &to);
    const SyncResult there = SyncCalendar(otherDir, from, to, AppSettings(), OperationControl());
    QVERIFY2(there.succeeded(), qPrintable(there.text()));
    CalendarStore store;
    store.setDataDir(otherDir);
    QVERIFY(store.SwitchNotesYear(day.year()));
    // Every note once, the one typed last among them.
    QStringList arrived = SplitNotes(store.notesYear().entry(day.month(), day.day()));
    std::sort(arrived.begin(), arrived.end());
    std::sort(notes.begin(), notes.end());
    QCOMPARE(arrived, notes);
}

TELLARO_GUI_TEST_MAIN(TestSyncWindow)
#include "tst_syncwindow.moc"
