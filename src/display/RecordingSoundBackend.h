#pragma once

#include "display/SoundBackend.h"

#include <QSet>
#include <QStringList>

// A sound player that writes down what it is asked to do instead of playing (tests, no audio).
class RecordingSoundBackend : public SoundBackend
{
public:
    void play(const QString& path, bool loop) override;
    void stop(const QString& path) override;
    void stopAll() override;

    // Every call in order: "play <path>", "loop <path>", "stop <path>", "stop all".
    const QStringList& calls() const { return m_calls; }
    void clear() { m_calls.clear(); }
    // The paths started and not stopped since.
    bool isSounding(const QString& path) const { return m_sounding.contains(path); }
    bool isSilent() const { return m_sounding.isEmpty(); }

private:
    QStringList m_calls;
    QSet<QString> m_sounding;
};
