/*
 * Synthesises PCM sine tones and measures WAV data back, so that pitch and level can be checked by
 * calculation. The measuring functions rest on firstChannel, which decodes samples with the layout
 * taken from the file's own format. soxi stands apart: it asks an external program about a file on
 * disk.
 */
#include "audiotestutil.h"

#include "core/platform/audioconvert.h"

#include <QProcess>
#include <cmath>

namespace tellaro::test {

WavFile makeTone(const WavFormat &format, double hz, qint64 ms, double amplitude)
{
    const PcmLayout layout = PcmLayout::fromWav(format);
    // Integer division drops a partial frame: 1 ms at 44100 Hz gives 44 frames.
    const qint64 frames = ms * format.sampleRate / 1000;
    // The bytes start out undefined, so the loops below have to write every sample of every
    // channel.
    QByteArray data(frames * layout.bytesPerFrame(), Qt::Uninitialized);
    char *p = data.data();
    for (qint64 i = 0; i < frames; ++i) {
        const float v = float(amplitude * std::sin(2 * M_PI * hz * double(i) / format.sampleRate));
        for (int c = 0; c < layout.channels; ++c, p += layout.bytesPerSample())
            EncodeSample(layout.sample, v, p);
    }
    return WavFile(format, data);
}

QList<float> firstChannel(const WavFile &file)
{
    const PcmLayout layout = PcmLayout::fromWav(file.format());
    QList<float> out;
    const char *p = file.data().constData();
    for (qint64 i = 0; i < file.frameCount(); ++i, p += layout.bytesPerFrame())
        out.append(DecodeSample(layout.sample, p));
    return out;
}

double peakOf(const WavFile &file)
{
    double peak = 0;
    for (float v : firstChannel(file))
        peak = qMax(peak, double(std::fabs(v)));
    return peak;
}

double toneFrequency(const WavFile &file)
{
    const QList<float> s = firstChannel(file);
    qint64 first = -1, last = -1, count = 0;
    for (qsizetype i = 1; i < s.size(); ++i) {
        // Zero counts as positive, so -0.1, 0, 0.1 is one crossing and not two.
        if (s[i - 1] < 0 && s[i] >= 0) {
            if (first < 0)
                first = i;
            last = i;
            ++count;
        }
    }
    if (count < 2)
        return 0;
    // N crossings span N - 1 periods: 11 crossings from sample 48 to sample 528 at 48000 Hz give
    // 10 * 48000 / 480 = 1000 Hz.
    return double(count - 1) * file.format().sampleRate / double(last - first);
}

QString soxi(const QString &option, const QString &path)
{
    QProcess p;
    p.start(QStringLiteral("soxi"), {option, path});
    if (!p.waitForFinished(10000) || p.exitCode() != 0)
        return {};
    return QString::fromLocal8Bit(p.readAllStandardOutput()).trimmed();
}

} // namespace tellaro::test
