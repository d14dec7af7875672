#include "ui/editors/alarmtimer.h"
#include "ui/editors/alarmalertwindow.h"
#include "ui/editors/scheduleeditor.h"
#include "core/settings/settings.h"
#include "testenv.h"
#include "tst_schedfixture.h"

#include <QComboBox>
#include <QDir>
#include <QFile>
#include <QLabel>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace tellaro;
using namespace tellaro::test;

namespace {

ScheduleSlot alarm(const QString &state, const QString &message, const QString &text = {})
{
    ScheduleSlot s;
    s.text = text;
    s.alarm = state;
    s.message = message;
    return s;
}

// What one alarm dialog showed, and the button the test pressed in it.
struct Shown
{
    QString caption;
    QString message;
    QStringList hours;
    int targetDay = 0;
    int targetHour = 0;
};

// Drives the dialogs a tick opens: records each, then presses a button
// (0 Ignore, 1 Remove, 2 Reschedule) and, for Reschedule, moves to day/hour.
struct DialogDriver
{
    explicit DialogDriver(AlarmTimer *timer)
    {
        QObject::connect(timer, &AlarmTimer::alarmShowing, timer, [this](AlarmAlertWindow *d) {
            QTimer::singleShot(0, d, [this, d] { answer(d); });
        });
    }
    void answer(AlarmAlertWindow *d)
    {
        if (beforeAnswer)
            beforeAnswer();
        Shown s;
        s.caption = d->windowTitle();
        s.message = d->findChild<QLabel *>("lblMsg")->text();
        auto *hours = d->findChild<QComboBox *>("Combo2");
        for (int i = 0; i < hours->count(); ++i)
            s.hours << hours->itemText(i);
        s.targetDay = d->targetDay();
        s.targetHour = d->targetHour();
        shown.append(s);
        d->findChild<QPushButton *>(QStringLiteral("Command1_%1").arg(button))->click();
        if (button == 2) {
            d->findChild<QComboBox *>("Combo1")->setCurrentIndex(moveDay - 1);
            d->findChild<QComboBox *>("Combo2")->setCurrentIndex(moveHour - 1);
            d->findChild<QPushButton *>("Command2_0")->click();
        }
        if (d->isVisible()) {
            // The answer left it open (a No): close it the plain way.
            stillOpen = true;
            d->findChild<QPushButton *>("Command1_0")->click();
        }
    }
    QList<Shown> shown;
    int button = 0;
    int moveDay = 0;
    int moveHour = 0;
    bool stillOpen = false;
    std::function<void()> beforeAnswer;
};

} // namespace

class TestAlarmTimer : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void init();
    void firesOnlyWhenOn_data();
    void firesOnlyWhenOn();
    void noonAndHourList();
    void otherMonthWaitsForItsMonth();
    void sleepOverAQuarter();
    void midnightIsRowTwentyFour();
    void quarterPassedDuringTheDialog();
    void removeKeepsUnsavedText();
    void rescheduleOntoExistingAsks();
    void rescheduleMoves();
    void failedWriteIsReported();
    void clockAndMidnight();
};

void TestAlarmTimer::init()
{
    AppSettings() = Settings{};
}

void TestAlarmTimer::firesOnlyWhenOn_data()
{
    QTest::addColumn<QString>("state");
    QTest::addColumn<bool>("fires");
    QTest::newRow("on") << "T" << true;
    QTest::newRow("on with a wave") << "T/nowhere/ring.wav" << true;
    QTest::newRow("off") << "F" << false;
    QTest::newRow("empty") << "" << false;
}

void TestAlarmTimer::firesOnlyWhenOn()
{
    QFETCH(QString, state);
    QFETCH(bool, fires);
    SchedFixture f;
    f.writeMonth(3, 2004, {{15, 14, 3, alarm(state, "Dentist\r\nbring the card")}});
    f.setClock(2004, 3, 15, 14, 44, 59, 800);
    QWidget calendar;
    AlarmTimer timer(&f.store, &calendar);
    DialogDriver driver(&timer);
    timer.tick();
    QCOMPARE(driver.shown.size(), 0);
    f.setClock(2004, 3, 15, 14, 45, 0, 200);
    timer.tick();
    f.clock.advanceSeconds(1);
    timer.tick(); // a second tick in the same window does not offer it again
    QCOMPARE(driver.shown.size(), fires ? 1 : 0);
    if (fires) {
        QCOMPARE(driver.shown[0].caption, QStringLiteral("02:45:00  P.M."));
        QCOMPARE(driver.shown[0].message, QStringLiteral("Dentist\nbring the card"));
        QCOMPARE(driver.shown[0].targetDay, 15);
        QCOMPARE(driver.shown[0].targetHour, 14);
        QVERIFY(timer.timer()->isActive()); // running again after the dialog
        QCOMPARE(timer.timer()->objectName(), QStringLiteral("Timer1"));
        QCOMPARE(f.fileSlot(3, 2004, 15, 14, 3).alarm, state); // Ignore keeps it on
    }
}

