#pragma once

#include "display/SoundBackend.h"

#include <QStringList>

#include <map>
#include <memory>

class QSoundEffect;

// Sound effects through Qt Multimedia, one loaded effect per file, kept for the whole run.
class QtSoundBackend : public SoundBackend
{
public:
    QtSoundBackend();
    ~QtSoundBackend() override;

    void play(const QString& path, bool loop) override;
    void stop(const QString& path) override;
    void stopAll() override;

    // What the player holds for a file: an effect made for it, whose loading failed (not a readable
    // WAV), that repeats until stopped, that is playing now.
    struct EffectState
    {
        bool made = false;
        bool failed = false;
        bool loading = false;
        bool looping = false;
        bool playing = false;
    };
    EffectState state(const QString& path) const;
    // The files an effect was made for, sorted.
    QStringList files() const;

private:
    std::map<QString, std::unique_ptr<QSoundEffect>> m_effects;
};
