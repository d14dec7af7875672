/*
 * Moves the selected date and brings header, store, month data and grid into line with it. Each
 * move sets the selection before refreshing anything, since the later steps read it back through
 * sel(). A move to another month goes through showSelectedMonth, which loads and repaints
 * everything; the repaint for a day within the month can be limited to the selection. The month
 * buttons, the year and a typed date reach showSelectedMonth through setHeaderText, unless the
 * shared paintSuppressed flag is set.
 */
#include "ui/calendar/monthnavigator.h"

#include "core/calendar/calendarselection.h"
#include "core/platform/clock.h"
#include "core/settings/sessionstate.h"
#include "core/store/calendarstore.h"
#include "ui/calendar/calendaractions.h"
#include "ui/calendar/dateheader.h"
#include "ui/calendar/monthgridview.h"
#include "ui/calendar/monthlook.h"
#include "ui/widgets/sounds.h"
#include "ui/widgets/statustext.h"

#include <QAction>

namespace tellaro {

MonthNavigator::MonthNavigator(CalendarStore *store, CalendarSelection *selection,
                               MonthGridView *grid, DateHeader *header, CalendarActions *actions,
                               QObject *parent)
    : QObject(parent)
    , m_store(store)
    , m_selection(selection)
    , m_grid(grid)
    , m_header(header)
    , m_actions(actions)
{
}

const SelectedDate &MonthNavigator::sel() const
{
    return m_selection->date();
}

void MonthNavigator::setHeaderText(const QString &text)
{
    const bool changed = m_header->text() != text;
    m_header->setText(text);
    if (sessionState().paintSuppressed || m_inShowMonth)
        return;
    // The text alone is not enough: a header format without the year would read the same for two
    // years, so the month last loaded is compared as well.
    const bool otherMonth = m_data.year != sel().year || m_data.month != sel().month;
    if (changed || otherMonth) {
        showSelectedMonth();
        m_header->placeSpinner();
    }
}

void MonthNavigator::setHeaderTextQuietly()
{
    // The flag makes setHeaderText stop after the text, so a day change within the month does not
    // repaint the whole grid.
    sessionState().paintSuppressed = true;
    setHeaderText(HeaderText(m_header->format(), sel().toDate()));
    sessionState().paintSuppressed = false;
}

void MonthNavigator::showSelectedMonth()
{
    if (m_inShowMonth)
        return;
    m_inShowMonth = true;
    m_header->setText(HeaderText(m_header->format(), sel().toDate()));
    m_header->placeSpinner();
    // Both switches come before rebuildMonthData, which reads what the store has loaded.
    m_store->SwitchScheduleMonth(sel().month, sel().year);
    m_store->SwitchNotesYear(sel().year);
    rebuildMonthData();
    PaintRequest &st = m_grid->state();
    st.partial = false;
    st.hover = false;
    st.selectedDay = sel().day;
    st.previousDay = sel().day;
    st.hoverDay = 0;
    st.hoverNote = 0;
    m_grid->clearHover();
    m_grid->fullRepaint();
    // Cleared before the signal, so a slot may move to another month in turn.
    m_inShowMonth = false;
    Q_EMIT selectionMoved();
}

void MonthNavigator::selectDate(const SelectedDate &date)
{
    // Worked out before setDate, after which sel() would equal the new date. m_data is compared
    // too, as the grid may still show another month than the selected one.
    const bool otherMonth =
        !date.sameMonth(sel()) || m_data.year != date.year || m_data.month != date.month;
    m_selection->setDate(date);
    if (otherMonth) {
        showSelectedMonth();
        return;
    }
    if (sel().day != 32)
        setHeaderTextQuietly();
    repaintSelection();
    Q_EMIT selectionMoved();
}

void MonthNavigator::rebuildMonthData()
{
    const bool notesHere = m_store->notesYear().year() == sel().year;
    const ScheduleMonth &sched = m_store->scheduleMonth();
    const bool schedHere = sched.year() == sel().year && sched.month() == sel().month;
    // While an operation walks other months, the grid keeps what it shows.
    if (!notesHere && !schedHere && m_data.year == sel().year && m_data.month == sel().month)
        return;
    m_data = MonthDataFromStore(*m_store, sel().year, sel().month);
}

void MonthNavigator::repaintSelection()
{
    PaintRequest &st = m_grid->state();
    st.selectedDay = sel().day;
    st.partial = true;
    st.hover = false;
    // Going from day 5 to 9, the paint gets previousDay 5 and selectedDay 9; previousDay catches
    // up afterwards, or the request would no longer name the day that lost the selection.
    m_grid->paintCells();
    st.partial = false;
    st.previousDay = st.selectedDay;
}

void MonthNavigator::selectDay(int day)
{
    PlaySound(Sound::DaySelect);
    m_selection->setDate({sel().year, sel().month, day});
    if (day != 32)
        setHeaderTextQuietly();
    Q_EMIT selectionMoved();
    PaintRequest &st = m_grid->state();
    st.selectedDay = day;
    st.partial = true;
    st.hover = false;
    m_grid->paintCells();
}

void MonthNavigator::arrowKey(int key)
{
    const SelectedDate to = ArrowKeyMove(sel(), key);
    const bool otherMonth = !to.sameMonth(sel());
    m_selection->setDate(to);
    if (otherMonth) {
        showSelectedMonth();
    } else {
        m_actions->action(QStringLiteral("mnuPShowSched"))->setVisible(sel().day != 32);
        if (sel().day != 32)
            setHeaderTextQuietly();
        Q_EMIT selectionMoved();
    }
    // showSelectedMonth has painted the new month already; a Left into the previous month still
    // goes on to the sound, help text and editors.
    if (otherMonth && key != Qt::Key_Left)
        return;
    PlaySound(Sound::DaySelect);
    repaintSelection();
    SetStatusText(
        tr("Keyboard controls: Arrow keys (change day), Enter (dbl-click) and Spacebar (menu)."));
    Q_EMIT editorsRefreshWanted();
}

void MonthNavigator::monthButton(int delta)
{
    m_header->hideSpinner();
    SelectedDate to;
    if (!MonthButtonMove(sel(), delta, &to))
        return;
    m_selection->setDate(to);
    setHeaderText(HeaderText(m_header->format(), sel().toDate()));
}

void MonthNavigator::yearChosen(int year)
{
    m_selection->setDate(YearSpinnerMove(sel(), year));
    setHeaderText(HeaderText(m_header->format(), sel().toDate()));
}

void MonthNavigator::dateTyped(const QDate &date)
{
    m_selection->setDate(SelectedDate::fromDate(date));
    setHeaderText(HeaderText(m_header->format(), date));
    // If the header format shows no day, the text stays the same within a month and this repaint
    // is what moves the highlight.
    if (m_data.year == sel().year && m_data.month == sel().month)
        repaintSelection();
}

void MonthNavigator::gotoToday()
{
    PlaySound(Sound::Click);
    m_header->hideSpinner();
    selectDate(SelectedDate::fromDate(Clock::instance()->today()));
}

void MonthNavigator::midnightPassed(const QDate &today)
{
    const SelectedDate now = SelectedDate::fromDate(today);
    if (now == sel())
        return;
    m_selection->setDate(now);
    // Called even within the same month, because the full repaint also takes up the new value of
    // today.
    showSelectedMonth();
}

} // namespace tellaro
