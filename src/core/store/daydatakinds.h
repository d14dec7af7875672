#pragma once

#include <QString>

namespace tellaro {

// Kinds of data a day holds, summed into a value 0..7.
enum DayDataKind { KindNotes = 1, KindSchedule = 2, KindAudio = 4 };

// "(Notes)", "(Schedule)", "(Notes and Schedule)", "(Audio)", ... for values
// 1..7; empty for 0 or any other value.
QString DayDataKindsText(int value);

// The audio note file of a day, without directory: two-digit month, two-digit
// day (32 for the month's audio note), year, ".wav" (15 March 2004:
// "03152004.wav").
QString AudioNoteFileName(int month, int day, int year);

} // namespace tellaro
