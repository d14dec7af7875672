// The month grid as a screen reader reads it: the calendar window on a real X
// display (Xvfb) with Qt's bridge on an accessibility bus of the test's own
// (a private session bus, which starts the AT-SPI bus on demand), read by
// pyatspi in another process, and driven with the real keyboard (xdotool).
#include "calendartest.h"
#include "core/platform/clock.h"
#include "testenv.h"
#include "x11pointer.h"

#include <QApplication>
#include <QGuiApplication>
#include <QJsonArray>
#include <QJsonDocument>
#include <QJsonObject>
#include <QProcess>
#include <QtTest>

#include <cstdio>
#include <cstdlib>
#include <unistd.h>

using namespace tellaro;

namespace {

QString Script()
{
    return qEnvironmentVariable("TELLARO_SOURCE_DIR") +
           QStringLiteral("/tests/ui/calendar/atspi_grid.py");
}

// The script's last line as JSON, while this process keeps serving AT-SPI.
QJsonDocument ReadGrid(const QStringList &args, QString *failure)
{
    QProcess p;
    p.start(QStringLiteral("/usr/bin/python3"),
            QStringList{Script(), QString::number(QCoreApplication::applicationPid())} + args);
    if (!p.waitForStarted(5000)) {
        *failure = QStringLiteral("python3 did not start");
        return {};
    }
    if (!QTest::qWaitFor([&p] { return p.state() == QProcess::NotRunning; }, 60000)) {
        *failure = QStringLiteral("the AT-SPI reader did not finish");
        return {};
    }
    const QByteArray out = p.readAllStandardOutput().trimmed();
    const QByteArray last = out.mid(out.lastIndexOf('\n') + 1);
    if (p.exitCode() != 0)
        *failure = QString::fromUtf8(p.readAllStandardError());
    return QJsonDocument::fromJson(last);
}

QStringList Names(const QJsonArray &array)
{
    QStringList names;
    for (const QJsonValue &v : array)
        names << (v.isObject() ? v.toObject().value("name").toString() : v.toString());
    return names;
}

} // namespace

