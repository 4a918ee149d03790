#pragma once

#include "display/SpeechBackend.h"

#include <QObject>
#include <QThread>

#include <memory>

struct SpeechProgress;
class SpeechPlaybackWorker;

// The espeak-ng engine: speech is synthesised and played on a thread of its own, so speaking never
// holds up the caller.
class EspeakSpeechBackend : public SpeechBackend
{
public:
    // Null when the engine cannot be loaded or has no voices.
    static std::unique_ptr<EspeakSpeechBackend> create();
    ~EspeakSpeechBackend() override;

    QList<SpeechVoiceInfo> voices() const override { return m_voices; }
    void speak(const QList<SpeechUtterance>& pieces, SpeechQueueing queueing) override;
    void stop() override;
    bool isSpeaking() const override;

private:
    EspeakSpeechBackend();

    QList<SpeechVoiceInfo> m_voices;
    std::shared_ptr<SpeechProgress> m_progress;
    QThread m_thread;
    QObject m_receiver; // on the caller's thread: the worker's reports arrive here
    SpeechPlaybackWorker* m_worker = nullptr;
};
