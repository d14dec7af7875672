/*
 * Checks reading and writing of WAV files and the conversion of PCM sound between layouts. The
 * small builders put RIFF files together byte by byte, so that damaged and unusual headers can be
 * fed to the parser. Generated tones go through save, load and the converter, and are then
 * measured for length, pitch and level instead of being compared with stored sound. soxi serves as
 * an independent reader of the saved files, since a mistake made alike in our reader and writer
 * would cancel out.
 */
#include "audiotestutil.h"
#include "testenv.h"

#include "core/platform/audioconvert.h"
#include "core/platform/wavfile.h"

#include <QDir>
#include <QTemporaryDir>
#include <QtEndian>
#include <QtTest>

using namespace tellaro;

namespace {

// RIFF numbers are little-endian whatever the machine is. The length is passed to QByteArray
// because the bytes may hold zeros.
QByteArray le16(quint16 v)
{
    char raw[2];
    qToLittleEndian(v, raw);
    return QByteArray(raw, 2);
}

QByteArray le32(quint32 v)
{
    char raw[4];
    qToLittleEndian(v, raw);
    return QByteArray(raw, 4);
}

// Builds one chunk: a four-character id, the size, then the body. A claimedSize of zero or more
// replaces the true size in the header; it is 64 bits wide so that 0xFFFFFFFF still fits and is
// not mistaken for the default of -1.
QByteArray chunk(const char *id, const QByteArray &body, qint64 claimedSize = -1)
{
    QByteArray c =
        QByteArray(id, 4) + le32(quint32(claimedSize < 0 ? body.size() : claimedSize)) + body;
    // RIFF chunks start at even offsets. The pad byte after an odd body is not counted in the
    // chunk's size, so a five-byte body says 5 but takes up six bytes.
    if (body.size() & 1)
        c.append('\0');
    return c;
}

// Builds the 16-byte basic format body. The block align is worked out unless given: two channels
// of 16 bits make 2 * 16 / 8 = 4 bytes a frame, and at 22050 Hz that gives 88200 bytes a second.
QByteArray fmtBody(quint16 tag, quint16 channels, quint32 rate, quint16 bits, int align = -1)
{
    const quint16 a = quint16(align < 0 ? channels * bits / 8 : align);
    return le16(tag) + le16(channels) + le32(rate) + le32(rate * a) + le16(a) + le16(bits);
}

// The RIFF size covers the four bytes of "WAVE" and the chunks, but not its own eight bytes of
// header.
QByteArray riff(const QByteArray &chunks)
{
    return "RIFF" + le32(quint32(4 + chunks.size())) + "WAVE" + chunks;
}

} // namespace

class WavFileTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void roundTripCheckedBySoxi_data();
    void roundTripCheckedBySoxi();
    void parse_data();
    void parse();
    void loadAndSaveFailures();
    void converterKeepsToneAndLength_data();
    void converterKeepsToneAndLength();
    void converterIsIndependentOfPieceSizes();
};

// Expected values are strings because they are compared with the text soxi prints. WAV keeps 8-bit
// samples unsigned and 16-bit samples signed.
void WavFileTest::roundTripCheckedBySoxi_data()
{
    QTest::addColumn<int>("audFmt");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("bits");
    QTest::addColumn<QString>("encoding");
    QTest::newRow("low") << 0 << "11025"
                         << "8"
                         << "Unsigned Integer PCM";
    QTest::newRow("high") << 1 << "22050"
                          << "16"
                          << "Signed Integer PCM";
}

void WavFileTest::roundTripCheckedBySoxi()
{
    QFETCH(int, audFmt);
    QFETCH(QString, rate);
    QFETCH(QString, bits);
    QFETCH(QString, encoding);
    const WavFormat format = WavFormat::forAudFmt(audFmt);
    // 22050 frames of two bytes make 44100 bytes a second; the low format has one byte a frame, so
    // both figures are 11025.
    QCOMPARE(format.bytesPerSecond(), audFmt ? 44100u : 11025u);
    QCOMPARE(format.blockAlign(), audFmt ? 2 : 1);
    const WavFile tone = test::makeTone(format, 440, 2000, 0.5);

    QTemporaryDir dir;
    const QString path = dir.filePath(QStringLiteral("03052004.wav"));
    FileError error;
    QVERIFY2(tone.save(path, &error), qPrintable(error.text()));

    QCOMPARE(test::soxi("-r", path), rate);
    QCOMPARE(test::soxi("-c", path), QStringLiteral("1"));
    QCOMPARE(test::soxi("-b", path), bits);
    QCOMPARE(test::soxi("-e", path), encoding);
    // The frame count must match exactly, while the duration is printed as a decimal number of
    // seconds and so gets a tolerance.
    QCOMPARE(test::soxi("-s", path), QString::number(tone.frameCount()));
    QVERIFY(qAbs(test::soxi("-D", path).toDouble() - 2.0) < 0.001);

    WavFile back;
    QVERIFY(back.load(path, &error));
    QCOMPARE(back.format(), format);
    QCOMPARE(back.data(), tone.data());
    QCOMPARE(back.durationMs(), 2000);
    // The bytes were compared already; this makes sure that what was saved really is the 440 Hz
    // tone and not, say, silence that matches itself.
    QVERIFY(qAbs(test::toneFrequency(back) - 440) < 2);
}

