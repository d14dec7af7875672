#pragma once

#include <QByteArray>
#include <QList>

namespace tellaro {

struct WavFormat;

// A layout of interleaved little-endian samples, as a wave file or a sound
// device holds them.
struct PcmLayout
{
    enum Sample { U8, S16, S24, S32, F32 };

    Sample sample = U8;
    int channels = 1;
    int sampleRate = 11025;

    int bytesPerSample() const;
    int bytesPerFrame() const { return bytesPerSample() * channels; }
    bool isValid() const { return channels > 0 && sampleRate > 0; }
    // The layout of a usable wave format.
    static PcmLayout fromWav(const WavFormat &format);
};

// Converts a stream of frames from one layout to another: sample type, channel
// count (several channels are averaged to one, one channel is copied to all)
// and rate (an area average when the rate goes down, linear interpolation when
// it goes up). It keeps its state between calls, so a stream can be fed in
// pieces of any size; a trailing partial frame waits for the next call.
class PcmConverter
{
public:
    PcmConverter() = default;
    PcmConverter(const PcmLayout &from, const PcmLayout &to);

    const PcmLayout &from() const { return m_from; }
    const PcmLayout &to() const { return m_to; }

    QByteArray convert(const char *data, qsizetype size);
    QByteArray convert(const QByteArray &data) { return convert(data.constData(), data.size()); }

private:
    void emitFrame(const float *frame, QByteArray &out) const;

    PcmLayout m_from;
    PcmLayout m_to;
    double m_step = 1.0;  // input frames per output frame
    QByteArray m_pending; // partial input frame
    // Rate state, one value per output channel.
    QList<float> m_acc;
    QList<float> m_prev;
    double m_left = 0.0;  // down: input time left in the current output frame
    double m_phase = 0.0; // up: time of the next output frame after m_prev
    bool m_havePrev = false;
};

// Decodes one sample at p to the range -1..1, and encodes x there (clamped).
float DecodeSample(PcmLayout::Sample kind, const char *p);
void EncodeSample(PcmLayout::Sample kind, float x, char *p);

} // namespace tellaro
