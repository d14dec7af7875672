/*
 * Exercises AudioNoteDevice against a running PulseAudio server: recording, playing, seeking,
 * inserting, overwriting, saving and failing to open. Tests generate tones with known length and
 * pitch, drive the device through them, then check its mode, position and length, and in several
 * cases the saved file through soxi or WavFile. Recording is timed by wall clock, so recorded
 * lengths are compared within a tolerance, while untouched audio must match byte for byte. After
 * stop() ends a recording, a test has to wait for Mode::Stopped before it reads the result. The
 * case without a server runs in a child process with its own environment.
 */
#include "audiotestutil.h"
#include "scriptedprompter.h"
#include "testenv.h"

#include "core/platform/audioerror.h"
#include "ui/widgets/audionotedevice.h"
#include "core/platform/prompter.h"

#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace tellaro;
using Mode = AudioNoteDevice::Mode;
using RecordMode = AudioNoteDevice::RecordMode;

namespace {

// A recording may still be draining when stop() returns, so the wait must outlast the device's own
// drain limit; the extra 3 seconds leave room for a slow machine.
constexpr int StopTimeoutMs = AudioNoteDevice::DrainTimeoutMs + 3000;

// Has to be a macro used directly in a test body: QSKIP leaves the function it is expanded in, so
// a helper function would end only itself and the test would go on.
#define REQUIRE_SOUND_SERVER()                                                                     \
    do {                                                                                           \
        if (qEnvironmentVariableIsEmpty("PULSE_SERVER"))                                           \
            QSKIP("PULSE_SERVER is not set: the device tests need the PulseAudio daemon "          \
                  "that scripts/services.sh starts");                                              \
    } while (false)

// Records for about ms and returns the time between record() and stop().
qint64 recordFor(AudioNoteDevice &device, qint64 fromMs, RecordMode mode, int ms, bool *ok)
{
    FileError error;
    // The clock starts before record(), so the time the device takes to start counts as recorded
    // time. Callers allow for that with a 20 percent tolerance.
    QElapsedTimer wall;
    wall.start();
    *ok = device.record(fromMs, mode, &error);
    // The 0 returned here is no measurement; callers check ok before they use the time.
    if (!*ok) {
        qWarning() << "record failed:" << error.text();
        return 0;
    }
    // qWait keeps the event loop running, which a plain sleep would not, so queued signals and
    // timers are still served while recording.
    QTest::qWait(ms);
    device.stop();
    return wall.elapsed();
}

// The tolerance is a fifth of expected, not of value: for 1000 it accepts 800 to 1200, both ends
// included.
bool within20Percent(qint64 value, qint64 expected)
{
    return qAbs(value - expected) <= expected / 5;
}

} // namespace

class AudioDeviceTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void recordSecondAndSave_data();
    void recordSecondAndSave();
    void playRunsPlayingToStopped();
    void stopAndSeekWhilePlaying();
    void insertAndOverwrite_data();
    void insertAndOverwrite();
    void recordingHearsWhatPlays();
    void emptyRecordingLeavesNoFile();
    void unusableFiles();
    void noSoundServer();
    void noSoundServerChild();

private:
    // Shared by all tests of one run, so a file name used twice is overwritten, and a test that
    // changes the directory's permissions must put them back.
    QTemporaryDir m_dir;
};

// Rate and bits are strings because they are compared with the text soxi prints.
void AudioDeviceTest::recordSecondAndSave_data()
{
    QTest::addColumn<int>("audFmt");
    QTest::addColumn<QString>("rate");
    QTest::addColumn<QString>("bits");
    QTest::newRow("low") << 0 << "11025"
                         << "8";
    QTest::newRow("high") << 1 << "22050"
                          << "16";
}