class TestGridAccessX11 : public QObject, public test::CalendarTest
{
    Q_OBJECT

private Q_SLOTS:
    void initTestCase()
    {
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs a real X display");
        QVERIFY2(!qEnvironmentVariableIsEmpty("DBUS_SESSION_BUS_ADDRESS"),
                 "needs the test's own bus");
        m_clock.emplace(QDateTime(QDate(2004, 3, 15), QTime(9, 0)));
        Clock::setInstance(&*m_clock);
        resetSession();
        openCalendar(QSize(900, 650), QPoint(0, 0));
        CalendarStore &store = m_cal->store();
        store.setNoteEntry(
            3, 16, QStringLiteral("Dentist") + test::NotesSep + QStringLiteral("<C1>Pay rent"));
        store.setScheduleSlot(16, 9, 1, {"Check-up", "T", "Leave now"});
        store.setNoteEntry(3, 32, QStringLiteral("Rent due\r\non the 1st"));
        m_cal->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_cal));
        // The user clicks day 16: the grid takes the focus with it selected.
        QVERIFY(test::Xdotool(test::ClickAt(m_cal->grid()->mapToGlobal(cellCentre(16)))));
        QTRY_COMPARE(m_cal->selectedDate().day, 16);
        QTRY_VERIFY(m_cal->grid()->hasFocus());
    }

    void theTreeHoldsTheMonthAsATable()
    {
        QString failure;
        const QJsonObject grid = ReadGrid({"tree", "March 2004", "2,3"}, &failure).object();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(grid.value("table").toString(), QStringLiteral("March 2004"));
        QCOMPARE(grid.value("rows").toInt(), 6);
        QCOMPARE(grid.value("columns").toInt(), 7);
        QCOMPARE(grid.value("column_0").toString(), QStringLiteral("Sunday"));
        // March 2004 begins on a Monday: row 2, column 3 is Wednesday the 17th.
        QCOMPARE(grid.value("at").toObject().value("2,3").toString(),
                 QStringLiteral("Wednesday 17 March 2004"));
        const QStringList cells = Names(grid.value("cells").toArray());
        QCOMPARE(cells.size(), 39);
        QCOMPARE(cells.value(0), QString()); // the Sunday before the 1st
        QCOMPARE(cells.value(1), QStringLiteral("Monday 1 March 2004"));
        QVERIFY2(cells.contains("Tuesday 16 March 2004, 2 notes: Dentist; Pay rent, schedule"),
                 qPrintable(cells.join('|')));
        QVERIFY(cells.contains("Monday 15 March 2004, today"));
        QVERIFY(cells.contains("Wednesday 31 March 2004"));
        QCOMPARE(cells.last(),
                 QStringLiteral("Month note, March 2004, 1 note: Rent due on the 1st"));
        QCOMPARE(Names(grid.value("focused").toArray()),
                 QStringList{"Tuesday 16 March 2004, 2 notes: Dentist; Pay rent, schedule"});
        QCOMPARE(Names(grid.value("selected").toArray()).size(), 1);
    }

    void arrowKeysMoveTheAccessibleFocus()
    {
        // A listener first, as a screen reader has; then the keys.
        QProcess listener;
        listener.start(QStringLiteral("/usr/bin/python3"),
                       {Script(), QString::number(QCoreApplication::applicationPid()),
                        QStringLiteral("focus"), QStringLiteral("8")});
        QVERIFY(listener.waitForStarted(5000));
        QVERIFY(QTest::qWaitFor([&listener] { return listener.canReadLine(); }, 30000));
        QCOMPARE(listener.readLine().trimmed(), QByteArray("ready"));
        QVERIFY(test::Xdotool({"key", "--delay", "300", "Right", "Down", "Left"}));
        QTRY_COMPARE(m_cal->selectedDate().day, 23);
        QVERIFY(QTest::qWaitFor([&listener] { return listener.state() == QProcess::NotRunning; },
                                30000));
        QCOMPARE(listener.exitCode(), 0);
        const QByteArray out = listener.readAllStandardOutput().trimmed();
        const QStringList gained =
            Names(QJsonDocument::fromJson(out.mid(out.lastIndexOf('\n') + 1)).array());
        QCOMPARE(gained, (QStringList{"Wednesday 17 March 2004", "Wednesday 24 March 2004",
                                      "Tuesday 23 March 2004"}));

        QString failure;
        const QJsonObject grid = ReadGrid({"tree", "March 2004"}, &failure).object();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(Names(grid.value("focused").toArray()), QStringList{"Tuesday 23 March 2004"});
    }

    // The schedule of the 16th, opened with Enter on the day (the
    // double-click action opens the schedule here), read as a table.
    void theScheduleIsATableOfTimes()
    {
        AppSettings().display.scheduleInterval = 15;
        AppSettings().actions.doubleClickOpens = 1;
        QVERIFY(test::Xdotool({"key", "Up"}));
        QTRY_COMPARE(m_cal->selectedDate().day, 16);
        QVERIFY(test::Xdotool({"key", "Return"}));
        QWidget *schedule = nullptr;
        QTRY_VERIFY((schedule = [] {
            for (QWidget *w : QApplication::topLevelWidgets())
                if (w->objectName() == QLatin1String("frmSched") && w->isVisible())
                    return w;
            return static_cast<QWidget *>(nullptr);
        }()));
        QString failure;
        const QJsonObject table =
            ReadGrid({"tree", "Schedule", "33,0", "33,1", "33,2", "95,0", "40,2"}, &failure)
                .object();
        QVERIFY2(failure.isEmpty(), qPrintable(failure));
        QCOMPARE(table.value("rows").toInt(), 96);
        QCOMPARE(table.value("columns").toInt(), 3);
        const QJsonObject at = table.value("at").toObject();
        // Row 33 is 9:15 (hour 9, second quarter); the last row the hour after 11 pm.
        QCOMPARE(at.value("33,0").toString(), QStringLiteral("9:15 AM"));
        QCOMPARE(at.value("33,1").toString(), QStringLiteral("Alarm on, 9:15 AM: Leave now"));
        QCOMPARE(at.value("33,2").toString(),
                 QStringLiteral("9:15 AM, Check-up, alarm on: Leave now"));
        QCOMPARE(at.value("95,0").toString(), QStringLiteral("12:45 AM"));
        QCOMPARE(at.value("40,2").toString(), QStringLiteral("11:00 AM, empty"));
        schedule->close();
    }

    void cleanupTestCase() { closeCalendar(); }

private:
    std::optional<FixedClock> m_clock;
};

// The bridge looks for the accessibility bus when the application starts, so
// the process runs itself again inside a session bus of its own first.
int main(int argc, char *argv[])
{
    if (!qEnvironmentVariableIsSet("TELLARO_TEST_OWN_BUS")) {
        setenv("TELLARO_TEST_OWN_BUS", "1", 1);
        std::vector<char *> args{const_cast<char *>("dbus-run-session"), const_cast<char *>("--")};
        for (int i = 0; i < argc; ++i)
            args.push_back(argv[i]);
        args.push_back(nullptr);
        execvp("dbus-run-session", args.data());
        perror("dbus-run-session");
        return 1;
    }
    // A desktop session has the accessibility bus running before any
    // program starts; the bridge only looks for it.
    if (std::system("dbus-send --session --print-reply --dest=org.a11y.Bus /org/a11y/bus "
                    "org.a11y.Bus.GetAddress >/dev/null") != 0) {
        std::fprintf(stderr, "the accessibility bus did not start\n");
        return 1;
    }
    const QByteArray bus = qgetenv("DBUS_SESSION_BUS_ADDRESS");
    tellaro::test::prepareProcess();
    qputenv("DBUS_SESSION_BUS_ADDRESS", bus);
    qputenv("QT_LINUX_ACCESSIBILITY_ALWAYS_ON", "1");
    QApplication app(argc, argv);
    app.setAttribute(Qt::AA_Use96Dpi, true);
    tellaro::test::pinLocale();
    TestGridAccessX11 tc;
    QTEST_SET_MAIN_SOURCE_PATH
    return QTest::qExec(&tc, argc, argv);
}

#include "tst_gridaccess_x11.moc"
