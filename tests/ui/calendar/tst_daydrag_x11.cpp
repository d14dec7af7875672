// Days dragged and deleted on a real X display (Xvfb) with the real pointer
// and keyboard (xdotool), in the calendar window built by the program's own
// wiring.
#include "app/application.h"
#include "core/calendar/monthgeometry.h"
#include "core/platform/clock.h"
#include "core/platform/startuptexts.h"
#include "core/platform/textpaths.h"
#include "core/settings/sessionstate.h"
#include "core/settings/settings.h"
#include "core/store/daydatakinds.h"
#include "calendartest.h"
#include "scriptedprompter.h"
#include "testenv.h"
#include "ui/calendar/calendarwindow.h"
#include "ui/calendar/monthgridview.h"
#include "x11pointer.h"

#include <QElapsedTimer>
#include <QApplication>
#include <QGuiApplication>
#include <QPointer>
#include <QMouseEvent>
#include <QProcess>
#include <QSignalSpy>
#include <QTimer>
#include <QtTest>

using namespace tellaro;

// Moves the real pointer and presses real keys through xdotool, so that press, drag loop, drop and
// Delete run through the X server and not through events made by the test. Each test puts in its
// own fixed clock and prompter, resets the session in the program's directory, opens an active
// calendar and drags day 10 to day 12. Results are awaited in the store, because X events arrive
// some time after the command that caused them.
class TestDayDragX11 : public QObject, public test::CalendarTest
{
    Q_OBJECT

private:
    // xdotool works in screen coordinates, so the cell's centre is mapped from the grid to the
    // screen.
    QPoint globalCentre(int day) const { return m_cal->grid()->mapToGlobal(cellCentre(day)); }

private Q_SLOTS:
    // Checks that a drag copies note, schedule slot and audio while day 10 keeps its note, then
    // clears the copy with the Delete key.
    void dragAndDeleteWithTheRealPointer()
    {
        FixedClock clock(QDateTime(QDate(2004, 3, 15), QTime(9, 0)));
        Clock::setInstance(&clock);
        test::ScriptedPrompter prompter;
        resetSessionIn(test::appDir());

        openActiveCalendar();
        CalendarStore &store = m_cal->store();
        store.setNoteEntry(3, 10, QStringLiteral("Dragged note"));
        store.setScheduleSlot(10, 9, 0, {"Meeting", "T", "Go"});
        QVERIFY(test::writeFile(test::appDir() + "03102004.wav", "RIFF-ten"));

        // Press on day 10, hold still until the drag starts, move to day 12, release.
        const QPoint from = globalCentre(10);
        const QPoint to = globalCentre(12);
        // Press, hold, moves and release form one xdotool command, so their timing does not depend
        // on the test's own speed: 1.2 s of holding, then six moves 0.1 s apart.
        QStringList drag = test::MoveTo(from);
        drag << "mousedown" << "1" << "sleep" << "1.2";
        // The pointer travels in steps so that the drag sees motion on its way. With the centres
        // 120 pixels apart each step is 20 pixels, and step 6 lands exactly on the target.
        for (int step = 1; step <= 6; ++step)
            drag << test::MoveTo(from + (to - from) * step / 6) << "sleep" << "0.1";
        drag << "mouseup" << "1";
        QVERIFY(test::Xdotool(drag));
        QTRY_COMPARE(store.notesYear().entry(3, 12), QStringLiteral("Dragged note"));
        QCOMPARE(store.scheduleMonth().slot(12, 9, 0), ScheduleSlot({"Meeting", "T", "Go"}));
        QCOMPARE(test::readFile(test::appDir() + "03122004.wav"), QByteArray("RIFF-ten"));
        QCOMPARE(store.notesYear().entry(3, 10), QStringLiteral("Dragged note"));
        QVERIFY(prompter.asked.isEmpty()); // an empty target is not asked about

        // A click on day 12 and the Delete key: confD asks, Yes clears the day.
        QVERIFY(test::Xdotool(test::MoveTo(to) << "click" << "1"));
        // Delete acts on the selected day, so the key must wait until the click has arrived.
        QTRY_COMPARE(m_cal->selectedDate().day, 12);
        prompter.answer(0);
        QVERIFY(test::Xdotool({"key", "Delete"}));
        QTRY_COMPARE(store.notesYear().entry(3, 12), QString());
        QCOMPARE(prompter.asked.size(), 1);
        QCOMPARE(prompter.asked.first().title, QStringLiteral("Delete calendar items"));
        QVERIFY(store.scheduleMonth().slot(12, 9, 0).isEmpty());
        QVERIFY(!QFile::exists(test::appDir() + "03122004.wav"));
        QCOMPARE(store.notesYear().entry(3, 10), QStringLiteral("Dragged note"));
        // Closed while the local clock and prompter still exist.
        closeCalendar();
    }

