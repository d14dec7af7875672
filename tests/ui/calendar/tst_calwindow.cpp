// The calendar window on a real X display (Xvfb): a month with notes, status
// labels, holidays, schedules, audio notes and a month note, shown at a
// common window size. The screenshot is saved beside the test program as
// calendar-window.png, and its pixels are checked where the window shows
// the selected day, today, a labelled day and a holiday.
#include "app/application.h"
#include "core/settings/sessionstate.h"
#include "core/platform/startuptexts.h"
#include "ui/calendar/calendarwindow.h"
#include "ui/calendar/monthgridview.h"
#include "core/platform/textpaths.h"
#include "core/calendar/holidays.h"
#include "core/platform/clock.h"
#include "core/settings/settings.h"
#include "core/store/daydatakinds.h"
#include "core/store/notesyear.h"
#include "testenv.h"

#include <QGuiApplication>
#include <QLabel>
#include <QPointer>
#include <QScreen>
#include <QtTest>

using namespace tellaro;

namespace {

bool near(const QColor &a, const QColor &b)
{
    return std::abs(a.red() - b.red()) <= 2 && std::abs(a.green() - b.green()) <= 2 &&
           std::abs(a.blue() - b.blue()) <= 2;
}
} // namespace

class TestCalWindow : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void screenshotOfABusyMonth();
};

void TestCalWindow::screenshotOfABusyMonth()
{
    QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs a real X display");
    FixedClock clock(QDateTime(QDate(2004, 3, 15), QTime(9, 41, 5)));
    Clock::setInstance(&clock);
    SessionState &app = sessionState();
    app.appDir = test::appDir();
    app.dataDir = test::appDir();
    app.weekdayNames = BuildWeekdayNames();

    QVERIFY(test::writeFile(app.dataDir + "holidays.tlh",
                            "#Test holidays\r\nSt. Patrick's Day|monthday|3-17\r\n"
                            "First Day of Spring|monthday|3-20\r\n#end\r\n"));
    Settings &s = AppSettings();
    s = Settings();
    s.interface.showTips = false; // the start-up tip is tested with the find window
    s.holidays.display = 1;
    s.holidays.showTitle = true;
    s.holidays.showBorder = true;
    s.holidays.changeBackground = true;
    s.holidays.titleColour = 0x006000; // dark green (red in the lowest byte)
    s.holidays.borderColour = 0x40A040;
    s.holidays.backgroundColour = 0xE8F8E8;
    s.display.todayBackground = 0xD8F4FF;       // a light warm yellow
    s.display.selectedDayBackground = 0xFFE8D0; // a light blue
    s.display.selectedDayText = 0xFFFFFF;
    const Colour labelBacks[5] = {0xFFFFFF, 0xFFF0E0, 0xE8E8FF, 0xF0F0F0, 0xFFFFFF};
    for (size_t i = 0; i < 5; ++i)
        s.statusLabels[i].background = labelBacks[i];
    LoadHolidayRules();

    auto *cal = new CalendarWindow;
    Application::wireCalendarWindow(cal);
    QPointer<CalendarWindow> guard(cal);
    CalendarStore &store = cal->store();
    cal->move(0, 0);
    cal->resize(1280, 800);
    cal->show();
    QVERIFY(QTest::qWaitForWindowExposed(cal));
    QTRY_VERIFY(cal->firstActivationDone());

    store.setNoteEntry(3, 1, QStringLiteral("Quarterly report due"));
    store.setNoteEntry(3, 3,
                       "Dentist 9:30" + test::NotesSep + "<C1>Call the bank about the loan" + test::NotesSep + "Gym");
    store.setNoteEntry(
        3, 8, QStringLiteral("<C2>Passport renewal - bring two photos and the old passport"));
    store.setNoteEntry(3, 10,
                       "Team meeting" + test::NotesSep + "Lunch with Sam" + test::NotesSep + "<C3>Water the plants" +
                           test::NotesSep + "Pick up dry cleaning");
    store.setNoteEntry(3, 15,
                       QStringLiteral("Today: finish the slides for Thursday's review and send "
                                      "them to everyone on the list"));
    store.setNoteEntry(3, 17, QStringLiteral("Parade downtown at noon"));
    store.setNoteEntry(3, 22, "<C1>Flight to Boston" + test::NotesSep + "Hotel: Harbor Inn");
    store.setNoteEntry(3, 26, QStringLiteral("Mom's birthday\r\nOrder flowers"));
    store.setNoteEntry(3, 32, QStringLiteral("March: renew the car insurance, plan the garden"));
    ScheduleSlot slot;
    slot.text = QStringLiteral("Review");
    for (int day : {3, 10, 18, 22})
        store.setScheduleSlot(day, 10, 0, slot);
    for (int day : {12, 32})
        QVERIFY(test::writeFile(app.dataDir + AudioNoteFileName(3, day, 2004), "RIFF"));
    store.markChanged(); // as the audio window does after recording
    cal->selectDate({2004, 3, 10});
    cal->grid()->fullRepaint();
    QTest::qWait(300);

    QScreen *screen = cal->screen();
    const QRect frame = cal->frameGeometry();
    const QImage shot =
        screen->grabWindow(0, frame.x(), frame.y(), frame.width(), frame.height()).toImage();
    QVERIFY(!shot.isNull());
    const QString path =
        QCoreApplication::applicationDirPath() + QStringLiteral("/calendar-window.png");
    QVERIFY(shot.save(path));
    qInfo("screenshot: %s", qPrintable(path));

    // Pixels of the real window at the cells' lower right corners.
    const MonthGridView *grid = cal->grid();
    const GridGeometry &g = grid->geometry();
    const int fw = MonthShape(2004, 3).firstWeekday;
    auto at = [&](int day) {
        const CellOrigin o = CellOriginOf(g, CellOfDay(day, fw, 0));
        const QPoint local(o.x0 + g.cellW - 6, o.y0 + g.cellH - 6);
        return shot.pixelColor(grid->mapTo(cal, local) +
                               (cal->geometry().topLeft() - frame.topLeft()));
    };
    QVERIFY(near(at(10), QColor(0xD0, 0xE8, 0xFF))); // selected
    QVERIFY(near(at(15), QColor(0xFF, 0xF4, 0xD8))); // today
    QVERIFY(near(at(22), QColor(0xE0, 0xF0, 0xFF))); // first note labelled "Important"
    QVERIFY(near(at(17), QColor(0xE8, 0xF8, 0xE8))); // holiday back colour
    QVERIFY(near(at(16), QColor(Qt::white)));
    QVERIFY(!cal->findChild<QLabel *>(QStringLiteral("Label2_0"))->text().isEmpty());

    cal->close();
    delete guard;
    Clock::setInstance(nullptr);
}

TELLARO_GUI_TEST_MAIN(TestCalWindow)
#include "tst_calwindow.moc"
