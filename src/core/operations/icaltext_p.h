#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringBuilder>

#include <string>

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
void AppendContentLine(std::string &out, QByteArrayView line);
// The same for a name (with its parameters and colon) and a value.
void AppendContentLine(std::string &out, QByteArrayView name, QByteArrayView value);

// A text property: name (with its colon), then text escaped as
// EscapeIcsText does, folded as above; written straight into out.
void AppendTextLine(std::string &out, QByteArrayView name, QStringView text);

// Lines put together with operator+.
template <typename A, typename B>
void AppendContentLine(std::string &out, const QStringBuilder<A, B> &line)
{
    AppendContentLine(out, QByteArrayView(QByteArray(line)));
}
template <typename A, typename B>
void AppendContentLine(std::string &out, const QStringBuilder<A, B> &name, QByteArrayView value)
{
    AppendContentLine(out, QByteArrayView(QByteArray(name)), value);
}

} // namespace tellaro