// Rows with ok set give the format and samples expected after parsing. In the others only the
// refusal matters, so their remaining columns are empty.
void WavFileTest::parse_data()
{
    QTest::addColumn<QByteArray>("bytes");
    QTest::addColumn<bool>("ok");
    QTest::addColumn<int>("channels");
    QTest::addColumn<int>("bits");
    QTest::addColumn<QByteArray>("data");

    const QByteArray pcm8 = fmtBody(1, 1, 11025, 8);
    // The explicit length keeps the sample count independent of what the bytes contain.
    const QByteArray samples("\x80\x90\x70\x80\x81", 5);
    QTest::newRow("canonical") << riff(chunk("fmt ", pcm8) + chunk("data", samples)) << true << 1
                               << 8 << samples;
    // "INFOx" has five bytes, so a reader that forgets the pad byte looks for the next chunk one
    // byte too early and never finds the format.
    QTest::newRow("list chunk first, odd size padded")
        << riff(chunk("LIST", "INFOx") + chunk("fmt ", pcm8) + chunk("data", samples)) << true << 1
        << 8 << samples;
    QTest::newRow("data before fmt")
        << riff(chunk("data", samples) + chunk("fmt ", pcm8)) << true << 1 << 8 << samples;
    // The header of this file is 12 + 24 + 8 = 44 bytes, so the cut leaves three of the five
    // samples. The claimed size is far larger, and the reader has to make do with what is there.
    QTest::newRow("data size overshoots the file")
        << riff(chunk("fmt ", pcm8) + chunk("data", samples, 0xFFFFFFFF)).left(44 + 3) << true << 1
        << 8 << samples.left(3);
    // A stereo 16-bit frame takes four bytes; nine bytes hold two whole frames, and the ninth byte
    // is dropped.
    QTest::newRow("trailing partial frame dropped")
        << riff(chunk("fmt ", fmtBody(1, 2, 22050, 16)) + chunk("data", QByteArray(9, '\1')))
        << true << 2 << 16 << QByteArray(8, '\1');
    // The extensible form adds 22 bytes to the basic 16: valid bits, channel mask and a 16-byte
    // sub-format, whose first two bytes carry the real format tag, here 1 for PCM.
    QByteArray ext = fmtBody(0xFFFE, 1, 22050, 16) + le16(22) + le16(16) + le32(4) + le16(1) +
                     QByteArray("\x00\x00\x00\x00\x10\x00\x80\x00\x00\xAA\x00\x38\x9B\x71", 14);
    QTest::newRow("extensible pcm") << riff(chunk("fmt ", ext) + chunk("data", QByteArray(4, '\2')))
                                    << true << 1 << 16 << QByteArray(4, '\2');
    QTest::newRow("float with fact")
        << riff(chunk("fmt ", fmtBody(3, 1, 44100, 32) + le16(0)) + chunk("fact", le32(1)) +
                chunk("data", QByteArray(4, '\0')))
        << true << 1 << 32 << QByteArray(4, '\0');
    // A data chunk of size zero is accepted; a file with no data chunk at all is refused further
    // down.
    QTest::newRow("empty data is a valid file")
        << riff(chunk("fmt ", pcm8) + chunk("data", {})) << true << 1 << 8 << QByteArray();

    QTest::newRow("empty file") << QByteArray() << false << 0 << 0 << QByteArray();
    // The length is given because the literal holds zeros, at which a plain conversion would stop.
    QTest::newRow("not riff") << QByteArray("RIFX\0\0\0\0WAVE", 12) << false << 0 << 0
                              << QByteArray();
    QTest::newRow("no fmt") << riff(chunk("data", samples)) << false << 0 << 0 << QByteArray();
    QTest::newRow("no data") << riff(chunk("fmt ", pcm8)) << false << 0 << 0 << QByteArray();
    // The align is passed in because 1 * 4 / 8 would come out as 0.
    QTest::newRow("adpcm") << riff(chunk("fmt ", fmtBody(2, 1, 11025, 4, 256)) +
                                   chunk("data", samples))
                           << false << 0 << 0 << QByteArray();
    QTest::newRow("12-bit") << riff(chunk("fmt ", fmtBody(1, 1, 11025, 12, 2)) +
                                    chunk("data", samples))
                            << false << 0 << 0 << QByteArray();
    // Two channels of 16 bits need an align of 4, so the 2 given here contradicts the other
    // fields.
    QTest::newRow("wrong block align")
        << riff(chunk("fmt ", fmtBody(1, 2, 11025, 16, 2)) + chunk("data", samples)) << false << 0
        << 0 << QByteArray();
    QTest::newRow("no channels") << riff(chunk("fmt ", fmtBody(1, 0, 11025, 8, 0)) +
                                         chunk("data", samples))
                                 << false << 0 << 0 << QByteArray();
    // Ten bytes end in the middle of the byte rate, before the align and the bits a sample.
    QTest::newRow("short fmt") << riff(chunk("fmt ", pcm8.left(10)) + chunk("data", samples))
                               << false << 0 << 0 << QByteArray();
}

