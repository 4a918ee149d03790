/*
 * Wraps the synthesizer in a backend whose requests are numbered through a shared progress object
 * and handed to a worker living on a thread of its own. speak() takes the next request number and
 * queues the work on that thread; stop() moves cancelBelow past every number issued so far and
 * asks the worker to drop queued work. The worker's requestEnded reports come back through
 * m_receiver on the owner's thread. The destructor stops and then waits for the worker's shutdown
 * before the thread quits.
 */
#include "display/EspeakSpeechBackend.h"

#include "display/EspeakSynthesizer.h"
#include "display/SpeechPlaybackWorker.h"

#include <QMediaDevices>

std::unique_ptr<EspeakSpeechBackend> EspeakSpeechBackend::create()
{
    // Nothing is built and no thread is started when the engine cannot start.
    if (!EspeakSynthesizer::initialize())
        return nullptr;
    return std::unique_ptr<EspeakSpeechBackend>(new EspeakSpeechBackend());
}

EspeakSpeechBackend::EspeakSpeechBackend()
    : m_voices(EspeakSynthesizer::voices()), m_progress(std::make_shared<SpeechProgress>()),
      m_worker(new SpeechPlaybackWorker(m_progress))
{
    m_thread.setObjectName(QStringLiteral("speech"));
    m_worker->moveToThread(&m_thread);
    // The worker is deleted on its own thread, once that thread has finished.
    QObject::connect(&m_thread, &QThread::finished, m_worker, &QObject::deleteLater);
    // The lambda runs in m_receiver's thread, so reportEnded is called on the owner's thread, not
    // the worker's.
    QObject::connect(m_worker, &SpeechPlaybackWorker::requestEnded, &m_receiver, [this] { reportEnded(); });
    m_thread.start();
}

EspeakSpeechBackend::~EspeakSpeechBackend()
{
    stop();
    SpeechPlaybackWorker* worker = m_worker;
    // The blocking call waits until shutdown has run on the worker thread, so it must not be made
    // from that thread.
    QMetaObject::invokeMethod(
        worker, [worker] { worker->shutdown(); }, Qt::BlockingQueuedConnection);
    m_thread.quit();
    m_thread.wait();
}

void EspeakSpeechBackend::speak(const QList<SpeechUtterance>& pieces, SpeechQueueing queueing)
{
    // Example: with requested at 4, this call takes 5, and Replace sets cancelBelow to 5.
    const quint64 request = ++m_progress->requested;
    if (queueing == SpeechQueueing::Replace)
        m_progress->cancelBelow = request;
    // The output device is looked up here, on the caller's thread, where the multimedia back end lives.
    const QAudioDevice device = QMediaDevices::defaultAudioOutput();
    SpeechPlaybackWorker* worker = m_worker;
    QMetaObject::invokeMethod(
        worker, [worker, request, pieces, device] { worker->enqueue(request, pieces, device); }, Qt::QueuedConnection);
}

void EspeakSpeechBackend::stop()
{
    const quint64 last = m_progress->requested.load();
    // Example: with last at 7, cancelBelow becomes 8, so requests 1 to 7 all lie below it.
    m_progress->cancelBelow = last + 1;
    m_progress->markFinished(last);
    reportEnded();
    SpeechPlaybackWorker* worker = m_worker;
    QMetaObject::invokeMethod(
        worker, [worker] { worker->dropCancelled(); }, Qt::QueuedConnection);
}

bool EspeakSpeechBackend::isSpeaking() const
{
    return m_progress->isSpeaking();
}
