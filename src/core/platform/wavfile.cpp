/*
 * Reads and writes RIFF/WAVE images held wholly in memory. load() passes a file's bytes to
 * parse(), which walks the chunks, checks the layout with WavFormat::isUsable() and only then
 * replaces the stored format and samples. In the other direction save() has toBytes() build the
 * image and writes it out. Header numbers go through the little-endian helpers, so they do not
 * depend on the host's byte order, while sample bytes are copied as they are.
 */
#include "core/platform/wavfile.h"

#include "core/platform/audiolog.h"

#include <QCoreApplication>
#include <QFile>
#include <QSaveFile>
#include <QtEndian>

namespace tellaro {

namespace {

constexpr quint16 ExtensibleTag = 0xFFFE;
// The tail every KSDATAFORMAT_SUBTYPE GUID shares after its two-byte format tag.
constexpr char SubtypeTail[] = "\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71";

// Nothing is checked here: the caller must know that the bytes from `at` on exist. The position
// need not be aligned.
quint16 u16At(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<quint16>(b.constData() + at);
}

quint32 u32At(const QByteArray &b, qsizetype at)
{
    return qFromLittleEndian<quint32>(b.constData() + at);
}

void putU16(QByteArray &b, quint16 v)
{
    char raw[2];
    qToLittleEndian(v, raw);
    b.append(raw, 2);
}

void putU32(QByteArray &b, quint32 v)
{
    char raw[4];
    qToLittleEndian(v, raw);
    b.append(raw, 4);
}

QString tr(const char *text)
{
    return QCoreApplication::translate("WavFile", text);
}

// The path stays empty because parse() sees only bytes; load() fills it in before passing the
// error on.
bool badFormat(FileError *error, const QString &why)
{
    return Fail(error, FileError::make(FileError::BadFormat, {}, {}, why));
}

} // namespace

bool WavFormat::isUsable() const
{
    const bool bitsOk = encoding == Pcm ? (bitsPerSample == 8 || bitsPerSample == 16 ||
                                           bitsPerSample == 24 || bitsPerSample == 32)
                                        : (encoding == Float && bitsPerSample == 32);
    // Within these limits bytesPerSecond() cannot overflow: 768000 Hz * 8 channels * 4 bytes is
    // 24,576,000.
    return bitsOk && channels >= 1 && channels <= 8 && sampleRate >= 1 && sampleRate <= 768000;
}

WavFormat WavFormat::forAudFmt(int audFmt)
{
    WavFormat f;
    if (audFmt == 1) {
        f.bitsPerSample = 16;
        f.sampleRate = 22050;
    }
    return f;
}

WavFile::WavFile(const WavFormat &format, const QByteArray &data)
    : m_format(format)
    , m_data(data)
{}

qint64 WavFile::frameCount() const
{
    // The frame size is 0 with no channels or fewer than 8 bits, so the division needs the guard.
    const int align = m_format.blockAlign();
    return align > 0 ? m_data.size() / align : 0;
}

qint64 WavFile::durationMs() const
{
    // Multiplied before dividing to keep the fraction of a second: 11,025 frames at 22,050 Hz give
    // 500 ms.
    return m_format.sampleRate ? frameCount() * 1000 / m_format.sampleRate : 0;
}

bool WavFile::parse(const QByteArray &bytes, FileError *error)
{
    if (bytes.size() < 12 || !bytes.startsWith("RIFF") || bytes.mid(8, 4) != "WAVE")
        return badFormat(error, tr("not a RIFF WAVE file"));

    bool haveFmt = false;
    WavFormat fmt;
    quint16 rawAlign = 0;
    qsizetype dataAt = -1;
    qsizetype dataSize = 0;
    qsizetype at = 12;
    // A chunk header takes 8 bytes, a four-character name and a size; fewer bytes left at the end
    // are ignored.
    while (at + 8 <= bytes.size()) {
        const QByteArray id = bytes.mid(at, 4);
        const qsizetype size = u32At(bytes, at + 4);
        const qsizetype body = at + 8;
        const qsizetype available = bytes.size() - body;
        if (id == "fmt ") {
            // Both the declared size and the bytes really present must cover the fixed fields, as
            // the reads below are unchecked.
            if (size < 16 || available < 16)
                return badFormat(error, tr("the format chunk is too short"));
            quint16 tag = u16At(bytes, body);
            fmt.channels = u16At(bytes, body + 2);
            fmt.sampleRate = u32At(bytes, body + 4);
            rawAlign = u16At(bytes, body + 12);
            fmt.bitsPerSample = u16At(bytes, body + 14);
            // The extensible form keeps the real encoding in the first two bytes of its subtype
            // GUID, at offset 24. The other 14 bytes must match the shared tail, or those two
            // bytes are no format tag.
            if (tag == ExtensibleTag) {
                if (size < 40 || available < 40 ||
                    bytes.mid(body + 26, 14) != QByteArray(SubtypeTail, 14))
                    return badFormat(error, tr("unknown extensible wave format"));
                tag = u16At(bytes, body + 24);
            }
            if (tag != WavFormat::Pcm && tag != WavFormat::Float)
                return badFormat(error, tr("unsupported encoding %1").arg(tag));
            fmt.encoding = WavFormat::Encoding(tag);
            haveFmt = true;
        } else if (id == "data" && dataAt < 0) {
            dataAt = body;
            // Writers that stream often leave a size that overshoots the file.
            dataSize = qMin(size, available);
            // With the format still unknown the walk goes on, so a "fmt " chunk placed after the
            // samples is found too.
            if (haveFmt)
                break;
        }
        // The chunk claims to run past the end, so no further chunk can be located.
        if (size > available)
            break;
        // Chunks start on even offsets: a 5-byte body at 20 is followed by a pad byte, and the
        // next header is at 26.
        at = body + size + (size & 1);
    }
    if (!haveFmt)
        return badFormat(error, tr("no format chunk"));
    if (dataAt < 0)
        return badFormat(error, tr("no data chunk"));
    // isUsable() also guarantees a frame size of at least 1, which the remainder taken below
    // needs.
    if (!fmt.isUsable() || rawAlign != fmt.blockAlign())
        return badFormat(error, tr("unsupported sample layout (%1 channels, %2 Hz, %3 bits)")
                                    .arg(fmt.channels)
                                    .arg(fmt.sampleRate)
                                    .arg(fmt.bitsPerSample));
    m_format = fmt;
    // Drops a partial last frame: 24-bit stereo has 6-byte frames, so 100 bytes are cut to 96.
    m_data = bytes.mid(dataAt, dataSize - dataSize % fmt.blockAlign());
    return true;
}

bool WavFile::load(const QString &path, FileError *error)
{
    QFile file(path);
    if (!file.open(QIODevice::ReadOnly))
        return Fail(error, FileError::fromFile(file, tr("Cannot read")));
    const QByteArray bytes = file.readAll();
    // readAll() has no failure result of its own; a read that broke off shows only in error().
    if (file.error() != QFileDevice::NoError)
        return Fail(error, FileError::fromFile(file, tr("Cannot read")));
    FileError why;
    if (parse(bytes, &why))
        return true;
    qCInfo(lcAudio) << "unusable wave file" << path << why.reason;
    why.path = path;
    return Fail(error, why);
}

QByteArray WavFile::toBytes() const
{
    const bool isFloat = m_format.encoding == WavFormat::Float;
    const quint32 fmtSize = isFloat ? 18 : 16;
    const quint32 factSize = isFloat ? 12 : 0;
    const quint32 dataSize = quint32(m_data.size());
    QByteArray out;
    out.reserve(m_data.size() + 58);
    out.append("RIFF");
    // Counts everything after this field, including the pad byte: 1000 bytes of PCM give 4 + 24 +
    // 0 + 8 + 1000 = 1036.
    putU32(out, 4 + (8 + fmtSize) + factSize + 8 + dataSize + (dataSize & 1));
    out.append("WAVEfmt ");
    putU32(out, fmtSize);
    putU16(out, m_format.encoding);
    putU16(out, m_format.channels);
    putU32(out, m_format.sampleRate);
    putU32(out, m_format.bytesPerSecond());
    putU16(out, quint16(m_format.blockAlign()));
    putU16(out, m_format.bitsPerSample);
    if (isFloat) {
        // Float adds an empty format extension, which makes its chunk 18 bytes, and a "fact" chunk
        // holding the frame count.
        putU16(out, 0);
        out.append("fact");
        putU32(out, 4);
        putU32(out, quint32(frameCount()));
    }
    out.append("data");
    putU32(out, dataSize);
    out.append(m_data);
    // The pad byte is left out of the data chunk's own size, so a reader does not take it for a
    // sample.
    if (dataSize & 1)
        out.append('\0');
    return out;
}

bool WavFile::save(const QString &path, FileError *error) const
{
    // The RIFF size field is 32 bits and must cover the headers too.
    if (m_data.size() > qsizetype(0xFFFFFFFFu) - 64)
        return Fail(error, FileError::make(FileError::Failed, tr("Cannot write"), path,
                                           tr("the recording is too long for a wave file")));
    QSaveFile file(path);
    if (!file.open(QIODevice::WriteOnly))
        return Fail(error, FileError::fromFile(file, tr("Cannot write")));
    const QByteArray bytes = toBytes();
    // Returning before a successful commit() leaves the file at path as it was.
    if (file.write(bytes) != bytes.size() || !file.commit())
        return Fail(error, FileError::fromFile(file, tr("Cannot write")));
    return true;
}

} // namespace tellaro
