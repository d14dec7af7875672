#pragma once

#include "core/platform/fileerror.h"

#include <QByteArray>
#include <QString>
#include <QTemporaryFile>

#include <memory>

#include <string>
#include <vector>

namespace tellaro {

// The bytes of an exchange file as they are built, line by line, exactly as
// the data files are written: Windows-1252 while every character fits,
// else UTF-8 (and UTF-8 too when the Windows-1252 bytes would read as UTF-8).
class TldLineSink
{
public:
    explicit TldLineSink(qsizetype expectedBytes);

    // A stored line (already in the form EncodeLineBreaks gives).
    void appendText(const QString &line);
    // Whole lines, each ended by CR LF, given as Windows-1252 bytes;
    // nonAscii tells whether any byte is 0x80 or above.
    void appendWindows1252Lines(const char *data, qsizetype size, bool nonAscii);
    void appendEmptyLines(qsizetype count);

    // The file's bytes; the sink is empty afterwards.
    QByteArray take();

private:
    void switchToUtf8();

    std::string m_out;
    bool m_utf8 = false;
    bool m_nonAscii = false;
};

// The exchange file while it is written: under a temporary name beside its
// place, renamed over any old file only by commit(), so a failure or a cancel
// leaves the old file whole and nothing partial under the name. Not synced to
// disk: the file is a copy of data the calendar keeps, and an import refuses
// a file that a crash left short.
class TldOutputFile
{
public:
    explicit TldOutputFile(const QString &path);
    ~TldOutputFile(); // removes the temporary file unless committed

    bool open();
    bool write(const QByteArray &bytes);
    bool commit();
    // The system's reason for the last failure.
    QString errorString() const { return m_error; }

private:
    QString m_path;
    std::unique_ptr<QTemporaryFile> m_file;
    QString m_error;
};

// One schedule month file, read so that a day's 288 lines can be copied as
// they stand when the file holds exactly what the store writes (current
// layout, Windows-1252 or plain ASCII, every line in stored form). Other
// files are read through the store's loader, so each line still comes out
// as the store would write it.
class TldScheduleSource
{
public:
    // False with *error when an existing file cannot be read.
    bool load(const QString &dataDir, int month, int year, FileError *error);
    int month() const { return m_month; }
    int year() const { return m_year; }
    // Appends the 288 lines of day; true when any of them is not empty.
    bool appendDay(int day, TldLineSink &sink) const;

private:
    bool indexRawDays();

    int m_month = 0;
    int m_year = 0;
    QByteArray m_bytes;
    std::vector<qsizetype> m_dayStarts; // byte offset of each day's first line, and the end
    bool m_nonAscii = false;
    bool m_raw = false;
    std::vector<QString> m_fields; // encoded lines of the store's reading, 31 x 288
};

} // namespace tellaro
