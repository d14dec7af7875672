#pragma once

#include <QObject>

class QPoint;

namespace tellaro {

class CalendarActions;
class CalendarSelection;
class CalendarStore;
class EditorOpener;
class MonthGridView;
class MonthNavigator;

// The popup over a day, opened by the right mouse button or the menu key: its
// items follow the day's data, and its status labels change the note under
// the mouse when the press came over one, else the day's first note.
class DayPopup : public QObject
{
    Q_OBJECT
public:
    DayPopup(CalendarStore *store, CalendarSelection *selection, MonthNavigator *navigator,
             MonthGridView *grid, EditorOpener *opener, CalendarActions *actions,
             QObject *parent);

    // The note under the mouse at the last mouse move and its day (0 when none).
    int hoveredDay() const { return m_hoveredDay; }
    int hoveredNote() const { return m_hoveredNote; }

    void dayHovered(int day, int note);
    // Any press selects the day's items; the right button opens the popup.
    void dayPressed(int day, Qt::MouseButton button, const QPoint &globalPos);
    void openByKey();
    void changeStatus(int label);

private:
    CalendarStore *m_store;
    CalendarSelection *m_selection;
    MonthNavigator *m_navigator;
    MonthGridView *m_grid;
    EditorOpener *m_opener;
    CalendarActions *m_actions;
    int m_hoveredDay = 0;
    int m_hoveredNote = 0;
};

} // namespace tellaro
