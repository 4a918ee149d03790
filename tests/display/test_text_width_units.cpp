#include "display/TextWidthUnits.h"

#include <QString>

#include <gtest/gtest.h>

TEST(TextWidthUnits, DoubleByteCharactersCountTwo)
{
    struct Case
    {
        const char16_t* text;
        int units;
    };
    const Case cases[] = {
        {u"", 1}, // the empty text lays the window out for one unit
        {u"a", 1},
        {u"abcdefgh", 8},
        {u"提示文字", 8}, // four Chinese characters are as wide as eight ASCII ones
        {u"正在打开题库文件......", 22},
        {u"正在导入题目，请稍候... 12", 26}, // full-width comma counts 2
        {u"ＡＢ", 4},                        // full-width letters
        {u"€", 1},                           // a single byte of the code page
        {u"䶮", 2},                          // outside the code page, still a wide character
        {u"😀x", 3},
        {u"第3幅图片：a.jpg", 16},
    };
    for (const Case& c : cases)
        EXPECT_EQ(TextWidthUnits(QStringView(c.text)), c.units) << QString::fromUtf16(c.text).toStdString();
}
