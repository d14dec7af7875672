/*
 * Builds an exchange file's bytes in memory and then puts them on disk under their final name in
 * one step. The sink starts in Windows-1252 and turns everything to UTF-8 at the first character
 * that does not fit, so the result has one encoding throughout. finish() belongs after the last
 * append, as it may still change the encoding. The output file is used in the order open, write,
 * commit.
 */
#include "core/operations/tldlines_p.h"
#include "core/platform/filemodes.h"

#include "core/store/windows1252.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

namespace tellaro {

TldLineSink::TldLineSink(qsizetype expectedBytes)
{
    m_out.reserve(size_t(expectedBytes));
}

void TldLineSink::switchToUtf8()
{
    const QByteArray utf8 =
        DecodeWindows1252(QByteArrayView(m_out.data(), qsizetype(m_out.size()))).toUtf8();
    m_out.assign(utf8.constData(), size_t(utf8.size()));
    m_utf8 = true;
}

void TldLineSink::appendText(const QString &line)
{
    if (!m_utf8) {
        // Marks where this line starts, so a line that fails halfway can be cut off and written
        // again as UTF-8 without doubling its first characters.
        const size_t before = m_out.size();
        bool fits = true;
        for (const QChar ch : line) {
            const char16_t u = ch.unicode();
            if (u < 0x80) {
                m_out.push_back(char(u));
                continue;
            }
            const int b = Windows1252Byte(u);
            if (b < 0) {
                fits = false;
                break;
            }
            m_out.push_back(char(b));
            m_nonAscii = true;
        }
        if (fits) {
            m_out.append("\r\n", 2);
            return;
        }
        m_out.resize(before);
        switchToUtf8();
    }
    const QByteArray utf8 = line.toUtf8();
    m_out.append(utf8.constData(), size_t(utf8.size()));
    m_out.append("\r\n", 2);
}

void TldLineSink::appendWindows1252Lines(const char *data, qsizetype size, bool nonAscii)
{
    // Plain ASCII is the same in both encodings and needs no conversion. The data must bring its
    // own line ends.
    if (m_utf8 && nonAscii) {
        const QByteArray utf8 = DecodeWindows1252(QByteArrayView(data, size)).toUtf8();
        m_out.append(utf8.constData(), size_t(utf8.size()));
        return;
    }
    m_nonAscii = m_nonAscii || nonAscii;
    m_out.append(data, size_t(size));
}

void TldLineSink::appendEmptyLines(qsizetype count)
{
    for (qsizetype i = 0; i < count; ++i)
        m_out.append("\r\n", 2);
}

// For example, the two characters with bytes C3 A9 would read back as a single é. The view points
// into the sink's buffer and holds only until that changes.
QByteArrayView TldLineSink::finish()
{
    // What reads as UTF-8 would be read as UTF-8: write it as such.
    if (!m_utf8 && m_nonAscii && IsValidUtf8(QByteArrayView(m_out.data(), qsizetype(m_out.size()))))
        switchToUtf8();
    return QByteArrayView(m_out.data(), qsizetype(m_out.size()));
}

TldOutputFile::TldOutputFile(const QString &path)
    : m_path(path)
{
}

// Without a successful commit() the temporary file is deleted here by QTemporaryFile.
TldOutputFile::~TldOutputFile() = default;

bool TldOutputFile::open()
{
    // Placed in the target's own directory, because rename() cannot cross file systems.
    const QFileInfo info(m_path);
    m_file = std::make_unique<QTemporaryFile>(info.absolutePath() + QStringLiteral("/.") +
                                              info.fileName() + QStringLiteral(".XXXXXX"));
    if (m_file->open())
        return true;
    m_error = m_file->errorString();
    return false;
}

bool TldOutputFile::write(QByteArrayView bytes)
{
    // Flushing brings a full disk to light here, before the old file is replaced.
    if (m_file->write(bytes.data(), bytes.size()) == bytes.size() && m_file->flush())
        return true;
    m_error = m_file->errorString();
    return false;
}

bool TldOutputFile::commit()
{
    // An export is the user's document: the mode any new file gets.
    m_file->setPermissions(UmaskFilePermissions());
    m_file->close();
    // rename() replaces an old file in one step.
    if (std::rename(QFile::encodeName(m_file->fileName()).constData(),
                    QFile::encodeName(m_path).constData()) == 0) {
        // The temporary name no longer exists, so there is nothing left to remove.
        m_file->setAutoRemove(false);
        return true;
    }
    m_error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

} // namespace tellaro
