#pragma once

#include "ui/calendar/monthpainter.h"

#include <QObject>

class QDate;

namespace tellaro {

class CalendarActions;
class CalendarSelection;
class CalendarStore;
class DateHeader;
class MonthGridView;
struct SelectedDate;

// Moves the calendar window's selection and keeps what shows it in step: the
// header text, the store's notes year and schedule month (switching saves
// what they replace), the shown month's data and the grid's selection. Takes
// the requests of the grid, the header and the date popup. Part of the
// calendar window, which owns every object it is given.
class MonthNavigator : public QObject
{
    Q_OBJECT
public:
    MonthNavigator(CalendarStore *store, CalendarSelection *selection, MonthGridView *grid,
                   DateHeader *header, CalendarActions *actions, QObject *parent);

    // The shown month's notes, kinds and holiday titles.
    const MonthData &data() const { return m_data; }
    // Reads the shown month's data from the store again, unless the store
    // holds neither its year nor its month (an operation walks other months).
    void rebuildMonthData();
    // True while showSelectedMonth runs.
    bool showingMonth() const { return m_inShowMonth; }

    // Header text, store switch, full repaint.
    void showSelectedMonth();
    // Selects date (day 32 for the month note) and shows its month.
    void selectDate(const SelectedDate &date);
    // Sets the header text; a changed text or another month shows the
    // selected month unless painting is suppressed.
    void setHeaderText(const QString &text);
    // The header text of the selection, without showing the month.
    void setHeaderTextQuietly();
    // Repaints the selected and previously selected cells.
    void repaintSelection();

    // What the user asked for.
    void selectDay(int day);
    void arrowKey(int key);
    void monthButton(int delta);
    void yearChosen(int year);
    void dateTyped(const QDate &date);
    void gotoToday();
    void midnightPassed(const QDate &today);

Q_SIGNALS:
    // The selection moved: the editor items follow it.
    void selectionMoved();
    // A keyboard move settled: open editors follow it.
    void editorsRefreshWanted();

private:
    const SelectedDate &sel() const;

    CalendarStore *m_store;
    CalendarSelection *m_selection;
    MonthGridView *m_grid;
    DateHeader *m_header;
    CalendarActions *m_actions;
    MonthData m_data;
    bool m_inShowMonth = false;
};

} // namespace tellaro
