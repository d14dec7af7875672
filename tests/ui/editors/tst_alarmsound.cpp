#include "ui/editors/alarmtimer.h"
#include "ui/editors/alarmalertwindow.h"
#include "ui/widgets/sounds.h"
#include "core/platform/wavfile.h"
#include "core/settings/settings.h"
#include "testenv.h"
#include "tst_schedfixture.h"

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
    const int frames = format.sampleRate * ms / 1000;
    for (int i = 0; i < frames; ++i) {
        const qint16 v = qint16(8000 * qSin(2 * M_PI * 660 * i / double(format.sampleRate)));
        data.append(char(v & 0xFF));
        data.append(char((v >> 8) & 0xFF));
    }
    return WavFile(format, data).save(path);
}

struct Heard
{
    bool playing = false;
    QString source;
    bool stillPlayingLater = false;
};

// Runs one alarm at 9:00 and reports what the player did while its dialog was up.
Heard runAlarm(SchedFixture &f, const QString &state)
{
    ScheduleSlot s;
    s.alarm = state;
    s.message = "Listen";
    f.writeMonth(3, 2004, {{15, 9, 0, s}});
    f.setClock(2004, 3, 15, 8, 59, 59);
    QWidget calendar;
    AlarmTimer timer(&f.store, &calendar);
    Heard heard;
    QObject::connect(&timer, &AlarmTimer::alarmShowing, &timer, [&](AlarmAlertWindow *d) {
        QTimer::singleShot(0, d, [&heard, d] {
            SoundPlayer *player = SoundPlayer::instance();
            heard.playing = QTest::qWaitFor([player] { return player->isPlaying(); }, 3000);
            heard.source = player->currentSource().toLocalFile();
            // Well past the tone's end and the sound system's latency: a
            // looping sound still plays, a single one has ended.
            heard.stillPlayingLater =
                !QTest::qWaitFor([player] { return !player->isPlaying(); }, 3000);
            d->findChild<QPushButton *>("Command1_0")->click();
        });
    });
    f.setClock(2004, 3, 15, 9, 0, 0, 300);
    timer.tick();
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
};

void TestAlarmSound::initTestCase()
{
    if (qEnvironmentVariableIsEmpty("PULSE_SERVER"))
        QSKIP("needs the PulseAudio daemon of scripts/services.sh (PULSE_SERVER)");
}

void TestAlarmSound::init()
{
    AppSettings() = Settings{};
    AppSettings().AlrmSnd = QStringLiteral("T");
}

void TestAlarmSound::loopsUntilAnswered()
{
    SchedFixture f;
    const QString wave = f.dataDir + "tone.wav";
    QVERIFY(writeTone(wave, 300));
    AppSettings().LoopAlarm = true;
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
    AppSettings().AlrmSnd = QStringLiteral("F");
    AppSettings().LoopAlarm = true;
    QVERIFY(!runAlarm(f, "T").playing);
}

void TestAlarmSound::missingWavePlaysNothing()
{
    SchedFixture f;
    QVERIFY(!runAlarm(f, "T" + f.dataDir + "gone.wav").playing);
}

TELLARO_GUI_TEST_MAIN(TestAlarmSound)
#include "tst_alarmsound.moc"
