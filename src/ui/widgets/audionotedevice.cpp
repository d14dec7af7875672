#include "ui/widgets/audionotedevice.h"
#include "core/store/datafile.h"

#include "core/platform/audiolog.h"

#include <QAudioDevice>
#include <QAudioSink>
#include <QAudioSource>
#include <QFile>
#include <QIODevice>
#include <QMediaDevices>
#include <functional>

namespace tellaro {

namespace {

bool layoutOf(const QAudioFormat &format, PcmLayout *layout)
{
    switch (format.sampleFormat()) {
    case QAudioFormat::UInt8:
        layout->sample = PcmLayout::U8;
        break;
    case QAudioFormat::Int16:
        layout->sample = PcmLayout::S16;
        break;
    case QAudioFormat::Int32:
        layout->sample = PcmLayout::S32;
        break;
    case QAudioFormat::Float:
        layout->sample = PcmLayout::F32;
        break;
    default:
        return false;
    }
    layout->channels = format.channelCount();
    layout->sampleRate = format.sampleRate();
    return layout->isValid();
}

// Hands the sink the recording from a start frame on, converted piece by piece
// to the sink's format as it asks for data.
class PlaybackFeed final : public QIODevice
{
public:
    PlaybackFeed(const QByteArray &data, qint64 startByte, const PcmConverter &converter,
                 QObject *parent)
        : QIODevice(parent)
        , m_data(data)
        , m_in(startByte)
        , m_converter(converter)
    {
        open(QIODevice::ReadOnly);
    }

