/*
 * Converts between text and doubles the way the classic Basic run time does. Val() first squeezes
 * the input into an ASCII string, dropping blanks and stopping at the first non-ASCII character.
 * It then reads either an &H/&O integer or a decimal number with an optional exponent, and hands
 * the collected characters to strtod. NumberToText() formats through %.14e so the value is rounded
 * to 15 significant digits, strips trailing zeros, and lays the digits out in plain or exponent
 * form depending on the decimal exponent. NumberPrintForm() only adjusts NumberToText()'s result
 * for the leading zero and the padding spaces.
 */
#include "core/NumberText.h"

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <string>

double Val(QStringView text)
{
    // s collects only the ASCII part. Whitespace, including the full-width space U+3000, is
    // dropped wherever it stands, even between digits, so "1 2" reads as 12; the first character
    // above 127 ends the text.
    std::string s;
    s.reserve(size_t(text.size()));
    for (QChar c : text) {
        const char16_t u = c.unicode();
        if (u == u' ' || u == u'\t' || u == u'\n' || u == 0x3000)
            continue;
        if (u > 127)
            break;
        s.push_back(char(u));
    }
    // Any letter after '&' other than H or O leaves base at 0 and falls through to the decimal
    // reader, which finds no digit after '&' and gives 0.
    if (s.size() >= 2 && s[0] == '&') {
        const char kind = char(std::toupper(uchar(s[1])));
        const int base = kind == 'H' ? 16 : kind == 'O' ? 8 : 0;
        if (base) {
            size_t i = 2;
            unsigned long long v = 0;
            bool any = false;
            for (; i < s.size(); ++i) {
                // A value of -1, or one not below the base (an 8 or 9 in octal), ends the number;
                // the digits read so far still count.
                const int d = std::isdigit(uchar(s[i])) ? s[i] - '0'
                              : (base == 16 && std::isxdigit(uchar(s[i]))) ? std::toupper(uchar(s[i])) - 'A' + 10
                                                                            : -1;
                if (d < 0 || d >= base)
                    break;
                v = v * base + unsigned(d);
                any = true;
                // Reading stops once the value passes 32 bits, which also keeps the 64-bit
                // accumulator far from overflowing.
                if (v > 0xFFFFFFFFull)
                    break;
            }
            // A prefix with no valid digit after it ("&H" alone, "&HZ") gives 0.
            if (!any)
                return 0;
            // Like the run time, values that fit 16 or 32 bits are taken as signed.
            if (v <= 0xFFFF)
                return double(int16_t(uint16_t(v)));
            // Examples: &HFFFF gives -1 and &H8000 gives -32768 through the 16-bit cast; &H10000
            // gives 65536 and &HFFFFFFFF gives -1 through this 32-bit one.
            return double(int32_t(uint32_t(v)));
        }
    }
    // Decimal path: num is rebuilt from an optional sign, the integer digits and one '.' with its
    // fraction, so strtod sees only text it accepts. Both ".5" and "5." count, because digits on
    // either side set digits.
    size_t i = 0;
    std::string num;
    if (i < s.size() && (s[i] == '+' || s[i] == '-'))
        num.push_back(s[i++]);
    bool digits = false;
    while (i < s.size() && std::isdigit(uchar(s[i]))) {
        num.push_back(s[i++]);
        digits = true;
    }
    if (i < s.size() && s[i] == '.') {
        num.push_back(s[i++]);
        while (i < s.size() && std::isdigit(uchar(s[i]))) {
            num.push_back(s[i++]);
            digits = true;
        }
    }
    // A sign or point alone ("-", ".") is no number and gives 0.
    if (!digits)
        return 0;
    // D is taken as an exponent letter like E but rewritten as "e" for strtod. An exponent letter
    // without digits is dropped, so "1.5E" and "1.5D+" both read as 1.5.
    if (i < s.size() && (s[i] == 'e' || s[i] == 'E' || s[i] == 'd' || s[i] == 'D')) {
        size_t j = i + 1;
        std::string exp = "e";
        if (j < s.size() && (s[j] == '+' || s[j] == '-'))
            exp.push_back(s[j++]);
        bool expDigits = false;
        while (j < s.size() && std::isdigit(uchar(s[j]))) {
            exp.push_back(s[j++]);
            expDigits = true;
        }
        if (expDigits)
            num += exp;
    }
    // An out-of-range exponent makes strtod return infinity, which is reported as 0: "1E999" gives
    // 0.
    const double v = std::strtod(num.c_str(), nullptr);
    return std::isfinite(v) ? v : 0;
}

