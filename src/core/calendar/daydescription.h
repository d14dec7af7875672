#pragma once

#include <QDate>
#include <QString>

namespace tellaro {

// What assistive technology says for a part of the calendar. Pure text rules,
// so the grid's accessible cells and the tests share them.

// A day of the month grid: its long date, then what the day holds, e.g.
// "Tuesday 15 March 2004, 2 notes: Dentist; Pay rent, schedule". kinds is
// the day's data kinds (notes 1, schedule 2, audio 4); the notes themselves
// come from notesEntry (status markers dropped, line breaks read as spaces,
// empty notes skipped).
QString DescribeDay(const QDate &date, const QString &notesEntry, int kinds,
                    const QString &holiday = QString(), bool today = false);

// The month-note area of a month: "Month note, March 2004, 1 note: ...".
QString DescribeMonthNote(int year, int month, const QString &notesEntry, int kinds);

// A schedule slot: its time ("9:15 AM") then its text and alarm, e.g.
// "9:15 AM, Dentist, alarm on: Leave now". An empty slot says "empty".
QString DescribeScheduleSlot(int hour, int quarter, const QString &text, bool alarm,
                             const QString &alarmMessage);

// Hour 1..24 and quarter 0..3 as a time of day in the locale's short form;
// hour 24 is midnight.
QString SlotTimeText(int hour, int quarter);

} // namespace tellaro
