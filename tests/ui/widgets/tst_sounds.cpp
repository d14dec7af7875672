/*
 * Checks the built-in waves and which sounds PlaySound and PlayAlarmSound start, by watching the
 * one SoundPlayer instance. The tests of the wave files need no sound server; those that play skip
 * themselves without one. The player and the alarm override are shared by the whole process, so
 * init silences both before each test. Most tests pass their own SoundSettings, while the last one
 * changes the application's settings and puts them back at its end.
 */
#include "audiotestutil.h"
#include "testenv.h"

#include "ui/widgets/sounds.h"
#include "ui/widgets/audionotedevice.h"
#include "core/platform/wavfile.h"
#include "core/settings/settings.h"

#include <QDir>
#include <QProcess>
#include <QTemporaryDir>
#include <QtTest>

using namespace tellaro;

namespace {

// QSKIP returns from the function it stands in, so use this directly in a test function, before
// anything is played. The loop makes the macro a single statement.
#define REQUIRE_SOUND_SERVER()                                                                     \
    do {                                                                                           \
        if (qEnvironmentVariableIsEmpty("PULSE_SERVER"))                                           \
            QSKIP("PULSE_SERVER is not set: playing sounds needs the PulseAudio daemon "           \
                  "that scripts/services.sh starts");                                              \
    } while (false)

QUrl builtIn(int n)
{
    // The player reports its source as a qrc URL, while QFile opens the same resource as
    // ":/sounds/11.wav".
    return QUrl(QStringLiteral("qrc:/sounds/%1.wav").arg(n));
}

} // namespace

class SoundsTest : public QObject
{
    Q_OBJECT

private Q_SLOTS:
    void init();
    void builtInSoundsAreShortWaves();
    void generatorMakesTheCommittedSounds();
    void whichNumbersPlay_data();
    void whichNumbersPlay();
    void aPlayingSoundIsNotCutOff();
    void overrideReplacesEverySound();
    void alarmLoopsWhileLoopAlarm();
    void soundsReachTheSoundServer();
    void followsTheSettings();

private:
    // Shared by all the tests, so each file needs its own name. Never create gone.wav or
    // not-there.wav here: tests rely on their absence.
    QTemporaryDir m_dir;
};

void SoundsTest::init()
{
    AlarmWaveOverride().clear();
    SoundPlayer *player = SoundPlayer::instance();
    player->stop();
    // A sound still playing is not cut off by a new one, so a leftover would swallow the first
    // sound of the next test.
    QTRY_VERIFY(!player->isPlaying());
}

void SoundsTest::builtInSoundsAreShortWaves()
{
    for (int n = 11; n <= 19; ++n) {
        QFile file(QStringLiteral(":/sounds/%1.wav").arg(n));
        QVERIFY2(file.open(QIODevice::ReadOnly), qPrintable(file.fileName()));
        WavFile wav;
        QVERIFY(wav.parse(file.readAll()));
        QCOMPARE(wav.format(), WavFormat::forAudFmt(0)); // 8-bit, 11,025 Hz, mono
        QVERIFY(wav.frameCount() > 0);
        QVERIFY2(wav.durationMs() < 1000, qPrintable(QString::number(n)));
        // A silent wave would pass the checks above; this one demands that something can be heard.
        QVERIFY(test::peakOf(wav) > 0.5);
    }
}

void SoundsTest::generatorMakesTheCommittedSounds()
{
    // The generator and the committed waves are read from the source tree, which an installed or
    // moved test could not find by itself.
    const QString source = qEnvironmentVariable("TELLARO_SOURCE_DIR");
    QVERIFY2(!source.isEmpty(), "TELLARO_SOURCE_DIR is not set (run through ctest)");
    QProcess gen;
    gen.start(QStringLiteral("python3"),
              {source + "/tools/gensounds/gensounds.py", m_dir.filePath("gen")});
    // Also false when python3 cannot be started, not only after a minute without an end.
    QVERIFY(gen.waitForFinished(60000));
    QVERIFY2(gen.exitCode() == 0, gen.readAllStandardError().constData());
    for (int n = 11; n <= 19; ++n) {
        const QString name = QStringLiteral("sound%1.wav").arg(n);
        const QByteArray made = test::readFile(m_dir.filePath("gen/" + name));
        const QByteArray committed = test::readFile(source + "/resources/sounds/" + name);
        // Equal sizes keep the loop's index inside both arrays. Bytes are compared as unsigned:
        // 127 and 128 are then one apart, while as signed chars they would be 127 and -128.
        QCOMPARE(made.size(), committed.size());
        // Allow one step of rounding where another libm rounds differently.
        for (qsizetype i = 0; i < made.size(); ++i)
            QVERIFY2(qAbs(int(quint8(made[i])) - int(quint8(committed[i]))) <= 1, qPrintable(name));
    }
}

