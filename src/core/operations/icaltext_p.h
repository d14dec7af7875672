#pragma once

#include <QByteArray>
#include <QString>

namespace tellaro {

// Properties of our own that carry what the standard ones cannot, so that an
// export imports again into identical data files. Peers keep them as they are.
inline constexpr char kStatusProperty[] = "X-TELLARO-STATUS";   // a note's label index 0..4
inline constexpr char kNoTextProperty[] = "X-TELLARO-NO-TEXT";  // the slot's text is empty
inline constexpr char kMessageProperty[] = "X-TELLARO-MESSAGE"; // the alarm's message
inline constexpr char kAlarmProperty[] = "X-TELLARO-ALARM";     // an alarm field that is not "on"

// A text value with backslash, semicolon, comma and line breaks escaped; a
// CR LF pair (as the calendar stores a break) is one break.
QByteArray EscapeIcsText(const QString &text);

// Appends one content line, folded so that no line is longer than 75 octets
// and no UTF-8 sequence is split, and ended by CR LF.
void AppendContentLine(QByteArray &out, const QByteArray &line);

} // namespace tellaro
