// Alarms in the calendar window as the application wires it, on a real X
// display with the calendar's own 400 ms timer running: a window left
// unanswered holds neither the status-bar clock nor the next alarm, a
// read-only calendar's alarm leaves its file alone and says why, and Snooze
// brings the alarm back with the choice remembered across a restart.
#include "calendartest.h"
#include "core/calendar/alarmcheck.h"
#include "core/platform/clock.h"
#include "core/store/calendarstore.h"
#include "core/store/datadirlock.h"
#include "core/store/schedulemonth.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "ui/editors/alarmalerts.h"
#include "ui/editors/alarmalertwindow.h"

#include <QApplication>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QSettings>
#include <QtTest>

using namespace tellaro;

namespace {

// Writes alarms into March 2004's file as another window would have.
QString writeAlarms(const QString &dataDir,
                    const QList<std::pair<std::array<int, 3>, QString>> &alarms)
{
    // Loading first and saving the whole month back keeps whatever other alarms the file already
    // holds. Failures end the run through qFatal because QVERIFY returns without a value and so
    // cannot be used in a function that returns a QString.
    ScheduleMonth m;
    if (!LoadScheduleMonth(dataDir, 3, 2004, &m))
        qFatal("month not readable");
    // A cell is {day, hour, quarter}, so {15, 9, 1} is 9:15 on the 15th. The slot gets no schedule
    // text, and a bare "T" is an alarm switched on with no wave file.
    for (const auto &[cell, message] : alarms)
        m.setSlot(cell[0], cell[1], cell[2], {QString(), QStringLiteral("T"), message});
    FileError e;
    if (!SaveScheduleMonth(m, &e))
        qFatal("%s", qPrintable(e.text()));
    return m.path();
}

// A click where a user clicks: the middle of the button.
void press(QWidget *w, const char *name)
{
    // A failed check returns from press alone; the failure is recorded, but the calling test
    // carries on to its own next check.
    auto *b = w->findChild<QPushButton *>(QLatin1String(name));
    QVERIFY2(b && b->isVisible() && b->isEnabled(), name);
    QTest::mouseClick(b, Qt::LeftButton, {}, b->rect().center());
}

} // namespace

// QObject has to stay the first base, as moc requires. Time comes from the fixed clock and moves
// when a test sets it, while the calendar's timer runs for real, so effects of a new time are
// awaited with the QTRY macros.
class TestAlarmCalendar : public QObject, public test::CalendarTest
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void cleanup();
    void secondAlarmRingsWhileTheFirstWaits();
    void readOnlyCalendarKeepsItsFile_data();
    void readOnlyCalendarKeepsItsFile();
    void snoozeIsRememberedAcrossARestart();

private:
    // Looked up afresh on each call, so it follows whichever calendar is open; call it between
    // openCalendar and closeCalendar.
    AlarmAlerts *alerts() const
    {
        return m_cal->findChild<AlarmAlerts *>(QStringLiteral("AlarmAlerts"));
    }
    QString clockPane() const
    {
        return m_cal->findChild<QLabel *>(QStringLiteral("Label2_0"))->text();
    }

    // Ten seconds before nine, so a nine o'clock alarm is still ahead when a calendar opens.
    FixedClock m_clock{QDateTime(QDate(2004, 3, 15), QTime(8, 59, 50))};
    test::ScriptedPrompter m_prompter;
};

void TestAlarmCalendar::initTestCase()
{
    QVERIFY2(!qEnvironmentVariableIsEmpty("DISPLAY"), "runs on the test X display");
    // The clock is handed over by address, which works because it is a member and lives as long as
    // the test object.
    Clock::setInstance(&m_clock);
}

void TestAlarmCalendar::init()
{
    resetSession();
    m_prompter.clear();
    // Earlier tests leave the clock after nine, when this test's alarm time would already have
    // passed.
    m_clock.set(QDateTime(QDate(2004, 3, 15), QTime(8, 59, 50)));
}

void TestAlarmCalendar::cleanup()
{
    // An alarm window still waiting after a failure goes with its calendar.
    closeCalendar();
}

