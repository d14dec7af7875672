#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QSoundEffect;

namespace tellaro {

// The program's sounds, by the numbers their files carry (resources/sounds/N.wav).
enum class Sound : int {
    Stop = 0,           // stops any sound that is playing
    Beep = 11,          // alarm sound
    Drop = 12,          // text or a file dropped onto the calendar
    Chime = 13,         // alarm sound
    Click = 14,         // a menu command
    MenuOpen = 15,      // a pop-up menu or submenu opened
    Cuckoo = 16,        // alarm sound
    DaySelect = 17,     // a day selected in the grid
    Spare = 18,         // an interface sound without a current use
    WindowOpen = 19,    // a window or question box opened
    WavePreview = 99,   // plays only through AlarmWaveOverride()
    UserAlarmWave = 109 // the user's own alarm wave
};

// The alarm sound of the AlarmSnd setting (1 Beep, 3 Chime, 6 Cuckoo, 99 the user's wave).
Sound AlarmSoundFor(int alarmSndSetting);

// The sound settings PlaySound obeys, taken from AppSettings() by
// CurrentSoundSettings() or given by the caller.
struct SoundSettings
{
    bool interfaceSounds = false; // ISounds: the interface sounds play
    QString userAlarmWave;        // AlarmPath joined with AlrmFile: Sound::UserAlarmWave
    bool alarmSound = false;      // AlrmSnd "T": alarms make a sound at all
    int alarmSnd = 6;             // AlarmSnd: the alarm plays AlarmSoundFor(alarmSnd)
    bool loopAlarm = false;       // LoopAlarm: the alarm sound repeats until stopped
};
SoundSettings CurrentSoundSettings();

// The process-wide wave file that replaces every numbered sound while it is
// not empty (set by the alarm window and the alarm editor).
QString &AlarmWaveOverride();

// Plays sound: Stop stops any sound; the interface sounds (Drop, Click,
// MenuOpen, DaySelect, Spare, WindowOpen) only while interfaceSounds is on.
// While AlarmWaveOverride() is set, that file plays instead. Sounds play
// asynchronously and never cut off a sound that is still playing (the request
// is then dropped); a missing file or sound, or a system without audio, plays
// nothing. Never fails.
void PlaySound(Sound sound);
void PlaySound(Sound sound, const SoundSettings &settings);

// Plays the alarm sound (AlarmSoundFor(AlarmSnd), or AlarmWaveOverride()) when
// alarms have sound, repeating until PlaySound(Sound::Stop) while LoopAlarm is on.
void PlayAlarmSound();
void PlayAlarmSound(const SoundSettings &settings);

// Stops what plays and plays a wave file once (a day's audio note); nothing
// when the file does not exist.
void PlayWaveFile(const QString &path);

// The player behind the functions above: one QSoundEffect per sound, and the
// one playing now.
class SoundPlayer : public QObject
{
    Q_OBJECT

public:
    static SoundPlayer *instance();

    // Starts source unless a sound still plays (and interrupt is false).
    // Returns false when it was dropped for that reason.
    bool play(const QUrl &source, bool loop, bool interrupt);
    void stop();
    bool isPlaying() const;
    // The sound playing (or loading to play); empty when none.
    QUrl currentSource() const;

Q_SIGNALS:
    // The current sound started (true) or ended or failed (false).
    void playingChanged(bool playing);

private:
    explicit SoundPlayer(QObject *parent);
    QSoundEffect *effectFor(const QUrl &source);
    void onPlayingChanged();

    QHash<QUrl, QSoundEffect *> m_effects;
    QPointer<QSoundEffect> m_current;
};

} // namespace tellaro
