#pragma once

#include <QList>
#include <QString>

#include <functional>

// One voice the speech engine has.
struct SpeechVoiceInfo
{
    // "<engine identifier>\<display name>"; callers name a voice by a tail of this text.
    QString id;
    // The voice that the default Chinese name "MSSimplifiedChineseVoice" stands for.
    bool defaultChinese = false;
    // The voice that the default English name "MSSam" stands for.
    bool defaultEnglish = false;

    // The display name: the last piece of the id after the final "\".
    QString name() const { return id.mid(id.lastIndexOf(u'\\') + 1); }
};

// One piece of text with the voice, rate and volume to speak it with.
struct SpeechUtterance
{
    QString text;
    QString voiceId;
    int rate = 0;     // -10 (slowest) to 10 (fastest), 0 the voice's normal speed
    int volume = 100; // 0 to 100

    bool operator==(const SpeechUtterance&) const = default;
};

enum class SpeechQueueing {
    Replace, // stop what is being spoken and speak this instead
    After,   // speak this once what is being spoken (and waiting) has ended
};

// The speech engine: speaks lists of utterances without blocking the caller.
class SpeechBackend
{
public:
    virtual ~SpeechBackend() = default;

    // Called on the thread that asked for the speech each time a request has ended (heard, silenced or
    // dropped), possibly from inside speak() or stop(); isSpeaking() tells whether more is to come.
    void setEndedHandler(std::function<void()> handler) { m_ended = std::move(handler); }

    virtual QList<SpeechVoiceInfo> voices() const = 0;
    // Returns at once; the pieces are spoken in order.
    virtual void speak(const QList<SpeechUtterance>& pieces, SpeechQueueing queueing) = 0;
    // Silences the engine at once and drops what was waiting.
    virtual void stop() = 0;
    // True from speak() until the last piece has been heard (or dropped).
    virtual bool isSpeaking() const = 0;

protected:
    void reportEnded() const
    {
        if (m_ended)
            m_ended();
    }

private:
    std::function<void()> m_ended;
};
