/*
 * Puts days, month notes and schedule slots into words as lists of parts joined by commas.
 * DescribeDay and DescribeMonthNote each begin with their own date text and share AddContents,
 * which adds the notes, the schedule and the audio note in that order. What a day lacks is left
 * out, whereas a slot without text is called empty.
 */
#include "core/calendar/daydescription.h"

#include "core/store/daydatakinds.h"
#include "core/store/notesyear.h"

#include <QCoreApplication>
#include <QLocale>
#include <QStringList>
#include <QTime>

namespace tellaro {

namespace {

QString tr(const char *text, int n = -1)
{
    return QCoreApplication::translate("DayDescription", text, nullptr, n);
}

// The notes of an entry as they are read out: markers gone, one line each.
QStringList SpokenNotes(const QString &entry)
{
    QStringList spoken;
    for (const QString &note : SplitNotes(entry)) {
        // simplified() turns line breaks and runs of blanks into single spaces; a note with
        // nothing left is dropped.
        const QString text = NoteText(note).simplified();
        if (!text.isEmpty())
            spoken << text;
    }
    return spoken;
}

void AddContents(QStringList &parts, const QString &notesEntry, int kinds)
{
    const QStringList notes = SpokenNotes(notesEntry);
    if (!notes.isEmpty()) {
        // Counted after the cleaning, so the number matches what follows, as in "2 notes: Call;
        // Pay".
        const QString count = notes.size() == 1 ? tr("1 note") : tr("%1 notes").arg(notes.size());
        parts << count + QStringLiteral(": ") + notes.join(QStringLiteral("; "));
    }
    // kinds is a set of bits, so both parts can appear together.
    if (kinds & KindSchedule)
        parts << tr("schedule");
    if (kinds & KindAudio)
        parts << tr("audio note");
}

} // namespace

QString DescribeDay(const QDate &date, const QString &notesEntry, int kinds, const QString &holiday,
                    bool today)
{
    QStringList parts;
    parts << QLocale().toString(date, QStringLiteral("dddd d MMMM yyyy"));
    if (today)
        parts << tr("today");
    if (!holiday.trimmed().isEmpty())
        parts << tr("holiday: %1").arg(holiday.simplified());
    AddContents(parts, notesEntry, kinds);
    return parts.join(QStringLiteral(", "));
}

QString DescribeMonthNote(int year, int month, const QString &notesEntry, int kinds)
{
    QStringList parts;
    // Day 1 only makes a valid date to format; the pattern shows month and year.
    parts << tr("Month note")
          << QLocale().toString(QDate(year, month, 1), QStringLiteral("MMMM yyyy"));
    AddContents(parts, notesEntry, kinds);
    return parts.join(QStringLiteral(", "));
}

QString SlotTimeText(int hour, int quarter)
{
    // Row 24 becomes hour 0, since QTime accepts hours 0 to 23: row 24, quarter 1 is 00:15.
    const QTime time(hour % 24, quarter * 15);
    return QLocale().toString(time, QLocale::ShortFormat);
}

QString DescribeScheduleSlot(int hour, int quarter, const QString &text, bool alarm,
                             const QString &alarmMessage)
{
    QStringList parts;
    parts << SlotTimeText(hour, quarter);
    const QString spoken = text.simplified();
    parts << (spoken.isEmpty() ? tr("empty") : spoken);
    // The message of an alarm that is off is not mentioned.
    if (alarm) {
        const QString message = alarmMessage.simplified();
        parts << (message.isEmpty() ? tr("alarm on") : tr("alarm on: %1").arg(message));
    }
    return parts.join(QStringLiteral(", "));
}

} // namespace tellaro
