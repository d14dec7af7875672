/*
 * Rings schedule alarms on a simulated clock with tones written on the spot, and watches the
 * shared SoundPlayer for whether a tone starts, which file it comes from and whether it repeats.
 * Four tests go through runAlarm, which ticks the timer over the alarm's moment, samples the
 * player and then answers the window; the last test drives two overlapping alarms by hand.
 * AppSettings and the player are shared by the whole process, so init resets the settings before
 * each test.
 */
#include "core/platform/wavfile.h"
#include "core/settings/settings.h"
#include "testenv.h"
#include "tst_alarmfixture.h"
#include "ui/widgets/sounds.h"

#include <QPushButton>
#include <QtMath>
#include <QtTest>

using namespace tellaro;
using namespace tellaro::test;

namespace {

// A short tone of our own, 16-bit mono.
bool writeTone(const QString &path, int ms)
{
    WavFormat format;
    format.sampleRate = 22050;
    format.bitsPerSample = 16;
    QByteArray data;
    // 300 ms at 22,050 frames a second gives 22050 * 300 / 1000 = 6615 frames, or 13,230 bytes of
    // 16-bit mono.
    const int frames = format.sampleRate * ms / 1000;
    for (int i = 0; i < frames; ++i) {
        const qint16 v = qint16(8000 * qSin(2 * M_PI * 660 * i / double(format.sampleRate)));
        // WAV samples are little-endian, so the low byte goes first.
        data.append(char(v & 0xFF));
        data.append(char((v >> 8) & 0xFF));
    }
    return WavFile(format, data).save(path);
}

struct Heard
{
    bool playing = false;
    QString source;
    // Has a meaning only when playing is true: a sound that never started also leaves it false.
    bool stillPlayingLater = false;
};

// Runs one alarm at 9:00 and reports what the player did while its window waited.
Heard runAlarm(SchedFixture &f, const QString &state)
{
    ScheduleSlot s;
    s.alarm = state;
    s.message = "Listen";
    f.writeMonth(3, 2004, {{15, 9, 0, s}});
    f.setClock(2004, 3, 15, 8, 59, 59);
    AlarmRig rig(&f.store);
    // The rig was built at 8:59:59 and the tick comes at 9:00:00.300, so the alarm's moment lies
    // between the two.
    f.setClock(2004, 3, 15, 9, 0, 0, 300);
    rig.timer.tick();
    Heard heard;
    AlarmAlertWindow *w = rig.window();
    // Without a window the default Heard goes back, and a test that expects sound fails on
    // playing.
    if (!w)
        return heard;
    SoundPlayer *player = SoundPlayer::instance();
    heard.playing = QTest::qWaitFor([player] { return player->isPlaying(); }, 3000);
    heard.source = player->currentSource().toLocalFile();
    // Well past the tone's end and the sound system's latency: a looping
    // sound still plays, a single one has ended.
    heard.stillPlayingLater = !QTest::qWaitFor([player] { return !player->isPlaying(); }, 3000);
    // The click must follow both samples, since answering ends a looping sound.
    button(w, "Command1_0")->click();
    return heard;
}

} // namespace

class TestAlarmSound : public QObject
{
    Q_OBJECT
private Q_SLOTS:
    void initTestCase();
    void init();
    void loopsUntilAnswered();
    void playsOnceWithoutLoop();
    void silentWhenAlarmsHaveNoSound();
    void missingWavePlaysNothing();
    void loopGoesOnForTheAlarmStillWaiting();
};

void TestAlarmSound::initTestCase()
{
    // A skip in initTestCase skips the whole class.
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER"))
        QSKIP("needs the PulseAudio daemon of scripts/services.sh (PULSE_SERVER)");
}

void TestAlarmSound::init()
{
    // playsOnceWithoutLoop never sets loopAlarm and relies on the default restored here.
    AppSettings() = Settings{};
    AppSettings().sound.alarmsPlaySound = QStringLiteral("T");
}

