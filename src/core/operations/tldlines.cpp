#include "core/operations/tldlines_p.h"

#include "core/operations/tldformat.h"
#include "core/store/datafile.h"
#include "core/store/schedulemonth.h"
#include "core/store/windows1252.h"

#include <QFile>
#include <QFileInfo>

#include <cerrno>
#include <cstdio>
#include <cstring>

#include <cstring>

namespace tellaro {

namespace {

constexpr char kMiddleDot = char(0xB7);

// The byte form of IsCanonicalStoredLine for a Windows-1252 line.
bool IsStoredForm(const char *data, qsizetype size)
{
    const void *dot = std::memchr(data, kMiddleDot, size_t(size));
    if (!dot)
        return true;
    if (data[size - 1] == '\n' || data[size - 1] == kMiddleDot)
        return false;
    for (qsizetype i = static_cast<const char *>(dot) - data; i < size; ++i) {
        if (data[i] == kMiddleDot && (i + 1 >= size || data[i + 1] != '\n'))
            return false;
    }
    return true;
}

// True when every line of data (split at CR, CR LF ending) is in stored form.
bool AllLinesStored(const char *data, qsizetype size)
{
    qsizetype start = 0;
    while (start < size) {
        const char *cr = static_cast<const char *>(std::memchr(data + start, '\r', size_t(size - start)));
        const qsizetype end = cr ? cr - data : size;
        if (!IsStoredForm(data + start, end - start))
            return false;
        start = end + 2;
    }
    return true;
}

} // namespace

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

QByteArray TldLineSink::take()
{
    // What reads as UTF-8 would be read as UTF-8: write it as such.
    if (!m_utf8 && m_nonAscii && IsValidUtf8(QByteArrayView(m_out.data(), qsizetype(m_out.size()))))
        switchToUtf8();
    QByteArray out(m_out.data(), qsizetype(m_out.size()));
    m_out = std::string();
    return out;
}

TldOutputFile::TldOutputFile(const QString &path)
    : m_path(path)
{
}

TldOutputFile::~TldOutputFile() = default;

bool TldOutputFile::open()
{
    const QFileInfo info(m_path);
    m_file = std::make_unique<QTemporaryFile>(info.absolutePath() + QStringLiteral("/.") +
                                              info.fileName() + QStringLiteral(".XXXXXX"));
    if (m_file->open())
        return true;
    m_error = m_file->errorString();
    return false;
}

bool TldOutputFile::write(const QByteArray &bytes)
{
    if (m_file->write(bytes) == bytes.size() && m_file->flush())
        return true;
    m_error = m_file->errorString();
    return false;
}

bool TldOutputFile::commit()
{
    m_file->setPermissions(QFileDevice::ReadOwner | QFileDevice::WriteOwner |
                           QFileDevice::ReadGroup | QFileDevice::ReadOther);
    m_file->close();
    // rename() replaces an old file in one step.
    if (std::rename(QFile::encodeName(m_file->fileName()).constData(),
                    QFile::encodeName(m_path).constData()) == 0) {
        m_file->setAutoRemove(false);
        return true;
    }
    m_error = QString::fromLocal8Bit(std::strerror(errno));
    return false;
}

bool TldScheduleSource::indexRawDays()
{
    // Copied as it stands only when the file is the store's own writing: the
    // header, every line ended by CR LF, all 31 days there.
    const char *data = m_bytes.constData();
    const qsizetype size = m_bytes.size();
    if (!m_bytes.startsWith("\xA6TLS\xA6"))
        return false;
    m_dayStarts.clear();
    m_nonAscii = false;
    qsizetype lines = 0;
    // Most lines are empty: four line ends at a time while no day begins among them.
    quint64 fourEnds;
    std::memcpy(&fourEnds, "\r\n\r\n\r\n\r\n", 8);
    for (qsizetype i = 0; i < size; ++i) {
        const qsizetype inDay = lines % TldScheduleLinesPerDay;
        if (inDay != 0 && inDay <= TldScheduleLinesPerDay - 4 && i + 8 <= size) {
            quint64 word;
            std::memcpy(&word, data + i, 8);
            if (word == fourEnds) {
                lines += 4;
                i += 7;
                continue;
            }
        }
        const char c = data[i];
        m_nonAscii = m_nonAscii || (static_cast<unsigned char>(c) & 0x80);
        if (c != '\r')
            continue;
        if (i + 1 >= size || data[i + 1] != '\n')
            return false;
        ++i;
        if (lines % TldScheduleLinesPerDay == 0)
            m_dayStarts.push_back(i + 1);
        ++lines;
    }
    if (lines != 1 + ScheduleMonth::Days * TldScheduleLinesPerDay || size == 0 ||
        data[size - 1] != '\n')
        return false;
    if (m_nonAscii && IsValidUtf8(m_bytes))
        return false; // read as UTF-8
    return !std::memchr(data, kMiddleDot, size_t(size)) || AllLinesStored(data, size);
}

bool TldScheduleSource::load(const QString &dataDir, int month, int year, FileError *error)
{
    m_month = month;
    m_year = year;
    m_raw = false;
    m_dayStarts.clear();
    m_fields.clear();
    const QString path = ResolveDataFile(dataDir, ScheduleMonthFileName(month, year));
    QFile file(path);
    if (!file.exists()) {
        m_bytes.clear();
        m_raw = true;
        return true;
    }
    if (!file.open(QIODevice::ReadOnly)) {
        *error = FileError::fromFile(file, QStringLiteral("Cannot read"));
        return false;
    }
    m_bytes = file.readAll();
    if (file.error() != QFileDevice::NoError) {
        *error = FileError::fromFile(file, QStringLiteral("Cannot read"));
        return false;
    }
    m_raw = indexRawDays();
    if (m_raw)
        return true;

    ScheduleMonth schedule;
    if (!LoadScheduleMonth(dataDir, month, year, &schedule, error))
        return false;
    m_bytes.clear();
    m_fields.reserve(ScheduleMonth::Days * TldScheduleLinesPerDay);
    for (int day = 1; day <= ScheduleMonth::Days; ++day) {
        for (int hour = 1; hour <= ScheduleMonth::Hours; ++hour) {
            for (int quarter = 0; quarter < ScheduleMonth::Quarters; ++quarter) {
                for (int field = 1; field <= ScheduleMonth::Fields; ++field)
                    m_fields.push_back(EncodeLineBreaks(schedule.field(day, hour, quarter, field)));
            }
        }
    }
    return true;
}

bool TldScheduleSource::appendDay(int day, TldLineSink &sink) const
{
    const qsizetype first = qsizetype(day - 1) * TldScheduleLinesPerDay;
    bool any = false;
    if (!m_raw) {
        for (qsizetype i = first; i < first + TldScheduleLinesPerDay; ++i) {
            const QString &line = m_fields[size_t(i)];
            any = any || !line.isEmpty();
            sink.appendText(line);
        }
        return any;
    }
    if (m_bytes.isEmpty()) {
        sink.appendEmptyLines(TldScheduleLinesPerDay);
        return false;
    }
    const qsizetype start = m_dayStarts[size_t(day - 1)];
    const qsizetype size = m_dayStarts[size_t(day)] - start;
    sink.appendWindows1252Lines(m_bytes.constData() + start, size, m_nonAscii);
    any = size != 2 * TldScheduleLinesPerDay;
    return any;
}

} // namespace tellaro
