/*
 * Records utterances and stop counts. speak() stays speaking only when it is queued after ongoing
 * speech or keepsSpeaking is set with pieces; otherwise it reports the end at once.
 */
#include "display/RecordingSpeechBackend.h"

RecordingSpeechBackend::RecordingSpeechBackend(QList<SpeechVoiceInfo> voices) : m_voices(std::move(voices)) {}

void RecordingSpeechBackend::speak(const QList<SpeechUtterance>& pieces, SpeechQueueing queueing)
{
    if (queueing == SpeechQueueing::Replace && m_speaking)
        ++m_stops;
    m_spoken += pieces;
    m_speaking = (queueing == SpeechQueueing::After && m_speaking) || (m_keepsSpeaking && !pieces.isEmpty());
    if (!m_speaking)
        reportEnded();
}

void RecordingSpeechBackend::stop()
{
    ++m_stops;
    m_speaking = false;
    reportEnded();
}

void RecordingSpeechBackend::clear()
{
    m_spoken.clear();
    m_stops = 0;
}