void TestAlarmCalendar::secondAlarmRingsWhileTheFirstWaits()
{
    writeAlarms(dataDir(), {{{15, 9, 0}, QStringLiteral("Nine")},
                            {{15, 9, 1}, QStringLiteral("Quarter past")}});
    openCalendar();
    // Seeing the start time in the pane shows that the calendar has read the clock before nine;
    // the next step then crosses the hour.
    QTRY_COMPARE(clockPane(), QStringLiteral("8:59:50 AM"));

    m_clock.set(QDateTime(QDate(2004, 3, 15), QTime(9, 0, 0, 500)));
    QTRY_COMPARE(alerts()->openWindows().size(), 1);
    AlarmAlertWindow *first = alerts()->openWindows().first();
    QVERIFY(QTest::qWaitForWindowExposed(first));
    // The window is modal, yet opening it has not blocked the test, which goes on stepping the
    // clock below.
    QCOMPARE(QApplication::activeModalWidget(), first);

    // Left unanswered, the clock in the status bar goes on.
    m_clock.set(QDateTime(QDate(2004, 3, 15), QTime(9, 7, 30)));
    QTRY_COMPARE(clockPane(), QStringLiteral("9:07:30 AM"));
    // The last second before the quarter: the clock still runs and the second alarm is not yet
    // due.
    m_clock.set(QDateTime(QDate(2004, 3, 15), QTime(9, 14, 59)));
    QTRY_COMPARE(clockPane(), QStringLiteral("9:14:59 AM"));

    // The next quarter's alarm comes on time, over the first.
    m_clock.set(QDateTime(QDate(2004, 3, 15), QTime(9, 15, 0, 200)));
    QTRY_COMPARE(alerts()->openWindows().size(), 2);
    // Newer windows are added at the end of the list, so last() is the 9:15 alarm.
    AlarmAlertWindow *second = alerts()->openWindows().last();
    QVERIFY(QTest::qWaitForWindowExposed(second));
    QCOMPARE(second->windowTitle(), QStringLiteral("09:15:00  A.M."));
    QCOMPARE(second->findChild<QLabel *>(QStringLiteral("lblMsg"))->text(),
             QStringLiteral("Quarter past"));
    QVERIFY(first->isVisible());
    QCOMPARE(first->windowTitle(), QStringLiteral("09:00:00  A.M."));
    m_clock.set(QDateTime(QDate(2004, 3, 15), QTime(9, 15, 4)));
    QTRY_COMPARE(clockPane(), QStringLiteral("9:15:04 AM"));

    press(second, "Command1_0"); // Ignore
    // Comparing with the exact list proves that Ignore on the newer window closed that one and
    // left the older one waiting.
    QTRY_COMPARE(alerts()->openWindows(), QList<AlarmAlertWindow *>{first});
    QVERIFY(first->isVisible());
    press(first, "Command1_0");
    QTRY_VERIFY(alerts()->openWindows().isEmpty());
    QVERIFY(!QApplication::activeModalWidget());
    QCOMPARE(m_prompter.asked.size(), 0);
}

void TestAlarmCalendar::readOnlyCalendarKeepsItsFile_data()
{
    // The test body runs once per row, with init and cleanup around each run, so both ways of
    // changing the alarm start from a fresh file.
    QTest::addColumn<bool>("reschedule");
    QTest::newRow("remove") << false;
    QTest::newRow("reschedule") << true;
}

void TestAlarmCalendar::readOnlyCalendarKeepsItsFile()
{
    QFETCH(bool, reschedule);
    const QString path = writeAlarms(dataDir(), {{{15, 9, 0}, QStringLiteral("Stand-up")}});
    const QByteArray before = test::readFile(path);
    // Another running calendar holds the directory.
    DataDirLock other(dataDir());
    QVERIFY(other.acquire(0));
    openCalendar();
    QVERIFY(m_cal->store().isReadOnly());
    QCOMPARE(m_prompter.asked.size(), 1); // "... shown here read-only"

    m_clock.set(QDateTime(QDate(2004, 3, 15), QTime(9, 0, 1)));
    QTRY_COMPARE(alerts()->openWindows().size(), 1);
    AlarmAlertWindow *w = alerts()->openWindows().first();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    if (reschedule) {
        press(w, "Command1_2");
        // The hour list is left alone, so a move that went through would land in slot (20, 9, 0),
        // which is checked to be empty below.
        w->findChild<QComboBox *>(QStringLiteral("Combo1"))->setCurrentIndex(19); // the 20th
        press(w, "Command2_0");
    } else {
        // Answers are indexes into the question's buttons and must be in place before the click
        // that asks.
        m_prompter.answers = {0}; // "Are you sure?" Yes
        press(w, "Command1_1");
    }
    QTRY_VERIFY(alerts()->openWindows().isEmpty());

    // The read-only notice was asked first, and removing adds its own question, so the error is
    // the latest entry and not one at a fixed index.
    const QString said = m_prompter.asked.last().text;
    QVERIFY2(said.startsWith(QStringLiteral("Error in Run Alarm.  ")), qPrintable(said));
    QVERIFY2(said.contains(path), qPrintable(said));
    QVERIFY2(said.contains(QStringLiteral(
                               "Not saved: The calendar in %1 is open in another running calendar.")
                               .arg(dataDir())),
             qPrintable(said));
    QCOMPARE(test::readFile(path), before);
    // The month in memory must be unchanged too, or the window would show a change that the file
    // does not have.
    QCOMPARE(m_cal->store().scheduleMonth().slot(15, 9, 0).message, QStringLiteral("Stand-up"));
    QVERIFY(m_cal->store().scheduleMonth().slot(20, 9, 0).isEmpty());
    closeCalendar();
    // Compared again after closing, in case the calendar writes on its way out.
    QCOMPARE(test::readFile(path), before);
}