void TestAlarmTimer::noonAndHourList()
{
    SchedFixture f;
    f.writeMonth(3, 2004, {{15, 12, 0, alarm("T", "Lunch")}});
    f.setClock(2004, 3, 15, 11, 59, 59);
    QWidget calendar;
    AlarmTimer timer(&f.store, &calendar);
    DialogDriver driver(&timer);
    f.setClock(2004, 3, 15, 12, 0, 1);
    timer.tick();
    QCOMPARE(driver.shown.size(), 1);
    QCOMPARE(driver.shown[0].caption, QStringLiteral("12:00:00  P.M."));
    QCOMPARE(driver.shown[0].hours.size(), 24);
    QCOMPARE(driver.shown[0].hours[0], QStringLiteral("01 AM"));
    QCOMPARE(driver.shown[0].hours[11], QStringLiteral("12 PM"));
    QCOMPARE(driver.shown[0].hours[12], QStringLiteral("01 PM"));
    QCOMPARE(driver.shown[0].hours[23], QStringLiteral("12 AM"));
}

void TestAlarmTimer::otherMonthWaitsForItsMonth()
{
    SchedFixture f;
    f.writeMonth(4, 2004, {{15, 10, 0, alarm("T", "April")}});
    f.setClock(2004, 3, 15, 9, 59, 59);
    QWidget calendar;
    AlarmTimer timer(&f.store, &calendar);
    DialogDriver driver(&timer);
    f.setClock(2004, 3, 15, 10, 0, 0, 300);
    timer.tick();
    QCOMPARE(driver.shown.size(), 0);
    // Into April across midnight, then up to the alarm's day and hour.
    f.setClock(2004, 4, 15, 9, 59, 59);
    timer.setLastCheck(WallClock(f.clock.now()));
    timer.tick();
    QCOMPARE(driver.shown.size(), 0);
    f.setClock(2004, 4, 15, 10, 0, 0, 400);
    timer.tick();
    QCOMPARE(driver.shown.size(), 1);
    QCOMPARE(driver.shown[0].message, QStringLiteral("April"));
}

void TestAlarmTimer::sleepOverAQuarter()
{
    SchedFixture f;
    f.writeMonth(3, 2004, {{15, 10, 1, alarm("T", "Quarter past")}});
    f.setClock(2004, 3, 15, 10, 10);
    QWidget calendar;
    AlarmTimer timer(&f.store, &calendar);
    DialogDriver driver(&timer);
    timer.tick();
    f.setClock(2004, 3, 15, 10, 40, 17); // the machine woke up
    timer.tick();
    f.clock.advanceSeconds(1);
    timer.tick();
    QCOMPARE(driver.shown.size(), 1);
    QCOMPARE(driver.shown[0].caption, QStringLiteral("10:15:00  A.M.")); // its own time
}

void TestAlarmTimer::midnightIsRowTwentyFour()
{
    SchedFixture f;
    // Row 24 of the 31st is the hour after midnight on 1 April; row 24 of 1 April is not due.
    f.writeMonth(3, 2004, {{31, 24, 2, alarm("T", "Late call")}});
    f.writeMonth(4, 2004, {{1, 24, 2, alarm("T", "Next night")}});
    f.setClock(2004, 4, 1, 0, 29, 59);
    QWidget calendar;
    AlarmTimer timer(&f.store, &calendar);
    DialogDriver driver(&timer);
    f.setClock(2004, 4, 1, 0, 30, 0, 500);
    timer.tick();
    QCOMPARE(driver.shown.size(), 1);
    QCOMPARE(driver.shown[0].message, QStringLiteral("Late call"));
    QCOMPARE(driver.shown[0].caption, QStringLiteral("12:30:00  A.M."));
    QCOMPARE(driver.shown[0].targetDay, 31);
    QCOMPARE(driver.shown[0].targetHour, 24);
}

