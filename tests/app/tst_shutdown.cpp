// Ending the session (SIGTERM) while a modal window waits for an answer: the
// program still saves what was typed and ends.
#include "app/application.h"
#include "core/platform/clock.h"
#include "core/platform/termsignal.h"
#include "core/settings/sessionstate.h"
#include "core/settings/settings.h"
#include "core/store/notesyear.h"
#include "ui/calendar/calendarwindow.h"
#include "ui/editors/alarmalertwindow.h"
#include "testenv.h"

#include <QApplication>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

#include <csignal>

using namespace tellaro;

class TestShutdown : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void termSignalEndsThroughTheAlarmWindow();
};

void TestShutdown::termSignalEndsThroughTheAlarmWindow()
{
    FixedClock clock(QDateTime(QDate(2004, 1, 15), QTime(9, 59, 50)));
    Clock::setInstance(&clock);
    Application app({});
    TermSignal term;
    QVERIFY(term.install());
    connect(&term, &TermSignal::terminateRequested, &app, &Application::closeForExit);
    QVERIFY(app.start());
    CalendarWindow *cal = app.calendarWindow();
    QVERIFY(QTest::qWaitForWindowExposed(cal));

    // An alarm at 10:00 on disk, and a note typed but not yet saved.
    ScheduleSlot standup;
    standup.alarm = QStringLiteral("T");
    standup.message = QStringLiteral("Standup");
    QVERIFY(cal->store().SwitchScheduleMonth(1, 2004));
    cal->store().setScheduleSlot(15, 10, 0, standup);
    QVERIFY(cal->store().saveScheduleMonth());
    QVERIFY(cal->store().SwitchNotesYear(2004));
    cal->store().setNoteEntry(1, 15, QStringLiteral("Typed before the end"));

    // The alarm window runs its own loop; the signal comes while it waits.
    bool alarmShown = false;
    QTimer watcher;
    connect(&watcher, &QTimer::timeout, this, [&] {
        if (!alarmShown && qobject_cast<AlarmAlertWindow *>(QApplication::activeModalWidget())) {
            alarmShown = true;
            std::raise(SIGTERM);
        }
    });
    watcher.start(50);
    QSignalSpy finished(&app, &Application::finished);
    clock.set(QDateTime(QDate(2004, 1, 15), QTime(10, 0, 1)));
    QVERIFY(finished.wait(10000));
    QVERIFY(alarmShown);
    QVERIFY(!QApplication::activeModalWidget());

    NotesYear saved;
    QVERIFY(LoadNotesYear(sessionState().dataDir, 2004, &saved));
    QCOMPARE(saved.entry(1, 15), QStringLiteral("Typed before the end"));
    Clock::setInstance(nullptr);
}

TELLARO_GUI_TEST_MAIN(TestShutdown)
#include "tst_shutdown.moc"