    bool isSequential() const override { return true; }
    bool atEnd() const override { return m_in >= m_data.size() && m_out.isEmpty(); }
    qint64 bytesAvailable() const override
    {
        const double ratio = double(m_converter.to().sampleRate) / m_converter.from().sampleRate;
        const qint64 inFrames = (m_data.size() - m_in) / m_converter.from().bytesPerFrame();
        return m_out.size() + qint64(inFrames * ratio) * m_converter.to().bytesPerFrame() +
               QIODevice::bytesAvailable();
    }

protected:
    qint64 readData(char *dst, qint64 maxSize) override
    {
        const int inFrame = m_converter.from().bytesPerFrame();
        const int outFrame = m_converter.to().bytesPerFrame();
        const double step = double(m_converter.from().sampleRate) / m_converter.to().sampleRate;
        while (m_out.size() < maxSize && m_in < m_data.size()) {
            const qint64 wanted = (maxSize - m_out.size()) / outFrame + 1;
            const qint64 frames = qMax<qint64>(64, qint64(wanted * step) + 2);
            const qint64 bytes = qMin<qint64>(frames * inFrame, m_data.size() - m_in);
            m_out += m_converter.convert(m_data.constData() + m_in, bytes);
            m_in += bytes;
        }
        const qint64 n = qMin<qint64>(maxSize, m_out.size());
        memcpy(dst, m_out.constData(), size_t(n));
        m_out.remove(0, n);
        return n;
    }
    qint64 writeData(const char *, qint64) override { return -1; }

private:
    QByteArray m_data;
    qint64 m_in;
    PcmConverter m_converter;
    QByteArray m_out;
};

// Takes what the source pushes and passes it on.
class CaptureSink final : public QIODevice
{
public:
    CaptureSink(std::function<void(const char *, qint64)> take, QObject *parent)
        : QIODevice(parent)
        , m_take(std::move(take))
    {
        open(QIODevice::WriteOnly);
    }
    bool isSequential() const override { return true; }

protected:
    qint64 readData(char *, qint64) override { return -1; }
    qint64 writeData(const char *data, qint64 size) override
    {
        m_take(data, size);
        return size;
    }

private:
    std::function<void(const char *, qint64)> m_take;
};

} // namespace

AudioNoteDevice::AudioNoteDevice(QObject *parent)
    : QObject(parent)
{
    m_tick.setInterval(50);
    connect(&m_tick, &QTimer::timeout, this, &AudioNoteDevice::onTick);
    m_drain.setSingleShot(true);
    connect(&m_drain, &QTimer::timeout, this, &AudioNoteDevice::finishRecording);
}

AudioNoteDevice::~AudioNoteDevice()
{
    stopNow();
}

bool AudioNoteDevice::audioAvailable()
{
    return !QMediaDevices::defaultAudioOutput().isNull() ||
           !QMediaDevices::defaultAudioInput().isNull();
}

bool AudioNoteDevice::fail(FileError *error, FileError::Kind kind, const QString &reason)
{
    qCInfo(lcAudio) << "audio device:" << reason;
    return Fail(error, FileError::make(kind, {}, {}, reason));
}

qint64 AudioNoteDevice::msToFrames(qint64 ms) const
{
    return ms * m_format.sampleRate / 1000;
}

qint64 AudioNoteDevice::framesToMs(qint64 frames) const
{
    return m_format.sampleRate ? frames * 1000 / m_format.sampleRate : 0;
}

qint64 AudioNoteDevice::dataFrames() const
{
    return m_data.size() / m_format.blockAlign();
}

qint64 AudioNoteDevice::recordedFrames() const
{
    return m_recorded.size() / m_format.blockAlign();
}

qint64 AudioNoteDevice::positionFrames() const
{
    if (m_mode == Mode::Playing && m_sink) {
        const qint64 played = m_sink->processedUSecs() * m_format.sampleRate / 1000000;
        return qMin(m_playStart + played, dataFrames());
    }
    if (m_mode == Mode::Recording)
        return m_recStart + recordedFrames();
    return m_position;
}

qint64 AudioNoteDevice::lengthFrames() const
{
    if (m_mode != Mode::Recording)
        return dataFrames();
    if (m_recMode == RecordMode::Insert)
        return dataFrames() + recordedFrames();
    return qMax(dataFrames(), m_recStart + recordedFrames());
}

qint64 AudioNoteDevice::positionMs() const
{
    return m_mode == Mode::NotOpen ? 0 : framesToMs(positionFrames());
}

qint64 AudioNoteDevice::lengthMs() const
{
    return m_mode == Mode::NotOpen ? 0 : framesToMs(lengthFrames());
}

void AudioNoteDevice::setMode(Mode mode)
{
    if (mode == Mode::Playing || mode == Mode::Recording)
        m_tick.start();
    else
        m_tick.stop();
    if (mode == m_mode)
        return;
    m_mode = mode;
    Q_EMIT modeChanged(mode);
    onTick();
}

void AudioNoteDevice::onTick()
{
    if (m_mode == Mode::Playing && m_playDeadline.isValid() &&
        (positionFrames() >= dataFrames() || m_playDeadline.elapsed() > m_playTail)) {
        finishPlayback(true);
        return;
    }
    const qint64 length = lengthMs();
    if (length != m_lastLength) {
        m_lastLength = length;
        Q_EMIT lengthChanged(length);
    }
    const qint64 position = positionMs();
    if (position != m_lastPosition) {
        m_lastPosition = position;
        Q_EMIT positionChanged(position);
    }
}

bool AudioNoteDevice::open(const QString &path, FileError *error)
{
    if (!audioAvailable())
        return fail(error, FileError::NoDevice, tr("No audio device is available."));
    WavFile file;
    FileError why;
    if (!file.load(path, &why))
        return fail(error, why.kind == FileError::BadFormat ? FileError::BadFormat : FileError::Failed,
                    why.text());
    close();
    m_path = path;
    m_format = file.format();
    m_data = file.data();
    m_position = 0;
    m_modified = false;
    setMode(Mode::Stopped);
    return true;
}

bool AudioNoteDevice::openNew(int audFmt, FileError *error)
{
    if (!audioAvailable())
        return fail(error, FileError::NoDevice, tr("No audio device is available."));
    close();
    m_format = WavFormat::forAudFmt(audFmt);
    m_position = 0;
    m_modified = false;
    setMode(Mode::Stopped);
    return true;
}

void AudioNoteDevice::close()
{
    stopNow();
    m_path.clear();
    m_data.clear();
    m_format = WavFormat();
    m_position = 0;
    m_modified = false;
    setMode(Mode::NotOpen);
}

bool AudioNoteDevice::seek(qint64 ms)
{
    if (m_mode == Mode::NotOpen)
        return false;
    stopNow();
    m_position = qBound<qint64>(0, msToFrames(ms), dataFrames());
    onTick();
    return true;
}

bool AudioNoteDevice::play(qint64 fromMs, FileError *error)
{
    if (m_mode == Mode::NotOpen)
        return fail(error, FileError::Failed, tr("No audio file is open."));
    stopNow();
    m_position = qBound<qint64>(0, msToFrames(fromMs), dataFrames());
    if (m_position >= dataFrames()) {
        onTick();
        return true;
    }
    const QAudioDevice output = QMediaDevices::defaultAudioOutput();
    const QAudioFormat deviceFormat = output.preferredFormat();
    PcmLayout layout;
    if (output.isNull() || !layoutOf(deviceFormat, &layout))
        return fail(error, FileError::NoDevice, tr("No audio output is available."));

    const PcmConverter converter(PcmLayout::fromWav(m_format), layout);
    m_feed = new PlaybackFeed(m_data, m_position * m_format.blockAlign(), converter, this);
    m_sink = new QAudioSink(output, deviceFormat, this);
    connect(m_sink, &QAudioSink::stateChanged, this, &AudioNoteDevice::onSinkState);
    m_playStart = m_position;
    m_playDeadline.invalidate();
    m_sink->start(m_feed);
    if (m_sink->error() != QAudio::NoError || m_sink->state() == QAudio::StoppedState) {
        const int code = m_sink->error();
        finishPlayback(false);
        return fail(error, FileError::NoDevice,
                    tr("The audio output could not be started (error %1).").arg(code));
    }
    qCDebug(lcAudio) << "playing from frame" << m_playStart << "to" << deviceFormat;
    setMode(Mode::Playing);
    return true;
}

void AudioNoteDevice::onSinkState()
{
    if (!m_sink || m_mode != Mode::Playing)
        return;
    const QAudio::State state = m_sink->state();
    const QAudio::Error err = m_sink->error();
    if (state == QAudio::IdleState && m_feed && m_feed->atEnd()) {
        // All handed over, not all heard yet: onTick() ends playing when the
        // server has played it, or when it should long have.
        if (!m_playDeadline.isValid())
            m_playDeadline.start();
        m_playTail = framesToMs(dataFrames() - positionFrames()) + 1500;
    } else if (state == QAudio::StoppedState ||
               (err != QAudio::NoError && err != QAudio::UnderrunError)) {
        finishPlayback(false);
        Q_EMIT errorOccurred(FileError::make(FileError::NoDevice, {}, {}, tr("Audio playback stopped (error %1).").arg(int(err))));
    }
}

void AudioNoteDevice::finishPlayback(bool atEnd)
{
    if (m_sink) {
        m_position = atEnd ? dataFrames() : positionFrames();
        QAudioSink *sink = m_sink;
        m_sink = nullptr;
        sink->disconnect(this);
        sink->stop();
        sink->deleteLater();
    }
    if (m_feed) {
        m_feed->deleteLater();
        m_feed = nullptr;
    }
    m_playDeadline.invalidate();
    setMode(m_mode == Mode::NotOpen ? Mode::NotOpen : Mode::Stopped);
}

bool AudioNoteDevice::record(qint64 fromMs, RecordMode recordMode, FileError *error)
{
    if (m_mode == Mode::NotOpen)
        return fail(error, FileError::Failed, tr("No audio file is open."));
    stopNow();
    const QAudioDevice input = QMediaDevices::defaultAudioInput();
    const QAudioFormat deviceFormat = input.preferredFormat();
    PcmLayout layout;
    if (input.isNull() || !layoutOf(deviceFormat, &layout))
        return fail(error, FileError::NoDevice, tr("No audio input is available."));

    m_recConverter = PcmConverter(layout, PcmLayout::fromWav(m_format));
    m_recorded.clear();
    m_recStart = qBound<qint64>(0, msToFrames(fromMs), dataFrames());
    m_recMode = recordMode;
    m_recDeviceFrames = 0;
    m_recTarget = -1;
    m_recFinishQueued = false;
    m_capture = new CaptureSink([this](const char *d, qint64 n) { onCaptured(d, n); }, this);
    m_source = new QAudioSource(input, deviceFormat, this);
    // A short buffer keeps the server's latency, and so the wait after stop(), low.
    m_source->setBufferSize(int(deviceFormat.bytesForDuration(100000)));
    connect(m_source, &QAudioSource::stateChanged, this, &AudioNoteDevice::onSourceState);
    m_source->start(m_capture);
    if (m_source->error() != QAudio::NoError || m_source->state() == QAudio::StoppedState) {
        const int code = m_source->error();
        finishRecording();
        return fail(error, FileError::NoDevice,
                    tr("The audio input could not be started (error %1).").arg(code));
    }
    m_recClock.start();
    m_modified = true;
    qCDebug(lcAudio) << "recording at frame" << m_recStart << recordMode << "from" << deviceFormat;
    setMode(Mode::Recording);
    return true;
}

void AudioNoteDevice::onCaptured(const char *data, qint64 size)
{
    if (m_mode != Mode::Recording || m_recFinishQueued)
        return;
    const int frameBytes = m_recConverter.from().bytesPerFrame();
    if (m_recTarget >= 0)
        size = qMin(size, (m_recTarget - m_recDeviceFrames) * frameBytes);
    if (size > 0) {
        m_recorded += m_recConverter.convert(data, size);
        m_recDeviceFrames += size / frameBytes;
    }
    if (m_recTarget >= 0 && m_recDeviceFrames >= m_recTarget) {
        // Not from inside the source's own callback.
        m_recFinishQueued = true;
        QMetaObject::invokeMethod(this, &AudioNoteDevice::finishRecording, Qt::QueuedConnection);
    }
}

void AudioNoteDevice::onSourceState()
{
    if (!m_source || m_mode != Mode::Recording)
        return;
    const QAudio::Error err = m_source->error();
    if (m_source->state() == QAudio::StoppedState ||
        (err != QAudio::NoError && err != QAudio::UnderrunError)) {
        finishRecording();
        Q_EMIT errorOccurred(FileError::make(FileError::NoDevice, {}, {}, tr("Audio recording stopped (error %1).").arg(int(err))));
    }
}

void AudioNoteDevice::stop()
{
    if (m_mode == Mode::Playing) {
        finishPlayback(false);
    } else if (m_mode == Mode::Recording) {
        if (m_recTarget >= 0) {
            finishRecording();
            return;
        }
        // The server hands data over late; wait for what belongs to the
        // time up to now, and drop what came early for later.
        m_recTarget = m_recClock.elapsed() * m_recConverter.from().sampleRate / 1000;
        qCDebug(lcAudio) << "stop recording: have" << m_recDeviceFrames << "of" << m_recTarget
                         << "input frames";
        if (m_recDeviceFrames >= m_recTarget) {
            const qint64 keep = m_recTarget * m_format.sampleRate /
                                m_recConverter.from().sampleRate * m_format.blockAlign();
            if (m_recorded.size() > keep)
                m_recorded.truncate(keep);
            finishRecording();
        } else {
            m_drain.start(DrainTimeoutMs);
        }
    }
}

void AudioNoteDevice::stopNow()
{
    if (m_mode == Mode::Playing)
        finishPlayback(false);
    else if (m_mode == Mode::Recording)
        finishRecording();
}

void AudioNoteDevice::finishRecording()
{
    m_drain.stop();
    if (m_source) {
        QAudioSource *source = m_source;
        m_source = nullptr;
        source->disconnect(this);
        source->stop();
        source->deleteLater();
    }
    if (m_capture) {
        m_capture->deleteLater();
        m_capture = nullptr;
    }
    if (m_mode != Mode::Recording)
        return;
    if (m_recTarget >= 0 && m_recDeviceFrames < m_recTarget)
        qCInfo(lcAudio) << "recording ends short:" << m_recDeviceFrames << "of" << m_recTarget
                        << "input frames arrived";
    const qsizetype at = m_recStart * m_format.blockAlign();
    if (m_recMode == RecordMode::Insert)
        m_data.insert(at, m_recorded);
    else
        m_data.replace(at, qMin(m_recorded.size(), m_data.size() - at), m_recorded);
    m_position = m_recStart + recordedFrames();
    m_recorded.clear();
    m_recFinishQueued = false;
    m_recTarget = -1;
    setMode(Mode::Stopped);
}

bool AudioNoteDevice::save(const QString &path, bool removeWhenEmpty, FileError *error)
{
    if (m_mode == Mode::NotOpen)
        return fail(error, FileError::Failed, tr("No audio file is open."));
    stopNow();
    if (m_data.isEmpty()) {
        // Through the store, so the removal is journalled and can be undone.
        FileError why;
        if (removeWhenEmpty && !RemoveDataFile(path, &why))
            return fail(error, FileError::Failed, tr("Cannot delete %1: %2").arg(path, why.text()));
        m_modified = false;
        return true;
    }
    FileError why;
    // The RIFF size field is 32 bits and must cover the headers too.
    if (m_data.size() > qsizetype(0xFFFFFFFFu) - 64)
        return fail(error, FileError::Failed, tr("The recording is too long for a wave file."));
    // Through the store's writer: never through a link, owner-only, whole or not at all.
    if (!WriteDataFileBytes(path, WavFile(m_format, m_data).toBytes(), &why))
        return fail(error, FileError::Failed, why.text());
    m_path = path;
    m_modified = false;
    return true;
}

void AudioNoteDevice::clear()
{
    if (m_mode == Mode::NotOpen)
        return;
    stopNow();
    if (!m_data.isEmpty())
        m_modified = true;
    m_data.clear();
    m_position = 0;
    onTick();
}

} // namespace tellaro