void AudioDeviceTest::recordSecondAndSave()
{
    REQUIRE_SOUND_SERVER();
    QFETCH(int, audFmt);
    QFETCH(QString, rate);
    QFETCH(QString, bits);

    AudioNoteDevice device;
    FileError error;
    QVERIFY2(device.openNew(audFmt, &error), qPrintable(error.text()));
    QCOMPARE(device.mode(), Mode::Stopped);
    QCOMPARE(device.lengthMs(), 0);
    QVERIFY(!device.isModified());
    // Attached only after openNew(), so the count of two below covers the recording alone.
    QSignalSpy modes(&device, &AudioNoteDevice::modeChanged);

    bool ok = false;
    const qint64 wall = recordFor(device, 0, RecordMode::Overwrite, 1000, &ok);
    QVERIFY(ok);
    QTRY_COMPARE_WITH_TIMEOUT(device.mode(), Mode::Stopped, StopTimeoutMs);
    QCOMPARE(modes.size(), 2);
    QCOMPARE(modes.at(0).at(0).value<Mode>(), Mode::Recording);
    QCOMPARE(modes.at(1).at(0).value<Mode>(), Mode::Stopped);
    QVERIFY(device.isModified());
    QVERIFY2(
        within20Percent(device.lengthMs(), wall),
        qPrintable(QStringLiteral("%1 ms recorded in %2 ms").arg(device.lengthMs()).arg(wall)));
    // Recording started at 0 in an empty device, so the position must end where the new audio
    // ends.
    QCOMPARE(device.positionMs(), device.lengthMs());

    // The format number completes the name, giving 03052000.wav and 03052001.wav, so the rows do
    // not share a file.
    const QString path = m_dir.filePath(QStringLiteral("0305200%1.wav").arg(audFmt));
    QVERIFY2(device.save(path, true, &error), qPrintable(error.text()));
    QVERIFY(!device.isModified());
    QCOMPARE(test::soxi("-t", path), QStringLiteral("wav"));
    QCOMPARE(test::soxi("-r", path), rate);
    QCOMPARE(test::soxi("-c", path), QStringLiteral("1"));
    QCOMPARE(test::soxi("-b", path), bits);
    // soxi -D prints seconds with a fraction; 1.02 becomes 1020 ms.
    const qint64 soxiMs = qRound64(test::soxi("-D", path).toDouble() * 1000);
    QVERIFY2(within20Percent(soxiMs, 1000) && within20Percent(soxiMs, wall),
             qPrintable(QString::number(soxiMs)));
}

void AudioDeviceTest::playRunsPlayingToStopped()
{
    REQUIRE_SOUND_SERVER();
    const QString path = m_dir.filePath("tone.wav");
    QVERIFY(test::makeTone(WavFormat::forAudFmt(0), 440, 800, 0.5).save(path));

    AudioNoteDevice device;
    FileError error;
    QVERIFY2(device.open(path, &error), qPrintable(error.text()));
    QCOMPARE(device.fileName(), path);
    QCOMPARE(device.lengthMs(), 800);
    QSignalSpy modes(&device, &AudioNoteDevice::modeChanged);

    // The second pass starts halfway and must take about half as long: the lower limit is 640 ms
    // from 0 and 320 ms from 400.
    for (const qint64 from : {qint64(0), qint64(400)}) {
        // Without this the second pass would also count the mode changes of the first.
        modes.clear();
        QElapsedTimer wall;
        wall.start();
        QVERIFY2(device.play(from, &error), qPrintable(error.text()));
        QCOMPARE(device.mode(), Mode::Playing);
        QTRY_COMPARE_WITH_TIMEOUT(device.mode(), Mode::Stopped, 10000);
        // It took about as long as the sound, not no time at all.
        QVERIFY2(wall.elapsed() >= (800 - from) * 8 / 10,
                 qPrintable(QString::number(wall.elapsed())));
        QCOMPARE(modes.size(), 2);
        QCOMPARE(modes.at(0).at(0).value<Mode>(), Mode::Playing);
        QCOMPARE(device.positionMs(), 800);
    }
    QVERIFY(!device.isModified());
}

