#include "OfficeTestHelpers.h"
#include "office/NumberFormat.h"

#include <gtest/gtest.h>

TEST(NumberFormat, GeneralShowsWhatTheSpreadsheetShows)
{
    struct Case
    {
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {0, "0"},
        {1, "1"},
        {-7, "-7"},
        {69.40000000000001, "69.4"},
        {0.1 + 0.2, "0.3"},
        {3.14159265358979, "3.141592654"},
        {-3.14159265358979, "-3.141592654"},
        {1234567.891, "1234567.891"},
        {12345678901.0, "12345678901"},
        {123456789012.0, "1.23457E+11"},
        {1234567890123.0, "1.23457E+12"},
        {100000000000.0, "1E+11"},
        {0.5, "0.5"},
        {0.000123456789, "0.000123457"},
        {0.00001, "0.00001"},
        {0.0000123456789, "1.23457E-05"},
        {1e-20, "1E-20"},
        {2.5e15, "2.5E+15"},
        // The smallest subnormal number: no power of ten divides it down to a mantissa.
        {5e-324, "5E-324"},
        {-5e-324, "-5E-324"},
    };
    for (const Case& c : cases)
        EXPECT_EQ(NumberFormat::general(c.value), QString::fromUtf8(c.expected)) << c.value;
}

