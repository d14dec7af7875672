#pragma once

#include "app/application.h"
#include "app/editorwindows.h"
#include "core/calendar/monthgeometry.h"
#include "core/platform/startuptexts.h"
#include "core/platform/textpaths.h"
#include "core/settings/sessionstate.h"
#include "core/settings/settings.h"
#include "ui/calendar/calendarwindow.h"
#include "ui/calendar/monthgridview.h"

#include <QGuiApplication>
#include <QPointer>
#include <QTemporaryDir>
#include <QtTest>

#include <optional>

namespace tellaro::test {

// The calendar window as the program builds it, wired by the application,
// over a data directory of the test's own. A test class derives from it next
// to QObject and opens and closes the window in its own slots.
class CalendarTest
{
protected:
    CalendarTest() { sessionState().weekdayNames = BuildWeekdayNames(); }

    // The data directory, with its closing slash.
    QString dataDir() const { return m_data.path() + QLatin1Char('/'); }

    // Default settings and the session on dataDir(). The start-up tip stays
    // off: it is tested with the find window.
    void resetSession()
    {
        AppSettings() = Settings();
        AppSettings().interface.showTips = false;
        sessionState().dataDir = dataDir();
    }

    // The same on a folder that is both the application's and the data's.
    void resetSessionIn(const QString &folder)
    {
        resetSession();
        sessionState().appDir = folder;
        sessionState().dataDir = folder;
    }

    // Builds and wires the window, shows it (at `at` when given, at `size`
    // unless that is empty) and waits until its first activation is done.
    void openCalendar(const QSize &size = QSize(760, 560), std::optional<QPoint> at = {})
    {
        m_cal = new CalendarWindow;
        m_editors = Application::wireCalendarWindow(m_cal);
        if (at)
            m_cal->move(*at);
        if (!size.isEmpty())
            m_cal->resize(size);
        m_cal->show();
        QVERIFY(QTest::qWaitForWindowExposed(m_cal));
        QTRY_VERIFY(m_cal->firstActivationDone());
    }

    // On a real X display: the window at the screen's corner and active, so
    // that the pointer and keys xdotool sends reach it.
    void openActiveCalendar()
    {
        QVERIFY2(QGuiApplication::platformName() == QLatin1String("xcb"), "needs a real X display");
        openCalendar(QSize(900, 650), QPoint(0, 0));
        m_cal->activateWindow();
        QVERIFY(QTest::qWaitForWindowActive(m_cal));
    }

    void closeCalendar()
    {
        if (m_cal) {
            m_cal->close();
            delete m_cal;
        }
    }

    // Where the shown month's day (32: the month note) starts and its
    // middle, dy below it, in the grid's coordinates.
    QPoint cellOrigin(int day) const
    {
        const GridGeometry &g = m_cal->grid()->geometry();
        const SelectedDate s = m_cal->selectedDate();
        if (day == 32)
            return {3 * g.cellW, g.barH + 5 * g.cellH};
        const int cell = CellOfDay(day, MonthShape(s.year, s.month).firstWeekday,
                                   AppSettings().display.weekStartDay);
        const CellOrigin o = CellOriginOf(g, cell);
        return {o.x0, o.y0};
    }
    QPoint cellCentre(int day, int dy = 0) const
    {
        const GridGeometry &g = m_cal->grid()->geometry();
        return cellOrigin(day) + QPoint(g.cellW / 2, g.cellH / 2 + dy);
    }

    QTemporaryDir m_data;
    QPointer<CalendarWindow> m_cal;
    EditorWindows *m_editors = nullptr;
};

} // namespace tellaro::test
