/*
 * Tests the espeak-ng synthesizer and the speech paths built on it, and every test first requires
 * the engine to initialise. Voices are looked up with FindVoiceIndex and turned into utterances.
 * The synthesizer fills a byte array with 16-bit little-endian samples, which Audio measures for
 * length and loudness to tell Mandarin from spelled-out text and slow speech from fast. The later
 * tests go through AudioControl and EspeakSpeechBackend, pumping the Qt event loop under a 60 s
 * deadline until the spoken signal arrives or speaking ends.
 */
#include "display/AudioControl.h"
#include "display/EspeakSpeechBackend.h"
#include "display/EspeakSynthesizer.h"
#include "display/RecordingSoundBackend.h"
#include "display/SpeechPlan.h"
#include "TestApp.h"
#include "TestSupport.h"

#include <QDeadlineTimer>
#include <QtEndian>

#include <gtest/gtest.h>

#include <atomic>
#include <cstdlib>

namespace {

struct Audio
{
    QByteArray pcm;
    // Bytes divided by two bytes per sample and by the sample rate, which treats the audio as one
    // channel.
    double seconds() const { return double(pcm.size()) / (2.0 * EspeakSynthesizer::sampleRate()); }
    int peak() const
    {
        int best = 0;
        // Steps over whole 16-bit samples, and a trailing odd byte is skipped.
        for (qsizetype i = 0; i + 1 < pcm.size(); i += 2)
            best = std::max(best, std::abs(int(qFromLittleEndian<qint16>(pcm.constData() + i))));
        return best;
    }
};

// Picks the default voice for the language: with no name given, FindVoiceIndex chooses by the
// chinese flag. If no voice is found, value() yields an empty voice id, which synthesize rejects.
SpeechUtterance piece(const QString& text, bool chinese)
{
    const QList<SpeechVoiceInfo> voices = EspeakSynthesizer::voices();
    const int index = FindVoiceIndex(voices, QString(), chinese);
    return SpeechUtterance{text, voices.value(index).id, 0, 100};
}

class Espeak : public ::testing::Test
{
protected:
    void SetUp() override { ASSERT_TRUE(EspeakSynthesizer::initialize()); }
};

TEST_F(Espeak, DefaultNamesReachMandarinAndEnglish)
{
    const QList<SpeechVoiceInfo> voices = EspeakSynthesizer::voices();
    // The default voice names map onto the Mandarin pinyin voice and the English voice.
    const int chinese = FindVoiceIndex(voices, QStringLiteral("MSSimplifiedChineseVoice"), true);
    const int english = FindVoiceIndex(voices, QStringLiteral("MSSam"), false);
    ASSERT_GE(chinese, 0);
    ASSERT_GE(english, 0);
    EXPECT_TRUE(voices[chinese].id.startsWith(QStringLiteral("sit/cmn-Latn-pinyin\\")));
    EXPECT_TRUE(voices[english].id.startsWith(QStringLiteral("gmw/en\\")));
    // The options dialog sorts voices by "CHINESE"/"CN" in their names.
    EXPECT_TRUE(voices[chinese].name().toUpper().contains(QStringLiteral("CHINESE")));
    EXPECT_FALSE(voices[english].name().toUpper().contains(QStringLiteral("CHINESE")));
}

TEST_F(Espeak, MandarinAudioForAChineseName)
{
    Audio mandarin;
    ASSERT_TRUE(EspeakSynthesizer::synthesize(piece(QStringLiteral("张三"), true), &mandarin.pcm));
    // A peak above 2000 rules out silence, and 0.3 to 2 s fits two spoken syllables.
    EXPECT_GT(mandarin.peak(), 2000);
    EXPECT_GT(mandarin.seconds(), 0.3);
    EXPECT_LT(mandarin.seconds(), 2.0);
    // The English voice cannot read the characters and spells them out ("Chinese letter ..."): far longer.
    Audio spelled;
    ASSERT_TRUE(EspeakSynthesizer::synthesize(piece(QStringLiteral("张三"), false), &spelled.pcm));
    EXPECT_GT(spelled.seconds(), mandarin.seconds() * 1.5);
}

TEST_F(Espeak, EnglishAudioForHello)
{
    Audio hello;
    ASSERT_TRUE(EspeakSynthesizer::synthesize(piece(QStringLiteral("hello"), false), &hello.pcm));
    EXPECT_GT(hello.peak(), 2000);
    EXPECT_GT(hello.seconds(), 0.2);
    EXPECT_LT(hello.seconds(), 1.5);
}

TEST_F(Espeak, RateChangesTheLength)
{
    SpeechUtterance slow = piece(QStringLiteral("one two three four five six"), false);
    SpeechUtterance fast = slow;
    // Rate runs both ways from 0, and -8 must give audio at least 1.5 times as long as +8.
    slow.rate = -8;
    fast.rate = 8;
    Audio a, b;
    ASSERT_TRUE(EspeakSynthesizer::synthesize(slow, &a.pcm));
    ASSERT_TRUE(EspeakSynthesizer::synthesize(fast, &b.pcm));
    EXPECT_GT(a.seconds(), b.seconds() * 1.5);
}

TEST_F(Espeak, UnknownVoiceAndCancelFail)
{
    QByteArray pcm;
    // An unknown voice id and an empty id both fail. A cancel callback that returns true at once
    // fails as well and leaves pcm empty.
    EXPECT_FALSE(EspeakSynthesizer::synthesize(
        SpeechUtterance{QStringLiteral("hello"), QStringLiteral("xx/none\\None"), 0, 100}, &pcm));
    EXPECT_FALSE(EspeakSynthesizer::synthesize(SpeechUtterance{QStringLiteral("hello"), QString(), 0, 100}, &pcm));
    EXPECT_FALSE(EspeakSynthesizer::synthesize(piece(QStringLiteral("hello world, a long sentence"), false), &pcm,
                                               [] { return true; }));
    EXPECT_TRUE(pcm.isEmpty());
    // The output is capped.
    EXPECT_FALSE(EspeakSynthesizer::synthesize(piece(QStringLiteral("hello world"), false), &pcm, {}, 1000));
    EXPECT_LE(pcm.size(), 1000);
}

TEST_F(Espeak, SpeakingThroughTheEngineEndsAndStops)
{
    TestApp();
    TempProgramFolder folder;
    AudioControl audio(std::make_unique<RecordingSoundBackend>());
    ASSERT_TRUE(audio.CreateSpeechEngine());
    EXPECT_GT(audio.SpeechVoices().size(), 10);
    // With Wait, spoken() comes once the speech has been heard (here, without an audio device, once
    // synthesised).
    int spoken = 0;
    // Counts spoken signals. waitForSpoken pumps events for up to 60 s until the count reaches the
    // expected value.
    QObject::connect(&audio, &AudioControl::spoken, [&spoken] { ++spoken; });
    const auto waitForSpoken = [&spoken](int expected) {
        const QDeadlineTimer deadline(60000);
        while (spoken < expected && !deadline.hasExpired())
            QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
        return spoken == expected;
    };
    // The final true asks to wait, so spoken is emitted after this speech. Chinese, English and a
    // number go through together in one call.
    audio.SpeakWord(QStringLiteral("张三 hello 3.5米"), {}, {}, 0, 100, -3, 0, true);
    EXPECT_TRUE(waitForSpoken(1));
    EXPECT_FALSE(audio.SpeechVoice()->isSpeaking());

    // A long text is silenced at once by muting.
    audio.SpeakWord(QString(QStringLiteral("这是一个很长的句子。")).repeated(200), {}, {}, 0, 100, 0, 0, false);
    // Muting stops the engine at once, and the second toggle unmutes it for the next call.
    audio.ToggleMute();
    EXPECT_FALSE(audio.SpeechVoice()->isSpeaking());
    audio.ToggleMute();
    // Voice names that match nothing still produce speech and emit spoken.
    audio.SpeakWord(QStringLiteral("hello"), QStringLiteral("no such voice"), QStringLiteral("no such voice"), 0, 100,
                    0, 0, true);
    EXPECT_TRUE(waitForSpoken(2));
    EXPECT_FALSE(audio.SpeechVoice()->isSpeaking());
}

TEST_F(Espeak, ReplacingAndQueueing)
{
    TestApp();
    auto engine = EspeakSpeechBackend::create();
    ASSERT_TRUE(engine);
    const SpeechUtterance longText = piece(QString(QStringLiteral("很长的句子。")).repeated(300), true);
    // Replace drops the long text that is still speaking, and After queues world behind hello. The
    // loop then waits until the queue is done.
    engine->speak({longText}, SpeechQueueing::Replace);
    engine->speak({piece(QStringLiteral("hello"), false)}, SpeechQueueing::Replace);
    engine->speak({piece(QStringLiteral("world"), false)}, SpeechQueueing::After);
    const QDeadlineTimer deadline(60000);
    while (engine->isSpeaking() && !deadline.hasExpired())
        QCoreApplication::processEvents(QEventLoop::AllEvents, 10);
    EXPECT_FALSE(engine->isSpeaking());
    // Calling stop() on an idle engine leaves it idle.
    engine->stop();
    EXPECT_FALSE(engine->isSpeaking());
}

} // namespace