void TestAlarmTimer::quarterPassedDuringTheDialog()
{
    SchedFixture f;
    f.writeMonth(3, 2004, {{15, 9, 0, alarm("T", "Nine")}, {15, 9, 1, alarm("T", "Quarter past")}});
    f.setClock(2004, 3, 15, 8, 59, 59);
    QWidget calendar;
    AlarmTimer timer(&f.store, &calendar);
    DialogDriver driver(&timer);
    bool stoppedMeanwhile = false;
    driver.beforeAnswer = [&] {
        stoppedMeanwhile = !timer.timer()->isActive() && timer.checking();
        if (driver.shown.isEmpty())
            f.setClock(2004, 3, 15, 9, 22); // the user answers the first alarm late
    };
    f.setClock(2004, 3, 15, 9, 0, 1);
    timer.tick();
    QVERIFY(stoppedMeanwhile);
    QCOMPARE(driver.shown.size(), 1);
    timer.tick();
    QCOMPARE(driver.shown.size(), 2);
    QCOMPARE(driver.shown[1].caption, QStringLiteral("09:15:00  A.M."));
    QCOMPARE(driver.shown[1].message, QStringLiteral("Quarter past"));
}

void TestAlarmTimer::removeKeepsUnsavedText()
{
    SchedFixture f;
    const QString path = f.writeMonth(3, 2004, {{15, 10, 1, alarm("T", "Call Bob")}});
    QVERIFY(f.store.SwitchScheduleMonth(3, 2004));

    // An open schedule window with text typed into slot 0 of hour 10, not yet saved.
    AppSettings().SchedInt = 15;
    auto *sched = new ScheduleEditor(&f.store, SelectedDate{2004, 3, 15});
    QVERIFY(showSchedule(sched));
    clickSlot(sched, 10, 0, ScheduleCursor::TextColumn);
    auto *edit = sched->findChild<QPlainTextEdit *>("Text1");
    QTRY_VERIFY(edit->isVisible());
    QTest::keyClicks(edit, "Agenda");
    QCOMPARE(f.store.scheduleMonth().field(15, 10, 0, 1), QStringLiteral("Agenda"));

    f.setClock(2004, 3, 15, 10, 14, 59);
    QWidget calendar;
    AlarmTimer timer(&f.store, &calendar);
    DialogDriver driver(&timer);
    driver.button = 1; // Remove, answered Yes
    f.prompter.answers = {0};
    f.setClock(2004, 3, 15, 10, 15, 1);
    timer.tick();

    QCOMPARE(driver.shown.size(), 1);
    QCOMPARE(f.prompter.asked.size(), 1);
    QCOMPARE(f.prompter.asked[0].text, QStringLiteral("Are you sure?"));
    QCOMPARE(f.prompter.asked[0].title, QStringLiteral("Delete 10:15:00  A.M. alarm."));
    QCOMPARE(f.fileSlot(3, 2004, 15, 10, 1), ScheduleSlot{});
    QVERIFY(!QFile::exists(path)); // the month held nothing else
    QCOMPARE(f.store.scheduleMonth().slot(15, 10, 1), ScheduleSlot{});
    QCOMPARE(f.store.scheduleMonth().field(15, 10, 0, 1), QStringLiteral("Agenda"));
    QCOMPARE(edit->toPlainText(), QStringLiteral("Agenda"));
    sched->close();
}

void TestAlarmTimer::rescheduleOntoExistingAsks()
{
    SchedFixture f;
    f.writeMonth(3, 2004,
                 {{15, 9, 0, alarm("T", "Stand-up")}, {20, 11, 0, alarm("", "Note only")}});
    QVERIFY(f.store.SwitchScheduleMonth(3, 2004));
    f.setClock(2004, 3, 15, 8, 59, 59);
    QWidget calendar;
    AlarmTimer timer(&f.store, &calendar);
    DialogDriver driver(&timer);
    driver.button = 2;
    driver.moveDay = 20;
    driver.moveHour = 11;
    f.prompter.answers = {1}; // No
    f.setClock(2004, 3, 15, 9, 0, 0, 100);
    timer.tick();

    QCOMPARE(f.prompter.texts(), QStringList{"Delete existing alarm?"});
    QCOMPARE(f.prompter.asked[0].title,
             QStringLiteral("There is already an alarm at the selected day and hour."));
    QVERIFY(driver.stillOpen);
    QCOMPARE(f.fileSlot(3, 2004, 15, 9, 0), alarm("T", "Stand-up"));
    QCOMPARE(f.fileSlot(3, 2004, 20, 11, 0), alarm("", "Note only"));
    QCOMPARE(f.store.scheduleMonth().slot(15, 9, 0), alarm("T", "Stand-up"));
}

