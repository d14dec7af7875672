// Edit > "Duplicate" on a real X display (Xvfb) with the real pointer
// (xdotool), in the calendar window built by the program's own wiring: the
// window frmDupe opens over the selected day, a kind is ticked, "&OK" runs
// the duplicate, and the calendar shows the copies and has them in its files.
#include "app/application.h"
#include "core/platform/clock.h"
#include "core/platform/startuptexts.h"
#include "core/settings/sessionstate.h"
#include "core/settings/settings.h"
#include "core/store/notesyear.h"
#include "calendartest.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "ui/calendar/calendarwindow.h"
#include "ui/dialogs/duplicatedialog.h"
#include "x11pointer.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>
#include <QPointer>
#include <QProcess>
#include <QPushButton>
#include <QTimer>
#include <QtTest>

using namespace tellaro;

class TestDuplicateX11 : public QObject, public test::CalendarTest
{
    Q_OBJECT

private Q_SLOTS:
    void duplicateFromTheEditMenu()
    {
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs a real X display");
        FixedClock clock(QDateTime(QDate(2004, 3, 15), QTime(9, 0)));
        Clock::setInstance(&clock);
        test::ScriptedPrompter prompter;
        resetSession();
        sessionState().appDir = test::appDir();
        sessionState().dataDir = test::appDir();
        Settings &s = AppSettings();
        s.UseStatusBar = true;
        s.DW = QStringLiteral("0");
        s.DN = QStringLiteral("3");
        s.DI = QStringLiteral("1");
        s.DV = QStringLiteral("1"); // weeks
        s.dropAction = 1;           // merge

        openCalendar(QSize(900, 650), QPoint(0, 0));
        m_cal->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_cal));
        CalendarStore &store = m_cal->store();
        store.setNoteEntry(3, 15, QStringLiteral("Standup"));
        store.setScheduleSlot(15, 9, 0, {"Standup", "T", "Daily"});
        store.setNoteEntry(3, 22, QStringLiteral("Own"));
        m_cal->selectDate({2004, 3, 15});

        // Drives the window once it is up: ticks " alarms" and presses "&OK"
        // with the real pointer.
        QString title;
        QString digitsShown;
        QProcess clicker;
        QTimer driver;
        driver.setInterval(50);
        connect(&driver, &QTimer::timeout, this, [&] {
            auto *dlg = qobject_cast<DuplicateDialog *>(QApplication::activeModalWidget());
            if (!dlg || !dlg->isVisible() || !title.isEmpty())
                return;
            title = dlg->windowTitle();
            digitsShown = s.DW;
            auto *alarms = dlg->findChild<QCheckBox *>(QStringLiteral("chkWhat_2"));
            auto *ok = dlg->findChild<QPushButton *>(QStringLiteral("Command1_0"));
            clicker.start(QStringLiteral("xdotool"),
                          test::ClickAt(test::GlobalCentre(alarms)) + QStringList{"sleep", "0.3"} +
                              test::ClickAt(test::GlobalCentre(ok)));
        });
        driver.start();

        // Edit, then its "Duplicate", with the real pointer.
        QMenuBar *bar = m_cal->menuBar();
        auto *edit = m_cal->findChild<QMenu *>(QStringLiteral("mnuEdit"));
        QVERIFY(edit);
        QAction *duplicate = m_cal->action(QStringLiteral("mnuEDupe"));
        QVERIFY(duplicate->isEnabled());
        QVERIFY(test::Xdotool(
            test::ClickAt(bar->mapToGlobal(bar->actionGeometry(edit->menuAction()).center())), 30000));
        QTRY_VERIFY(edit->isVisible());
        QVERIFY(test::Xdotool(
            test::ClickAt(edit->mapToGlobal(edit->actionGeometry(duplicate).center())), 30000));
        // The window runs modally inside that click; it has closed when the click returns.
        QTRY_VERIFY(!QApplication::activeModalWidget());
        driver.stop();
        clicker.waitForFinished(10000);

        QCOMPARE(title, QStringLiteral("Duplicate 3/15/04 Data "));
        QCOMPARE(digitsShown, QStringLiteral("0"));
        QCOMPARE(s.DW, QStringLiteral("02"));
        QVERIFY(prompter.asked.isEmpty());
        // What the calendar shows now...
        QCOMPARE(store.notesYear().entry(3, 22), "Own" + test::NotesSep + "Standup");
        QCOMPARE(store.notesYear().entry(3, 29), QStringLiteral("Standup"));
        QCOMPARE(store.notesYear().entry(4, 5), QStringLiteral("Standup"));
        QCOMPARE(store.scheduleMonth().slot(29, 9, 0), ScheduleSlot({"", "T", "Daily"}));
        QCOMPARE(m_cal->selectedDate(), SelectedDate({2004, 3, 15}));
        QCOMPARE(m_cal->findChild<QLabel *>(QStringLiteral("Label2_1"))->text(),
                 QStringLiteral("Finished"));
        // ...is in its files: the alarms of the shown month fire from there.
        ScheduleMonth march;
        QVERIFY(LoadScheduleMonth(test::appDir(), 3, 2004, &march));
        QCOMPARE(march.slot(22, 9, 0), ScheduleSlot({"", "T", "Daily"}));
        QCOMPARE(march.slot(29, 9, 0), ScheduleSlot({"", "T", "Daily"}));
        NotesYear year;
        QVERIFY(LoadNotesYear(test::appDir(), 2004, &year));
        QCOMPARE(year.entry(4, 5), QStringLiteral("Standup"));

        closeCalendar();
    }
};

TELLARO_GUI_TEST_MAIN(TestDuplicateX11)
#include "tst_duplicate_x11.moc"
