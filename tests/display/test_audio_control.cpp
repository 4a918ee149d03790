/*
 * Tests drive AudioControl through recording sound and speech backends, so every play, loop, stop
 * and spoken piece can be checked without real audio. Each test builds a Fixture: it makes a
 * temporary program folder, writes a small placeholder for every known sound file, and hands both
 * recorders to the AudioControl while keeping raw pointers for the checks. Speech is checked for
 * how mixed text is split into pieces and voices, for how waiting calls report spoken() through
 * the event loop, and for muting and queueing. Sound tests cover muting and the working-sound loop
 * within one draw, and how the mute tag is loaded from and saved to SoundSet.dat.
 */
#include "display/AudioControl.h"
#include "core/ui/Dialogs.h"
#include "display/RecordingSoundBackend.h"
#include "display/RecordingSpeechBackend.h"
#include "display/SoundFiles.h"
#include "display/SoundSetFile.h"
#include "TestApp.h"
#include "TestSupport.h"

#include <QDeadlineTimer>
#include <QTimer>

#include <gtest/gtest.h>

namespace {

QString q(const char16_t* text)
{
    return QString::fromUtf16(text);
}

const QString ChineseVoice = QStringLiteral("sit/cmn-Latn-pinyin\\Chinese (Mandarin, latin as Pinyin)");
const QString EnglishVoice = QStringLiteral("gmw/en\\English (Great Britain)");

// Three voices in this order. SpeechVoices() later counts all three, while the speech tests expect
// only ChineseVoice and EnglishVoice to be picked.
QList<SpeechVoiceInfo> engineVoices()
{
    return {
        {QStringLiteral("gmw/af\\Afrikaans"), false, false}, {ChineseVoice, true, false}, {EnglishVoice, false, true}};
}

// An AudioControl whose speech and sounds are written down; the recorders stay reachable.
struct Fixture
{
    // Declared first so the folder exists before the AudioControl is built, and is removed only
    // after it is destroyed.
    TempProgramFolder folder;
    // The raw pointer stays usable after `audio` takes ownership, because `audio` is declared
    // after it and destroyed before the test ends.
    RecordingSoundBackend* sounds = new RecordingSoundBackend;
    RecordingSpeechBackend* speech = new RecordingSpeechBackend(engineVoices());
    AudioControl audio{std::unique_ptr<SoundBackend>(sounds)};

