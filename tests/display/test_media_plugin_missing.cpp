#include "display/AudioControl.h"
#include "core/ui/Dialogs.h"
#include "display/MediaPlugin.h"
#include "TestApp.h"
#include "TestSupport.h"

#include <QTemporaryDir>

#include <gtest/gtest.h>

namespace {

// Runs alone in its process: the plugin is looked for once per process.
TEST(MediaPluginMissing, SoundsAreSilentAndSpeechSaysWhatIsMissing)
{
    TestApp();
    QTemporaryDir empty;
    qputenv("SORTILO_PLUGIN_DIR", empty.path().toLocal8Bit());
    TempProgramFolder folder;
    AudioControl audio(nullptr); // sounds and speech through the plugin, which is not there
    audio.PlaySound(u"OK.wav");
    audio.StopAll();
    EXPECT_FALSE(audio.CreateSpeechEngine());
    // The audio control asks nothing itself: its caller shows the text it gives.
    EXPECT_TRUE(MessageBox::history().isEmpty());
    const QString failure = audio.SpeechEngineFailureText();
    EXPECT_TRUE(failure.contains(QLatin1String(MediaPlugins::FileName)));
    EXPECT_TRUE(failure.startsWith(QStringLiteral("创建语音引擎失败！")));
    EXPECT_EQ(MediaPlugins::load(), nullptr);
}

} // namespace