void AudioDeviceTest::stopAndSeekWhilePlaying()
{
    REQUIRE_SOUND_SERVER();
    const QString path = m_dir.filePath("long.wav");
    QVERIFY(test::makeTone(WavFormat::forAudFmt(1), 300, 4000, 0.3).save(path));
    AudioNoteDevice device;
    QVERIFY(device.open(path));
    QSignalSpy positions(&device, &AudioNoteDevice::positionChanged);
    QVERIFY(device.play(1000));
    QTest::qWait(600);
    QCOMPARE(device.mode(), Mode::Playing);
    QVERIFY(positions.size() >= 2); // the position is reported as it moves
    device.stop();
    // Unlike a recording, playback is expected to be stopped as soon as stop() returns, so there
    // is no waiting here.
    QCOMPARE(device.mode(), Mode::Stopped);
    const qint64 at = device.positionMs();
    // Started at 1000 and left for 600 ms, the position should be near 1600; the upper limit is
    // wide to allow for slow machines.
    QVERIFY2(at > 1000 && at < 3000, qPrintable(QString::number(at)));
    // Time for a late position update to show itself: a stopped device must not move any more.
    QTest::qWait(200);
    QCOMPARE(device.positionMs(), at);

    // A seek stops playing and lands inside the recording.
    QVERIFY(device.play(0));
    QVERIFY(device.seek(2500));
    QCOMPARE(device.mode(), Mode::Stopped);
    QCOMPARE(device.positionMs(), 2500);
    // Targets out of range are clamped, not refused: 99999 lands on the end at 4000, -5 on 0, and
    // both calls return true.
    QVERIFY(device.seek(99999));
    QCOMPARE(device.positionMs(), 4000);
    QVERIFY(device.seek(-5));
    QCOMPARE(device.positionMs(), 0);
    // Playing from the end has nothing to play.
    QVERIFY(device.play(4000));
    QCOMPARE(device.mode(), Mode::Stopped);
}

void AudioDeviceTest::insertAndOverwrite_data()
{
    QTest::addColumn<RecordMode>("recordMode");
    QTest::addColumn<int>("fromMs");
    // With about 1000 ms recorded, this one ends near 1500 and leaves old audio behind it, while
    // the next ends near 2500 and lengthens the 2000 ms file.
    QTest::newRow("overwrite inside") << RecordMode::Overwrite << 500;
    QTest::newRow("overwrite past the end") << RecordMode::Overwrite << 1500;
    QTest::newRow("insert") << RecordMode::Insert << 500;
    QTest::newRow("insert at the start") << RecordMode::Insert << 0;
}

void AudioDeviceTest::insertAndOverwrite()
{
    REQUIRE_SOUND_SERVER();
    QFETCH(RecordMode, recordMode);
    QFETCH(int, fromMs);
    const WavFormat format = WavFormat::forAudFmt(1);
    const WavFile original = test::makeTone(format, 300, 2000, 0.5);
    const QString path = m_dir.filePath("base.wav");
    QVERIFY(original.save(path));

    AudioNoteDevice device;
    QVERIFY(device.open(path));
    bool ok = false;
    const qint64 wall = recordFor(device, fromMs, recordMode, 1000, &ok);
    QVERIFY(ok);
    QTRY_COMPARE_WITH_TIMEOUT(device.mode(), Mode::Stopped, StopTimeoutMs);

    // The position ends at the end of the new audio, not of the file, so the difference is the
    // recorded length even when old audio follows.
    const qint64 recordedMs = device.positionMs() - fromMs;
    QVERIFY2(within20Percent(recordedMs, wall), qPrintable(QString::number(recordedMs)));
    // For 1000 ms recorded, an insert gives 3000; an overwrite from 500 gives max(2000, 1500) =
    // 2000, and one from 1500 gives 2500.
    const qint64 expectedMs = recordMode == RecordMode::Insert
                                  ? 2000 + recordedMs
                                  : qMax<qint64>(2000, fromMs + recordedMs);
    QVERIFY2(qAbs(device.lengthMs() - expectedMs) <= 1,
             qPrintable(QStringLiteral("%1 / %2").arg(device.lengthMs()).arg(expectedMs)));

    const QString out = m_dir.filePath("edited.wav");
    QVERIFY(device.save(out, true));
    WavFile saved;
    QVERIFY(saved.load(out));
    QCOMPARE(saved.durationMs(), device.lengthMs());
    QVERIFY(qAbs(test::soxi("-D", out).toDouble() - saved.frameCount() / 22050.0) < 0.001);

    // What lay before the insertion point is untouched, and so is what the
    // recording pushed back or did not reach.
    const QByteArray &before = original.data();
    const QByteArray &after = saved.data();
    // Frames are worked out first and doubled last, so the offset never splits a two-byte sample:
    // 500 ms is 11025 frames, or byte 22050.
    const qsizetype fromByte = qsizetype(fromMs) * 22050 / 1000 * 2;
    QCOMPARE(after.left(fromByte), before.left(fromByte));
    if (recordMode == RecordMode::Insert) {
        // Taken from the sizes, since a length in whole milliseconds is too coarse to find the
        // exact byte where the old audio resumes.
        const qsizetype recBytes = after.size() - before.size();
        QCOMPARE(after.mid(fromByte + recBytes), before.mid(fromByte));
    } else if (fromMs + recordedMs < 2000) {
        QCOMPARE(after.size(), before.size());
        // Positions are rounded to milliseconds, so one more is skipped to be clear of the last
        // recorded frames: an end at 1500 ms is compared from frame 33097, byte 66194.
        const qsizetype endByte = (fromMs + recordedMs + 1) * 22050 / 1000 * 2;
        QCOMPARE(after.mid(endByte), before.mid(endByte));
    }
}