void WavFileTest::parse()
{
    QFETCH(QByteArray, bytes);
    QFETCH(bool, ok);
    QFETCH(int, channels);
    QFETCH(int, bits);
    QFETCH(QByteArray, data);

    // Parsing starts from an object that already has content, so that a refused file can be seen
    // to leave the old samples in place.
    const WavFile before(WavFormat::forAudFmt(1), "keep");
    WavFile file = before;
    FileError error;
    const bool status = file.parse(bytes, &error);
    if (!ok) {
        QVERIFY(!status);
        QCOMPARE(error.kind, FileError::BadFormat);
        QVERIFY(!error.reason.isEmpty());
        QCOMPARE(file.data(), before.data());
        // Nothing was parsed, so the checks below would only compare the old content.
        return;
    }
    QVERIFY(status);
    QCOMPARE(int(file.format().channels), channels);
    QCOMPARE(int(file.format().bitsPerSample), bits);
    QCOMPARE(file.data(), data);
    // What we write back is readable again, to the byte.
    WavFile again;
    QVERIFY(again.parse(file.toBytes()));
    QCOMPARE(again.format(), file.format());
    QCOMPARE(again.data(), file.data());
}

void WavFileTest::loadAndSaveFailures()
{
    QTemporaryDir dir;
    WavFile file;
    FileError error;
    QVERIFY(!file.load(dir.filePath("missing.wav"), &error));
    QCOMPARE(error.kind, FileError::NotFound);
    QVERIFY(error.text().contains("missing.wav"));

    const QString blocked = dir.filePath("no/such/dir/x.wav");
    QVERIFY(!WavFile(WavFormat(), "abc").save(blocked, &error));
    QVERIFY2(error.text().contains(blocked), qPrintable(error.text()));

    // A failed save leaves the old file whole.
    const QString path = dir.filePath("old.wav");
    QVERIFY(WavFile(WavFormat(), "old").save(path));
    // Takes the write permission from the directory and not from the file: a save that has to
    // create a new file beside the old one is then refused.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    const bool refused = !WavFile(WavFormat(), "new data").save(path, &error);
    // Restored before any further check, since a failing check returns at once and the temporary
    // directory could then not be removed.
    QFile::setPermissions(dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    // Permissions do not hold back every user, root for one. If the save went through there is no
    // failure to look at, and the check is skipped.
    if (refused) {
        QVERIFY(file.load(path));
        QCOMPARE(file.data(), QByteArray("old"));
    }
}

// The rows go up and down in rate and channel count and cover the sample types U8, S16, S24, S32
// and F32 on at least one side.
void WavFileTest::converterKeepsToneAndLength_data()
{
    QTest::addColumn<int>("fromSample");
    QTest::addColumn<int>("fromChannels");
    QTest::addColumn<int>("fromRate");
    QTest::addColumn<int>("toSample");
    QTest::addColumn<int>("toChannels");
    QTest::addColumn<int>("toRate");
    // What a sound server typically gives, into the two recording formats.
    QTest::newRow("float stereo 44.1k -> 8-bit 11k")
        << int(PcmLayout::F32) << 2 << 44100 << int(PcmLayout::U8) << 1 << 11025;
    QTest::newRow("s16 stereo 48k -> 16-bit 22k")
        << int(PcmLayout::S16) << 2 << 48000 << int(PcmLayout::S16) << 1 << 22050;
    QTest::newRow("s32 mono 22050 -> 16-bit 22k")
        << int(PcmLayout::S32) << 1 << 22050 << int(PcmLayout::S16) << 1 << 22050;
    // And the files out to a device.
    QTest::newRow("8-bit 11k -> s16 stereo 44.1k")
        << int(PcmLayout::U8) << 1 << 11025 << int(PcmLayout::S16) << 2 << 44100;
    QTest::newRow("16-bit 22k -> float 6ch 48k")
        << int(PcmLayout::S16) << 1 << 22050 << int(PcmLayout::F32) << 6 << 48000;
    QTest::newRow("24-bit 96k -> 8-bit 11k")
        << int(PcmLayout::S24) << 2 << 96000 << int(PcmLayout::U8) << 1 << 11025;
}

void WavFileTest::converterKeepsToneAndLength()
{
    QFETCH(int, fromSample);
    QFETCH(int, fromChannels);
    QFETCH(int, fromRate);
    QFETCH(int, toSample);
    QFETCH(int, toChannels);
    QFETCH(int, toRate);
    const PcmLayout from{PcmLayout::Sample(fromSample), fromChannels, fromRate};
    const PcmLayout to{PcmLayout::Sample(toSample), toChannels, toRate};

    // The generator takes a WavFormat and the converter a PcmLayout, so the layout is translated.
    // Float needs its own encoding, because S32 has the same number of bits.
    WavFormat inFormat;
    inFormat.encoding = from.sample == PcmLayout::F32 ? WavFormat::Float : WavFormat::Pcm;
    inFormat.channels = quint16(fromChannels);
    inFormat.sampleRate = quint32(fromRate);
    inFormat.bitsPerSample = quint16(from.bytesPerSample() * 8);
    const WavFile input = test::makeTone(inFormat, 440, 1000, 0.5);

    PcmConverter converter(from, to);
    const QByteArray out = converter.convert(input.data());
    WavFormat outFormat;
    outFormat.encoding = to.sample == PcmLayout::F32 ? WavFormat::Float : WavFormat::Pcm;
    outFormat.channels = quint16(toChannels);
    outFormat.sampleRate = quint32(toRate);
    outFormat.bitsPerSample = quint16(to.bytesPerSample() * 8);
    // The output has to end on a whole frame, or the frame count and the loop below would be off.
    QCOMPARE(out.size() % to.bytesPerFrame(), 0);
    const WavFile output(outFormat, out);

    // Going up, the frames after the last input frame are not made.
    QVERIFY2(qAbs(output.frameCount() - toRate) <= toRate / fromRate + 2,
             qPrintable(QString::number(output.frameCount())));
    QVERIFY2(qAbs(test::toneFrequency(output) - 440) < 3,
             qPrintable(QString::number(test::toneFrequency(output))));
    // Mixing channels and resampling must keep the level; the margin leaves room for 8-bit
    // rounding and the filter.
    QVERIFY2(qAbs(test::peakOf(output) - 0.5) < 0.05,
             qPrintable(QString::number(test::peakOf(output))));
    // Every output channel carries the same tone.
    const int bps = to.bytesPerSample();
    // Looks at every 97th frame only, which is enough to find a channel that was swapped or left
    // silent. With one output channel the inner loop does nothing.
    for (qsizetype f = 0; f < output.frameCount(); f += 97) {
        const char *p = out.constData() + f * to.bytesPerFrame();
        for (int c = 1; c < toChannels; ++c)
            QCOMPARE(DecodeSample(to.sample, p + c * bps), DecodeSample(to.sample, p));
    }
}

// Sound arrives in buffers of any size, so a converter has to carry an unfinished frame and its
// place between input frames from one call to the next. One converter therefore belongs to one
// stream.
void WavFileTest::converterIsIndependentOfPieceSizes()
{
    WavFormat f;
    f.encoding = WavFormat::Float;
    f.channels = 2;
    f.sampleRate = 44100;
    f.bitsPerSample = 32;
    const QByteArray input = test::makeTone(f, 1000, 300, 0.7).data();
    // One target goes down to a quarter of the rate and the other goes up, so both directions are
    // tried.
    for (const PcmLayout &to :
         {PcmLayout{PcmLayout::U8, 1, 11025}, PcmLayout{PcmLayout::S16, 1, 96000}}) {
        PcmConverter whole(PcmLayout{PcmLayout::F32, 2, 44100}, to);
        const QByteArray expected = whole.convert(input);
        PcmConverter pieces(PcmLayout{PcmLayout::F32, 2, 44100}, to);
        QByteArray got;
        // Odd piece sizes split frames and samples.
        for (qsizetype at = 0, n = 7; at < input.size(); at += n, n = n % 61 + 13)
            got += pieces.convert(input.mid(at, n));
        QCOMPARE(got, expected);
    }
}

TELLARO_CORE_TEST_MAIN(WavFileTest)
#include "tst_wavfile.moc"
