/*
 * Tests HideChars, which replaces characters by style: 0 hides every character, 1 the first N, 2
 * the last N, and 3 a range from A to B. The replacement is either a custom text or random symbols
 * taken from MaskSymbols.
 */
#include "settings/GeneralOptions.h"
#include "settings/HideChars.h"
#include "core/RandomSource.h"

#include <gtest/gtest.h>

namespace {
QString u(const char* utf8) { return QString::fromUtf8(utf8); }
} // namespace

TEST(HideChars, PositionsWithTheCustomCharacter)
{
    struct Case
    {
        const char* text;
        // These follow HideChars' argument order: style, first count, last count, range start,
        // range end.
        qint16 style, first, last, midStart, midEnd;
        const char* custom;
        const char* expected;
    };
    const QList<Case> cases = {
        // style 0: everything
        {"123456789012345", 0, 0, 0, 0, 0, "？", "？？？？？？？？？？？？？？？"},
        {"", 0, 3, 3, 2, 5, "？", ""},
        // style 1: the first N, at least one character stays
        {"123456789012345", 1, 3, 0, 0, 0, "？", "？？？456789012345"},
        {"7", 1, 3, 0, 0, 0, "？", "7"},
        {"张三", 1, 5, 0, 0, 0, "？", "？三"},
        {"123", 1, 0, 0, 0, 0, "？", "123"},
        {"123", 1, -2, 0, 0, 0, "？", "123"},
        {"", 1, 1, 0, 0, 0, "？", ""},
        // style 2: the last N
        {"123456789012345", 2, 0, 3, 0, 0, "？", "123456789012？？？"},
        {"张三丰", 2, 0, 5, 0, 0, "？", "张？？"},
        {"7", 2, 0, 1, 0, 0, "？", "7"},
        // style 3: the middle from A to B
        {"123456789012345", 3, 0, 0, 2, 5, "？", "1？？？？6789012345"},
        {"123", 3, 0, 0, 2, 5, "？", "1？3"},
        {"123456789012345", 3, 0, 0, 3, 3, "？", "12？456789012345"},
        {"123456789012345", 3, 0, 0, 1, 2, "？", "1？3456789012345"},
        {"欧阳娜娜", 3, 0, 0, 2, 3, "？", "欧？？娜"},
        // a custom text of several characters is repeated whole; an empty one removes
        {"123456", 2, 0, 2, 0, 0, "**", "1234****"},
        {"123456", 1, 2, 0, 0, 0, "", "3456"},
        // characters outside the basic plane count as one
        {"𠀀𠀁𠀂", 2, 0, 1, 0, 0, "？", "𠀀𠀁？"},
        // unknown style
        {"123", 9, 1, 1, 2, 2, "？", ""},
    };
    for (const Case& c : cases) {
        // A seventh argument of 1 selects the custom text. The random test below passes 0 and gets
        // symbols instead.
        EXPECT_EQ(HideChars(u(c.text), c.style, c.first, c.last, c.midStart, c.midEnd, 1, u(c.custom)),
                  u(c.expected))
            << c.text << " style " << c.style;
    }
}

TEST(HideChars, OptionsGiveTheSettings)
{
    GeneralOptions o;
    o.RandomFlashingStyle = 3;
    o.RandomFlashing_Wei_3 = 2;
    o.RandomFlashing_Wei_4 = 5;
    o.RandomFlashing_CharStyle = 1;
    o.RandomFlashing_MyChar = u("？");
    // RandomFlashingStyle gives the style, Wei_3 and Wei_4 give the range 2 to 5, and CharStyle 1
    // selects MyChar. This matches the style 3 case from 2 to 5 above.
    EXPECT_EQ(HideChars(u("123456789012345"), o), u("1？？？？6789012345"));
}

TEST(HideChars, RandomSymbolsComeFromTheAlphabetWithHalfWeightAtTheEnds)
{
    const QString symbols = QString::fromUtf16(MaskSymbols);
    ASSERT_EQ(symbols.size(), 19);
    EXPECT_EQ(symbols, u("§☆★○●◎◇◆□■△▲※～？¤ΘЖФ"));

    // A fixed seed makes the draws repeatable from run to run.
    RandomSource::setSeed(20261213);
    const QString hidden = HideChars(u("张三"), 2, 0, 1, 0, 0, 0, QString());
    ASSERT_EQ(hidden.size(), 2);
    EXPECT_EQ(hidden[0], u'张');
    EXPECT_TRUE(symbols.contains(hidden[1]));

    // The 17 inner symbols have weight 1/18 each and the two end symbols 1/36 each, which sums to
    // 17/18 + 2/36 = 1. Over 38000 draws that is about 2111 and about 1056. The bounds leave room
    // for random spread.
    const int draws = 38000;
    const QString many = HideChars(QString(draws, u'x'), 0, 0, 0, 0, 0, 0, QString());
    ASSERT_EQ(many.size(), draws);
    QList<int> counts(symbols.size(), 0);
    for (QChar c : many) {
        const qsizetype i = symbols.indexOf(c);
        ASSERT_GE(i, 0);
        ++counts[i];
    }
    // Inner symbols 1/18 each (about 2111), the two ends 1/36 (about 1056).
    for (qsizetype i = 1; i + 1 < symbols.size(); ++i) {
        EXPECT_GT(counts[i], 1800);
        EXPECT_LT(counts[i], 2450);
    }
    EXPECT_GT(counts.first(), 850);
    EXPECT_LT(counts.first(), 1300);
    EXPECT_GT(counts.last(), 850);
    EXPECT_LT(counts.last(), 1300);
}
