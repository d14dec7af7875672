#pragma once

#include "core/store/notesyear.h"
#include "core/store/schedulemonth.h"

#include <QString>

namespace tellaro::test {

// Two full versions of a month and a year that the save child alternates
// between; version 1 needs UTF-8, version 0 fits Windows-1252, so the two
// files also differ in size.
inline void FillKillData(int version, const QString &dataDir, ScheduleMonth *month, NotesYear *year)
{
    const QString tag = version == 0 ? QStringLiteral("caf\u00E9") : QStringLiteral("\u4F1A\u8B70");
    month->clear();
    month->setMonth(3, 2004);
    month->setPath(dataDir + ScheduleMonthFileName(3, 2004));
    const QString text = tag + QStringLiteral(" appointment\r\nsecond line");
    const QString message = QStringLiteral("message ") + QString::number(version);
    for (int d = 1; d <= 31; ++d) {
        for (int h = 1; h <= 24; ++h)
            month->setSlot(d, h, (d + h) % 4,
                           {text, QStringLiteral("T/sounds/alarm.wav"), message});
    }
    year->clear();
    year->setYear(2004);
    year->setPath(dataDir + NotesYearFileName(2004));
    for (int m = 1; m <= 12; ++m) {
        for (int d = 1; d <= 32; ++d)
            year->setEntry(m, d, QString(tag + QStringLiteral(" note ")).repeated(4 + version));
    }
}

} // namespace tellaro::test