void AudioDeviceTest::recordingHearsWhatPlays()
{
    REQUIRE_SOUND_SERVER();
    // The virtual microphone hears the null sink, so what one device plays the
    // other records: the whole chain through the server, both ways.
    const QString path = m_dir.filePath("loud.wav");
    // Six seconds outlast the 300 ms lead and the 2000 ms recording, so the tone is still playing
    // when recording stops.
    QVERIFY(test::makeTone(WavFormat::forAudFmt(1), 440, 6000, 0.8).save(path));
    AudioNoteDevice player;
    QVERIFY(player.open(path));
    QVERIFY(player.play(0));

    AudioNoteDevice recorder;
    QVERIFY(recorder.openNew(1));
    QTest::qWait(300);
    bool ok = false;
    recordFor(recorder, 0, RecordMode::Overwrite, 2000, &ok);
    QVERIFY(ok);
    QTRY_COMPARE_WITH_TIMEOUT(recorder.mode(), Mode::Stopped, StopTimeoutMs);
    player.stop();

    const QString out = m_dir.filePath("heard.wav");
    QVERIFY(recorder.save(out, true));
    WavFile heard;
    QVERIFY(heard.load(out));
    // Judge the second half: the sound may reach the microphone late.
    const qsizetype half = heard.data().size() / 2 & ~qsizetype(1);
    // The offset was rounded down to an even byte, as an odd one would pair the halves of
    // neighbouring 16-bit samples and turn the tone into noise.
    const WavFile tail(heard.format(), heard.data().mid(half));
    // Checked before the pitch, because a frequency measured on near silence would mean nothing.
    QVERIFY2(test::peakOf(tail) > 0.2, qPrintable(QString::number(test::peakOf(tail))));
    QVERIFY2(qAbs(test::toneFrequency(tail) - 440) < 15,
             qPrintable(QString::number(test::toneFrequency(tail))));
}

void AudioDeviceTest::emptyRecordingLeavesNoFile()
{
    REQUIRE_SOUND_SERVER();
    const QString path = m_dir.filePath("12322004.wav");
    AudioNoteDevice device;
    QVERIFY(device.openNew(0));
    // Saving an empty recording counts as success although it writes nothing.
    QVERIFY(device.save(path, true));
    QVERIFY(!QFile::exists(path));

    // An old file stays unless its removal is asked for.
    QVERIFY(test::makeTone(WavFormat::forAudFmt(0), 440, 300, 0.5).save(path));
    QVERIFY(device.save(path, false));
    QVERIFY(QFile::exists(path));
    QVERIFY(device.save(path, true));
    QVERIFY(!QFile::exists(path));

    // Clearing an opened file empties it; saving then removes the file.
    QVERIFY(test::makeTone(WavFormat::forAudFmt(0), 440, 300, 0.5).save(path));
    QVERIFY(device.open(path));
    QVERIFY(!device.isModified());
    device.clear();
    QVERIFY(device.isModified());
    QCOMPARE(device.lengthMs(), 0);
    QVERIFY(device.save(path, true));
    QVERIFY(!device.isModified());
    QVERIFY(!QFile::exists(path));

    // A file that cannot be removed is reported with its reason.
    QVERIFY(test::makeTone(WavFormat::forAudFmt(0), 440, 300, 0.5).save(path));
    // Removing a file needs write permission on its directory, not on the file itself.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::ExeOwner);
    FileError error;
    const bool removed = device.save(path, true, &error);
    // Restored before any check, since a failing one returns at once and would leave the directory
    // read-only for the later tests.
    QFile::setPermissions(m_dir.path(), QFile::ReadOwner | QFile::WriteOwner | QFile::ExeOwner);
    if (QFile::exists(path)) { // not root
        QVERIFY(!removed);
        QCOMPARE(error.kind, FileError::Failed);
        QVERIFY(error.text().contains(path));
    }
}

