/*
 * Tests text and number helpers. Val reads a number from the start of a string, NumberToText and
 * NumberPrintForm turn doubles into display text, OfficeVersion decides from a version string
 * whether older formats come first in the library file filter, and FileDialogFilter turns
 * description and pattern pairs into file dialog filters. Each test is a table of inputs with
 * their expected outputs.
 */
#include "core/ui/Dialogs.h"
#include "core/NumberText.h"
#include "core/OfficeVersion.h"

#include <gtest/gtest.h>

TEST(NumberText, ValReadsTheLeadingNumber)
{
    struct Case
    {
        const char16_t* text;
        double value;
    };
    // Val skips spaces inside the number, stops at the first character that cannot continue it,
    // takes D as an exponent mark and &H and &O as prefixes, and gives 0 when no number begins.
    // &HFFFF gives -1, so hex is read as a 16-bit signed value; the full-width digit is not a
    // digit, and a bare "e" is ignored.
    const Case cases[] = {
        {u"", 0},         {u"12", 12},       {u" 1 2 ", 12},     {u"3.5abc", 3.5},  {u"abc", 0},
        {u"-7", -7},      {u"1e3", 1000},    {u"2D2", 200},      {u"&HFF", 255},    {u"&O17", 15},
        {u".5", 0.5},     {u"1.2.3", 1.2},   {u"１", 0},         {u"0.3", 0.3},     {u"+4x", 4},
        {u"1e", 1},       {u"&HFFFF", -1},   {u"12张", 12},
    };
    for (const Case& c : cases)
        EXPECT_DOUBLE_EQ(Val(QStringView(c.text)), c.value) << QString::fromUtf16(c.text).toStdString();
}

TEST(NumberText, NumberToTextUsesFifteenDigitsWithoutTrailingZeros)
{
    struct Case
    {
        double value;
        const char* text;
    };
    // Shows at most fifteen significant digits, so 0.1 + 0.2 shows as 0.3 and 1/3 ends after
    // fifteen threes. A sixteen-digit value like 1e15 and values below 0.0001 switch to exponent
    // form with a two-digit exponent.
    const Case cases[] = {
        {0, "0"},           {1, "1"},          {-2.5, "-2.5"},        {0.1 + 0.2, "0.3"},
        {10000, "10000"},   {1.0 / 3, "0.333333333333333"},          {123456789012345.0, "123456789012345"},
        {1e15, "1E+15"},    {0.001, "0.001"},  {0.0001, "0.0001"},    {0.00001, "1E-05"},
        {2.675, "2.675"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NumberToText(c.value).toStdString(), c.text);
}

TEST(NumberText, PrintFormPadsWithSpaces)
{
    // A leading space takes the sign's place for a non-negative number, a trailing space follows
    // every number, and the leading zero of 0.5 is dropped.
    EXPECT_EQ(NumberPrintForm(5).toStdString(), " 5 ");
    EXPECT_EQ(NumberPrintForm(-3).toStdString(), "-3 ");
    EXPECT_EQ(NumberPrintForm(0.5).toStdString(), " .5 ");
}

TEST(OfficeVersion, LegacyFormatsFirstOnlyBeforeOffice2007)
{
    const struct
    {
        const char16_t* text;
        bool legacy;
    } cases[] = {
        {u"", false},
        {u"LibreOffice 7.4.7.2", false},
        {u"Office 2003", true},
        {u"Microsoft Office 97", true},
        {u"Office 11.0", true},
        {u"Office 2007", false},
        {u"Office 2016", false},
        {u"Office 16.0", false},
        {u"WPS Office 2019", false},
    };
    // Year 97 or 2003 and version 11.0 prefer legacy formats; 2007, later years, version 16.0, the
    // empty string and other suites do not.
    for (const auto& c : cases)
        EXPECT_EQ(OfficeVersion::PrefersLegacyFormats(QString::fromUtf16(c.text)), c.legacy)
            << QString::fromUtf16(c.text).toStdString();
    // The first argument picks the kind of library file, and the older format comes first only
    // when legacy formats are preferred; kind 0 gives an empty filter.
    EXPECT_TRUE(OfficeVersion::LibraryFileFilter(3, u"Office 2003"_qs).startsWith(u"Word文档97-2003"));
    EXPECT_TRUE(OfficeVersion::LibraryFileFilter(1, u"LibreOffice 7.4"_qs).startsWith(u"Excel工作簿2007"));
    EXPECT_TRUE(OfficeVersion::LibraryFileFilter(0, {}).isEmpty());
}

// "description|patterns|…" as the file dialog takes it: several patterns separated by ";" become several
// patterns, not one that matches no file.
TEST(FileDialogFilter, TurnsPairsIntoDialogFilters)
{
    struct Case
    {
        const char16_t* pairs;
        const char16_t* filter;
    };
    // Any bracketed part of the description is replaced by the patterns in brackets, with ';'
    // turned into spaces, and pairs are joined by ";;". For example, "( *.TXT)" becomes "(*.txt)"
    // from the pattern, and an empty string stays empty.
    const Case cases[] = {
        {u"文本文件( *.TXT)|*.txt", u"文本文件 (*.txt)"},
        {u"Excel工作簿( *.xlsx *.xls)|*.xlsx;*.xls", u"Excel工作簿 (*.xlsx *.xls)"},
        {u"Word文档( *.docx)|*.docx|文本文件|*.txt", u"Word文档 (*.docx);;文本文件 (*.txt)"},
        {u"全部|*.*", u"全部 (*.*)"},
        {u"", u""},
    };
    for (const Case& c : cases)
        EXPECT_EQ(FileDialogFilter(QString::fromUtf16(c.pairs)), QString::fromUtf16(c.filter))
            << QString::fromUtf16(c.pairs).toStdString();
}
