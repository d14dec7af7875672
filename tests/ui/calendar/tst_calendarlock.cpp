// The calendar window and the one-writer lock of its data directory.
#include "core/platform/clock.h"
#include "core/platform/prompter.h"
#include "core/platform/startuptexts.h"
#include "core/settings/sessionstate.h"
#include "core/settings/settings.h"
#include "core/store/calendarstore.h"
#include "core/store/datadirlock.h"
#include "core/store/notesyear.h"
#include "calendartest.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "ui/calendar/calendarwindow.h"

#include <QAction>
#include <QElapsedTimer>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include <thread>

using namespace tellaro;

class TestCalendarLock : public QObject, public test::CalendarTest
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        Clock::setInstance(&m_clock);
        Prompter::setInstance(&m_prompter);
    }

    void init()
    {
        resetSession();
        m_prompter.clear();
    }

    void cleanup()
    {
        closeCalendar();
    }

    // While the calendar is open no tellaro-cli change gets in; once it is
    // closed the directory is free.
    void openCalendarHoldsItsDirectory()
    {
        openCalendar();
        QVERIFY(m_prompter.texts().isEmpty());
        QVERIFY(DataDirLock::isHeldByCalendar(dataDir()));
        DataDirLock writer(dataDir(), DataDirLock::Role::Writer);
        QVERIFY(!writer.acquire(0));
        QCOMPARE(writer.failure(), DataDirLock::Failure::HeldByCalendar);
        m_cal->close();
        QVERIFY(!DataDirLock::isHeld(dataDir()));
    }

    // A calendar started while a write is in progress waits for it.
    void startedDuringAWriteGetsTheLockAfterIt()
    {
        DataDirLock writer(dataDir(), DataDirLock::Role::Writer);
        QVERIFY(writer.acquire(0));
        std::thread release([&writer] {
            QThread::msleep(300);
            writer.release();
        });
        QElapsedTimer t;
        t.start();
        openCalendar();
        release.join();
        QVERIFY(t.elapsed() >= 300);
        QVERIFY(m_prompter.texts().isEmpty());
        QVERIFY(DataDirLock::isHeldByCalendar(dataDir()));
    }

    // Another running calendar holds the directory: this one says so, shows
    // the data and writes nothing, neither on File Save nor on closing.
    void heldByAnotherCalendarIsShownReadOnly()
    {
        NotesYear year;
        QVERIFY(LoadNotesYear(dataDir(), 2004, &year));
        year.setEntry(1, 31, QStringLiteral("theirs"));
        QVERIFY(SaveNotesYear(year));
        const QByteArray before = test::readFile(dataDir() + "TL2004.DAT");

        DataDirLock other(dataDir());
        QVERIFY(other.acquire(0));
        openCalendar();
        QCOMPARE(m_prompter.texts().size(), 1);
        QVERIFY2(m_prompter.texts().first().contains("open in another running calendar") &&
                     m_prompter.texts().first().contains("read-only"),
                 qPrintable(m_prompter.texts().first()));
        QCOMPARE(m_cal->store().notesYear().entry(1, 31), QStringLiteral("theirs"));

        m_cal->store().setNoteEntry(1, 31, QStringLiteral("mine"));
        m_cal->findChild<QAction *>("mnuFSave")->trigger();
        QCOMPARE(m_prompter.texts().size(), 2);
        QVERIFY2(m_prompter.texts().last().contains("Not saved"),
                 qPrintable(m_prompter.texts().last()));
        m_cal->close();
        QCOMPARE(test::readFile(dataDir() + "TL2004.DAT"), before);
    }

private:
    FixedClock m_clock{QDateTime(QDate(2004, 1, 31), QTime(10, 0))};
    test::ScriptedPrompter m_prompter;
};

TELLARO_GUI_TEST_MAIN(TestCalendarLock)
#include "tst_calendarlock.moc"
