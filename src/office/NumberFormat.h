#pragma once

#include <QList>
#include <QString>

// A spreadsheet number format ("0.00", "#,##0", "0%", "yyyy/m/d", "[$-F800]dddd, mmmm dd, yyyy",
// "General", four sections with a text section...) parsed once and applied to many values, as the
// spreadsheet shows them in a cell (colours, fills and column widths play no part in the text).
class NumberFormat
{
public:
    NumberFormat(); // General
    explicit NumberFormat(const QString& code);

    // The format code of a built-in format id as a Chinese-locale spreadsheet shows it; an empty
    // text for ids without a built-in code.
    static QString builtinCode(int id);

    // Excel's General rendering of a number: at most 11 characters, 69.40000000000001 -> 69.4,
    // 1234567890123 -> 1.23457E+12.
    static QString general(double value);

    bool isDate() const { return m_isDate; } // the first section shows a date or a time
    const QString& code() const { return m_code; }

    QString format(double value, bool date1904 = false) const;
    // A text value through the format's text section ("@"); the text itself when there is none.
    QString formatText(const QString& text) const;

    struct Token
    {
        enum Kind : unsigned char {
            Literal,
            Digit,
            Point,
            Comma,
            Percent,
            Exponent,
            Slash,
            TextAt,
            General,
            Year,
            Month,
            Day,
            Weekday,
            WeekdayCn,
            Hour,
            Minute,
            Second,
            SubSecond,
            ElapsedHours,
            ElapsedMinutes,
            ElapsedSeconds,
            AmPm
        };
        Kind kind = Literal;
        char placeholder = 0; // '0', '#', '?' for digits; '+' or '-' for exponents
        int width = 0;        // letters of a date token, zeros of sub-seconds
        QString text;         // literal text; "AM/PM", "A/P" or "上午/下午" for AmPm
    };
    enum class Compare { None, Less, LessEqual, Greater, GreaterEqual, Equal, NotEqual };
    struct Section
    {
        QList<Token> tokens;
        bool isDate = false;
        bool hasDigits = false;
        bool hasText = false;
        bool twelveHour = false;
        bool grouping = false;
        int scaleThousands = 0;
        int percent = 0;
        int integerDigits = 0;
        int decimalDigits = 0;
        int exponentDigits = 0;
        int subSecondDigits = 0;
        bool exponent = false;
        bool fraction = false;
        Compare compare = Compare::None;
        double compareValue = 0;
        // "0.00", "#,##0", "0.0%", "\"¥\"#,##0.00": digits in one run, at least one 0 before the
        // point, only 0 after it; shown without going through the tokens.
        bool simple = false;
        int integerZeros = 0; // zeros before the point: the least number of integer digits
        bool point = false;
        QString prefix; // what comes before and after the run of digits
        QString suffix;
        bool chineseNames = false; // [$-804] and other Chinese locales: 星期三, 三月, 3月, 上午/下午
        int dbNum = 0;             // [DBNum1] 一百二十三, [DBNum2] 壹佰贰拾叁, [DBNum3] １百２十３
    };

private:
    QString m_code;
    QList<Section> m_sections;
    bool m_isDate = false;
    bool m_isGeneral = true;

    QString formatNumber(const Section& s, double value, bool negativeSign) const;
    QString formatDate(const Section& s, double serial, bool date1904) const;
};