    Fixture()
    {
        TestApp();
        // Ownership moves to `audio`. The `speech` pointer is kept only to read what was recorded.
        audio.setSpeechBackend(std::unique_ptr<SpeechBackend>(speech));
        // Every listed sound gets a file, because PlaySound skips names whose file is missing.
        for (const char16_t* name : SoundFile::All)
            folder.writeBytes(QStringLiteral("Sounds/") + q(name), QByteArrayLiteral("RIFF"));
    }
    QString sound(const char16_t* name) const { return folder.file(QStringLiteral("Sounds/") + q(name)); }
    void speak(const QString& text, int yuZhong = 0, bool wait = false)
    {
        // Every call uses 100, -3 and 0 for the numeric settings. The mixed-text test expects the
        // recorder to see volume 100, with a rate of -2 for Chinese pieces and -4 for the rest.
        audio.SpeakWord(text, QString(), QString(), yuZhong, 100, -3, 0, wait);
    }
};

// One expected piece: its exact text, and whether it should be spoken with ChineseVoice (true) or
// EnglishVoice (false).
struct Piece
{
    const char16_t* text;
    bool chinese;
};

TEST(SpeakWord, MixedTextPiecesAndVoices)
{
    const struct
    {
        const char16_t* text;
        std::vector<Piece> pieces;
    } cases[] = {
        {u"张三", {{u"张三", true}}},
        {u"Tom张三", {{u"Tom", false}, {u"张三", true}}},
        {u"张三 李四", {{u"张三 李四", true}}},                  // one space joins two Chinese runs
        {u"张三  李四", {{u"张三", true}, {u"李四", true}}},     // two spaces: the blank piece is skipped
        {u"3.5米", {{u"3.5米", true}}},                          // decimal point, digits and unit together
        {u"a.b", {{u"a", false}, {u"。", true}, {u"b", false}}}, // a dot between letters becomes "。"
        {u"hello world", {{u"hello world", false}}},
        {u"第3名 Tom", {{u"第3名", true}, {u" Tom", false}}}, // pieces are spoken untrimmed
        {u"Tom 张三", {{u"Tom ", false}, {u"张三", true}}},
        {u"", {}},
        {u"   ", {}},
    };
    for (const auto& c : cases) {
        // A fresh Fixture per case, so the recorder holds only this text's pieces.
        Fixture f;
        f.speak(q(c.text));
        const QList<SpeechUtterance> spoken = f.speech->spoken();
        // Asserted first, so the loop below never indexes past the recorded list.
        ASSERT_EQ(spoken.size(), qsizetype(c.pieces.size())) << q(c.text).toStdString();
        for (std::size_t i = 0; i < c.pieces.size(); ++i) {
            EXPECT_EQ(spoken[i].text, q(c.pieces[i].text)) << q(c.text).toStdString();
            EXPECT_EQ(spoken[i].voiceId, c.pieces[i].chinese ? ChineseVoice : EnglishVoice) << q(c.text).toStdString();
            EXPECT_EQ(spoken[i].rate, c.pieces[i].chinese ? -2 : -4);
            EXPECT_EQ(spoken[i].volume, 100);
        }
    }
}

TEST(SpeakWord, SingleLanguageModesSpeakTheWholeText)
{
    const struct
    {
        // 1 forces the Chinese voice and 2 the English one, whatever mix of scripts the text
        // holds.
        int yuZhong;
        // Binds to the file-level constants, which outlive the loop.
        const QString& voice;
    } cases[] = {{1, ChineseVoice}, {2, EnglishVoice}};
    for (const auto& c : cases) {
        Fixture f;
        f.speak(QStringLiteral("Tom张三 3.5"), c.yuZhong);
        ASSERT_EQ(f.speech->spoken().size(), 1);
        EXPECT_EQ(f.speech->spoken()[0].text, QStringLiteral("Tom张三 3.5"));
        EXPECT_EQ(f.speech->spoken()[0].voiceId, c.voice);
    }
}

// Counts spoken() and runs the event loop until it has come or the time is up.
struct SpokenCounter
{
    int count = 0;
    explicit SpokenCounter(AudioControl& audio)
    {
        QObject::connect(&audio, &AudioControl::spoken, [this] { ++count; });
    }
    // Returns true only when the count equals `expected`, so an extra report also fails. Events
    // run in slices of up to 10 ms, for at most 10 seconds.
    bool waitFor(int expected)
    {
        const QDeadlineTimer deadline(10000);
        while (count < expected && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return count == expected;
    }
};

TEST(SpeakWord, WithoutEngineOrWhileMutedNothingIsSpoken)
{
    Fixture f;
    SpokenCounter spoken(f.audio);
    // Muted while a Wait call is made: nothing reaches the engine, yet spoken() still arrives once
    // the event loop runs.
    f.audio.setMuteTag(q(AudioControl::Muted));
    f.speak(QStringLiteral("张三"), 0, true);
    EXPECT_TRUE(f.speech->spoken().isEmpty());
    EXPECT_EQ(spoken.count, 0); // reported from the event loop, not from inside the call
    EXPECT_TRUE(spoken.waitFor(1));

    f.audio.setMuteTag(QString());
    f.audio.setSpeechBackend(nullptr);
    EXPECT_FALSE(f.audio.SpeechEngineReady());
    f.speak(QStringLiteral("张三"), 0, true); // no engine: returns at once, no crash
    // The counter is cumulative: 2 means the call without an engine also reported, after the muted
    // one.
    EXPECT_TRUE(spoken.waitFor(2));
}

TEST(SpeakWord, WaitReturnsAtOnceAndReportsWhenSpeechEnds)
{
    Fixture f;
    SpokenCounter spoken(f.audio);
    // The recorder stays in its speaking state until finishSpeaking(), so the wait can be seen
    // while it is open.
    f.speech->setKeepsSpeaking(true);
    bool timerRan = false;
    QTimer::singleShot(30, [&] {
        timerRan = true;
        EXPECT_EQ(spoken.count, 0); // still speaking
        f.speech->finishSpeaking();
    });
    f.speak(QStringLiteral("张三"), 0, true);
    EXPECT_FALSE(timerRan); // no events were run inside SpeakWord
    EXPECT_TRUE(f.speech->isSpeaking());
    EXPECT_TRUE(f.audio.isWaitingForSpeech());
    EXPECT_TRUE(spoken.waitFor(1));
    EXPECT_TRUE(timerRan);
    EXPECT_FALSE(f.speech->isSpeaking());
    EXPECT_FALSE(f.audio.isWaitingForSpeech());

    // Texts spoken without Wait are never reported; two waiting ones are reported once each.
    f.speak(QStringLiteral("李四"));
    // This plain call and the next waiting one are both pending. After one processEvents() only
    // the first waiting text has been reported, so the count is still 1.
    f.speak(QStringLiteral("王五"), 0, true);
    // Queued after the current text, so it does not stop 王五. finishSpeaking() below must then
    // produce both remaining reports, bringing the total to 3.
    f.audio.SpeakWord(QStringLiteral("赵六"), {}, {}, 0, 100, 0, 0, true, SpeechQueueing::After);
    QCoreApplication::processEvents();
    EXPECT_EQ(spoken.count, 1);
    f.speech->finishSpeaking();
    EXPECT_TRUE(spoken.waitFor(3));
}

TEST(SpeakWord, MutingEndsTheWaitAndTheSpeech)
{
    Fixture f;
    SpokenCounter spoken(f.audio);
    f.speech->setKeepsSpeaking(true);
    // Muting from a timer while a Wait call is pending must stop the engine exactly once and
    // release the wait.
    QTimer::singleShot(30, [&] { f.audio.ToggleMute(); });
    f.speak(QStringLiteral("张三"), 0, true);
    EXPECT_TRUE(spoken.waitFor(1));
    EXPECT_TRUE(f.audio.isMuted());
    EXPECT_FALSE(f.speech->isSpeaking());
    EXPECT_EQ(f.speech->stopCount(), 1);
}

TEST(SpeakWord, NewTextReplacesUnlessQueuedAfter)
{
    Fixture f;
    f.speech->setKeepsSpeaking(true);
    f.speak(QStringLiteral("张三"));
    f.speak(QStringLiteral("李四"));
    // A second plain call stops the text still being spoken before it starts.
    EXPECT_EQ(f.speech->stopCount(), 1);
    // SpeechQueueing::After adds the text without another stop, so the count stays at 1 while all
    // three texts reach the recorder.
    f.audio.SpeakWord(QStringLiteral("王五"), {}, {}, 0, 100, 0, 0, false, SpeechQueueing::After);
    EXPECT_EQ(f.speech->stopCount(), 1);
    EXPECT_EQ(f.speech->spoken().size(), 3);
}

TEST(SpeechEngine, CreationFailureWarnsAndReportsFalse)
{
    Fixture f;
    // A factory returning an empty pointer stands for an engine that cannot be created.
    f.audio.setSpeechFactory([] { return std::unique_ptr<SpeechBackend>(); });
    EXPECT_FALSE(f.audio.CreateSpeechEngine());
    EXPECT_FALSE(f.audio.SpeechEngineReady());
    // The caller shows the text; the engine itself opens no box.
    EXPECT_TRUE(MessageBox::history().isEmpty());
    const QString failure = f.audio.SpeechEngineFailureText();
    // In words for this system: what failed, what is missing and where to get it.
    EXPECT_TRUE(failure.startsWith(q(u"创建语音引擎失败！朗读功能暂时不能用，其他功能照常。\n")));
    EXPECT_TRUE(failure.contains(q(u"软件包 espeak-ng-data")));
    EXPECT_TRUE(failure.endsWith(q(u"或者用语音修复程序把语音数据下载到程序文件夹。")));
    EXPECT_FALSE(failure.contains(q(u"Windows")));

    // A working factory afterwards makes creation succeed, and still opens no box.
    f.audio.setSpeechFactory([] { return std::make_unique<RecordingSpeechBackend>(engineVoices()); });
    EXPECT_TRUE(f.audio.CreateSpeechEngine());
    EXPECT_EQ(f.audio.SpeechVoices().size(), 3);
    EXPECT_TRUE(MessageBox::history().isEmpty());
}

TEST(Sounds, PlayRespectsMuteAndSkipsMissingFiles)
{
    Fixture f;
    f.audio.PlaySound(SoundFile::OK);
    f.audio.PlaySound(SoundFile::BatchStart);
    // Each played file is recorded as "play " plus its full path in the Sounds folder.
    EXPECT_EQ(f.sounds->calls(), QStringList({QStringLiteral("play ") + f.sound(SoundFile::OK),
                                              QStringLiteral("play ") + f.sound(SoundFile::BatchStart)}));
    f.sounds->clear();
    f.audio.PlaySound(u"Missing.wav");
    // After muting, none of the known sounds produces any backend call.
    f.audio.ToggleMute();
    f.sounds->clear();
    for (const char16_t* name : SoundFile::All)
        f.audio.PlaySound(name);
    EXPECT_TRUE(f.sounds->calls().isEmpty());
}

TEST(Sounds, MutingStopsTheWorkingLoopAtOnce)
{
    Fixture f;
    const QString working = f.sound(SoundFile::Working);
    f.audio.WorkingSoundTick();
    f.audio.WorkingSoundTick();
    // Two ticks give a single "loop" call: the loop starts on the first tick and later ticks leave
    // it running.
    EXPECT_EQ(f.sounds->calls(), QStringList({QStringLiteral("loop ") + working}));
    EXPECT_TRUE(f.sounds->isSounding(working));

    EXPECT_TRUE(f.audio.ToggleMute());
    // Muting silences the loop at once, without waiting for the next tick.
    EXPECT_TRUE(f.sounds->isSilent());
    f.audio.WorkingSoundTick();
    EXPECT_TRUE(f.sounds->isSilent());

    // Unmuting does not bring the loop back during this draw...
    EXPECT_FALSE(f.audio.ToggleMute());
    f.audio.WorkingSoundTick();
    EXPECT_TRUE(f.sounds->isSilent());

    // ...only the next draw's first tick does.
    f.audio.StopWorkingSound();
    f.audio.WorkingSoundTick();
    EXPECT_TRUE(f.sounds->isSounding(working));
    f.audio.StopWorkingSound();
    EXPECT_TRUE(f.sounds->isSilent());
}

TEST(Sounds, MutedAtStartStaysSilentForTheDraw)
{
    Fixture f;
    f.audio.ToggleMute();
    // The first tick of the draw comes while muted, so the draw stays silent even after unmuting.
    f.audio.WorkingSoundTick();
    f.audio.ToggleMute();
    f.audio.WorkingSoundTick();
    EXPECT_TRUE(f.sounds->isSilent());
}

TEST(SoundSet, MuteTagRoundTrip)
{
    const struct
    {
        // A null array means no SoundSet.dat is written. An empty but non-null array writes an
        // empty file.
        QByteArray bytes;    // file content; null: no file
        const char16_t* tag; // loaded MuteTag
        bool muted;
        // Null: the case is not saved. A null `tag` likewise skips the MuteTag check.
        QByteArray written; // SoundSet.dat after saving the tag again
    } cases[] = {
        {QByteArray("\xce\xde\xc9\xf9\r\n"), u"无声", true, QByteArray("\xce\xde\xc9\xf9\r\n")},
        {QByteArray("\xd3\xd0\xc9\xf9\r\n"), u"有声", false, QByteArray("\xd3\xd0\xc9\xf9\r\n")},
        {QByteArray("\xce\xde\xc9\xf9"), u"无声", true, QByteArray("\xce\xde\xc9\xf9\r\n")}, // no line end
        {QByteArray("\r\n\xce\xde\xc9\xf9\r\nmore\r\n"), u"无声", true, QByteArray("\xce\xde\xc9\xf9\r\n")},
        {QByteArray("quiet\r\n"), u"quiet", false, QByteArray("quiet\r\n")}, // other texts come back unchanged
        {QByteArray(), u"", false, QByteArray("\r\n")},                      // missing
        {QByteArray(""), u"", false, QByteArray("\r\n")},                    // empty
        {QByteArray("\xe6\x97\xa0\xe5\xa3\xb0\r\n"), nullptr, false, {}},    // UTF-8 "无声": not muted
        {QByteArray("\xff\xfe\x00\x01", 4), u"", false, QByteArray("\r\n")}, // binary
        {QByteArray("ab\x01"
                    "cd"),
         u"", false, QByteArray("\r\n")},                         // control characters
        {QByteArray(10000, 'x'), u"", false, QByteArray("\r\n")}, // far too long
    };
    for (const auto& c : cases) {
        Fixture f;
        // The file is written only for non-null bytes, which is how the missing-file case differs
        // from the empty one.
        if (!c.bytes.isNull())
            f.folder.writeBytes(QStringLiteral("SoundSet.dat"), c.bytes);
        f.audio.LoadSoundSet();
        // Up to 20 bytes in hex identify the failing case.
        EXPECT_EQ(f.audio.isMuted(), c.muted) << c.bytes.left(20).toHex().toStdString();
        if (c.tag) {
            EXPECT_EQ(f.audio.MuteTag(), q(c.tag)) << c.bytes.left(20).toHex().toStdString();
        }
        if (!c.written.isNull()) {
            EXPECT_TRUE(f.audio.SaveSoundSet());
            EXPECT_EQ(f.folder.readBytes(QStringLiteral("SoundSet.dat")), c.written);
        }
    }
}

TEST(SoundSet, ToggleAndSave)
{
    Fixture f;
    // No SoundSet.dat exists in the fresh folder, so loading starts unmuted.
    f.audio.LoadSoundSet();
    // ToggleMute returns the new state: true once muted, false after the second toggle.
    EXPECT_TRUE(f.audio.ToggleMute());
    EXPECT_TRUE(f.audio.SaveSoundSet());
    // Reads the file written by SaveSoundSet and expects the muted tag.
    EXPECT_EQ(SoundSetFile::load(), q(u"无声"));
    EXPECT_FALSE(f.audio.ToggleMute());
    EXPECT_EQ(f.audio.MuteTag(), q(u"有声"));
}

} // namespace

// Sits outside the anonymous namespace but still uses this file's Fixture.
TEST(SpeakWord, UnavailableSpeechIsReportedOncePerRun)
{
    Fixture f;
    QStringList reasons;
    QObject::connect(&f.audio, &AudioControl::speechUnavailable, [&reasons](const QString& r) { reasons.append(r); });
    // The output check decides whether an audio device is there. When it returns true, nothing is
    // reported.
    f.audio.setOutputCheck([] { return true; });
    f.speak(QStringLiteral("张三"));
    EXPECT_TRUE(reasons.isEmpty());
    f.audio.setOutputCheck([] { return false; });
    f.speak(QStringLiteral("李四"));
    f.speak(QStringLiteral("王五"));
    // Two calls with no output give a single report.
    ASSERT_EQ(reasons.size(), 1);
    EXPECT_TRUE(reasons.first().contains(QStringLiteral("音频输出设备")));
    // The draw goes on: the text is still handed to the engine.
    EXPECT_EQ(f.speech->spoken().size(), 3);
}
