/*
 * Turns sound numbers, settings and file paths into URLs and plays them one at a time. The free
 * functions decide what is to be heard: sourceFor and fileSource return an empty URL for silence,
 * and the callers then leave the player alone. SoundPlayer keeps one QSoundEffect per URL and
 * decides whether a new sound may start. Numbered and alarm sounds are dropped while another
 * plays, whereas PlayWaveFile interrupts it.
 */
#include "ui/widgets/sounds.h"

#include "core/platform/textpaths.h"
#include "core/settings/settings.h"

#include <QCoreApplication>
#include <QDateTime>
#include <QFileInfo>
#include <QLoggingCategory>
#include <QSoundEffect>
#include <QUrlQuery>

Q_LOGGING_CATEGORY(lcSounds, "tellaro.editors.sounds")

namespace tellaro {

namespace {

// Sounds not listed here play even when interface sounds are turned off, so a new interface sound
// has to be added to the list.
bool isInterfaceSound(Sound sound)
{
    switch (sound) {
    case Sound::Drop:
    case Sound::Click:
    case Sound::MenuOpen:
    case Sound::DaySelect:
    case Sound::Spare:
    case Sound::WindowOpen:
        return true;
    default:
        return false;
    }
}

// A local wave file as a sound source. The file's time and size go into the
// URL, so a file written anew is loaded anew rather than taken from the
// player's cache.
QUrl fileSource(const QString &path)
{
    const QFileInfo info(path);
    // An empty path, a missing file and a folder all give an empty URL, which means silence.
    if (path.isEmpty() || !info.isFile())
        return {};
    QUrl url = QUrl::fromLocalFile(info.absoluteFilePath());
    QUrlQuery query;
    query.addQueryItem(QStringLiteral("m"),
                       QString::number(info.lastModified().toMSecsSinceEpoch()) + QLatin1Char('-') +
                           QString::number(info.size()));
    url.setQuery(query);
    return url;
}

// What sound stands for under the settings: empty when nothing is to play.
QUrl sourceFor(Sound sound, const SoundSettings &settings)
{
    // The override comes before every other rule, including the interface sounds switch. If it
    // names a file that does not exist, the result is silence, not the usual sound.
    if (!AlarmWaveOverride().isEmpty())
        return fileSource(AlarmWaveOverride());
    if (sound == Sound::UserAlarmWave)
        return fileSource(settings.userAlarmWave);
    if (isInterfaceSound(sound) && !settings.interfaceSounds)
        return {};
    // The built-in files are numbered 11 to 19: 14 becomes qrc:/sounds/14.wav, and a number
    // outside the range is silent.
    const int number = int(sound);
    if (number < 11 || number > 19)
        return {};
    return QUrl(QStringLiteral("qrc:/sounds/%1.wav").arg(number));
}

} // namespace

SoundSettings CurrentSoundSettings()
{
    const Settings &s = AppSettings();
    SoundSettings r;
    r.interfaceSounds = s.sound.interfaceSounds;
    // Without a file name userAlarmWave is not set, so a folder alone is not mistaken for a sound.
    if (!s.sound.alarmWaveFile.isEmpty())
        r.userAlarmWave = JoinPath(s.sound.alarmWaveDir, s.sound.alarmWaveFile);
    // The setting is text, and only exactly "T" turns the alarm sound on.
    r.alarmSound = s.sound.alarmsPlaySound == QLatin1String("T");
    r.alarmSnd = s.sound.alarmSoundNumber;
    r.loopAlarm = s.sound.loopAlarm;
    return r;
}

// Returned by reference so that callers can assign it. A non-empty path replaces the source of
// each sound that goes through sourceFor; clearing it ends that.
QString &AlarmWaveOverride()
{
    static QString path;
    return path;
}

// Setting 1 gives sound 11 and setting 9 gives 19. The range is not checked here, as sourceFor
// does that.
Sound AlarmSoundFor(int alarmSndSetting)
{
    return Sound(alarmSndSetting + 10);
}

void PlaySound(Sound sound)
{
    PlaySound(sound, CurrentSoundSettings());
}

void PlaySound(Sound sound, const SoundSettings &settings)
{
    if (sound == Sound::Stop && AlarmWaveOverride().isEmpty()) {
        SoundPlayer::instance()->stop();
        return;
    }
    const QUrl source = sourceFor(sound, settings);
    if (source.isEmpty())
        return;
    SoundPlayer::instance()->play(source, false, false);
}

void PlayAlarmSound()
{
    PlayAlarmSound(CurrentSoundSettings());
}

void PlayAlarmSound(const SoundSettings &settings)
{
    if (!settings.alarmSound)
        return;
    const QUrl source = sourceFor(AlarmSoundFor(settings.alarmSnd), settings);
    if (!source.isEmpty())
        SoundPlayer::instance()->play(source, settings.loopAlarm, false);
}

void PlayWaveFile(const QString &path)
{
    const QUrl source = fileSource(path);
    if (!source.isEmpty())
        SoundPlayer::instance()->play(source, false, true);
}

SoundPlayer::SoundPlayer(QObject *parent)
    : QObject(parent)
{}

SoundPlayer *SoundPlayer::instance()
{
    // Owned by the application object, so it goes before Qt Multimedia does.
    static QPointer<SoundPlayer> player;
    // The QPointer turns null when the application object deletes the player, so no dangling
    // pointer is handed out.
    if (!player)
        player = new SoundPlayer(QCoreApplication::instance());
    return player;
}

QSoundEffect *SoundPlayer::effectFor(const QUrl &source)
{
    // The key includes the time and size in the query, so a rewritten file misses the cache and
    // gets a new effect.
    if (QSoundEffect *e = m_effects.value(source))
        return e;
    // Built-in sounds stay loaded; a file's sound is dropped once another
    // file plays, as it may not be needed again.
    if (source.isLocalFile()) {
        for (auto it = m_effects.begin(); it != m_effects.end();) {
            // The current effect is spared because it may still be playing and play() has yet to
            // stop it. Others go through deleteLater(), which allows for a call from within one of
            // their own signals.
            if (it.key().isLocalFile() && it.value() != m_current) {
                it.value()->deleteLater();
                it = m_effects.erase(it);
            } else {
                ++it;
            }
        }
    }
    auto *e = new QSoundEffect(this);
    e->setSource(source);
    connect(e, &QSoundEffect::playingChanged, this, &SoundPlayer::onPlayingChanged);
    // Loading can fail after play() has already returned true. Listeners then get
    // playingChanged(false), so they do not wait for an end that never comes.
    connect(e, &QSoundEffect::statusChanged, this, [this, e] {
        if (e->status() == QSoundEffect::Error) {
            qCInfo(lcSounds) << "cannot play" << e->source();
            if (e == m_current)
                Q_EMIT playingChanged(false);
        }
    });
    m_effects.insert(source, e);
    return e;
}

bool SoundPlayer::play(const QUrl &source, bool loop, bool interrupt)
{
    if (!interrupt && isPlaying()) {
        qCDebug(lcSounds) << "still playing, dropped" << source;
        return false;
    }
    QSoundEffect *e = effectFor(source);
    // The old effect is stopped while it is still m_current, because onPlayingChanged ignores any
    // other. Listeners thus hear of the end of the old sound before the new one starts.
    if (m_current && m_current != e)
        m_current->stop();
    // Set on each call because effects are reused: one that looped as an alarm would otherwise
    // loop again.
    e->setLoopCount(loop ? int(QSoundEffect::Infinite) : 1);
    m_current = e;
    e->play();
    return true;
}

void SoundPlayer::stop()
{
    if (m_current)
        m_current->stop();
}

bool SoundPlayer::isPlaying() const
{
    // A sound that failed to load still says it plays.
    return m_current && m_current->isPlaying() && m_current->status() != QSoundEffect::Error;
}

// Gives an empty URL when nothing plays or the current sound failed to load.
QUrl SoundPlayer::currentSource() const
{
    return isPlaying() ? m_current->source() : QUrl();
}

void SoundPlayer::onPlayingChanged()
{
    // All effects share this slot, so sender() tells them apart, and changes of effects that are
    // no longer current are not passed on.
    auto *e = qobject_cast<QSoundEffect *>(sender());
    if (!e || e != m_current)
        return;
    Q_EMIT playingChanged(e->isPlaying());
}

} // namespace tellaro
