#pragma once

#include "display/SoundBackend.h"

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

private:
    std::map<QString, std::unique_ptr<QSoundEffect>> m_effects;
};
