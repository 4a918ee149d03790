/*
 * Checks AnswerCommandLine through a helper that puts the program name first, as argv has it. Up
 * to two position numbers, given as separate arguments or as one space-separated argument, are
 * passed to the window. Version and help options are answered on standard output with status 0,
 * even beside bad arguments. Anything else is refused on standard error with status 2 and a usage
 * line that names the offending text.
 */
#include "app/CommandLine.h"

#include <gtest/gtest.h>

#include <vector>

namespace {

CommandLineAnswer answer(std::vector<const char*> arguments)
{
    // argc counts the inserted program name; the vector is taken by value, so inserting into it
    // leaves the caller's list alone.
    arguments.insert(arguments.begin(), "sortilo");
    return AnswerCommandLine(int(arguments.size()), arguments.data());
}

TEST(CommandLine, ThePositionIsLeftToTheWindow)
{
    struct Case
    {
        const char* what;
        std::vector<const char*> arguments;
        std::vector<const char*> position;
    };
    // An empty argument counts as no position, not as a refusal, and signs and decimals pass
    // through as text.
    const Case cases[] = {
        {"nothing", {}, {}},
        {"two numbers", {"3000", "2000"}, {"3000", "2000"}},
        {"as one argument, as a shell-less start passes it", {"3000 2000"}, {"3000", "2000"}},
        {"signs and decimals", {"-1500", "+12.5"}, {"-1500", "+12.5"}},
        {"an empty argument", {""}, {}},
    };
    for (const Case& c : cases) {
        const CommandLineAnswer a = answer(c.arguments);
        EXPECT_FALSE(a.exitNow) << c.what;
        QStringList expected;
        for (const char* word : c.position)
            expected.append(QString::fromUtf8(word));
        EXPECT_EQ(a.position, expected) << c.what;
    }
}

TEST(CommandLine, VersionAndHelpGoToStandardOutput)
{
    // The "3000" before the option and the "--bogus" after it show that version and help win over
    // a lone number and a later unknown option, both of which are refused on their own.
    for (const char* option : {"--version", "-v", "--help", "-h"}) {
        const CommandLineAnswer a = answer({"3000", option, "--bogus"});
        EXPECT_TRUE(a.exitNow) << option;
        EXPECT_EQ(a.exitStatus, 0) << option;
        EXPECT_FALSE(a.toStandardError) << option;
        EXPECT_TRUE(a.text.endsWith(u'\n')) << option;
    }
    EXPECT_TRUE(answer({"--version"}).text.startsWith(QStringLiteral("sortilo ")));
    EXPECT_TRUE(answer({"--help"}).text.contains(QStringLiteral("用法")));
}

TEST(CommandLine, AnythingElseIsRefusedWithUsageAndStatusTwo)
{
    struct Case
    {
        std::vector<const char*> arguments;
        const char* named;
    };
    // The named text shows what is reported: all three numbers for too many positions, only "abc"
    // for a bad second number, and "1e5" because exponent notation is not taken as a number.
    const Case cases[] = {
        {{"--bogus"}, "--bogus"},
        {{"--versio"}, "--versio"},
        {{"-V"}, "-V"},
        {{"-platform", "xcb"}, "-platform"},
        {{"3000"}, "3000"},
        {{"3000", "2000", "1000"}, "3000 2000 1000"},
        {{"3000", "abc"}, "abc"},
        {{"1e5", "2000"}, "1e5"},
        {{"名单.txt"}, "名单.txt"},
    };
    for (const Case& c : cases) {
        const CommandLineAnswer a = answer(c.arguments);
        EXPECT_TRUE(a.exitNow) << c.named;
        EXPECT_EQ(a.exitStatus, 2) << c.named;
        EXPECT_TRUE(a.toStandardError) << c.named;
        EXPECT_TRUE(a.text.contains(QString::fromUtf8(c.named))) << a.text.toStdString();
        EXPECT_TRUE(a.text.contains(QStringLiteral("用法：sortilo [左 上]"))) << c.named;
        EXPECT_TRUE(a.position.isEmpty()) << c.named;
    }
}

} // namespace
