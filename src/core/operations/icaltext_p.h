#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringBuilder>

#include <cstring>
#include <memory>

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

// The bytes of a file being made. Appending is a bounds check and a copy,
// without the zero-filling and the calls of a growing std::string: an export
// appends a dozen short pieces for every event.
class IcsBuffer
{
public:
    const char *data() const { return m_data.get(); }
    qsizetype size() const { return m_size; }
    void clear() { m_size = 0; } // keeps its room
    void reserve(qsizetype capacity)
    {
        if (capacity > m_capacity)
            grow(capacity - m_size);
    }
    void append(const char *bytes, qsizetype n)
    {
        std::memcpy(room(n), bytes, size_t(n));
        m_size += n;
    }
    void append(QByteArrayView bytes) { append(bytes.data(), bytes.size()); }
    // Room for at most n bytes at the end, taken by commit().
    char *room(qsizetype n)
    {
        if (m_size + n > m_capacity)
            grow(n);
        return m_data.get() + m_size;
    }
    void commit(qsizetype n) { m_size += n; }
    void truncate(qsizetype n) { m_size = n; }

private:
    void grow(qsizetype n);

    std::unique_ptr<char[]> m_data;
    qsizetype m_size = 0;
    qsizetype m_capacity = 0;
};

// Appends one content line, folded so that no line is longer than 75 octets
// and no UTF-8 sequence is split, and ended by CR LF.
void AppendFoldedLine(IcsBuffer &out, QByteArrayView line);
inline void AppendContentLine(IcsBuffer &out, QByteArrayView line)
{
    if (line.size() > 75) {
        AppendFoldedLine(out, line);
        return;
    }
    char *p = out.room(line.size() + 2);
    std::memcpy(p, line.data(), size_t(line.size()));
    p[line.size()] = '\r';
    p[line.size() + 1] = '\n';
    out.commit(line.size() + 2);
}
// The same for a name (with its parameters and colon) and a value.
inline void AppendContentLine(IcsBuffer &out, QByteArrayView name, QByteArrayView value)
{
    if (name.size() + value.size() > 75) {
        QByteArray line = name.toByteArray();
        line.append(value);
        AppendFoldedLine(out, line);
        return;
    }
    char *p = out.room(name.size() + value.size() + 2);
    std::memcpy(p, name.data(), size_t(name.size()));
    std::memcpy(p + name.size(), value.data(), size_t(value.size()));
    p[name.size() + value.size()] = '\r';
    p[name.size() + value.size() + 1] = '\n';
    out.commit(name.size() + value.size() + 2);
}

// A text property: name (with its colon), then text escaped as
// EscapeIcsText does, folded as above; written straight into out.
void AppendTextLine(IcsBuffer &out, QByteArrayView name, QStringView text);

// Lines put together with operator+.
template <typename A, typename B>
void AppendContentLine(IcsBuffer &out, const QStringBuilder<A, B> &line)
{
    AppendContentLine(out, QByteArrayView(QByteArray(line)));
}
template <typename A, typename B>
void AppendContentLine(IcsBuffer &out, const QStringBuilder<A, B> &name, QByteArrayView value)
{
    AppendContentLine(out, QByteArrayView(QByteArray(name)), value);
}

} // namespace tellaro
