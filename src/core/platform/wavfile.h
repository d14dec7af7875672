#pragma once

#include "core/platform/fileerror.h"

#include <QByteArray>
#include <QString>

namespace tellaro {

// How the samples of a wave file are stored. Integer PCM is unsigned for 8 bits
// and signed little-endian for 16, 24 and 32 bits; float is 32-bit IEEE.
struct WavFormat
{
    enum Encoding : quint16 { Pcm = 1, Float = 3 };

    Encoding encoding = Pcm;
    quint16 channels = 1;
    quint32 sampleRate = 11025;
    quint16 bitsPerSample = 8;

    int bytesPerSample() const { return bitsPerSample / 8; }
    int blockAlign() const { return channels * bytesPerSample(); }
    quint32 bytesPerSecond() const { return sampleRate * quint32(blockAlign()); }
    // True for the encodings this program can play and record into.
    bool isUsable() const;
    bool operator==(const WavFormat &other) const = default;

    // The audio-note recording format of the AudFmt setting: 1 is 16-bit
    // 22,050 Hz mono, anything else 8-bit 11,025 Hz mono.
    static WavFormat forAudFmt(int audFmt);
};

// A whole RIFF/WAVE file in memory: its format and its sample bytes (whole
// frames only). Only the "fmt " and "data" chunks are kept; other chunks are
// skipped on reading and not written.
class WavFile
{
public:
    WavFile() = default;
    WavFile(const WavFormat &format, const QByteArray &data);

    const WavFormat &format() const { return m_format; }
    const QByteArray &data() const { return m_data; }
    qint64 frameCount() const;
    qint64 durationMs() const;

    // Parses a file image. Tolerates what common writers leave behind (an odd
    // RIFF size, a data chunk that claims more than the file holds, a trailing
    // partial frame); anything that is not a usable PCM or float wave gives
    // false with a BadFormat error saying why, and leaves this object unchanged.
    bool parse(const QByteArray &bytes, FileError *error = nullptr);
    // Reads and parses path. False with a BadFormat error for an unusable
    // file, or the file's kind and the system's reason when it cannot be read.
    bool load(const QString &path, FileError *error = nullptr);

    // The canonical file image: RIFF header, a 16-byte "fmt " chunk and "data".
    QByteArray toBytes() const;
    // Writes the file image through a temporary file renamed over path, so a
    // failure leaves an older file whole. False with the path and the system's
    // reason in *error on failure, or when the data is too large for a wave file.
    bool save(const QString &path, FileError *error = nullptr) const;

private:
    WavFormat m_format;
    QByteArray m_data;
};

} // namespace tellaro
