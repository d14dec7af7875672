#pragma once

#include "core/platform/audioconvert.h"
#include "core/platform/audioerror.h"
#include "core/platform/wavfile.h"

#include <QElapsedTimer>
#include <QObject>
#include <QPointer>
#include <QTimer>

class QAudioSink;
class QAudioSource;
class QIODevice;

namespace tellaro {

// The wave-audio device behind an audio note: one recording in memory, opened
// from a wave file or new and empty, that can be played, recorded into at any
// position (inserting or overwriting), sought and saved. Playback and capture
// go through the system's default output and input as Qt Multimedia offers
// them; samples are converted between the device's own format and the file's
// by us, so any device format works. All calls are made on one thread and
// return at once; playing and recording run on the event loop and report
// through the signals. A call that cannot be done returns false with an
// FileError and leaves the device as it was.
class AudioNoteDevice : public QObject
{
    Q_OBJECT

public:
    enum class Mode { NotOpen, Stopped, Playing, Recording };
    Q_ENUM(Mode)
    // The values of the audio window's RecordMode.
    enum class RecordMode { Insert = 0, Overwrite = 1 };
    Q_ENUM(RecordMode)

    // After stop() a recording goes on taking the data the sound server still
    // delivers for the time until the stop, for at most this long.
    static constexpr int DrainTimeoutMs = 3000;

    explicit AudioNoteDevice(QObject *parent = nullptr);
    ~AudioNoteDevice() override;

    // True when the system offers an audio input or output at all.
    static bool audioAvailable();

    // Opens an existing wave file in its own format, closing what was open
    // once the file is read. NoDevice when there is no audio at all, BadFile
    // when the file is not a usable wave, Failed when it cannot be read.
    bool open(const QString &path, FileError *error = nullptr);
    // Opens a new empty recording in the format of the AudFmt setting.
    bool openNew(int audFmt, FileError *error = nullptr);
    // Stops and forgets the recording; the mode becomes NotOpen.
    void close();

    // The file last opened or saved; empty for a new recording.
    QString fileName() const { return m_path; }
    WavFormat format() const { return m_format; }
    Mode mode() const { return m_mode; }
    qint64 positionMs() const;
    qint64 lengthMs() const;
    // Set by recording and clearing, cleared by open and save.
    bool isModified() const { return m_modified; }

    // Moves to ms (clamped to the recording), stopping play or record first.
    bool seek(qint64 ms);
    // Plays from ms to the end; the mode goes Playing and then Stopped.
    // NoDevice when there is no output.
    bool play(qint64 fromMs, FileError *error = nullptr);
    // Records from ms (clamped) until stop(): Insert pushes what follows back,
    // Overwrite replaces it. NoDevice when there is no input.
    bool record(qint64 fromMs, RecordMode recordMode, FileError *error = nullptr);
    // Ends playing at once. A recording ends once the data for the time up to
    // now has arrived (or after DrainTimeoutMs); the mode stays Recording
    // until then. A second stop() ends it at once.
    void stop();
    // Writes the recording to path as a wave file (replacing it atomically). An
    // empty recording writes nothing and, with removeWhenEmpty, deletes path.
    // Failed with the reason when the file cannot be written or removed.
    bool save(const QString &path, bool removeWhenEmpty, FileError *error = nullptr);
    // Empties the recording (keeping its format and file name).
    void clear();

Q_SIGNALS:
    void modeChanged(tellaro::AudioNoteDevice::Mode mode);
    void positionChanged(qint64 ms);
    void lengthChanged(qint64 ms);
    // Playing or recording stopped because the device went away.
    void errorOccurred(const tellaro::FileError &error);

private:
    qint64 msToFrames(qint64 ms) const;
    qint64 framesToMs(qint64 frames) const;
    qint64 dataFrames() const;
    qint64 recordedFrames() const;
    qint64 positionFrames() const;
    qint64 lengthFrames() const;
    void setMode(Mode mode);
    void stopNow();
    void finishPlayback(bool atEnd);
    void finishRecording();
    void onCaptured(const char *data, qint64 size);
    void onTick();
    void onSinkState();
    void onSourceState();
    bool fail(FileError *error, FileError::Kind kind, const QString &reason);

    Mode m_mode = Mode::NotOpen;
    QString m_path;
    WavFormat m_format;
    QByteArray m_data;
    bool m_modified = false;
    qint64 m_position = 0; // frames, while neither playing nor recording
    qint64 m_lastPosition = -1;
    qint64 m_lastLength = -1;
    QTimer m_tick;

    // Playing.
    QPointer<QAudioSink> m_sink;
    QIODevice *m_feed = nullptr;
    qint64 m_playStart = 0;
    QElapsedTimer m_playDeadline; // runs once everything is handed to the sink
    qint64 m_playTail = 0;        // how long the sink may then take, in ms

    // Recording.
    QPointer<QAudioSource> m_source;
    QIODevice *m_capture = nullptr;
    PcmConverter m_recConverter;
    QByteArray m_recorded;
    qint64 m_recStart = 0;
    RecordMode m_recMode = RecordMode::Overwrite;
    QElapsedTimer m_recClock;
    qint64 m_recDeviceFrames = 0; // input frames taken so far
    qint64 m_recTarget = -1;      // input frames up to the stop, once stopping
    bool m_recFinishQueued = false;
    QTimer m_drain;
};

} // namespace tellaro
