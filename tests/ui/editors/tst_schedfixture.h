#pragma once

// Shared by the schedule and alarm tests: a calendar data directory with a
// store, a set clock and a prompter that answers from a script.

#include "core/settings/sessionstate.h"
#include "ui/editors/scheduleeditor.h"
#include "core/platform/clock.h"
#include "core/store/calendarstore.h"
#include "core/store/schedulemonth.h"
#include "scriptedprompter.h"

#include <QApplication>
#include <QDir>
#include <QList>
#include <QScrollBar>
#include <QTemporaryDir>
#include <QtTest>

#include <functional>

namespace tellaro::test {

struct SchedFixture
{
    SchedFixture()
    {
        dataDir = dir.path() + QLatin1Char('/');
        sessionState().dataDir = dataDir;
        store.setDataDir(dataDir);
        Clock::setInstance(&clock);
    }
    ~SchedFixture()
    {
        Clock::setInstance(nullptr);
    }

    // Writes one month file in which each given slot is set.
    struct Cell
    {
        int day, hour, slot;
        ScheduleSlot value;
    };
    QString writeMonth(int month, int year, const QList<Cell> &cells)
    {
        ScheduleMonth m;
        if (!LoadScheduleMonth(dataDir, month, year, &m))
            qFatal("month not readable");
        for (const Cell &c : cells)
            m.setSlot(c.day, c.hour, c.slot, c.value);
        FileError e;
        if (!SaveScheduleMonth(m, &e))
            qFatal("%s", qPrintable(e.text()));
        return m.path();
    }
    ScheduleSlot fileSlot(int month, int year, int day, int hour, int slot) const
    {
        ScheduleMonth m;
        LoadScheduleMonth(dataDir, month, year, &m);
        return m.slot(day, hour, slot);
    }
    void setClock(int y, int mo, int d, int h, int mi, int s = 0, int ms = 0)
    {
        clock.set(QDateTime(QDate(y, mo, d), QTime(h, mi, s, ms)));
    }

    QTemporaryDir dir;
    QString dataDir;
    CalendarStore store;
    FixedClock clock{QDateTime(QDate(2004, 3, 15), QTime(9, 0))};
    ScriptedPrompter prompter; // installed while the fixture lives
};

// Shows a schedule window and waits for its first activation.
inline bool showSchedule(ScheduleEditor *w)
{
    w->show();
    QApplication::setActiveWindow(w);
    w->activateWindow();
    return QTest::qWaitFor([w] { return w->cursor().hour > 0; }, 3000);
}

// Presses and releases the left button on a slot's column in the grid,
// scrolling the slot into view first.
inline void clickSlot(ScheduleEditor *w, int hour, int slot, int column, bool twice = false)
{
    auto *scroll = w->findChild<QScrollBar *>("VScroll1");
    QWidget *grid = w->findChild<QWidget *>("Picture2");
    const int first = qMax(0, qMin(hour - 1, scroll->maximum()));
    scroll->setValue(first);
    const int rh = w->rowHeight();
    const int y = ScheduleEditOffset(hour, slot, w->slotsPerHour(), w->firstHour(), rh) + rh / 2;
    const int x = column == ScheduleCursor::TimeColumn ? 2
                  : column == ScheduleCursor::AlarmColumn
                      ? w->timeColumnWidth() + w->alarmColumnWidth() / 2
                      : w->timeColumnWidth() + w->alarmColumnWidth() + 20;
    if (twice)
        QTest::mouseDClick(grid, Qt::LeftButton, {}, QPoint(x, y));
    else
        QTest::mouseClick(grid, Qt::LeftButton, {}, QPoint(x, y));
}

// Runs action once the event loop runs again (inside a modal exec()).
inline void later(QObject *context, std::function<void()> action)
{
    QTimer::singleShot(0, context, action);
}

} // namespace tellaro::test
