/*
 * Checks three string helpers. CleanFileName turns each reserved file-name character into a
 * hyphen. StripExtension cuts at the first dot unless the name starts with one. TrimFixedText
 * drops trailing blanks, NULs and U+F8F5 padding but keeps leading blanks.
 */
#include "core/PathHelpers.h"

#include <gtest/gtest.h>

TEST(PathHelpers, CleanFileNameReplacesReservedCharacters)
{
    EXPECT_EQ(CleanFileName(QStringLiteral("12:30/a*b")), QStringLiteral("12-30-a-b"));
    EXPECT_EQ(CleanFileName(QStringLiteral("\\?\"<>|")), QStringLiteral("------"));
}

TEST(PathHelpers, StripExtension)
{
    EXPECT_EQ(StripExtension(QStringLiteral("a.b.jpg")), QStringLiteral("a"));
    EXPECT_EQ(StripExtension(QStringLiteral(".hidden")), QStringLiteral(".hidden"));
    EXPECT_EQ(StripExtension(QStringLiteral("readme")), QStringLiteral("readme"));
}

TEST(PathHelpers, TrimFixedText)
{
    EXPECT_EQ(TrimFixedText(QStringLiteral("张三   ")), QStringLiteral("张三"));
    EXPECT_EQ(TrimFixedText(QStringLiteral("    ")), QString());
    EXPECT_EQ(TrimFixedText(QString()), QString());
    EXPECT_EQ(TrimFixedText(QStringLiteral("ab") + QChar(0) + QChar(0xF8F5) + QChar(0)), QStringLiteral("ab"));
    EXPECT_EQ(TrimFixedText(QStringLiteral(" a b ")), QStringLiteral(" a b"));
}
