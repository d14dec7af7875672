#pragma once

#include <QHash>
#include <QObject>
#include <QPointer>
#include <QString>
#include <QUrl>

class QSoundEffect;

namespace tellaro {

// The sound settings PlayNumberedSound obeys, taken from AppSettings() by
// CurrentSoundSettings() or given by the caller.
struct SoundSettings
{
    bool interfaceSounds = false; // ISounds: the interface sounds 12, 14, 15, 17, 18, 19
    QString userAlarmWave;        // AlarmPath joined with AlrmFile: sound 109
    bool alarmSound = false;      // AlrmSnd "T": alarms make a sound at all
    int alarmSnd = 6;             // AlarmSnd: the alarm plays sound AlarmSnd + 10
    bool loopAlarm = false;       // LoopAlarm: the alarm sound repeats until stopped
};
SoundSettings CurrentSoundSettings();

// The process-wide wave file that replaces every numbered sound while it is
// not empty (set by the alarm window and the alarm editor).
QString &AlarmWaveOverride();

// Plays sound number: 0 stops any sound; 11 to 19 the built-in sounds (the
// interface sounds 12, 14, 15, 17, 18, 19 only while interfaceSounds is on);
// 109 the user's alarm wave. While AlarmWaveOverride() is set, that file plays
// instead. Sounds play asynchronously and never cut off a sound that is still
// playing (the request is then dropped); a missing file or sound, or a system
// without audio, plays nothing. Never fails.
void PlayNumberedSound(int number);
void PlayNumberedSound(int number, const SoundSettings &settings);

// Plays the alarm sound (AlarmSnd + 10, or AlarmWaveOverride()) when alarms
// have sound, repeating until PlayNumberedSound(0) while LoopAlarm is on.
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
