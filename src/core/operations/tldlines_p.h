#pragma once

#include <QByteArrayView>
#include <QString>
#include <QTemporaryFile>

#include <memory>
#include <string>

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

    // The file's bytes, valid until the sink changes.
    QByteArrayView finish();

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
    bool write(QByteArrayView bytes);
    bool commit();
    // The system's reason for the last failure.
    QString errorString() const { return m_error; }

private:
    QString m_path;
    std::unique_ptr<QTemporaryFile> m_file;
    QString m_error;
};

} // namespace tellaro
