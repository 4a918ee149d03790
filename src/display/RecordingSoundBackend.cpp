/*
 * Logs each call as text and tracks the paths sounding: play adds the path, stop removes it,
 * stopAll empties the set.
 */
#include "display/RecordingSoundBackend.h"

void RecordingSoundBackend::play(const QString& path, bool loop)
{
    m_calls.append((loop ? QStringLiteral("loop ") : QStringLiteral("play ")) + path);
    m_sounding.insert(path);
}

void RecordingSoundBackend::stop(const QString& path)
{
    m_calls.append(QStringLiteral("stop ") + path);
    m_sounding.remove(path);
}

void RecordingSoundBackend::stopAll()
{
    m_calls.append(QStringLiteral("stop all"));
    m_sounding.clear();
}
