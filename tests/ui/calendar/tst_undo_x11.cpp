// Edit > Undo and Redo on a real X display (Xvfb), by the keys a user
// presses, in the calendar window built by the program's own wiring.
#include "calendartest.h"
#include "core/platform/clock.h"
#include "core/store/notesyear.h"
#include "core/store/schedulemonth.h"
#include "dayfiles.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "ui/calendar/calendarwindow.h"
#include "x11pointer.h"

#include <QAction>
#include <QApplication>
#include <QMenu>
#include <QtTest>

using namespace tellaro;

class TestUndoX11 : public QObject, public test::CalendarTest
{
    Q_OBJECT

private Q_SLOTS:
    void deleteDayThenUndoByKey()
    {
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs a real X display");
        FixedClock clock(QDateTime(QDate(2004, 3, 10), QTime(9, 0)));
        Clock::setInstance(&clock);
        test::ScriptedPrompter prompter;
        resetSession();
        sessionState().appDir = test::appDir();
        AppSettings().actions.confirmDelete = false;
        test::WriteDay(dataDir(), QDate(2004, 3, 15), QStringLiteral("Dentist"),
                       {"checkup", "T", "go"});
        const QString notesFile = dataDir() + NotesYearFileName(2004);
        const QString monthFile = dataDir() + ScheduleMonthFileName(3, 2004);
        const QByteArray notesBefore = test::readFile(notesFile);
        const QByteArray monthBefore = test::readFile(monthFile);
        QVERIFY(!notesBefore.isEmpty() && !monthBefore.isEmpty());

        openCalendar(QSize(900, 650), QPoint(0, 0));
        m_cal->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_cal));
        CalendarStore &store = m_cal->store();
        MonthGridView *grid = m_cal->grid();
        auto *edit = m_cal->findChild<QMenu *>(QStringLiteral("mnuEdit"));
        QVERIFY(edit);
        QAction *undo = m_cal->action(QStringLiteral("mnuEUndo"));
        QAction *redo = m_cal->action(QStringLiteral("mnuERedo"));

        // The day pressed, then Edit > Delete by its access keys.
        QVERIFY(test::Xdotool(test::ClickAt(grid->mapToGlobal(cellCentre(15)))));
        QTRY_COMPARE(m_cal->selectedDate(), SelectedDate({2004, 3, 15}));
        QTRY_VERIFY(m_cal->action(QStringLiteral("mnuEDelete"))->isEnabled());
        QVERIFY(test::Xdotool({"key", "alt+e"}));
        QTRY_VERIFY(edit->isVisible());
        QVERIFY(test::Xdotool({"key", "d"}));
        QTRY_COMPARE(store.notesYear().entry(3, 15), QString());
        QCOMPARE(grid->shownData().notes[15], QString());
        QVERIFY(test::readFile(notesFile) != notesBefore);

        // The menu names the step it would take back.
        QVERIFY(test::Xdotool({"key", "alt+e"}));
        QTRY_VERIFY(edit->isVisible());
        QCOMPARE(undo->text(), QStringLiteral("U&ndo Delete day 15 Mar 2004"));
        QVERIFY(undo->isEnabled());
        QVERIFY(!redo->isEnabled());
        QVERIFY(test::Xdotool({"key", "Escape"}));
        QTRY_VERIFY(!edit->isVisible());

        // Ctrl+Z: back on screen and in the files, byte for byte.
        QVERIFY(test::Xdotool({"key", "ctrl+z"}));
        QTRY_COMPARE(store.notesYear().entry(3, 15), QStringLiteral("Dentist"));
        QCOMPARE(grid->shownData().notes[15], QStringLiteral("Dentist"));
        QCOMPARE(store.scheduleMonth().slot(15, 9, 2), ScheduleSlot({"checkup", "T", "go"}));
        QCOMPARE(test::readFile(notesFile), notesBefore);
        QCOMPARE(test::readFile(monthFile), monthBefore);
        QTRY_COMPARE(redo->text(), QStringLiteral("R&edo Delete day 15 Mar 2004"));

        // Ctrl+Shift+Z does it again.
        QVERIFY(test::Xdotool({"key", "ctrl+shift+z"}));
        QTRY_COMPARE(store.notesYear().entry(3, 15), QString());
        QCOMPARE(grid->shownData().notes[15], QString());
        QVERIFY(prompter.asked.isEmpty());
        closeCalendar();
    }
};

TELLARO_GUI_TEST_MAIN(TestUndoX11)
#include "tst_undo_x11.moc"
