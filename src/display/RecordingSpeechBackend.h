#pragma once

#include "display/SpeechBackend.h"

// A speech engine that writes down what it is asked to say instead of speaking (tests, no audio).
// It stays "speaking" until finishSpeaking() or stop() is called, so waiting can be tested.
class RecordingSpeechBackend : public SpeechBackend
{
public:
    explicit RecordingSpeechBackend(QList<SpeechVoiceInfo> voices = {});

    QList<SpeechVoiceInfo> voices() const override { return m_voices; }
    void speak(const QList<SpeechUtterance>& pieces, SpeechQueueing queueing) override;
    void stop() override;
    bool isSpeaking() const override { return m_speaking; }

    // Everything ever asked for, in order, and how often stop() was called.
    const QList<SpeechUtterance>& spoken() const { return m_spoken; }
    int stopCount() const { return m_stops; }
    void clear();

    // Ends the current speech. When false (the default), speak() leaves the engine idle at once.
    void setKeepsSpeaking(bool keeps) { m_keepsSpeaking = keeps; }
    void finishSpeaking()
    {
        m_speaking = false;
        reportEnded();
    }

private:
    QList<SpeechVoiceInfo> m_voices;
    QList<SpeechUtterance> m_spoken;
    int m_stops = 0;
    bool m_speaking = false;
    bool m_keepsSpeaking = false;
};
