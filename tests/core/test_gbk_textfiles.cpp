#include "core/Gbk.h"
#include "TestSupport.h"
#include "core/TextFiles.h"

#include <gtest/gtest.h>

TEST(Gbk, RoundTripsChineseAndAscii)
{
    const QString text = QStringLiteral("张三 Zhang San 高二(01)班");
    const QByteArray bytes = toGbk(text);
    EXPECT_EQ(bytes.left(2), QByteArray("\xd5\xc5"));
    EXPECT_EQ(fromGbk(bytes), text);
}

TEST(Gbk, UnmappableCharactersBecomeQuestionMarks)
{
    // An emoji (surrogate pair) and a Korean syllable are not in GBK.
    EXPECT_EQ(toGbk(QStringLiteral("a\U0001F600b\uAC00c")), QByteArray("a?b?c"));
}

TEST(Gbk, BrokenInputDecodesWithoutLoss)
{
    // A lone lead byte at the end and a stray 0xFF.
    const QString s = fromGbk(QByteArray("ab\xff" "c\xd5"));
    EXPECT_EQ(s.left(2), QStringLiteral("ab"));
    EXPECT_EQ(s.size(), 5);
    EXPECT_FALSE(isValidGbk(QByteArray("\xd5")));
    EXPECT_TRUE(isValidGbk(toGbk(QStringLiteral("李四"))));
}

class TextFilesTest : public ::testing::Test
{
protected:
    TempProgramFolder dir;
};

TEST_F(TextFilesTest, ReadTextFileDropsLeadingEmptyLinesAndFinalBreak)
{
    struct Case
    {
        QByteArray bytes;
        QString expected;
    };
    const Case cases[] = {
        {"\r\nA\r\nB\r\n", QStringLiteral("A\r\nB")},
        {"A\r\n\r\nB", QStringLiteral("A\r\n\r\nB")},
        {"A\r\n\r\n", QStringLiteral("A\r\n")},
        {"", QString()},
        {"A\nB\rC", QStringLiteral("A\r\nB\r\nC")},
        {"  x  \r\n", QStringLiteral("  x  ")},
    };
    for (const Case& c : cases) {
        dir.writeBytes(QStringLiteral("t.txt"), c.bytes);
        EXPECT_EQ(ReadTextFile(dir.file(QStringLiteral("t.txt"))), c.expected) << c.bytes.toStdString();
    }
    EXPECT_EQ(ReadTextFile(dir.file(QStringLiteral("missing.txt"))), QString());
}

TEST_F(TextFilesTest, SaveAndWriteGiveTheSameGbkBytes)
{
    const QString text = QStringLiteral("张三\r\n李四");
    ASSERT_TRUE(SaveTextFile(text, dir.file(QStringLiteral("a.txt"))));
    WriteTXTFile(text, dir.file(QStringLiteral("b.txt")));
    const QByteArray expected = toGbk(text) + "\r\n";
    EXPECT_EQ(dir.readBytes(QStringLiteral("a.txt")), expected);
    EXPECT_EQ(dir.readBytes(QStringLiteral("b.txt")), expected);
    EXPECT_EQ(ReadTextFile(dir.file(QStringLiteral("a.txt"))), text);
}

TEST_F(TextFilesTest, SaveIntoMissingFolderFailsWithReason)
{
    QString error;
    EXPECT_FALSE(SaveTextFile(QStringLiteral("x"), dir.file(QStringLiteral("no/such/x.txt")), &error));
    EXPECT_FALSE(error.isEmpty());
}
