/*
 * Routes sound and speech calls through the plugin that MediaPlugins::load returns; each function
 * loads it on demand and gives null, false or silence when it is missing. soundBackend puts off
 * loading until the first play.
 */
#include "display/MediaPlugin.h"

#include "core/PluginLibrary.h"
#include "core/ProgramFolder.h"

namespace {

// Loads the plugin at its first sound; stopping before that has nothing to stop.
class LazySoundBackend : public SoundBackend
{
public:
    void play(const QString& path, bool loop) override
    {
        // m_tried limits the load to one try per backend, so after a failed load later plays stay
        // silent without retrying.
        if (!m_tried) {
            m_tried = true;
            if (MediaPlugin* plugin = MediaPlugins::load())
                m_sounds = plugin->createSoundBackend();
        }
        if (m_sounds)
            m_sounds->play(path, loop);
    }
    void stop(const QString& path) override
    {
        if (m_sounds)
            m_sounds->stop(path);
    }
    void stopAll() override
    {
        if (m_sounds)
            m_sounds->stopAll();
    }

private:
    std::unique_ptr<SoundBackend> m_sounds;
    bool m_tried = false;
};

} // namespace

MediaPlugin* MediaPlugins::load(QString* error)
{
    return PluginLibrary::instance<MediaPlugin>(FileName, SORTILO_MEDIA_PLUGIN_ENTRY, error);
}

std::unique_ptr<SoundBackend> MediaPlugins::soundBackend()
{
    return std::make_unique<LazySoundBackend>();
}

std::unique_ptr<SpeechBackend> MediaPlugins::speechBackend()
{
    MediaPlugin* plugin = load();
    return plugin ? plugin->createSpeechBackend(ProgramFolder()) : nullptr;
}

bool MediaPlugins::prepareSpeech()
{
    MediaPlugin* plugin = load();
    return plugin && plugin->prepareSpeech(ProgramFolder());
}

QString MediaPlugins::speechFailureText()
{
    QString error;
    MediaPlugin* plugin = load(&error);
    // error receives load's reason only when the plugin is missing; with the plugin loaded, its
    // own speech failure text is returned.
    return plugin ? plugin->speechFailureText() : error;
}

bool MediaPlugins::hasAudioOutput()
{
    MediaPlugin* plugin = load();
    return plugin && plugin->hasAudioOutput();
}
