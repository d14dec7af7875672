#pragma once

#include "core/calendar/selecteddate.h"

#include <QObject>
#include <QPointer>

namespace tellaro {

class CalendarWindow;
class DateFinderWindow;
class EditorWindows;
class FindWindow;

// The Search menu's windows of one calendar window: the find window (one at
// a time, raised when open again) and the date finder (closed and opened
// afresh each time), with what they ask of the calendar and its editors.
// Created by Application::wireCalendarWindow as a child of the calendar
// window.
class SearchWindows : public QObject
{
    Q_OBJECT
public:
    SearchWindows(CalendarWindow *calendar, EditorWindows *editors);
    ~SearchWindows() override;

    // Search > Find (Ctrl+F).
    void showFind();
    // Search > Date (Ctrl+D), Ctrl+G and the header popup's "Find Date".
    void showDateFinder();


private:
    void showNotes(const SelectedDate &date, int note);
    void showSchedule(const SelectedDate &date, int hour);
    void select(const SelectedDate &date);

    CalendarWindow *m_calendar;
    EditorWindows *m_editors;
    QPointer<FindWindow> m_find;
    QPointer<DateFinderWindow> m_dateFinder;
};

} // namespace tellaro