void AudioDeviceTest::unusableFiles()
{
    REQUIRE_SOUND_SERVER();
    const QString good = m_dir.filePath("good.wav");
    QVERIFY(test::makeTone(WavFormat::forAudFmt(0), 440, 400, 0.5).save(good));
    const QString corrupt = m_dir.filePath("corrupt.wav");
    QVERIFY(test::writeFile(corrupt, "RIFF\x10\0\0\0WAVEjunk this is not audio"));

    AudioNoteDevice device;
    QVERIFY(device.open(good));
    FileError error;
    QVERIFY(!device.open(corrupt, &error));
    QCOMPARE(error.kind, FileError::BadFormat);
    QCOMPARE(AudioErrorTitle(error), QStringLiteral("Unable to open audio"));
    // The failed open leaves the open file alone.
    QCOMPARE(device.fileName(), good);
    QCOMPARE(device.lengthMs(), 400);

    QVERIFY(!device.open(m_dir.filePath("missing.wav"), &error));
    QCOMPARE(error.kind, FileError::Failed);
    QVERIFY(error.text().contains("missing.wav"));

    device.close();
    QCOMPARE(device.mode(), Mode::NotOpen);
    QVERIFY(!device.play(0, &error));
    QVERIFY(!device.record(0, RecordMode::Insert, &error));
    // Even with removal requested, a save on a closed device must fail and leave the file on disk.
    QVERIFY(!device.save(good, true, &error));
    QVERIFY(QFile::exists(good));
}

void AudioDeviceTest::noSoundServer()
{
    // The child runs with a sound server address where nothing listens.
    QProcess child;
    QProcessEnvironment env = QProcessEnvironment::systemEnvironment();
    env.insert("PULSE_SERVER", "unix:" + m_dir.filePath("no-such-server/native"));
    env.insert("TELLARO_AUDIO_CHILD", "1");
    child.setProcessEnvironment(env);
    // Qt Test runs only the functions named on the command line, so the child does not start this
    // test again.
    child.start(QCoreApplication::applicationFilePath(), {"noSoundServerChild"});
    QVERIFY(child.waitForFinished(60000));
    const QString output = QString::fromLocal8Bit(child.readAllStandardOutput());
    QVERIFY2(child.exitStatus() == QProcess::NormalExit && child.exitCode() == 0,
             qPrintable(output));
    // A skipped test also exits with 0, so the PASS line is needed to prove that the child really
    // ran.
    QVERIFY2(output.contains("PASS   : AudioDeviceTest::noSoundServerChild()"), qPrintable(output));
}

void AudioDeviceTest::noSoundServerChild()
{
    if (qEnvironmentVariableIsEmpty("TELLARO_AUDIO_CHILD"))
        QSKIP("runs only as the child of noSoundServer");
    test::ScriptedPrompter prompter;
    // One answer is enough, because the six failures below may raise only one message.
    prompter.answer(0); // Yes to the sound settings

    const QString path = m_dir.filePath("good.wav");
    QVERIFY(test::makeTone(WavFormat::forAudFmt(0), 440, 300, 0.5).save(path));
    QVERIFY(!AudioNoteDevice::audioAvailable());
    AudioNoteDevice device;
    // The audio window opens the device on every activation; the message
    // shows once.
    for (int i = 0; i < 3; ++i) {
        FileError error;
        QVERIFY(!device.openNew(0, &error));
        QCOMPARE(error.kind, FileError::NoDevice);
        ReportAudioError(error);
        QVERIFY(!device.open(path, &error));
        QCOMPARE(error.kind, FileError::NoDevice);
        ReportAudioError(error);
    }
    QCOMPARE(prompter.titles(), QStringList{"Unable to open audio"});
    QCOMPARE(device.mode(), Mode::NotOpen);
    QVERIFY(!device.play(0));
    QVERIFY(!device.record(0, RecordMode::Overwrite));
    device.stop();
    // The prompter is a local object, so it must not stay installed after this function returns.
    Prompter::setInstance(nullptr);
}

TELLARO_CORE_TEST_MAIN(AudioDeviceTest)
#include "tst_audiodevice.moc"