TEST(NumberFormat, FormatsNumbersDatesAndTimes)
{
    struct Case
    {
        const char* code;
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {"0", 2.5, "3"},
        {"0", -2.5, "-3"},
        {"0", 0.4, "0"},
        {"0.00", 1.005, "1.01"},
        {"0.00", 1234.5, "1234.50"},
        // Rounding works on the shortest digits that read back as the value, at most 15 of them.
        {"0.00", 2.675, "2.68"},
        {"#,##0.00", 1234567.125, "1,234,567.13"},
        {"0.000000000000000", 0.1 + 0.2, "0.300000000000000"},
        {"0", 999999999999999.5, "1000000000000000"},
        {"0.0000000", 0.00000012345, "0.0000001"},
        {"0.0000000", 0.00000009995, "0.0000001"},
        {"0.0", -0.04, "0.0"},
        {"#,##0", 1234567.4, "1,234,567"},
        {"#,##0", 12, "12"},
        {"#,##0.00", 1234567.891, "1,234,567.89"},
        {"#,##0.00", -1234.5, "-1,234.50"},
        {"#,##0,", 1234567, "1,235"},
        {"#.##", 0.5, ".5"},
        {"#.##", 3, "3."},
        // No placeholder before the point: the integer digits still show, zero shows none.
        {".00", 1234.5678, "1234.57"},
        {".00", 0.5, ".50"},
        {".00", -0.5, "-.50"},
        {"\"约\".00\"元\"", 0.5, "约.50元"},
        {".00%", 0.5, "50.00%"},
        {"0%", 0.256, "26%"},
        {"0.00%", 0.12345, "12.35%"},
        {"0.00%", 1, "100.00%"},
        {"0.00E+00", 12345.678, "1.23E+04"},
        {"0.00E+00", 0.00012, "1.20E-04"},
        {"##0.0E+0", 12345, "12.3E+3"},
        {"000-0000", 1234567, "123-4567"},
        {"\"¥\"#,##0.00;\"¥\"-#,##0.00", -1234.5, "¥-1,234.50"},
        {"#,##0.00_);(#,##0.00)", -5, "(5.00)"},
        {"#,##0.00_);(#,##0.00)", 5, "5.00 "},
        {"h:mm:ss", 0.0001234, "0:00:11"}, // rounded to the nearest second, not cut
        {"0.0;-0.0;\"零\"", 0, "零"},
        {"[>=100]\"多\";[<0]\"负\";0", 150, "多"},
        {"[>=100]\"多\";[<0]\"负\";0", -3, "负"},
        {"[>=100]\"多\";[<0]\"负\";0", 7, "7"},
        {"0\"分\"", 95, "95分"},
        {"General\"元\"", 12.5, "12.5元"},
        {"@", 12.5, "12.5"},
        {"# ?/?", 1.5, "1 1/2"},
        {"# ?/?", 2, "2    "},
        {"?/?", 1.5, "3/2"},
        {"# ?\?/?\?", 3.14159265358979, "3 14/99"},
        {"# ??\?/??\?", 3.14159265358979, "3  16/113"},
        {"# ?/8", 0.3, " 2/8"},
        {"?/?", 12345, "12345/1"},
        {"# ?/?", 0, "0    "},
        {"# ?\?/?\?", 0.75, "  3/4 "},
        {"yyyy/m/d", 45306, "2024/1/15"},
        {"yyyy-mm-dd", 45306, "2024-01-15"},
        {"YYYY\\-MM\\-DD", 45306, "2024-01-15"},
        {"m/d/yy", 45306, "1/15/24"},
        {"d-mmm-yy", 45306, "15-Jan-24"},
        {"mmmm d, yyyy", 45306, "January 15, 2024"},
        {"dddd", 45306, "Monday"},
        {"aaaa", 45306, "星期一"},
        {"yyyy\"年\"m\"月\"d\"日\"", 45306, "2024年1月15日"},
        {"[$-F800]dddd, mmmm dd, yyyy", 45306, "2024年1月15日"},
        {"[$-804]yyyy/m/d", 45306, "2024/1/15"},
        {"h:mm", 0.75, "18:00"},
        {"h:mm:ss", 0.5 + 1.0 / 86400 * 61, "12:01:01"},
        {"hh:mm", 45306.3125, "07:30"},
        {"h:mm AM/PM", 0.75, "6:00 PM"},
        {"h:mm AM/PM", 0.0, "12:00 AM"},
        {"上午/下午h\"时\"mm\"分\"", 0.75, "下午6时00分"},
        {"[h]:mm:ss", 1.5, "36:00:00"},
        {"mm:ss.0", 1.0 / 86400 * 75.25, "01:15.3"},
        {"yyyy/m/d h:mm", 45306.999999, "2024/1/16 0:00"},
        {"yyyy/m/d", 60, "1900/2/29"},
        {"yyyy/m/d", 61, "1900/3/1"},
        {"yyyy/m/d", 1, "1900/1/1"},
        {"yyyy/m/d", -1, "########"},
        // A text section takes no numbers: negative ones go through the date like the others
        // (LibreOffice shows the dates before 1900 here: 1896/8/12).
        {"yyyy/m/d;@", -1234.5678, "########"},
        {"yyyy\"年\"m\"月\"d\"日\";@", -1234.5678, "########"},
        {"yyyy\"年\"m\"月\"d\"日\";@", 45306, "2024年1月15日"},
        {"0.00;@", -1, "-1.00"},
        {"0.00;(0.00);@", 0, "0.00"},
        {"0.00;(0.00);@", -1, "(1.00)"},
        // Fixed denominators with zeros in them ("以 10 为分母", "以 100 为分母").
        {"# ?/10", 0.5, " 5/10"},
        {"# ?\?/100", 1234.5678, "1234 57/100"},
        {"# ?/10", 2, "2     "},
        {"# ?/8\"拍\"", 1.25, "1 2/8拍"},
        // Without a whole part zero is a fraction too.
        {"?/?", 0, "0/1"},
        {"?\?/?\?", 0, " 0/1 "},
        // Engineering notation: rounding up moves to the next power of a thousand.
        {"##0.0E+0", 999.995, "1.0E+3"},
        {"##0.0E+0", 0.00099996, "1.0E-3"},
        // Seconds are rounded once: 0.49999 s is no second.
        {"h:mm:ss", 45000.000005787, "0:00:00"},
        {"h:mm:ss.0", 45000.000005787, "0:00:00.5"},
        // The 1900 system's weekdays count on from its 29th of February: serial 1 is a Sunday.
        // LibreOffice shows Monday (the real calendar); the spreadsheet that wrote the file wins.
        {"dddd", 1, "Sunday"},
        {"aaaa", 1, "星期日"},
        {"ddd yyyy/m/d", 59, "Tue 1900/2/28"},
        {"ddd yyyy/m/d", 61, "Thu 1900/3/1"},
        // Chinese day and month names.
        {"[$-804]dddd", 45000, "星期三"},
        {"[$-804]ddd", 45000, "周三"},
        {"[$-804]mmmm", 45000, "三月"},
        {"[$-804]mmm", 45000, "3月"},
        {"[$-804]mmmm", 45260, "十一月"},
        {"[$-804]h:mm AM/PM", 0.75, "6:00 下午"},
        {"[$-x-sysdate]dddd, mmmm dd, yyyy", 45306, "2024年1月15日"},
        {"[$-x-systime]h:mm:ss AM/PM", 0.75, "18:00:00"},
        // Chinese numerals: the date and special formats of the spreadsheet's own dialog.
        {"[DBNum1][$-804]yyyy\"年\"m\"月\"d\"日\"", 45000, "二〇二三年三月十五日"},
        {"[DBNum1][$-804]m\"月\"d\"日\"", 45210, "十月十一日"},
        {"[DBNum1][$-804]上午/下午h\"时\"mm\"分\"", 0.5625, "下午一时三十分"},
        {"[DBNum2][$-804]General", 12, "壹拾贰"},
        {"[DBNum1][$-804]General", 12, "一十二"},
        {"[DBNum1][$-804]General", 0, "〇"},
        {"[DBNum1][$-804]General", 100200, "一十万零二百"},
        {"[DBNum1][$-804]General", 1005, "一千零五"},
        {"[DBNum1][$-804]General", 120000000, "一亿二千万"},
        {"[DBNum1][$-804]General", -12.5, "-一十二.五"},
        {"[DBNum2][$-804]0.00", 1203.45, "壹仟贰佰零叁.肆伍"},
        {"[DBNum3][$-804]General", 123, "１百２十３"},
    };
    for (const Case& c : cases) {
        const NumberFormat f(QString::fromUtf8(c.code));
        EXPECT_EQ(f.format(c.value), QString::fromUtf8(c.expected)) << c.code << " " << c.value;
    }
}