QString NumberToText(double value)
{
    // Negative zero compares equal to 0 as well, so it prints as "0".
    if (value == 0)
        return QStringLiteral("0");
    if (!std::isfinite(value))
        return std::isnan(value) ? QStringLiteral("NaN") : value > 0 ? QStringLiteral("Inf") : QStringLiteral("-Inf");
    // Whole numbers, the common case of number ranges, need no rounding to 15 digits.
    if (std::abs(value) < 1e15 && value == std::trunc(value))
        return QString::number(qint64(value));
    char buf[64];
    // %.14e gives one digit before the point and 14 after it, which is the value rounded to 15
    // significant digits, followed by the decimal exponent. Rounding can carry into the exponent,
    // so a fraction just under 1e15 comes out with exponent 15.
    std::snprintf(buf, sizeof buf, "%.14e", value);
    // buf: [-]d.dddddddddddddde[+-]XX
    std::string s(buf);
    const size_t ePos = s.find('e');
    std::string mant = s.substr(0, ePos);
    const int exponent = std::atoi(s.c_str() + ePos + 1);
    const bool negative = mant[0] == '-';
    if (negative)
        mant.erase(0, 1);
    std::string digits;
    for (char c : mant)
        if (c != '.')
            digits.push_back(c);
    // Trailing zeros of the 15 digits go, but at least one digit is kept: 1.25 leaves digits
    // "125".
    while (digits.size() > 1 && digits.back() == '0')
        digits.pop_back();
    std::string out;
    // Examples: 1.5e-5 gives "1.5E-05", and 2e20 (whole, but too large for the integer path) gives
    // "2E+20".
    if (exponent >= 15 || exponent < -4) {
        // Exponent form: d[.ddd]E+XX
        out = digits.substr(0, 1);
        if (digits.size() > 1)
            out += "." + digits.substr(1);
        char e[16];
        std::snprintf(e, sizeof e, "E%c%02d", exponent < 0 ? '-' : '+', std::abs(exponent));
        out += e;
    } else if (exponent >= 0) {
        // For exponents 0 to 14, the point goes after exponent+1 digits, or zeros are padded when
        // the digits run out first. For example, 1234.5 has digits "12345" and exponent 3, giving
        // "1234.5".
        if (int(digits.size()) <= exponent + 1) {
            out = digits + std::string(size_t(exponent + 1 - int(digits.size())), '0');
        } else {
            out = digits.substr(0, size_t(exponent + 1)) + "." + digits.substr(size_t(exponent + 1));
        }
    } else {
        // Exponents -1 to -4 get leading zeros: 0.00125 has exponent -3 and digits "125", so two
        // zeros follow "0.", giving "0.00125".
        out = "0." + std::string(size_t(-exponent - 1), '0') + digits;
    }
    if (negative)
        out.insert(out.begin(), '-');
    return QString::fromLatin1(out.c_str());
}

QString NumberPrintForm(double value)
{
    QString t = NumberToText(value);
    // The print form leaves out the zero before the decimal point: " .5 ", "-.5 ".
    if (t.startsWith(QLatin1String("0.")))
        t.remove(0, 1);
    else if (t.startsWith(QLatin1String("-0.")))
        t.remove(1, 1);
    // A non-negative number takes a space where a minus sign would stand, so 5 gives " 5 " and
    // -0.5 gives "-.5 ". NaN and Inf are padded the same way.
    if (!t.startsWith(u'-'))
        t.prepend(u' ');
    return t + u' ';
}
