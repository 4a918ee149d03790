#include "display/AudioControl.h"
#include "core/ui/Dialogs.h"
#include "display/EspeakSpeechBackend.h"
#include "display/EspeakSynthesizer.h"
#include "display/RecordingSoundBackend.h"
#include "TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs alone in its process: the engine is loaded once per process.
TEST(EspeakMissing, EngineWithoutDataFailsWithoutEndingTheProgram)
{
    QTemporaryDir empty;
    qputenv("ESPEAK_DATA_PATH", empty.path().toLocal8Bit());
    TempProgramFolder folder;
    EXPECT_FALSE(EspeakSynthesizer::initialize());
    EXPECT_TRUE(EspeakSynthesizer::voices().isEmpty());
    EXPECT_FALSE(EspeakSpeechBackend::create());

    AudioControl audio(std::make_unique<RecordingSoundBackend>());
    EXPECT_FALSE(audio.CreateSpeechEngine());
    // It says what is missing here, not what a Windows system would lack.
    const QString failure = audio.SpeechEngineFailureText();
    EXPECT_TRUE(failure.contains(QStringLiteral("找不到 espeak-ng 的语音数据")));
    EXPECT_FALSE(failure.contains(QStringLiteral("Windows")));
    audio.SpeakWord(QStringLiteral("张三"), {}, {}, 0, 100, 0, 0, true);
}

} // namespace
