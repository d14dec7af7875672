#pragma once

#include <QByteArray>
#include <QList>
#include <QStringList>

namespace tellaro {

// One content line, unfolded, with the number of the file line it starts on.
struct IcsContentLine
{
    int line = 0;
    QByteArray text;
};

// A component directly inside a calendar: its name and where it stands.
struct IcsComponentSpan
{
    QByteArray name; // upper case: "VEVENT", "VTIMEZONE", ...
    int firstLine = 0;
    qsizetype begin = 0; // byte offsets of its BEGIN line and past its END line
    qsizetype end = 0;
};

struct IcsCalendarSpan
{
    int firstLine = 0;
    QList<IcsComponentSpan> components;
};

struct IcsScan
{
    QList<IcsCalendarSpan> calendars;
    QStringList problems; // "line N: ..." for what does not nest or is cut off
};

// Finds the calendars of a file (a stream may hold several) and the
// components inside them by their BEGIN and END lines alone, so that one
// damaged component costs only itself. Lines end at LF, CR LF or CR; a line
// that starts with a space or tab continues the one before.
IcsScan ScanIcs(const QByteArray &bytes);

// The unfolded content lines of bytes [begin, end), numbered from firstLine.
QList<IcsContentLine> UnfoldIcsLines(const QByteArray &bytes, qsizetype begin, qsizetype end,
                                     int firstLine);

} // namespace tellaro
