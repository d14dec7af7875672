#pragma once

#include <QString>
#include <QStringList>

namespace tellaro {

// The names of the day transfers in the undo history. A day is (day, month,
// year), day 32 the month note.
QString PasteStepName(int fromDay, int fromMonth, int fromYear, int day, int month, int year);
QString DragStepName(int fromDay, int fromMonth, int fromYear, int day, int month, int year);
QString DeleteDayStepName(int day, int month, int year);
QString DropFilesStepName(const QStringList &paths, int day, int month, int year);

} // namespace tellaro