void TestAlarmSound::loopsUntilAnswered()
{
    SchedFixture f;
    const QString wave = f.dataDir + "tone.wav";
    QVERIFY(writeTone(wave, 300));
    AppSettings().sound.loopAlarm = true;
    // The alarm state is the letter T followed directly by the path of the wave to play.
    const Heard heard = runAlarm(f, "T" + wave);
    QVERIFY(heard.playing);
    QCOMPARE(heard.source, wave);
    QVERIFY(heard.stillPlayingLater);
    QTRY_VERIFY(!SoundPlayer::instance()->isPlaying()); // the answer stopped it
    QVERIFY(AlarmWaveOverride().isEmpty());
}

void TestAlarmSound::playsOnceWithoutLoop()
{
    SchedFixture f;
    const QString wave = f.dataDir + "tone.wav";
    QVERIFY(writeTone(wave, 300));
    const Heard heard = runAlarm(f, "T" + wave);
    QVERIFY(heard.playing);
    QCOMPARE(heard.source, wave);
    QVERIFY(!heard.stillPlayingLater);
}

void TestAlarmSound::silentWhenAlarmsHaveNoSound()
{
    SchedFixture f;
    AppSettings().sound.alarmsPlaySound = QStringLiteral("F");
    AppSettings().sound.loopAlarm = true;
    QVERIFY(!runAlarm(f, "T").playing);
}

void TestAlarmSound::missingWavePlaysNothing()
{
    SchedFixture f;
    QVERIFY(!runAlarm(f, "T" + f.dataDir + "gone.wav").playing);
}

void TestAlarmSound::loopGoesOnForTheAlarmStillWaiting()
{
    SchedFixture f;
    const QString first = f.dataDir + "first.wav";
    const QString second = f.dataDir + "second.wav";
    QVERIFY(writeTone(first, 300));
    QVERIFY(writeTone(second, 300));
    AppSettings().sound.loopAlarm = true;
    // Slots 0 and 1 of hour 9 ring at 9:00 and 9:15.
    f.writeMonth(
        3, 2004,
        {{15, 9, 0, {"", "T" + first, "First"}}, {15, 9, 1, {"", "T" + second, "Second"}}});
    f.setClock(2004, 3, 15, 8, 59, 59);
    AlarmRig rig(&f.store);
    SoundPlayer *player = SoundPlayer::instance();
    f.setClock(2004, 3, 15, 9, 0, 1);
    rig.timer.tick();
    QTRY_VERIFY_WITH_TIMEOUT(player->isPlaying(), 3000);
    QCOMPARE(player->currentSource().toLocalFile(), first);
    // The first stays unanswered; the second rings over it.
    f.setClock(2004, 3, 15, 9, 15, 1);
    rig.timer.tick();
    QTRY_COMPARE_WITH_TIMEOUT(player->currentSource().toLocalFile(), second, 3000);
    const QList<AlarmAlertWindow *> open = rig.alerts.openWindows();
    QCOMPARE(open.size(), 2);
    // Answering the second: the first, still waiting, rings on.
    button(open[1], "Command1_0")->click();
    QTRY_COMPARE_WITH_TIMEOUT(player->currentSource().toLocalFile(), first, 3000);
    // Playing is awaited first, because the source can change before the sound runs; only then
    // does the next line check that it does not stop.
    QVERIFY(QTest::qWaitFor([player] { return player->isPlaying(); }, 3000));
    // Two seconds are far longer than the 300 ms tone, so only a repeating sound passes.
    QVERIFY(!QTest::qWaitFor([player] { return !player->isPlaying(); }, 2000));
    button(open[0], "Command1_0")->click();
    QTRY_VERIFY_WITH_TIMEOUT(!player->isPlaying(), 3000);
}

TELLARO_GUI_TEST_MAIN(TestAlarmSound)
#include "tst_alarmsound.moc"
