// An alarm of the calendar as the application wires it, with a real
// notification daemon (dunst) on the test's X display and its own session
// bus: the alarm window opens, the notification reaches the daemon, and the
// daemon invoking the notification's action opens the schedule at the alarm.
#include "app/application.h"
#include "app/editorwindows.h"
#include "core/calendar/alarmcheck.h"
#include "core/platform/clock.h"
#include "core/settings/sessionstate.h"
#include "core/settings/settings.h"
#include "core/store/calendarstore.h"
#include "notificationdesktop.h"
#include "testenv.h"
#include "ui/calendar/calendarwindow.h"
#include "ui/editors/alarmalerts.h"
#include "ui/editors/alarmalertwindow.h"
#include "ui/editors/scheduleeditor.h"
#include "ui/widgets/desktopnotifier.h"

#include <QApplication>
#include <QDir>
#include <QPointer>
#include <QPushButton>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace tellaro;
using tellaro::test::NotificationDesktop;

namespace {

NotificationDesktop *g_desktop = nullptr;

// What the test saw while the alarm window waited for its answer.
struct WhileAlarmShows
{
    bool alarmWindow = false;
    int notificationsSent = 0;
    bool actionAccepted = false;
    bool scheduleShown = false;
    SelectedDate scheduleDay;
    int cursorHour = 0;
    int cursorSlot = -1;
    QString history;
};

} // namespace

class TestAlarmNotification : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void alarmReachesTheDesktopAndOpensTheSchedule();
    void turnedOffSendsNothing();

private:
    // A calendar window on 3/15/2004 with an alarm at 2:30 P.M. saved to its
    // month file; the clock stands at 2:29:59.
    void openCalendarWithAlarm(const QString &message, const QString &text);
    // Moves the clock past 2:30 and runs driver once the alarm window shows,
    // which is then answered with Ignore.
    void fireAlarm(const std::function<void(AlarmAlertWindow *)> &driver);

    FixedClock m_clock{QDateTime(QDate(2004, 3, 15), QTime(14, 29, 59))};
    QPointer<CalendarWindow> m_cal;
    EditorWindows *m_editors = nullptr;
};

void TestAlarmNotification::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "the notification daemon needs the test X display");
    QVERIFY(g_desktop->startDaemon());
    DesktopNotifier probe;
    QTRY_VERIFY_WITH_TIMEOUT(probe.isAvailable(), 10000);
    Clock::setInstance(&m_clock);
}

void TestAlarmNotification::init()
{
    m_clock.set(QDateTime(QDate(2004, 3, 15), QTime(14, 29, 59)));
    SessionState &app = sessionState();
    app.appDir = test::appDir();
    app.dataDir = test::appDir() + QStringLiteral("notify/");
    QDir(app.dataDir).removeRecursively();
    QDir().mkpath(app.dataDir);
    AppSettings() = Settings();
    AppSettings().interface.showTips = false; // the start-up tip is tested with the find window
    NotificationDesktop::control({QStringLiteral("history-clear")});
}

void TestAlarmNotification::cleanup()
{
    if (m_cal) {
        m_cal->close();
        delete m_cal;
    }
}

void TestAlarmNotification::openCalendarWithAlarm(const QString &message, const QString &text)
{
    m_cal = new CalendarWindow;
    m_editors = Application::wireCalendarWindow(m_cal);
    m_cal->show();
    QVERIFY(QTest::qWaitForWindowExposed(m_cal));
    QTRY_VERIFY(m_cal->firstActivationDone());
    // Somewhere else selected, so opening the alarm's day is seen.
    m_cal->selectDate({2004, 3, 2});
    ScheduleSlot slot;
    slot.text = text;
    slot.alarm = QStringLiteral("T");
    slot.message = message;
    m_cal->store().setScheduleSlot(15, 14, 2, slot);
    QVERIFY(m_cal->store().saveScheduleMonth());
}

void TestAlarmNotification::fireAlarm(const std::function<void(AlarmAlertWindow *)> &driver)
{
    auto *alerts = m_cal->findChild<AlarmAlerts *>(QStringLiteral("AlarmAlerts"));
    QVERIFY(alerts);
    bool shown = false;
    connect(
        alerts, &AlarmAlerts::alertShown, this,
        [&](AlarmAlertWindow *dialog) {
            shown = true;
            QTimer::singleShot(0, dialog, [dialog, driver] {
                driver(dialog);
                dialog->findChild<QPushButton *>(QStringLiteral("Command1_0"))->click();
            });
        },
        Qt::SingleShotConnection);
    m_clock.set(QDateTime(QDate(2004, 3, 15), QTime(14, 30, 0, 500)));
    QTRY_VERIFY_WITH_TIMEOUT(shown, 5000);
    QTRY_VERIFY(alerts->openWindows().isEmpty());
}