void SoundsTest::whichNumbersPlay_data()
{
    QTest::addColumn<int>("number");
    QTest::addColumn<bool>("interfaceSounds");
    QTest::addColumn<bool>("plays");
    QTest::addColumn<QString>("source");
    // These follow the interface sounds switch. The numbers 11, 13 and 16 below are alarms and
    // play even with it off.
    for (int n : {12, 14, 15, 17, 18, 19}) {
        QTest::addRow("%d with interface sounds", n) << n << true << true << builtIn(n).toString();
        QTest::addRow("%d without", n) << n << false << false << QString();
    }
    for (int n : {11, 13, 16})
        QTest::addRow("alarm %d without interface sounds", n)
            << n << false << true << builtIn(n).toString();
    // "user" and "missing" are marks that whichNumbersPlay turns into a path, one to a saved wave
    // and one to a file that does not exist.
    QTest::newRow("109 the user's wave") << 109 << false << true << "user";
    QTest::newRow("109 without the user's wave") << 109 << false << false << "missing";
    // One past the last built-in wave. The switch is on in this row and the next, so it cannot be
    // the reason for the silence.
    QTest::newRow("no such sound") << 20 << true << false << QString();
    QTest::newRow("0 plays nothing") << 0 << true << false << QString();
}

void SoundsTest::whichNumbersPlay()
{
    REQUIRE_SOUND_SERVER();
    QFETCH(int, number);
    QFETCH(bool, interfaceSounds);
    QFETCH(bool, plays);
    QFETCH(QString, source);

    SoundSettings settings;
    settings.interfaceSounds = interfaceSounds;
    const QString userWave = m_dir.filePath("mine.wav");
    QVERIFY(test::makeTone(WavFormat::forAudFmt(1), 500, 400, 0.5).save(userWave));
    if (source == "user")
        settings.userAlarmWave = userWave;
    else if (source == "missing")
        settings.userAlarmWave = m_dir.filePath("gone.wav");

    SoundPlayer *player = SoundPlayer::instance();
    // Set up before PlaySound, because the change is expected during the call and no events are
    // turned before the checks.
    QSignalSpy started(player, &SoundPlayer::playingChanged);
    PlaySound(Sound(number), settings);
    if (!plays) {
        QVERIFY(!player->isPlaying());
        // Catches a sound that started and stopped again within the call, which isPlaying alone
        // would miss.
        QVERIFY(started.isEmpty());
        return;
    }
    QVERIFY(player->isPlaying());
    QVERIFY(!started.isEmpty() && started.first().at(0).toBool());
    if (source == "user") {
        QVERIFY(player->currentSource().isLocalFile());
        QCOMPARE(player->currentSource().toLocalFile(), userWave);
    } else {
        QCOMPARE(player->currentSource().toString(), source);
    }
}

void SoundsTest::aPlayingSoundIsNotCutOff()
{
    REQUIRE_SOUND_SERVER();
    SoundSettings settings;
    settings.interfaceSounds = true;
    SoundPlayer *player = SoundPlayer::instance();
    PlaySound(Sound::Chime, settings); // the chime, nearly a second
    QVERIFY(player->isPlaying());
    PlaySound(Sound::Click, settings);
    // Still 13, the chime: the click, 14, was dropped and did not replace it.
    QCOMPARE(player->currentSource(), builtIn(13));
    // It ends by itself, and then the next sound plays.
    QTRY_VERIFY_WITH_TIMEOUT(!player->isPlaying(), 8000);
    PlaySound(Sound::Beep, settings);
    QVERIFY(player->isPlaying());
    QCOMPARE(player->currentSource(), builtIn(11));
    // 0 stops it.
    PlaySound(Sound::Stop, settings);
    QVERIFY(!player->isPlaying());
}

void SoundsTest::overrideReplacesEverySound()
{
    REQUIRE_SOUND_SERVER();
    const QString wave = m_dir.filePath("alarm.wav");
    QVERIFY(test::makeTone(WavFormat::forAudFmt(0), 700, 300, 0.5).save(wave));
    AlarmWaveOverride() = wave;
    SoundSettings settings; // interface sounds off: the override plays anyway
    // A click is silent with interface sounds off, so only the override can be the reason that
    // something plays.
    PlaySound(Sound::Click, settings);
    QVERIFY(SoundPlayer::instance()->isPlaying());
    QCOMPARE(SoundPlayer::instance()->currentSource().toLocalFile(), wave);
    // The override must not turn a stop into one more sound.
    PlaySound(Sound::Stop);
    QTRY_VERIFY(!SoundPlayer::instance()->isPlaying());

    AlarmWaveOverride() = m_dir.filePath("not-there.wav");
    // The beep would play with these settings. A missing override file gives silence and not the
    // built-in wave.
    PlaySound(Sound::Beep, settings);
    QVERIFY(!SoundPlayer::instance()->isPlaying());
    AlarmWaveOverride().clear();
}