TEST(NumberFormat, BuiltinIdsAndTextSections)
{
    struct Case
    {
        int id;
        double value;
        const char* expected;
    };
    const Case cases[] = {
        {0, 69.40000000000001, "69.4"},
        {1, 3.6, "4"},
        {2, 3.6, "3.60"},
        {3, 12345, "12,345"},
        {4, 12345, "12,345.00"},
        {9, 0.5, "50%"},
        {10, 0.5, "50.00%"},
        {14, 45306, "2024/1/15"},
        {20, 0.25, "6:00"},
        {21, 0.25, "6:00:00"},
        {22, 45306.5, "2024/1/15 12:00"},
        {31, 45306, "2024年1月15日"},
        {27, 45306, "2024年1月"},
        {28, 45306, "1月15日"},
        {32, 0.75, "18时00分"},
        {33, 0.75, "18时00分00秒"},
        {35, 0.25, "上午6时00分00秒"},
        {46, 1.25, "30:00:00"},
        {49, 12, "12"},
        {39, 1234.5, "1,234.50 "},
        {40, -2, "(2.00)"},
        {58, 45306, "1月15日"},
    };
    for (const Case& c : cases) {
        const NumberFormat f(NumberFormat::builtinCode(c.id));
        EXPECT_EQ(f.format(c.value), QString::fromUtf8(c.expected)) << c.id;
    }
    // Workbooks with the 1904 date system count from the 1st of January 1904.
    EXPECT_EQ(NumberFormat(QStringLiteral("yyyy/m/d")).format(0, true), QStringLiteral("1904/1/1"));
    EXPECT_EQ(NumberFormat(QStringLiteral("yyyy/m/d")).format(366, true), QStringLiteral("1905/1/1"));
    EXPECT_TRUE(NumberFormat(NumberFormat::builtinCode(14)).isDate());
    EXPECT_FALSE(NumberFormat(NumberFormat::builtinCode(4)).isDate());
    EXPECT_TRUE(NumberFormat::builtinCode(23).isEmpty());

    // Odd codes found by fuzzing: grouping inside a fraction, a very long denominator.
    EXPECT_FALSE(NumberFormat(QStringLiteral("##,##0.00_);[Red](# ?\?/?,##p.00)")).format(-2.5).isEmpty());
    EXPECT_FALSE(NumberFormat(QStringLiteral("# ?/????????????????????")).format(0.3).isEmpty());
    EXPECT_EQ(NumberFormat(QStringLiteral("@")).formatText(QStringLiteral("文字")), QStringLiteral("文字"));
    EXPECT_EQ(NumberFormat(QStringLiteral("0;-0;0;\"答：\"@")).formatText(QStringLiteral("甲")),
              QStringLiteral("答：甲"));
    EXPECT_EQ(NumberFormat(QStringLiteral("0.00")).formatText(QStringLiteral("abc")), QStringLiteral("abc"));
}
