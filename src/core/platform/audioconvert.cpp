/*
 * Turns raw sample bytes from one PCM layout into another, going through floats in the range -1 to
 * 1. convert() cuts its input into whole frames, decodes each one, maps the channels, then changes
 * the rate, and emitFrame() encodes the result onto the output. What is left over at the end of a
 * call stays in the converter: the bytes of a cut frame, and the averaging or interpolation state.
 * One converter therefore serves one stream, with its pieces fed in order.
 */
#include "core/platform/audioconvert.h"

#include "core/platform/wavfile.h"

#include <QVarLengthArray>
#include <QtEndian>
#include <cmath>

namespace tellaro {

namespace {

// NaN and the infinities become silence here, so neither the rounding in EncodeSample nor the
// running sums in convert() ever meet them.
float clampUnit(float x)
{
    if (!std::isfinite(x))
        return 0.0f;
    return qBound(-1.0f, x, 1.0f);
}

} // namespace

int PcmLayout::bytesPerSample() const
{
    switch (sample) {
    case U8:
        return 1;
    case S16:
        return 2;
    case S24:
        return 3;
    case S32:
    case F32:
        return 4;
    }
    return 1;
}

// Any integer depth other than 8, 16 or 24 bits is taken as S32, and a float format as F32
// whatever its bit count, so the format has to be checked before it gets here.
PcmLayout PcmLayout::fromWav(const WavFormat &format)
{
    PcmLayout l;
    l.channels = format.channels;
    l.sampleRate = int(format.sampleRate);
    if (format.encoding == WavFormat::Float)
        l.sample = F32;
    else
        l.sample = format.bitsPerSample == 8    ? U8
                   : format.bitsPerSample == 16 ? S16
                   : format.bitsPerSample == 24 ? S24
                                                : S32;
    return l;
}

float DecodeSample(PcmLayout::Sample kind, const char *p)
{
    switch (kind) {
    case PcmLayout::U8:
        return (int(quint8(*p)) - 128) / 128.0f;
    case PcmLayout::S16:
        return qFromLittleEndian<qint16>(p) / 32768.0f;
    case PcmLayout::S24: {
        // The three bytes go into the top of a 32-bit value and are shifted back down, which
        // copies the sign bit: 00 00 80 becomes -8388608 and decodes to -1.0.
        const qint32 v = qint32(quint32(quint8(p[0])) << 8 | quint32(quint8(p[1])) << 16 |
                                quint32(quint8(p[2])) << 24) >>
                         8;
        return v / 8388608.0f;
    }
    case PcmLayout::S32:
        return float(qFromLittleEndian<qint32>(p) / 2147483648.0);
    case PcmLayout::F32:
        return clampUnit(qFromLittleEndian<float>(p));
    }
    return 0.0f;
}

void EncodeSample(PcmLayout::Sample kind, float x, char *p)
{
    // Full scale is one step beyond the largest positive integer, so each integer case clamps
    // again after rounding: 1.0 as S16 gives 32768, stored as 32767, while -1.0 fits exactly.
    x = clampUnit(x);
    switch (kind) {
    case PcmLayout::U8:
        *p = char(quint8(qBound(0L, std::lrint(x * 128.0f) + 128, 255L)));
        return;
    case PcmLayout::S16:
        qToLittleEndian(qint16(qBound(-32768L, std::lrint(x * 32768.0f), 32767L)), p);
        return;
    case PcmLayout::S24: {
        const long v = qBound(-8388608L, std::lrint(double(x) * 8388608.0), 8388607L);
        p[0] = char(v & 0xFF);
        p[1] = char((v >> 8) & 0xFF);
        p[2] = char((v >> 16) & 0xFF);
        return;
    }
    case PcmLayout::S32:
        // This stays in double because a float cannot hold 2147483647 and long may have only 32
        // bits.
        qToLittleEndian(
            qint32(qBound(-2147483648.0, std::nearbyint(double(x) * 2147483648.0), 2147483647.0)),
            p);
        return;
    case PcmLayout::F32:
        qToLittleEndian(x, p);
        return;
    }
}

// m_left starts as one whole step, the input time that the first averaged output frame covers. It
// reads m_step, which is declared, and so initialised, before it.
PcmConverter::PcmConverter(const PcmLayout &from, const PcmLayout &to)
    : m_from(from)
    , m_to(to)
    , m_step(double(from.sampleRate) / double(to.sampleRate))
    , m_acc(to.channels, 0.0f)
    , m_prev(to.channels, 0.0f)
    , m_left(m_step)
{}

void PcmConverter::emitFrame(const float *frame, QByteArray &out) const
{
    const int bps = m_to.bytesPerSample();
    const qsizetype at = out.size();
    out.resize(at + m_to.bytesPerFrame());
    char *p = out.data() + at;
    for (int c = 0; c < m_to.channels; ++c, p += bps)
        EncodeSample(m_to.sample, frame[c], p);
}

QByteArray PcmConverter::convert(const char *data, qsizetype size)
{
    QByteArray out;
    const int inFrame = m_from.bytesPerFrame();
    const int outChannels = m_to.channels;
    if (inFrame <= 0 || outChannels <= 0 || m_to.sampleRate <= 0)
        return out;

    // joined is declared outside the if because data points into it for the rest of the call.
    QByteArray joined;
    if (!m_pending.isEmpty()) {
        joined = m_pending + QByteArray(data, size);
        data = joined.constData();
        size = joined.size();
    }
    const qsizetype frames = size / inFrame;
    // With 4-byte frames, 10 bytes give 2 frames now and leave 2 bytes to be put in front of the
    // next call's data.
    m_pending = QByteArray(data + frames * inFrame, size - frames * inFrame);
    out.reserve(qsizetype(frames / m_step + 2) * m_to.bytesPerFrame());

    const int inBps = m_from.bytesPerSample();
    QVarLengthArray<float, 8> x(outChannels);
    QVarLengthArray<float, 8> y(outChannels);
    for (qsizetype f = 0; f < frames; ++f) {
        const char *p = data + f * inFrame;
        // Channels: keep them when the counts match, else go through mono.
        if (m_from.channels == outChannels) {
            for (int c = 0; c < outChannels; ++c)
                x[c] = DecodeSample(m_from.sample, p + c * inBps);
        } else {
            float sum = 0.0f;
            for (int c = 0; c < m_from.channels; ++c)
                sum += DecodeSample(m_from.sample, p + c * inBps);
            const float mono = sum / float(m_from.channels);
            for (int c = 0; c < outChannels; ++c)
                x[c] = mono;
        }

        if (m_from.sampleRate == m_to.sampleRate) {
            emitFrame(x.data(), out);
        } else if (m_step > 1.0) {
            // Each output frame averages the input over its own span of time.
            double r = 1.0;
            // An input frame lasts 1.0, and r is the part of it not yet used. At 44100 to 22050
            // the step is 2: the first frame only adds to m_acc and leaves m_left at 1, the second
            // completes the average and emits it.
            while (r >= m_left) {
                for (int c = 0; c < outChannels; ++c) {
                    y[c] = float((m_acc[c] + x[c] * m_left) / m_step);
                    m_acc[c] = 0.0f;
                }
                emitFrame(y.data(), out);
                r -= m_left;
                m_left = m_step;
            }
            for (int c = 0; c < outChannels; ++c)
                m_acc[c] += float(x[c] * r);
            m_left -= r;
        } else {
            // Interpolation needs a frame on either side, so the first one is only stored and
            // gives no output yet.
            if (!m_havePrev) {
                for (int c = 0; c < outChannels; ++c)
                    m_prev[c] = x[c];
                m_havePrev = true;
                continue;
            }
            while (m_phase < 1.0) {
                for (int c = 0; c < outChannels; ++c)
                    y[c] = float(m_prev[c] + (x[c] - m_prev[c]) * m_phase);
                emitFrame(y.data(), out);
                m_phase += m_step;
            }
            // Subtracting keeps the fraction that a reset would lose: with a step of 0.4 the
            // phases are 0, 0.4 and 0.8, and the next frame starts at 0.2.
            m_phase -= 1.0;
            for (int c = 0; c < outChannels; ++c)
                m_prev[c] = x[c];
        }
    }
    return out;
}

} // namespace tellaro
