#pragma once

#include <QList>
#include <QString>

namespace tellaro {

// The schedule printout (ScheduleEditor::printSchedule) lives in
// scheduleprint.cpp; these are its pieces.

// A word of a slot text and whether a line break follows it.
struct PrintPiece
{
    QString word;
    bool lineBreak = false;
};

// The text cut into words with NextWord; a CR LF pair is one line break.
QList<PrintPiece> SchedulePrintPieces(const QString &text);

} // namespace tellaro