void TestAlarmCalendar::snoozeIsRememberedAcrossARestart()
{
    const QString path = writeAlarms(dataDir(), {{{15, 9, 0}, QStringLiteral("Stand-up")}});
    const QByteArray before = test::readFile(path);
    openCalendar();
    m_clock.set(QDateTime(QDate(2004, 3, 15), QTime(9, 0, 1)));
    QTRY_COMPARE(alerts()->openWindows().size(), 1);
    AlarmAlertWindow *w = alerts()->openWindows().first();
    QVERIFY(QTest::qWaitForWindowExposed(w));
    auto *minutes = w->findChild<QComboBox *>(QStringLiteral("cboSnooze"));
    QCOMPARE(minutes->currentText(), QStringLiteral("5 minutes"));
    // The list needs the focus for the key press; one step down goes from "5 minutes" to the next
    // entry, "10 minutes".
    minutes->setFocus();
    QTest::keyClick(minutes, Qt::Key_Down);
    QCOMPARE(minutes->currentText(), QStringLiteral("10 minutes"));
    press(w, "cmdSnooze");
    QTRY_VERIFY(alerts()->openWindows().isEmpty());
    QCOMPARE(test::readFile(path), before);

    m_clock.set(QDateTime(QDate(2004, 3, 15), QTime(9, 9, 59)));
    // Waiting for the pane proves the calendar has seen 9:09:59; without it the empty list below
    // could merely mean that no tick had come yet. Snoozed at 9:00:01 for ten minutes, the alarm
    // is still two seconds away.
    QTRY_COMPARE(clockPane(), QStringLiteral("9:09:59 AM"));
    QVERIFY(alerts()->openWindows().isEmpty());
    m_clock.set(QDateTime(QDate(2004, 3, 15), QTime(9, 10, 2)));
    QTRY_COMPARE(alerts()->openWindows().size(), 1);
    w = alerts()->openWindows().first();
    // The returning window keeps the alarm's own time, 9:00, and not the time at which it rang
    // again.
    QCOMPARE(w->windowTitle(), QStringLiteral("09:00:00  A.M."));
    QCOMPARE(w->findChild<QComboBox *>(QStringLiteral("cboSnooze"))->currentText(),
             QStringLiteral("10 minutes"));
    press(w, "Command1_0");
    QTRY_VERIFY(alerts()->openWindows().isEmpty());
    closeCalendar();
    QCOMPARE(test::readFile(path), before);

    // Stored with the other sound settings, and read back at the next start.
    const QSettings stored(QSettings::NativeFormat, QSettings::UserScope,
                           QStringLiteral("Norvale Software"), QStringLiteral("Tellaro"));
    QCOMPARE(stored.value(QStringLiteral("Sound/SnoozeMin")).toString(), QStringLiteral("10"));
    // Going back to defaults first means that the 10 can come from nowhere but the stored
    // settings.
    AppSettings() = Settings();
    QVERIFY(LoadSettings({}, SettingsLoad::Reload));
    QCOMPARE(int(AppSettings().sound.snoozeMinutes), 10);
}

TELLARO_GUI_TEST_MAIN(TestAlarmCalendar)
#include "tst_alarmcalendar.moc"
