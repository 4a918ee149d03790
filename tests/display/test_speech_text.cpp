#include "display/SpeechPlan.h"
#include "display/SpeechText.h"

#include <gtest/gtest.h>

namespace {

QString q(const char16_t* text)
{
    return QString::fromUtf16(text);
}

TEST(NormalizeDots, KeepsOnlyDecimalPoints)
{
    const struct
    {
        const char16_t* in;
        const char16_t* out;
    } cases[] = {
        {u"3.5", u"3.5"},  {u"a.b", u"a。b"},     {u".5", u"。5"}, {u"5.", u"5。"}, {u"1..2", u"1。。2"},
        {u"1.a", u"1。a"}, {u"张.三", u"张。三"}, {u"", u""},      {u".", u"。"},   {u"10.25元", u"10.25元"},
    };
    for (const auto& c : cases)
        EXPECT_EQ(NormalizeDots(q(c.in)), q(c.out)) << q(c.in).toStdString();
}

TEST(IsChineseVoiceChar, DigitsDotsAndWideCharacters)
{
    const struct
    {
        char16_t c;
        bool chinese;
    } cases[] = {
        {u'0', true},  {u'9', true},  {u'.', true},  {0, true},     {u'a', false},   {u'Z', false},
        {u' ', false}, {u',', false}, {u'/', false}, {u':', false}, {0x07FF, false}, {0x0800, true},
        {u'张', true}, {u'，', true}, {u'。', true}, {u'é', false},
    };
    for (const auto& c : cases)
        EXPECT_EQ(IsChineseVoiceChar(QChar(c.c)), c.chinese) << int(c.c);
}

// Voices as the engine lists them; the defaults stand for "MSSimplifiedChineseVoice" and "MSSam".
QList<SpeechVoiceInfo> engineVoices()
{
    return {
        {QStringLiteral("gmw/af\\Afrikaans"), false, false},
        {QStringLiteral("sit/cmn-Latn-pinyin\\Chinese (Mandarin, latin as Pinyin)"), true, false},
        {QStringLiteral("gmw/en\\English (Great Britain)"), false, true},
        {QStringLiteral("gmw/en-US\\English (America)"), false, false},
    };
}

TEST(FindVoiceIndex, SuffixAliasesAndFallbacks)
{
    const struct
    {
        const char16_t* name;
        bool chinese;
        int index;
    } cases[] = {
        {u"", true, 1},                         // empty: the default Chinese name, an alias
        {u"", false, 2},                        // empty: the default English name
        {u"MSSimplifiedChineseVoice", true, 1}, // the default names are aliases of the engine's voices
        {u"MSSam", false, 2},
        {u"English (America)", false, 3}, // the display name is a suffix of the id
        {u"(America)", false, 3},         // any tail matches
        {u"English (America)", true, 3},  // the user may pick any voice for Chinese text
        {u"english (america)", false, 2}, // case counts: no match, the default
        {u"MSMike", false, 2},            // a voice of another machine: the default of the language
        {u"Microsoft Huihui", true, 1},
    };
    const QList<SpeechVoiceInfo> voices = engineVoices();
    for (const auto& c : cases)
        EXPECT_EQ(FindVoiceIndex(voices, q(c.name), c.chinese), c.index) << q(c.name).toStdString();
}

TEST(FindVoiceIndex, LastMatchWinsAndFirstVoiceWithoutDefaults)
{
    const QList<SpeechVoiceInfo> voices = {{QStringLiteral("a\\Voice"), false, false},
                                           {QStringLiteral("b\\Voice"), false, false}};
    EXPECT_EQ(FindVoiceIndex(voices, QStringLiteral("Voice"), true), 1);
    // No voice ends in the default name and none stands for it: the first installed voice.
    EXPECT_EQ(FindVoiceIndex(voices, QString(), true), 0);
    EXPECT_EQ(FindVoiceIndex(voices, QString(), false), 0);
    EXPECT_EQ(FindVoiceIndex({}, QString(), true), -1);
}

TEST(PlanSpeech, NoVoicesNothingToSay)
{
    EXPECT_TRUE(PlanSpeech(QStringLiteral("张三"), {}, {}, 0, 100, -3, 0, {}).isEmpty());
}

TEST(PlanSpeech, RatesPerVoice)
{
    const QList<SpeechUtterance> plan = PlanSpeech(QStringLiteral("Tom张三"), {}, {}, 0, 80, -3, 2, engineVoices());
    ASSERT_EQ(plan.size(), 2);
    EXPECT_EQ(plan[0].rate, -3 - 1 + 2); // English
    EXPECT_EQ(plan[1].rate, -3 + 1 + 2); // Chinese
    EXPECT_EQ(plan[0].volume, 80);
    EXPECT_EQ(plan[1].volume, 80);
}

} // namespace
