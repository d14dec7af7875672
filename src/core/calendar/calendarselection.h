#pragma once

#include "core/calendar/selecteddate.h"

#include <QObject>

namespace tellaro {

// What the calendar has selected: the day (or the month note, day 32) and the
// note of that day to show first (1-based, 0 = the first). The calendar window
// changes it; the windows it opens read it when they activate, and anyone may
// follow selectedDateChanged. Never fails.
class CalendarSelection : public QObject
{
    Q_OBJECT
public:
    explicit CalendarSelection(QObject *parent = nullptr);

    const SelectedDate &date() const { return m_date; }
    // Emits selectedDateChanged when date differs from the selection.
    void setDate(const SelectedDate &date);

    int noteToShow() const { return m_noteToShow; }
    void setNoteToShow(int note) { m_noteToShow = note; }

Q_SIGNALS:
    void selectedDateChanged(const tellaro::SelectedDate &date);

private:
    SelectedDate m_date;
    int m_noteToShow = 0;
};

} // namespace tellaro
