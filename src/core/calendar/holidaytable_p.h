#pragma once

#include <QByteArray>
#include <QString>
#include <QStringList>

namespace tellaro {

// The text of the holidays file: UTF-8 when the bytes are valid UTF-8 (a byte
// order mark is dropped), else Windows-1252. Never fails.
QString DecodeHolidayText(const QByteArray &bytes);

// Lines ended by CR LF, a lone CR or a lone LF (files edited on Linux end
// their lines with LF alone). No trailing empty line for a final line end.
QStringList SplitHolidayLines(const QString &text);

// The absolute path of "holidays.tlh" in dir, its name matched without regard
// to case; empty when dir is empty or holds no such file.
QString FindHolidayFile(const QString &dir);

} // namespace tellaro
