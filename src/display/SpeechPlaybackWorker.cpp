/*
 * Plays speech requests one at a time on the worker's thread. enqueue appends a job to m_waiting,
 * and startNext takes jobs from the front and synthesises all of a job's pieces into one PCM
 * buffer. startPlaying plays that buffer through a QAudioSink that reads from m_buffer.
 * finishCurrent ends the playing request when the sink goes idle or fails, the guard timer fires,
 * a cancellation arrives or shutdown runs, and it queues startNext for the next job. Every
 * request, whether played or dropped, ends through markEnded, which advances the shared
 * SpeechProgress and emits requestEnded.
 */
#include "display/SpeechPlaybackWorker.h"

#include "display/EspeakSynthesizer.h"

#include <QAudioFormat>
#include <QAudioSink>
#include <QBuffer>
#include <QTimer>

namespace {
// Extra time the output gets beyond the length of the audio before a request counts as ended anyway
// (an output that never reports the end must not keep a waiting caller forever).
constexpr int GuardMarginMs = 2000;
} // namespace

SpeechPlaybackWorker::SpeechPlaybackWorker(std::shared_ptr<SpeechProgress> progress)
    : m_progress(std::move(progress)), m_buffer(new QBuffer(this)), m_guard(new QTimer(this))
{
    m_guard->setSingleShot(true);
    connect(m_guard, &QTimer::timeout, this, &SpeechPlaybackWorker::finishCurrent);
}

SpeechPlaybackWorker::~SpeechPlaybackWorker() = default;

void SpeechPlaybackWorker::enqueue(quint64 request, const QList<SpeechUtterance>& pieces, const QAudioDevice& device)
{
    // After shutdown a new request is ended at once and never queued.
    if (m_shutDown) {
        markEnded(request);
        return;
    }
    m_waiting.push_back(Job{request, pieces, device});
    // A new request cuts short a playing one that has been cancelled; finishCurrent then queues
    // startNext, which picks up the new job.
    if (m_playing && m_progress->isCancelled(m_current))
        finishCurrent();
    else if (!m_playing)
        startNext();
}

void SpeechPlaybackWorker::markEnded(quint64 request)
{
    m_progress->markFinished(request);
    emit requestEnded();
}

void SpeechPlaybackWorker::dropCancelled()
{
    if (m_playing && m_progress->isCancelled(m_current))
        finishCurrent();
}

void SpeechPlaybackWorker::shutdown()
{
    m_shutDown = true;
    for (const Job& job : m_waiting)
        markEnded(job.request);
    m_waiting.clear();
    finishCurrent();
}

void SpeechPlaybackWorker::startNext()
{
    while (!m_playing && !m_shutDown && !m_waiting.empty()) {
        const Job job = m_waiting.front();
        m_waiting.pop_front();
        // A job cancelled while it waited is ended without being synthesised, and the loop goes on
        // to the next job.
        if (m_progress->isCancelled(job.request)) {
            markEnded(job.request);
            continue;
        }
        const quint64 request = job.request;
        // The check is given to synthesis so a long synthesis can stop early on shutdown or
        // cancellation; request is captured by value, so the check stays tied to this job.
        const std::function<bool()> cancelled = [this, request] {
            return m_shutDown || m_progress->isCancelled(request);
        };
        QByteArray pcm;
        for (const SpeechUtterance& piece : job.pieces) {
            // A piece the engine cannot speak ends the request; what was made before it is still played.
            if (!EspeakSynthesizer::synthesize(piece, &pcm, cancelled))
                break;
        }
        // No PCM, no device or an unsupported format ends the request right after synthesis;
        // m_playing stays false, so the loop takes the next job.
        if (cancelled() || pcm.isEmpty() || job.device.isNull() || !startPlaying(job, std::move(pcm)))
            markEnded(job.request);
    }
}

bool SpeechPlaybackWorker::startPlaying(const Job& job, QByteArray pcm)
{
    QAudioFormat format;
    format.setSampleRate(EspeakSynthesizer::sampleRate());
    format.setChannelCount(1);
    format.setSampleFormat(QAudioFormat::Int16);
    if (!job.device.isFormatSupported(format))
        return false;

    m_pcm = std::move(pcm);
    m_buffer->close();
    m_buffer->setBuffer(&m_pcm);
    m_buffer->open(QIODevice::ReadOnly);
    m_sink = new QAudioSink(job.device, format, this);
    connect(m_sink, &QAudioSink::stateChanged, this, &SpeechPlaybackWorker::onStateChanged);
    m_current = job.request;
    m_playing = true;
    m_sink->start(m_buffer);
    // finishCurrent has already ended the request here, so returning true keeps startNext from
    // calling markEnded a second time.
    if (m_sink->error() != QAudio::NoError) {
        finishCurrent();
        return true;
    }
    // The samples are 16-bit mono, so the sample count is bytes / 2: at 22050 Hz, 44100 bytes last
    // 1000 ms and the guard waits 3000 ms. The 24-hour cap keeps the value inside int.
    const qint64 lengthMs = qint64(m_pcm.size() / 2) * 1000 / format.sampleRate();
    m_guard->start(int(qMin<qint64>(lengthMs + GuardMarginMs, 24 * 3600 * 1000)));
    return true;
}

void SpeechPlaybackWorker::onStateChanged(QAudio::State state)
{
    // Idle means the buffer has drained. A Stopped state counts only with an error, so a stop
    // without an error does not end the request.
    if (state == QAudio::IdleState || (state == QAudio::StoppedState && m_sink && m_sink->error() != QAudio::NoError))
        finishCurrent();
}

void SpeechPlaybackWorker::finishCurrent()
{
    // Several paths lead here (timer, state change, enqueue, dropCancelled, shutdown), and this
    // check makes sure each request ends only once.
    if (!m_playing)
        return;
    m_playing = false;
    m_guard->stop();
    if (m_sink) {
        // Disconnecting before stop() keeps the sink's own state change from re-entering
        // onStateChanged.
        disconnect(m_sink, nullptr, this, nullptr);
        m_sink->stop();
        m_sink->deleteLater();
        m_sink = nullptr;
    }
    // The buffer is closed before m_pcm is cleared because it reads from m_pcm.
    m_buffer->close();
    m_pcm.clear();
    markEnded(m_current);
    // Not from inside the output's own signal: the next request starts from the event loop.
    QMetaObject::invokeMethod(this, &SpeechPlaybackWorker::startNext, Qt::QueuedConnection);
}