void SoundsTest::alarmLoopsWhileLoopAlarm()
{
    REQUIRE_SOUND_SERVER();
    SoundSettings settings;
    // Ten is added to reach the built-in wave: 1 plays 11, and 3 plays 13.
    settings.alarmSnd = 1; // BEEP, 0.4 s
    settings.alarmSound = false;
    PlayAlarmSound(settings);
    QVERIFY(!SoundPlayer::instance()->isPlaying());

    settings.alarmSound = true;
    settings.loopAlarm = true;
    PlayAlarmSound(settings);
    QCOMPARE(SoundPlayer::instance()->currentSource(), builtIn(11));
    QTest::qWait(4000); // well past the sound and the server's delay

    // At 0.4 s a single pass would have ended long ago, so the sound must have been started again.
    QVERIFY(SoundPlayer::instance()->isPlaying());
    PlaySound(Sound::Stop, settings);
    QVERIFY(!SoundPlayer::instance()->isPlaying());

    settings.loopAlarm = false;
    PlayAlarmSound(settings);
    QVERIFY(SoundPlayer::instance()->isPlaying());
    // The same alarm without the loop has to end with no stop call.
    QTRY_VERIFY_WITH_TIMEOUT(!SoundPlayer::instance()->isPlaying(), 4000);
}

void SoundsTest::soundsReachTheSoundServer()
{
    REQUIRE_SOUND_SERVER();
    // The virtual microphone hears the null sink: a looping chime must be in
    // what it records.
    SoundSettings settings;
    settings.alarmSound = true;
    settings.alarmSnd = 3;
    settings.loopAlarm = true;
    PlayAlarmSound(settings);
    QCOMPARE(SoundPlayer::instance()->currentSource(), builtIn(13));

    AudioNoteDevice recorder;
    QVERIFY(recorder.openNew(1));
    QVERIFY(recorder.record(0, AudioNoteDevice::RecordMode::Overwrite));
    // Long enough for the sound to come through the server's delay and fill the second half of the
    // recording.
    QTest::qWait(2500);
    recorder.stop();
    // Stopping need not be complete when stop returns, so saving waits for the mode. The alarm
    // loops on until then, which keeps the end of the recording from being silent.
    QTRY_COMPARE_WITH_TIMEOUT(recorder.mode(), AudioNoteDevice::Mode::Stopped, 8000);
    PlaySound(Sound::Stop, settings);

    const QString path = m_dir.filePath("heard.wav");
    QVERIFY(recorder.save(path, true));
    WavFile heard;
    QVERIFY(heard.load(path));
    // Keeps the second half, past the delay at the start. Clearing the lowest bit makes the offset
    // even, so a two-byte sample is not split: of 100,002 bytes the half is 50,001, and the cut is
    // at 50,000.
    const WavFile tail(heard.format(), heard.data().mid(heard.data().size() / 2 & ~qsizetype(1)));
    QVERIFY2(test::peakOf(tail) > 0.1, qPrintable(QString::number(test::peakOf(tail))));
}

void SoundsTest::followsTheSettings()
{
    REQUIRE_SOUND_SERVER();
    // A reference to the settings that PlaySound and PlayAlarmSound use when none are passed.
    Settings &settings = AppSettings();
    SoundPlayer *player = SoundPlayer::instance();
    settings.sound.interfaceSounds = false;
    PlaySound(Sound::Click);
    QVERIFY(!player->isPlaying());
    settings.sound.interfaceSounds = true;
    PlaySound(Sound::Click);
    QCOMPARE(player->currentSource(), builtIn(14));
    PlaySound(Sound::Stop);

    QVERIFY(test::makeTone(WavFormat::forAudFmt(0), 600, 400, 0.5).save(m_dir.filePath("my.wav")));
    settings.sound.alarmWaveDir = m_dir.path(); // without the trailing "/"
    settings.sound.alarmWaveFile = QStringLiteral("my.wav");
    settings.sound.alarmsPlaySound = QStringLiteral("T");
    // With ten added this is 109, the number of the user's wave, so the source must be the file
    // named above.
    settings.sound.alarmSoundNumber = 99;
    settings.sound.loopAlarm = false;
    PlayAlarmSound();
    QCOMPARE(player->currentSource().toLocalFile(), m_dir.filePath("my.wav"));
    PlaySound(Sound::Stop);
    settings.sound.alarmsPlaySound = QStringLiteral("F");
    PlayAlarmSound();
    QVERIFY(!player->isPlaying());
    // init does not reset these settings, so a test that changes them has to.
    settings = Settings();
}

TELLARO_CORE_TEST_MAIN(SoundsTest)
#include "tst_sounds.moc"
