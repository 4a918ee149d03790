#pragma once

#include "display/SoundBackend.h"
#include "display/SpeechBackend.h"

#include <QString>

#include <memory>

// The sound and speech engines (Qt Multimedia with PulseAudio, espeak-ng, and the libraries they
// bring: about thirty) live in a plugin beside the program, libsortilo_media.so, loaded when a sound
// or speech is first wanted: a start that needs neither does without them.
class MediaPlugin
{
public:
    virtual ~MediaPlugin() = default;

    virtual std::unique_ptr<SoundBackend> createSoundBackend() = 0;
    // Null when the speech engine cannot be loaded or has no voices. Voice data that the speech repair
    // tool put into the program folder take the place of the system's.
    virtual std::unique_ptr<SpeechBackend> createSpeechBackend(const QString& programFolder) = 0;
    // Loads the speech engine and lists its voices (slow: any thread may call).
    virtual bool prepareSpeech(const QString& programFolder) = 0;
    // After a failed start of the speech engine: what was missing, in a sentence for the user.
    virtual QString speechFailureText() = 0;
    virtual bool hasAudioOutput() = 0;
};

// The plugin's entry point: extern "C" MediaPlugin* sortilo_media_plugin_1().
#define SORTILO_MEDIA_PLUGIN_ENTRY "sortilo_media_plugin_1"

namespace MediaPlugins {

constexpr char FileName[] = "libsortilo_media.so";

// The plugin (see PluginLibrary), loaded at the first call from any thread; null when it cannot be
// loaded, with the reason in *error.
MediaPlugin* load(QString* error = nullptr);

// Sounds through the plugin, loaded at the first sound; without the plugin nothing is heard.
std::unique_ptr<SoundBackend> soundBackend();
// The speech engine through the plugin; null when either cannot be loaded.
std::unique_ptr<SpeechBackend> speechBackend();
bool prepareSpeech();
// Why the speech engine could not start: the plugin's reason, or why the plugin could not be loaded.
QString speechFailureText();
bool hasAudioOutput();

} // namespace MediaPlugins
