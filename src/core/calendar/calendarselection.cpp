/*
 * Stores a changed date before emitting the signal, so a receiver that reads date() gets the new
 * one.
 */
#include "core/calendar/calendarselection.h"

namespace tellaro {

CalendarSelection::CalendarSelection(QObject *parent)
    : QObject(parent)
{
}

void CalendarSelection::setDate(const SelectedDate &date)
{
    if (date == m_date)
        return;
    m_date = date;
    Q_EMIT selectedDateChanged(m_date);
}

} // namespace tellaro
