// libsortilo_media.so: the sound and speech engines, loaded by the program when first wanted (see
// display/MediaPlugin.h).
#include "display/EspeakSpeechBackend.h"
#include "display/EspeakSynthesizer.h"
#include "display/MediaPlugin.h"
#include "display/QtSoundBackend.h"

#include <QAudioDevice>
#include <QMediaDevices>

namespace {

// The single plugin object the program receives; it makes the Qt sound backend and the eSpeak
// speech backend.
class SortiloMedia final : public MediaPlugin
{
public:
    std::unique_ptr<SoundBackend> createSoundBackend() override { return std::make_unique<QtSoundBackend>(); }
    std::unique_ptr<SpeechBackend> createSpeechBackend(const QString& programFolder) override
    {
        // The backend is created whatever initialize returns; prepareSpeech is what returns the
        // result of initialisation.
        EspeakSynthesizer::initialize(programFolder);
        return EspeakSpeechBackend::create();
    }
    bool prepareSpeech(const QString& programFolder) override { return EspeakSynthesizer::initialize(programFolder); }
    QString speechFailureText() override { return EspeakSynthesizer::failureText(); }
    // Audio output counts as present when the default output device is not null.
    bool hasAudioOutput() override { return !QMediaDevices::defaultAudioOutput().isNull(); }
};

} // namespace

extern "C" Q_DECL_EXPORT MediaPlugin* sortilo_media_plugin_1()
{
    // This function-local static is built on the first call, so every call returns the same
    // object.
    static SortiloMedia media;
    return &media;
}
