#pragma once

#include <QString>

// Plays sound files (by full path) without blocking; sounds may overlap with each other and with speech.
class SoundBackend
{
public:
    virtual ~SoundBackend() = default;

    // Starts the file from its beginning; loop repeats it until stop(). A file that cannot be played
    // is ignored.
    virtual void play(const QString& path, bool loop) = 0;
    virtual void stop(const QString& path) = 0;
    virtual void stopAll() = 0;
};