void TestAlarmNotification::alarmReachesTheDesktopAndOpensTheSchedule()
{
    // The schedule would open at 8 o'clock in the hour view: the alarm's
    // quarter has to be the notification's doing.
    AppSettings().interface.scheduleOpenHour = 8;
    AppSettings().display.scheduleInterval = 15;
    // Markup in the user's text is shown as text, not read as markup.
    openCalendarWithAlarm(QStringLiteral("Dentist <b>now</b> & the card"), QStringLiteral("Dentist"));
    auto *notifier = m_cal->findChild<DesktopNotifier *>(QStringLiteral("DesktopNotifier"));
    QVERIFY(notifier);
    QSignalSpy sent(notifier, &DesktopNotifier::sent);
    QSignalSpy invoked(notifier, &DesktopNotifier::actionInvoked);

    WhileAlarmShows seen;
    fireAlarm([&](AlarmAlertWindow *dialog) {
        seen.alarmWindow = dialog->isVisible();
        if (!QTest::qWaitFor([&] { return sent.size() > 0; }, 10000))
            return;
        seen.notificationsSent = sent.size();
        // The user clicks the notification: the daemon invokes its default action.
        if (!NotificationDesktop::control({QStringLiteral("action"), QStringLiteral("0")}))
            return;
        seen.actionAccepted = QTest::qWaitFor([&] { return invoked.size() > 0; }, 10000);
        ScheduleEditor *schedule = m_editors->scheduleEditor();
        seen.scheduleShown = schedule && schedule->isVisible();
        if (schedule) {
            seen.scheduleDay = schedule->selectedDate();
            seen.cursorHour = schedule->cursor().hour;
            seen.cursorSlot = schedule->cursor().slot;
        }
        // What stays in the notification centre for a user who was away.
        NotificationDesktop::control({QStringLiteral("close-all")});
        (void)QTest::qWaitFor([&] { return NotificationDesktop::history().contains(QLatin1String("Dentist")); },
                        10000);
        seen.history = NotificationDesktop::history();
    });

    QVERIFY(seen.alarmWindow);
    QCOMPARE(seen.notificationsSent, 1);
    QVERIFY(seen.actionAccepted);
    // The action brings back the alarm it was sent for.
    const DueAlarm clicked = invoked.at(0).at(0).value<DueAlarm>();
    QCOMPARE(clicked.quarter,
             (AlarmQuarter{QDate(2004, 3, 15), 14, 2,
                           WallClock(QDateTime(QDate(2004, 3, 15), QTime(14, 30)))}));
    QCOMPARE(clicked.fields.message, QStringLiteral("Dentist <b>now</b> & the card"));
    QVERIFY(seen.scheduleShown);
    QCOMPARE(seen.scheduleDay, (SelectedDate{2004, 3, 15}));
    QCOMPARE(m_cal->selectedDate(), (SelectedDate{2004, 3, 15}));
    QCOMPARE(seen.cursorHour, 14);
    QCOMPARE(seen.cursorSlot, 2);
    QVERIFY2(seen.history.contains(QLatin1String("Alarm 2:30 P.M.")), qPrintable(seen.history));
    QVERIFY2(seen.history.contains(QLatin1String("Dentist &lt;b&gt;now&lt;/b&gt; &amp; the card")),
             qPrintable(seen.history));
}

void TestAlarmNotification::turnedOffSendsNothing()
{
    AppSettings().sound.desktopNotification = false;
    openCalendarWithAlarm(QStringLiteral("Standup"), QString());
    auto *notifier = m_cal->findChild<DesktopNotifier *>(QStringLiteral("DesktopNotifier"));
    QVERIFY(notifier);
    QSignalSpy sent(notifier, &DesktopNotifier::sent);
    bool alarmWindow = false;
    fireAlarm([&](AlarmAlertWindow *dialog) {
        alarmWindow = dialog->isVisible();
        QTest::qWait(1000);
    });
    QVERIFY(alarmWindow);
    QCOMPARE(sent.size(), 0);
    NotificationDesktop::control({QStringLiteral("close-all")});
    QTest::qWait(300);
    QVERIFY(!NotificationDesktop::history().contains(QLatin1String("Standup")));
}

int main(int argc, char *argv[])
{
    tellaro::test::prepareProcess();
    NotificationDesktop desktop;
    if (!desktop.start())
        qFatal("no private session bus");
    g_desktop = &desktop;
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    tellaro::test::pinLocale();
    TestAlarmNotification tc;
    const int status = QTest::qExec(&tc, argc, argv);
    Clock::setInstance(nullptr);
    return status;
}

#include "tst_alarmnotification.moc"
