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
#include "ui/widgets/operationrunner.h"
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

#include <functional>

using namespace tellaro;

class TestDuplicateX11 : public QObject, public test::CalendarTest
{
    Q_OBJECT

private Q_SLOTS:
    void duplicateFromTheEditMenu()
    {
        FixedClock clock(QDateTime(QDate(2004, 3, 15), QTime(9, 0)));
        Clock::setInstance(&clock);
        test::ScriptedPrompter prompter;
        resetSessionIn(test::appDir());
        Settings &s = AppSettings();
        s.interface.showStatusBar = true;
        s.dialogs.duplicateKinds = QStringLiteral("0");
        s.dialogs.duplicateCount = QStringLiteral("3");
        s.dialogs.duplicateInterval = QStringLiteral("1");
        s.dialogs.duplicateUnit = QStringLiteral("1"); // weeks
        s.actions.existingDataChoice = 1;              // merge

        openActiveCalendar();
        CalendarStore &store = m_cal->store();
        store.setNoteEntry(3, 15, QStringLiteral("Standup"));
        store.setScheduleSlot(15, 9, 0, {"Standup", "T", "Daily"});
        store.setNoteEntry(3, 22, QStringLiteral("Own"));
        m_cal->selectDate({2004, 3, 15});

        // Edit > "Duplicate" with the real pointer; once the window is up,
        // ticks " alarms" and presses "&OK".
        QString title;
        QString digitsShown;
        QProcess clicker;
        runFromEditMenu([&](DuplicateDialog *dlg) {
            title = dlg->windowTitle();
            digitsShown = s.dialogs.duplicateKinds;
            auto *alarms = dlg->findChild<QCheckBox *>(QStringLiteral("chkWhat_2"));
            auto *ok = dlg->findChild<QPushButton *>(QStringLiteral("Command1_0"));
            clicker.start(QStringLiteral("xdotool"),
                          test::ClickAt(test::GlobalCentre(alarms)) + QStringList{"sleep", "0.3"} +
                              test::ClickAt(test::GlobalCentre(ok)));
        });
        clicker.waitForFinished(10000);

        QCOMPARE(title, QStringLiteral("Duplicate 3/15/04 Data "));
        QCOMPARE(digitsShown, QStringLiteral("0"));
        QCOMPARE(s.dialogs.duplicateKinds, QStringLiteral("02"));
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

    // How a run ended is what the status bar says: a stop after so many
    // copies, Cancel in the existing-data question, or nothing to copy.
    void resultsSayWhatHappened()
    {
        // Before the 9:00 alarm the last test left in the files, whose window
        // would take the focus from the menus driven here.
        FixedClock clock(QDateTime(QDate(2004, 3, 15), QTime(8, 0)));
        Clock::setInstance(&clock);
        test::ScriptedPrompter prompter;
        resetSessionIn(test::appDir());
        Settings &s = AppSettings();
        s.interface.showStatusBar = true;
        openActiveCalendar();
        CalendarStore &store = m_cal->store();
        auto *status = m_cal->findChild<QLabel *>(QStringLiteral("Label2_1"));

        // 120 yearly copies (each a file of its own), stopped with Esc once 10
        // are reported: the status names exactly the copies that are in the files.
        store.setNoteEntry(3, 15, QStringLiteral("Standup"));
        m_cal->selectDate({2004, 3, 15});
        s.dialogs.duplicateKinds = QStringLiteral("0");
        s.dialogs.duplicateCount = QStringLiteral("120");
        s.dialogs.duplicateInterval = QStringLiteral("1");
        s.dialogs.duplicateUnit = QStringLiteral("4"); // years
        s.actions.existingDataChoice = 2;
        runFromEditMenu([](DuplicateDialog *dlg) {
            QTest::mouseClick(dlg->findChild<QPushButton *>(QStringLiteral("Command1_0")),
                              Qt::LeftButton);
            QObject::connect(dlg->runner(), &OperationRunner::progressed, dlg,
                             [dlg](const OperationProgress &p) {
                                 if (p.done >= 10 && dlg->isRunning())
                                     QTest::keyClick(dlg, Qt::Key_Escape);
                             });
        });
        int copies = 0;
        for (int year = 2005; year <= 2124; ++year) {
            NotesYear y;
            if (QFile::exists(test::appDir() + QStringLiteral("TL%1.DAT").arg(year)) &&
                LoadNotesYear(test::appDir(), year, &y) && y.entry(3, 15) == QLatin1String("Standup"))
                ++copies;
        }
        QVERIFY2(copies >= 10 && copies < 120, qPrintable(QString::number(copies)));
        QCOMPARE(status->text(), QStringLiteral("Stopped after %1 of 120 copies").arg(copies));

        // "&Cancel" in the existing-data question: two copies made, then stopped.
        store.setNoteEntry(3, 18, QStringLiteral("Own"));
        s.dialogs.duplicateCount = QStringLiteral("5");
        s.dialogs.duplicateUnit = QStringLiteral("0"); // days
        s.actions.existingDataChoice = 0;
        prompter.answers = {2}; // "&Cancel"
        runFromEditMenu([](DuplicateDialog *dlg) {
            QTest::mouseClick(dlg->findChild<QPushButton *>(QStringLiteral("Command1_0")),
                              Qt::LeftButton);
        });
        QCOMPARE(prompter.boxes().size(), 1);
        QCOMPARE(store.notesYear().entry(3, 17), QStringLiteral("Standup"));
        QCOMPARE(store.notesYear().entry(3, 18), QStringLiteral("Own"));
        QCOMPARE(store.notesYear().entry(3, 19), QString());
        QCOMPARE(status->text(), QStringLiteral("Stopped after 2 of 5 copies"));

        // No kind ticked: said, and the window stays open for a choice.
        prompter.clear();
        s.dialogs.duplicateKinds = QString();
        runFromEditMenu([&prompter](DuplicateDialog *dlg) {
            QTest::mouseClick(dlg->findChild<QPushButton *>(QStringLiteral("Command1_0")),
                              Qt::LeftButton);
            QVERIFY(dlg->isVisible());
            QTest::keyClick(dlg, Qt::Key_Escape);
        });
        QCOMPARE(prompter.texts(),
                 QStringList{"Nothing to duplicate: no kind of data is ticked."});
        QCOMPARE(status->text(), QStringLiteral("Nothing was duplicated"));

        // A day that holds none of the ticked kinds copies nothing, and says so.
        store.setScheduleSlot(20, 9, 0, {"Only a slot", "", ""});
        m_cal->selectDate({2004, 3, 20});
        s.dialogs.duplicateKinds = QStringLiteral("0");
        runFromEditMenu([](DuplicateDialog *dlg) {
            QTest::mouseClick(dlg->findChild<QPushButton *>(QStringLiteral("Command1_0")),
                              Qt::LeftButton);
        });
        QCOMPARE(status->text(),
                 QStringLiteral("Nothing to duplicate: the day holds none of the ticked kinds"));
        QCOMPARE(store.notesYear().entry(3, 21), QString());

        closeCalendar();
    }

private:
    // Opens Edit > "Duplicate" with the real pointer and hands the window to
    // drive once it is up; returns when the window has closed.
    void runFromEditMenu(const std::function<void(DuplicateDialog *)> &drive)
    {
        bool driven = false;
        QTimer driver;
        driver.setInterval(50);
        connect(&driver, &QTimer::timeout, this, [&] {
            auto *dlg = qobject_cast<DuplicateDialog *>(QApplication::activeModalWidget());
            if (!dlg || !dlg->isVisible() || driven)
                return;
            driven = true;
            drive(dlg);
        });
        driver.start();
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
        QTRY_VERIFY_WITH_TIMEOUT(driven && !QApplication::activeModalWidget(), 60000);
        driver.stop();
    }
};

TELLARO_GUI_TEST_MAIN(TestDuplicateX11)
#include "tst_duplicate_x11.moc"
