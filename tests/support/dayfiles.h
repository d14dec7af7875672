#pragma once

#include "testenv.h"

#include "core/store/calendarstore.h"
#include "core/store/notesyear.h"
#include "core/store/schedulemonth.h"

#include <QDate>
#include <QDir>
#include <QMap>
#include <QtTest>

namespace tellaro::test {

// The audio notes of a copied day and of the day it goes to.
inline const QByteArray SourceWave = "RIFF-source-wave";
inline const QByteArray TargetWave = "RIFF-target-wave";

// Every file in dir by name, with its bytes.
inline QMap<QString, QByteArray> AllFiles(const QString &dir)
{
    QMap<QString, QByteArray> files;
    for (const QString &f : QDir(dir).entryList(QDir::Files))
        files.insert(f, readFile(dir + f));
    return files;
}

// Writes one day (or month note) of dir through a store, as the calendar would.
inline void WriteDay(const QString &dir, const QDate &date, const QString &notes,
                     const ScheduleSlot &slot = {}, int hour = 9, int quarter = 2)
{
    CalendarStore store;
    store.setDataDir(dir);
    QVERIFY(store.SwitchNotesYear(date.year()));
    QVERIFY(store.SwitchScheduleMonth(date.month(), date.year()));
    store.setNoteEntry(date.month(), date.day(), notes);
    store.setScheduleSlot(date.day(), hour, quarter, slot);
    QVERIFY(store.saveNotesYear());
    QVERIFY(store.saveScheduleMonth());
}

inline QString NotesOn(const QString &dir, int year, int month, int day)
{
    NotesYear notes;
    if (!LoadNotesYear(dir, year, &notes))
        return QStringLiteral("<unreadable>");
    return notes.entry(month, day);
}

inline ScheduleSlot SlotOn(const QString &dir, const QDate &date, int hour = 9, int quarter = 2)
{
    ScheduleMonth month;
    if (!LoadScheduleMonth(dir, date.month(), date.year(), &month))
        return {QStringLiteral("<unreadable>"), {}, {}};
    return month.slot(date.day(), hour, quarter);
}

} // namespace tellaro::test
