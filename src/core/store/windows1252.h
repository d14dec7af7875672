#pragma once

#include <QByteArray>
#include <QByteArrayView>
#include <QString>
#include <QStringList>
#include <QStringView>

namespace tellaro {

// Our own exact Windows-1252 codec over all 256 byte values: the 27 defined
// C1 slots map to their Windows-1252 characters and the five undefined bytes
// 0x81 0x8D 0x8F 0x90 0x9D to U+0081, U+008D, U+008F, U+0090, U+009D, so every
// byte sequence decodes and encodes back unchanged.

// Decodes bytes; never fails.
QString DecodeWindows1252(QByteArrayView bytes);

// Encodes text; false (and *out unspecified) when a character has no byte.
bool EncodeWindows1252(QStringView text, QByteArray *out);

// The byte of one character, or -1 when it has none.
int Windows1252Byte(char16_t ch);

// Text of a data file: valid UTF-8 is taken as UTF-8, anything else as
// Windows-1252. Never fails.
QString DecodeDataFileText(QByteArrayView bytes);

// Bytes of a data file: Windows-1252 when every character fits and the bytes
// read back as the same text, UTF-8 otherwise (so no character is lost).
QByteArray EncodeDataFileText(QStringView text);

// The same two directions for a whole file of lines: decoding splits at CR
// or CR LF only (a lone LF stays in its line; nothing follows a final line
// ending); encoding ends every line with CR LF. A UTF-8 byte order mark at
// the start is dropped. *exact (when given) tells whether EncodeDataFileLines
// of the result gives these bytes back.
QStringList DecodeDataFileLines(QByteArrayView bytes, bool *exact = nullptr);
QByteArray EncodeDataFileLines(const QStringList &lines);

// True when bytes are well-formed UTF-8 (no overlong forms, surrogates or
// code points above U+10FFFF).
bool IsValidUtf8(QByteArrayView bytes);

} // namespace tellaro
