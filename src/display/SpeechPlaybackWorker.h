#pragma once

#include "display/SpeechBackend.h"

#include <QAudio>
#include <QAudioDevice>
#include <QByteArray>
#include <QObject>

#include <atomic>
#include <deque>
#include <memory>

class QAudioSink;
class QBuffer;
class QTimer;

// Numbered speech requests, shared by the thread that asks and the thread that speaks.
struct SpeechProgress
{
    std::atomic<quint64> requested{0};   // the newest request
    std::atomic<quint64> finished{0};    // every request up to this one has ended
    std::atomic<quint64> cancelBelow{0}; // requests older than this are dropped

    bool isCancelled(quint64 request) const { return request < cancelBelow.load(); }
    bool isSpeaking() const { return finished.load() < requested.load(); }
    void markFinished(quint64 request)
    {
        quint64 current = finished.load();
        while (current < request && !finished.compare_exchange_weak(current, request)) {
        }
    }
};

// Lives on the speech thread: synthesises each request and plays it through the audio output, one
// request after the other. Without an audio device a request ends as soon as it is synthesised.
class SpeechPlaybackWorker : public QObject
{
    Q_OBJECT

public:
    explicit SpeechPlaybackWorker(std::shared_ptr<SpeechProgress> progress);
    ~SpeechPlaybackWorker() override;

    // These run on the worker's thread (queued calls).
    void enqueue(quint64 request, const QList<SpeechUtterance>& pieces, const QAudioDevice& device);
    void dropCancelled();
    void shutdown();

signals:
    // A request has ended (heard, dropped or cancelled); emitted on the worker's thread.
    void requestEnded();

private:
    struct Job
    {
        quint64 request = 0;
        QList<SpeechUtterance> pieces;
        QAudioDevice device;
    };

    void startNext();
    void markEnded(quint64 request);
    bool startPlaying(const Job& job, QByteArray pcm);
    void finishCurrent();
    void onStateChanged(QAudio::State state);

    std::shared_ptr<SpeechProgress> m_progress;
    std::deque<Job> m_waiting;
    QAudioSink* m_sink = nullptr;
    QBuffer* m_buffer = nullptr;
    QTimer* m_guard = nullptr;
    QByteArray m_pcm;
    quint64 m_current = 0;
    bool m_playing = false;
    bool m_shutDown = false;
};