void TestAlarmTimer::rescheduleMoves()
{
    SchedFixture f;
    f.writeMonth(3, 2004, {{15, 9, 2, alarm("T/waves/gong.wav", "Stand-up", "Room 4")}});
    QVERIFY(f.store.SwitchScheduleMonth(3, 2004));
    // Unsaved text elsewhere in the loaded month stays.
    ScheduleSlot typed;
    typed.text = "unsaved";
    f.store.setScheduleSlot(2, 8, 0, typed);
    f.setClock(2004, 3, 15, 9, 29, 59);
    QWidget calendar;
    AlarmTimer timer(&f.store, &calendar);
    DialogDriver driver(&timer);
    driver.button = 2;
    driver.moveDay = 16;
    driver.moveHour = 13;
    f.setClock(2004, 3, 15, 9, 30, 1);
    timer.tick();

    QVERIFY(f.prompter.asked.isEmpty());
    QCOMPARE(f.fileSlot(3, 2004, 15, 9, 2), alarm("", "", "Room 4"));
    QCOMPARE(f.fileSlot(3, 2004, 16, 13, 2), alarm("T/waves/gong.wav", "Stand-up"));
    QCOMPARE(f.store.scheduleMonth().slot(16, 13, 2), alarm("T/waves/gong.wav", "Stand-up"));
    QCOMPARE(f.store.scheduleMonth().slot(15, 9, 2), alarm("", "", "Room 4"));
    QCOMPARE(f.store.scheduleMonth().field(2, 8, 0, 1), QStringLiteral("unsaved"));
    QCOMPARE(f.fileSlot(3, 2004, 2, 8, 0).text, QString()); // not written by the alarm dialog
}

void TestAlarmTimer::failedWriteIsReported()
{
    SchedFixture f;
    const QString path = f.writeMonth(3, 2004, {{15, 9, 0, alarm("T", "Stand-up")}});
    f.setClock(2004, 3, 15, 8, 59, 59);
    QWidget calendar;
    AlarmTimer timer(&f.store, &calendar);
    DialogDriver driver(&timer);
    // While the dialog is up the month file turns into a directory: no one can write it.
    driver.beforeAnswer = [&] {
        QVERIFY(QFile::remove(path));
        QVERIFY(QDir().mkdir(path));
    };
    driver.button = 1;
    f.prompter.answers = {0};
    f.setClock(2004, 3, 15, 9, 0, 1);
    timer.tick();
    QCOMPARE(f.prompter.asked.size(), 2);
    QVERIFY2(f.prompter.asked[1].text.startsWith(
                 QStringLiteral("Error in Run Alarm.  Selected path cannot be found.")),
             qPrintable(f.prompter.asked[1].text));
    QVERIFY(f.prompter.asked[1].text.contains(path));
    QCOMPARE(driver.shown.size(), 1);
    QVERIFY(!driver.stillOpen); // closed as after a successful write
    QVERIFY(!timer.checking());
    QVERIFY(timer.timer()->isActive());
}

void TestAlarmTimer::clockAndMidnight()
{
    SchedFixture f;
    f.setClock(2004, 3, 15, 23, 59, 58);
    QWidget calendar;
    AlarmTimer timer(&f.store, &calendar);
    QSignalSpy text(&timer, &AlarmTimer::clockTextChanged);
    QSignalSpy midnight(&timer, &AlarmTimer::midnightPassed);
    timer.tick();
    timer.tick();
    QCOMPARE(text.size(), 1);
    QCOMPARE(text[0][0].toString(), QStringLiteral("11:59:58 PM"));
    QCOMPARE(midnight.size(), 0);
    f.setClock(2004, 3, 16, 0, 0, 1);
    timer.tick();
    QCOMPARE(midnight.size(), 1);
    QCOMPARE(midnight[0][0].toDate(), QDate(2004, 3, 16));
    QCOMPARE(text.size(), 2);

    AppSettings().UseStatusBar = false;
    f.clock.advanceSeconds(1);
    timer.tick();
    QCOMPARE(text.size(), 2);
}

TELLARO_GUI_TEST_MAIN(TestAlarmTimer)
#include "tst_alarmtimer.moc"