    // Pulling a day away starts its drag at once, without the hold, and the
    // day under the pointer is outlined until the drop.
    void aDragShowsAtOnceAndOutlinesItsTarget()
    {
        FixedClock clock(QDateTime(QDate(2004, 3, 15), QTime(9, 0)));
        Clock::setInstance(&clock);
        test::ScriptedPrompter prompter;
        resetSessionIn(test::appDir());
        openActiveCalendar();
        CalendarStore &store = m_cal->store();
        store.setNoteEntry(3, 10, QStringLiteral("Pulled note"));
        MonthGridView *grid = m_cal->grid();
        QVERIFY(!grid->cellPicture(10).isNull());

        // While the drag runs (in its own loop) a timer looks at the grid.
        QElapsedTimer elapsed;
        elapsed.start();
        // -1 stands for "not seen yet"; the check after the drag needs both signals to have come.
        qint64 pressedAt = -1;
        qint64 dragStartedAfter = -1;
        connect(grid, &MonthGridView::pressed, this, [&] { pressedAt = elapsed.elapsed(); });
        connect(grid, &MonthGridView::dragStarted, this,
                [&] { dragStartedAfter = elapsed.elapsed() - pressedAt; });
        int seenTarget = 0;
        QColor seenEdge;
        QTimer watch;
        watch.setInterval(40);
        // Zero means that no day is outlined, and such ticks are skipped. The last sighting
        // therefore survives the drop: passing over day 11 may set 11, but resting on day 12
        // leaves 12.
        connect(&watch, &QTimer::timeout, this, [&] {
            if (grid->dropTargetDay() == 0)
                return;
            seenTarget = grid->dropTargetDay();
            const QRect cell = grid->cellRect(seenTarget);
            const QImage shown = grid->grab().toImage();
            // The sample is taken three pixels below the cell's top edge, at half its width, where
            // the outline runs.
            seenEdge = shown.pixelColor(cell.center().x(), cell.top() + 3);
        });
        watch.start();

        const QPoint from = globalCentre(10);
        const QPoint to = globalCentre(12);
        QVERIFY(test::Xdotool(test::MoveTo(from)));
        QProcess pointer;
        QStringList drag{"mousedown", "1"};
        // Eight moves of 0.05 s take 0.4 s. The rest of 0.8 s on day 12 then gives the 40 ms timer
        // about 20 chances to look.
        for (int step = 1; step <= 8; ++step)
            drag << test::MoveTo(from + (to - from) * step / 8) << "sleep"
                 << "0.05";
        drag << "sleep"
             << "0.8"
             << "mouseup"
             << "1";
        // Started without waiting for its end, so the waits below can run the event loop in which
        // the drag and the watch timer work.
        pointer.start("xdotool", drag);
        QVERIFY(pointer.waitForStarted(5000));
        QTRY_COMPARE_WITH_TIMEOUT(store.notesYear().entry(3, 12), QStringLiteral("Pulled note"),
                                  20000);
        // A QProcess destroyed while running kills its program, so xdotool is left to finish
        // first.
        QVERIFY(QTest::qWaitFor([&pointer] { return pointer.state() == QProcess::NotRunning; }));
        QVERIFY(pressedAt >= 0 && dragStartedAfter >= 0);
        QCOMPARE(seenTarget, 12);
        QCOMPARE(seenEdge, grid->palette().color(QPalette::Highlight));
        QCOMPARE(grid->dropTargetDay(), 0); // gone with the drop
        closeCalendar();
    }
};

TELLARO_GUI_TEST_MAIN(TestDayDragX11)
#include "tst_daydrag_x11.moc"
