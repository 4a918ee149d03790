#include "office/NumberFormat.h"

#include <QDate>

#include <algorithm>
#include <charconv>
#include <cmath>
#include <cstdio>
#include <cstring>

namespace {

using Token = NumberFormat::Token;
using Section = NumberFormat::Section;
using Compare = NumberFormat::Compare;

// ---------------------------------------------------------------------------------------------
// Decimal rounding on the 15 significant digits the spreadsheet keeps, halves away from zero.

// The digits of a value rounded to a number of decimals, kept on the stack: formatting a cell
// allocates nothing but its result.
struct RoundedDigits
{
    char integer[320]; // no leading zeros; none for 0 (up to 309 digits of a double)
    int integerLength = 0;
    char fraction[31]; // exactly the decimals asked for
    int fractionLength = 0;

    bool fractionIsZero() const
    {
        for (int i = 0; i < fractionLength; ++i) {
            if (fraction[i] != '0')
                return false;
        }
        return true;
    }
};

struct Digits
{
    QByteArray integer;  // no leading zeros; empty for 0
    QByteArray fraction; // exactly the decimals asked for
};

constexpr double PowersOfTen[] = {1e0,  1e1,  1e2,  1e3,  1e4,  1e5,  1e6,  1e7,  1e8,  1e9,  1e10, 1e11,
                                  1e12, 1e13, 1e14, 1e15, 1e16, 1e17, 1e18, 1e19, 1e20, 1e21, 1e22};

// The shortest decimal digits that read back as the value, when they are at most 15 and the value
// lies between 1e-7 and 1e15: the first m / 10^k (k = 0, 1, ...) that is the value as a double.
// There m and 10^k are exact doubles and the division rounds correctly, so the test is exact; and
// with m below 10^15 no other m for that k reads back as the value (its doubles lie closer together
// than 1/10^k by far). Cells hold such values nearly always; std::to_chars is the slower way.
bool shortDecimal(double value, char* digits, int* count, int* exponent)
{
    if (!(value >= 1e-7 && value < 1e15))
        return false;
    for (int k = 0; k <= 22; ++k) {
        const double scaled = value * PowersOfTen[k];
        if (scaled >= 1e15)
            return false;
        const double m = double(qint64(scaled + 0.5)); // exact: scaled is below 2^50
        if (m / PowersOfTen[k] != value)
            continue;
        auto written = std::to_chars(digits, digits + 16, quint64(m));
        int n = int(written.ptr - digits);
        *exponent = n - 1 - k; // of the first digit
        while (n > 1 && digits[n - 1] == '0')
            --n;
        *count = n;
        return true;
    }
    return false;
}

// The 15 significant digits of a positive finite value and the decimal exponent of the first. When
// the shortest text that reads back as the value has no more than 15 digits, those are the ones (the
// value lies within half a unit of its last place of them); only longer ones need the slower
// rounding to 15. Works on the digits alone, so the smallest subnormal values keep theirs.
int significantDigits(double value, char* digits, int* exponent)
{
    int n = 0;
    if (shortDecimal(value, digits, &n, exponent))
        return n;
    char buf[48];
    auto written = std::to_chars(buf, buf + sizeof buf - 1, value, std::chars_format::scientific);
    *written.ptr = 0;
    if (std::strchr(buf, 'e') - buf > 16) { // d.dddddddddddddd: more than 15 digits
        written = std::to_chars(buf, buf + sizeof buf - 1, value, std::chars_format::scientific, 14);
        *written.ptr = 0;
    }
    // buf: d[.ddd]e[+-]XX
    const char* p = buf;
    for (; *p && *p != 'e'; ++p) {
        if (*p >= '0' && *p <= '9')
            digits[n++] = *p;
    }
    *exponent = (*p == 'e') ? std::atoi(p + 1) : 0;
    while (n > 1 && digits[n - 1] == '0')
        --n;
    return n;
}

void roundDecimal(double value, int decimals, RoundedDigits& out)
{
    value = std::fabs(value);
    decimals = std::clamp(decimals, 0, 30);
    out.integerLength = 0;
    out.fractionLength = decimals;
    std::memset(out.fraction, '0', size_t(decimals));
    if (value == 0 || !std::isfinite(value))
        return;
    char digits[64];
    int exponent = 0;
    int n = significantDigits(value, digits, &exponent);
    int pointAt = exponent + 1; // digits before the decimal point
    const int keep = pointAt + decimals;
    if (keep < 0)
        return;
    if (keep < n) {
        const bool up = digits[keep] >= '5';
        n = keep;
        if (up) {
            int i = n - 1;
            while (i >= 0 && digits[i] == '9') {
                digits[i] = '0';
                --i;
            }
            if (i >= 0) {
                ++digits[i];
            } else {
                std::memmove(digits + 1, digits, size_t(n));
                digits[0] = '1';
                ++n;
                ++pointAt;
            }
        }
    }
    auto digitAt = [&](int i) -> char { return (i >= 0 && i < n) ? digits[i] : '0'; };
    for (int i = 0; i < pointAt; ++i) {
        const char c = digitAt(i);
        if (out.integerLength > 0 || c != '0') // no leading zeros
            out.integer[out.integerLength++] = c;
    }
    for (int i = 0; i < decimals; ++i)
        out.fraction[i] = digitAt(pointAt + i);
}

Digits roundDecimal(double value, int decimals)
{
    RoundedDigits d;
    roundDecimal(value, decimals, d);
    return Digits{QByteArray(d.integer, d.integerLength), QByteArray(d.fraction, d.fractionLength)};
}

// "123" and "4500" as 123.45: the integer digits (0 when none) and the decimals without their
// trailing zeros.
QString stripZeros(const RoundedDigits& d)
{
    int fractionLength = d.fractionLength;
    while (fractionLength > 0 && d.fraction[fractionLength - 1] == '0')
        --fractionLength;
    char text[sizeof d.integer + sizeof d.fraction + 2];
    int length = 0;
    if (d.integerLength == 0)
        text[length++] = '0';
    std::memcpy(text + length, d.integer, size_t(d.integerLength));
    length += d.integerLength;
    if (fractionLength > 0) {
        text[length++] = '.';
        std::memcpy(text + length, d.fraction, size_t(fractionLength));
        length += fractionLength;
    }
    return QString::fromLatin1(text, length);
}

int decimalExponent(double a)
{
    char buf[48];
    const auto written = std::to_chars(buf, buf + sizeof buf - 1, a, std::chars_format::scientific, 14);
    *written.ptr = 0;
    const char* e = std::strchr(buf, 'e');
    return e ? std::atoi(e + 1) : 0;
}

// d.ddddE+XX of a positive finite value: its 15 significant digits rounded to `significant`, halves
// away from zero, trailing zeros dropped. Rounds the digits, not a quotient by a power of ten, which
// is no number at all below 1e-308.
QString scientific(double a, int significant, int minExponentDigits)
{
    char digits[64];
    int e = 0;
    int n = significantDigits(a, digits, &e);
    if (n > significant) {
        const bool up = digits[significant] >= '5';
        n = significant;
        if (up) {
            int i = n - 1;
            while (i >= 0 && digits[i] == '9')
                --i;
            if (i >= 0) {
                ++digits[i];
                n = i + 1;
            } else { // 9.99999 rounded up to 10
                digits[0] = '1';
                n = 1;
                ++e;
            }
        }
    }
    while (n > 1 && digits[n - 1] == '0')
        --n;
    QString s;
    s += QLatin1Char(digits[0]);
    if (n > 1) {
        s += u'.';
        s += QLatin1StringView(digits + 1, n - 1);
    }
    s += e < 0 ? QStringLiteral("E-") : QStringLiteral("E+");
    s += QString::number(std::abs(e)).rightJustified(minExponentDigits, u'0');
    return s;
}

// ---------------------------------------------------------------------------------------------
// Parsing

bool startsWithNoCase(const QString& s, int at, QLatin1String word)
{
    return QStringView(s).mid(at, word.size()).compare(word, Qt::CaseInsensitive) == 0;
}

bool startsWithDigit(const QString& text)
{
    return !text.isEmpty() && text.at(0).isDigit();
}

bool isDateKind(Token::Kind k)
{
    switch (k) {
    case Token::Year:
    case Token::Month:
    case Token::Day:
    case Token::Weekday:
    case Token::WeekdayCn:
    case Token::Hour:
    case Token::Minute:
    case Token::Second:
    case Token::SubSecond:
    case Token::ElapsedHours:
    case Token::ElapsedMinutes:
    case Token::ElapsedSeconds:
    case Token::AmPm:
        return true;
    default:
        return false;
    }
}

void addLiteral(QList<Token>& tokens, const QString& text)
{
    if (text.isEmpty())
        return;
    if (!tokens.isEmpty() && tokens.last().kind == Token::Literal) {
        tokens.last().text += text;
        return;
    }
    Token t;
    t.kind = Token::Literal;
    t.text = text;
    tokens.append(t);
}

void addToken(QList<Token>& tokens, Token::Kind kind, int width = 0, char placeholder = 0)
{
    Token t;
    t.kind = kind;
    t.width = width;
    t.placeholder = placeholder;
    tokens.append(t);
}

int runLength(const QString& s, int at, QChar c)
{
    int n = 0;
    while (at + n < s.size() && s.at(at + n).toLower() == c)
        ++n;
    return n;
}

// Marks the sections that formatNumber can show without its general walk through the tokens.
void findSimpleNumber(Section& sec)
{
    if (sec.fraction || sec.exponent || !sec.hasDigits || sec.hasText)
        return;
    int first = -1;
    int last = -1;
    for (int k = 0; k < sec.tokens.size(); ++k) {
        const Token& t = sec.tokens.at(k);
        if (t.kind == Token::General || t.kind == Token::TextAt || t.kind == Token::Exponent)
            return;
        if (t.kind == Token::Digit) {
            if (first < 0)
                first = k;
            last = k;
        }
    }
    // Inside the run: #...#0...0 [. 0...0], and the empty literals grouping commas leave. A point
    // right before the run (".00") starts it with no integer placeholder: the integer digits show
    // when there are any, 0.5 is ".50".
    const bool pointBefore = first > 0 && sec.tokens.at(first - 1).kind == Token::Point;
    for (int k = 0; k < first; ++k) {
        if (sec.tokens.at(k).kind == Token::Point && k != first - 1)
            return;
    }
    bool seenZero = false;
    bool seenPoint = pointBefore;
    int zeros = 0;
    for (int k = first; k <= last; ++k) {
        const Token& t = sec.tokens.at(k);
        if (t.kind == Token::Literal && t.text.isEmpty())
            continue;
        if (t.kind == Token::Point && !seenPoint) {
            seenPoint = true;
            continue;
        }
        if (t.kind != Token::Digit)
            return;
        if (seenPoint) {
            if (t.placeholder != '0')
                return;
        } else if (t.placeholder == '0') {
            seenZero = true;
            ++zeros;
        } else if (t.placeholder != '#' || seenZero) {
            return;
        }
    }
    if (!seenZero && !pointBefore)
        return;
    auto outside = [&sec](int from, int to, QString& out) {
        for (int k = from; k < to; ++k) {
            const Token& t = sec.tokens.at(k);
            if (t.kind == Token::Literal)
                out += t.text;
            else if (t.kind == Token::Percent)
                out += u'%';
            else if (t.kind == Token::Point)
                out += u'.';
            else if (t.kind != Token::Comma)
                return false;
        }
        return true;
    };
    const bool pointAfter = last + 1 < sec.tokens.size() && sec.tokens.at(last + 1).kind == Token::Point;
    if (!outside(0, pointBefore ? first - 1 : first, sec.prefix) ||
        !outside(last + 1 + (pointAfter ? 1 : 0), int(sec.tokens.size()), sec.suffix))
        return;
    sec.point = seenPoint || pointAfter;
    sec.integerZeros = zeros;
    sec.simple = true;
}

Section parseSection(const QString& s)
{
    Section sec;
    QList<Token>& tokens = sec.tokens;
    bool systemLongDate = false;
    bool systemLongTime = false;
    const int n = int(s.size());
    int i = 0;
    while (i < n) {
        const QChar c = s.at(i);
        const QChar lower = c.toLower();
        if (c == u'"') {
            const int end = int(s.indexOf(u'"', i + 1));
            addLiteral(tokens, s.mid(i + 1, (end < 0 ? n : end) - i - 1));
            i = end < 0 ? n : end + 1;
        } else if (c == u'\\') {
            if (i + 1 < n)
                addLiteral(tokens, s.mid(i + 1, 1));
            i += 2;
        } else if (c == u'_') {
            addLiteral(tokens, QStringLiteral(" ")); // room of the next character
            i += 2;
        } else if (c == u'*') {
            i += 2; // fill up to the column width: nothing in the text
        } else if (c == u'[') {
            const int end = int(s.indexOf(u']', i + 1));
            const QString inside = s.mid(i + 1, (end < 0 ? n : end) - i - 1);
            i = end < 0 ? n : end + 1;
            const QString low = inside.toLower();
            if (inside.startsWith(u'$')) {
                const int dash = int(inside.indexOf(u'-'));
                addLiteral(tokens, inside.mid(1, dash < 0 ? -1 : dash - 1));
                const QString locale = dash < 0 ? QString() : inside.mid(dash + 1).toUpper();
                // Current spreadsheets write the system long date as "x-sysdate", older ones as F800.
                if (locale.endsWith(QLatin1String("F800")) || locale == u"X-SYSDATE") {
                    systemLongDate = true;
                } else if (locale.endsWith(QLatin1String("F400")) || locale == u"X-SYSTIME") {
                    systemLongTime = true;
                } else {
                    // A locale id: the low ten bits are the language, 0x04 is Chinese (804, 404, C04...).
                    bool ok = false;
                    const uint lcid = locale.toUInt(&ok, 16);
                    if ((ok && (lcid & 0x3FF) == 0x04) || locale.startsWith(QLatin1String("ZH")))
                        sec.chineseNames = true;
                }
            } else if (low.size() == 6 && low.startsWith(QLatin1String("dbnum")) && low.at(5) >= u'1' &&
                       low.at(5) <= u'3') {
                sec.dbNum = low.at(5).unicode() - u'0';
            } else if (!low.isEmpty() && low.count(u'h') == low.size()) {
                addToken(tokens, Token::ElapsedHours, int(low.size()));
            } else if (!low.isEmpty() && low.count(u'm') == low.size()) {
                addToken(tokens, Token::ElapsedMinutes, int(low.size()));
            } else if (!low.isEmpty() && low.count(u's') == low.size()) {
                addToken(tokens, Token::ElapsedSeconds, int(low.size()));
            } else if (!inside.isEmpty() && (inside.at(0) == u'<' || inside.at(0) == u'>' || inside.at(0) == u'=')) {
                int k = 0;
                QString op;
                while (k < inside.size() && (inside.at(k) == u'<' || inside.at(k) == u'>' || inside.at(k) == u'='))
                    op += inside.at(k++);
                bool ok = false;
                const double v = inside.mid(k).trimmed().toDouble(&ok);
                if (ok) {
                    sec.compareValue = v;
                    if (op == u"<")
                        sec.compare = Compare::Less;
                    else if (op == u"<=")
                        sec.compare = Compare::LessEqual;
                    else if (op == u">")
                        sec.compare = Compare::Greater;
                    else if (op == u">=")
                        sec.compare = Compare::GreaterEqual;
                    else if (op == u"=")
                        sec.compare = Compare::Equal;
                    else if (op == u"<>")
                        sec.compare = Compare::NotEqual;
                }
            }
            // colours and conditions on colours change no characters here
        } else if (startsWithNoCase(s, i, QLatin1String("general"))) {
            addToken(tokens, Token::General);
            i += 7;
        } else if (startsWithNoCase(s, i, QLatin1String("am/pm"))) {
            Token t;
            t.kind = Token::AmPm;
            t.text = QStringLiteral("AM/PM");
            tokens.append(t);
            i += 5;
        } else if (startsWithNoCase(s, i, QLatin1String("a/p"))) {
            Token t;
            t.kind = Token::AmPm;
            t.text = (c == u'a') ? QStringLiteral("a/p") : QStringLiteral("A/P");
            tokens.append(t);
            i += 3;
        } else if (QStringView(s).mid(i, 5) == u"上午/下午") {
            Token t;
            t.kind = Token::AmPm;
            t.text = QStringLiteral("上午/下午");
            tokens.append(t);
            i += 5;
        } else if (c == u'0' || c == u'#' || c == u'?') {
            addToken(tokens, Token::Digit, 0, char(c.unicode()));
            ++i;
        } else if (c == u'.') {
            // ".0" after seconds is a fraction of a second
            bool afterSeconds = false;
            for (int k = int(tokens.size()) - 1; k >= 0; --k) {
                if (tokens.at(k).kind == Token::Literal)
                    continue;
                afterSeconds = tokens.at(k).kind == Token::Second || tokens.at(k).kind == Token::ElapsedSeconds;
                break;
            }
            const int zeros = runLength(s, i + 1, u'0');
            if (afterSeconds && zeros > 0) {
                addLiteral(tokens, QStringLiteral("."));
                addToken(tokens, Token::SubSecond, zeros);
                i += 1 + zeros;
            } else {
                addToken(tokens, Token::Point);
                ++i;
            }
        } else if (c == u',') {
            addToken(tokens, Token::Comma);
            ++i;
        } else if (c == u'%') {
            addToken(tokens, Token::Percent);
            ++i;
        } else if (c == u'@') {
            addToken(tokens, Token::TextAt);
            ++i;
        } else if (lower == u'e' && i + 1 < n && (s.at(i + 1) == u'+' || s.at(i + 1) == u'-')) {
            addToken(tokens, Token::Exponent, 0, char(s.at(i + 1).unicode()));
            i += 2;
        } else if (c == u'/') {
            addToken(tokens, Token::Slash);
            ++i;
            // A fixed denominator ("# ?/8", "# ??/100"): its digits, zeros included, are no placeholders.
            int len = 0;
            while (i + len < n && s.at(i + len).isDigit() && s.at(i + len).unicode() < 0x80)
                ++len;
            bool ok = false;
            const int fixed = (len > 0 && s.at(i) != u'0' && len <= 9) ? s.mid(i, len).toInt(&ok) : 0;
            if (ok && fixed > 0) {
                tokens.last().width = fixed;
                Token t;
                t.kind = Token::Literal;
                t.text = s.mid(i, len);
                tokens.append(t);
                tokens.append(Token{}); // an empty literal keeps what follows out of the denominator
                i += len;
            }
        } else if (lower == u'y' || lower == u'e') {
            const int len = runLength(s, i, lower);
            addToken(tokens, Token::Year, lower == u'e' ? 4 : len);
            i += len;
        } else if (lower == u'm') {
            const int len = runLength(s, i, u'm');
            addToken(tokens, Token::Month, len);
            i += len;
        } else if (lower == u'd') {
            const int len = runLength(s, i, u'd');
            addToken(tokens, len >= 3 ? Token::Weekday : Token::Day, len);
            i += len;
        } else if (lower == u'a' && runLength(s, i, u'a') >= 3) {
            const int len = runLength(s, i, u'a');
            addToken(tokens, Token::WeekdayCn, len);
            i += len;
        } else if (lower == u'h') {
            const int len = runLength(s, i, u'h');
            addToken(tokens, Token::Hour, len);
            i += len;
        } else if (lower == u's') {
            const int len = runLength(s, i, u's');
            addToken(tokens, Token::Second, len);
            i += len;
        } else if (lower == u'g') {
            i += runLength(s, i, u'g'); // era names: not shown
        } else if (lower == u'b' && i + 1 < n && (s.at(i + 1) == u'1' || s.at(i + 1) == u'2')) {
            i += 2; // calendar switch
        } else {
            addLiteral(tokens, QString(c));
            ++i;
        }
    }

    if (systemLongDate || systemLongTime) {
        // The system's long date or time of a Chinese desktop.
        Section system =
            parseSection(systemLongDate ? QStringLiteral("yyyy\"年\"m\"月\"d\"日\"") : QStringLiteral("h:mm:ss"));
        system.dbNum = sec.dbNum;
        return system;
    }

    // m and mm after hours or before seconds are minutes.
    for (int k = 0; k < tokens.size(); ++k) {
        if (tokens.at(k).kind != Token::Month || tokens.at(k).width > 2)
            continue;
        bool minute = false;
        for (int b = k - 1; b >= 0; --b) {
            const Token::Kind kind = tokens.at(b).kind;
            if (kind == Token::Literal)
                continue;
            minute = kind == Token::Hour || kind == Token::ElapsedHours;
            break;
        }
        for (int a = k + 1; !minute && a < tokens.size(); ++a) {
            const Token::Kind kind = tokens.at(a).kind;
            if (kind == Token::Literal)
                continue;
            minute = kind == Token::Second || kind == Token::ElapsedSeconds;
            break;
        }
        if (minute)
            tokens[k].kind = Token::Minute;
    }

    for (const Token& t : std::as_const(tokens)) {
        if (isDateKind(t.kind))
            sec.isDate = true;
        if (t.kind == Token::AmPm)
            sec.twelveHour = true;
        if (t.kind == Token::SubSecond)
            sec.subSecondDigits = std::max(sec.subSecondDigits, t.width);
        if (t.kind == Token::TextAt)
            sec.hasText = true;
    }
    if (sec.isDate) {
        // Digits, points and slashes inside a date format are plain characters.
        for (Token& t : tokens) {
            if (t.kind == Token::Digit || t.kind == Token::Point || t.kind == Token::Comma || t.kind == Token::Slash ||
                t.kind == Token::Percent) {
                const QString text = t.kind == Token::Digit   ? QString(QLatin1Char(t.placeholder))
                                     : t.kind == Token::Point ? QStringLiteral(".")
                                     : t.kind == Token::Comma ? QStringLiteral(",")
                                     : t.kind == Token::Slash ? QStringLiteral("/")
                                                              : QStringLiteral("%");
                t.kind = Token::Literal;
                t.text = text;
            }
        }
        return sec;
    }

    // Numbers: find the parts of the placeholder run.
    int lastDigit = -1;
    int firstDigit = -1;
    for (int k = 0; k < tokens.size(); ++k) {
        if (tokens.at(k).kind == Token::Digit) {
            if (firstDigit < 0)
                firstDigit = k;
            lastDigit = k;
        }
    }
    sec.hasDigits = firstDigit >= 0;
    int slashAt = -1;
    for (int k = 0; k < tokens.size(); ++k) {
        if (tokens.at(k).kind == Token::Slash) {
            const bool digitBefore = k > 0 && tokens.at(k - 1).kind == Token::Digit;
            const bool digitAfter =
                k + 1 < tokens.size() &&
                (tokens.at(k + 1).kind == Token::Digit ||
                 (tokens.at(k + 1).kind == Token::Literal && startsWithDigit(tokens.at(k + 1).text)));
            if (digitBefore && digitAfter && slashAt < 0) {
                slashAt = k;
                sec.fraction = true;
            } else {
                tokens[k].kind = Token::Literal;
                tokens[k].text = QStringLiteral("/");
            }
        }
    }
    bool seenPoint = false;
    bool seenExponent = false;
    for (int k = 0; k < tokens.size(); ++k) {
        Token& t = tokens[k];
        switch (t.kind) {
        case Token::Point:
            if (seenPoint || seenExponent || sec.fraction) {
                t.kind = Token::Literal;
                t.text = QStringLiteral(".");
            }
            seenPoint = true;
            break;
        case Token::Exponent:
            if (seenExponent || !sec.hasDigits) {
                t.kind = Token::Literal;
                t.text = QStringLiteral("E") + QChar(QLatin1Char(t.placeholder));
            } else {
                sec.exponent = true;
            }
            seenExponent = true;
            break;
        case Token::Digit:
            if (seenExponent)
                ++sec.exponentDigits;
            else if (seenPoint)
                ++sec.decimalDigits;
            else if (!sec.fraction)
                ++sec.integerDigits;
            break;
        case Token::Percent:
            ++sec.percent;
            break;
        case Token::Comma: {
            // Between digit placeholders of the integer part: grouping. Right after the last
            // integer placeholder (before the point or the end): thousands scaling.
            bool digitBefore = false;
            for (int b = k - 1; b >= 0; --b) {
                if (tokens.at(b).kind == Token::Digit) {
                    digitBefore = true;
                    break;
                }
            }
            int next = k + 1;
            while (next < tokens.size() && tokens.at(next).kind == Token::Comma)
                ++next;
            const bool digitNext = next < tokens.size() && tokens.at(next).kind == Token::Digit;
            if (digitBefore && digitNext && !seenPoint && !seenExponent) {
                sec.grouping = true;
                t.kind = Token::Literal;
                t.text.clear();
            } else if (digitBefore && !seenExponent &&
                       (k > lastDigit || (next < tokens.size() && tokens.at(next).kind == Token::Point))) {
                ++sec.scaleThousands;
                t.kind = Token::Literal;
                t.text.clear();
            } else {
                t.kind = Token::Literal;
                t.text = QStringLiteral(",");
            }
            break;
        }
        default:
            break;
        }
    }
    findSimpleNumber(sec);
    return sec;
}

QList<QString> splitSections(const QString& code)
{
    QList<QString> out;
    QString current;
    bool quoted = false;
    bool bracket = false;
    for (int i = 0; i < code.size(); ++i) {
        const QChar c = code.at(i);
        if (c == u'"' && !bracket)
            quoted = !quoted;
        else if (!quoted && c == u'[')
            bracket = true;
        else if (!quoted && c == u']')
            bracket = false;
        if (!quoted && !bracket && c == u'\\' && i + 1 < code.size()) {
            current += c;
            current += code.at(++i);
            continue;
        }
        if (!quoted && !bracket && c == u';') {
            out.append(current);
            current.clear();
            continue;
        }
        current += c;
    }
    out.append(current);
    return out;
}

bool compareHolds(Compare c, double v, double ref)
{
    switch (c) {
    case Compare::Less:
        return v < ref;
    case Compare::LessEqual:
        return v <= ref;
    case Compare::Greater:
        return v > ref;
    case Compare::GreaterEqual:
        return v >= ref;
    case Compare::Equal:
        return v == ref;
    case Compare::NotEqual:
        return v != ref;
    case Compare::None:
        return true;
    }
    return true;
}

const char16_t* const MonthNames[] = {u"January", u"February", u"March",     u"April",   u"May",      u"June",
                                      u"July",    u"August",   u"September", u"October", u"November", u"December"};
const char16_t* const DayNames[] = {u"Monday", u"Tuesday",  u"Wednesday", u"Thursday",
                                    u"Friday", u"Saturday", u"Sunday"};
const char16_t* const ChineseDays[] = {u"一", u"二", u"三", u"四", u"五", u"六", u"日"};
const char16_t* const ChineseMonths[] = {u"一月", u"二月", u"三月", u"四月", u"五月",   u"六月",
                                         u"七月", u"八月", u"九月", u"十月", u"十一月", u"十二月"};

// Chinese numerals of [DBNum1] (lower case), [DBNum2] (upper case, as on cheques) and [DBNum3]
// (full-width digits with lower-case units).
struct Numerals
{
    const char16_t* digits;    // ten characters: digit by digit (years, decimals)
    const char16_t* zero;      // a gap of zeros between digits with units
    const char16_t* units;     // tens, hundreds, thousands
    const char16_t* zeroAlone; // the number 0
};
const Numerals& numeralsOf(int dbNum)
{
    static const Numerals lower{u"〇一二三四五六七八九", u"零", u"十百千", u"〇"};
    static const Numerals upper{u"零壹贰叁肆伍陆柒捌玖", u"零", u"拾佰仟", u"零"};
    static const Numerals fullWidth{u"０１２３４５６７８９", u"零", u"十百千", u"０"};
    return dbNum == 2 ? upper : dbNum == 3 ? fullWidth : lower;
}

QString digitByDigit(QStringView ascii, int dbNum)
{
    const Numerals& n = numeralsOf(dbNum);
    QString out;
    out.reserve(ascii.size());
    for (QChar c : ascii)
        out += c.isDigit() ? QChar(n.digits[c.unicode() - u'0']) : c;
    return out;
}

// A whole number in Chinese numerals with units: 1005 一千零五, 120000 一十二万. In dates the
// lower case drops the leading one of ten to nineteen (十五日), as the spreadsheet does.
QString withUnits(QStringView ascii, int dbNum, bool shortTens)
{
    while (ascii.size() > 1 && ascii.front() == u'0')
        ascii = ascii.mid(1);
    const Numerals& n = numeralsOf(dbNum);
    if (ascii.size() > 16) // beyond 万亿: digit by digit
        return digitByDigit(ascii, dbNum);
    if (ascii == u"0")
        return QString::fromUtf16(n.zeroAlone);
    static const char16_t* const groupUnits[] = {u"", u"万", u"亿", u"万亿"};
    QString out;
    const int len = int(ascii.size());
    bool pendingZero = false;
    for (int i = 0; i < len; ++i) {
        const int digit = ascii.at(i).unicode() - u'0';
        const int place = len - 1 - i; // power of ten
        if (digit == 0) {
            pendingZero = !out.isEmpty();
        } else {
            if (pendingZero)
                out += QChar(n.zero[0]);
            pendingZero = false;
            const bool dropOne = shortTens && dbNum == 1 && digit == 1 && place % 4 == 1 && out.isEmpty();
            if (!dropOne)
                out += QChar(n.digits[digit]);
            if (place % 4 > 0)
                out += QChar(n.units[place % 4 - 1]);
        }
        if (place % 4 == 0 && place > 0) {
            // A group unit (万, 亿) closes every group of four that held a digit.
            bool groupHasDigit = false;
            for (int k = std::max(0, i - 3); k <= i; ++k)
                groupHasDigit = groupHasDigit || ascii.at(k) != u'0';
            if (groupHasDigit)
                out += QString::fromUtf16(groupUnits[place / 4]);
        }
    }
    return out;
}

// The digits of a shown number in Chinese numerals: whole numbers with units, decimals digit by digit.
QString chineseNumerals(const QString& shown, int dbNum)
{
    QString out;
    const int n = int(shown.size());
    for (int i = 0; i < n;) {
        if (!shown.at(i).isDigit() || shown.at(i).unicode() >= 0x80) {
            out += shown.at(i++);
            continue;
        }
        int end = i;
        while (end < n && shown.at(end).isDigit() && shown.at(end).unicode() < 0x80)
            ++end;
        const QStringView run = QStringView(shown).mid(i, end - i);
        out += (i > 0 && shown.at(i - 1) == u'.') ? digitByDigit(run, dbNum) : withUnits(run, dbNum, false);
        i = end;
    }
    return out;
}

} // namespace

// -------------------------------------------------------------------------------------------------

NumberFormat::NumberFormat() = default;

NumberFormat::NumberFormat(const QString& code) : m_code(code)
{
    if (code.isEmpty() || code.compare(QLatin1String("General"), Qt::CaseInsensitive) == 0)
        return;
    m_isGeneral = false;
    const QList<QString> parts = splitSections(code);
    for (int k = 0; k < parts.size() && k < 4; ++k)
        m_sections.append(parseSection(parts.at(k)));
    m_isDate = !m_sections.isEmpty() && m_sections.first().isDate;
}

QString NumberFormat::builtinCode(int id)
{
    switch (id) {
    case 0:
        return QStringLiteral("General");
    case 1:
        return QStringLiteral("0");
    case 2:
        return QStringLiteral("0.00");
    case 3:
        return QStringLiteral("#,##0");
    case 4:
        return QStringLiteral("#,##0.00");
    case 5:
        return QStringLiteral("\"¥\"#,##0;\"¥\"-#,##0");
    case 6:
        return QStringLiteral("\"¥\"#,##0;[Red]\"¥\"-#,##0");
    case 7:
        return QStringLiteral("\"¥\"#,##0.00;\"¥\"-#,##0.00");
    case 8:
        return QStringLiteral("\"¥\"#,##0.00;[Red]\"¥\"-#,##0.00");
    case 9:
        return QStringLiteral("0%");
    case 10:
        return QStringLiteral("0.00%");
    case 11:
        return QStringLiteral("0.00E+00");
    case 12:
        return QStringLiteral("# ?/?");
    case 13:
        return QStringLiteral("# ?\?/?\?");
    case 14:
        return QStringLiteral("yyyy/m/d");
    case 15:
        return QStringLiteral("d-mmm-yy");
    case 16:
        return QStringLiteral("d-mmm");
    case 17:
        return QStringLiteral("mmm-yy");
    case 18:
        return QStringLiteral("h:mm AM/PM");
    case 19:
        return QStringLiteral("h:mm:ss AM/PM");
    case 20:
        return QStringLiteral("h:mm");
    case 21:
        return QStringLiteral("h:mm:ss");
    case 22:
        return QStringLiteral("yyyy/m/d h:mm");
    case 27:
    case 36:
    case 50:
    case 52:
    case 57:
        return QStringLiteral("yyyy\"年\"m\"月\"");
    case 28:
    case 29:
    case 51:
    case 53:
    case 54:
    case 58:
        return QStringLiteral("m\"月\"d\"日\"");
    case 30:
        return QStringLiteral("m-d-yy");
    case 31:
        return QStringLiteral("yyyy\"年\"m\"月\"d\"日\"");
    case 32:
        return QStringLiteral("h\"时\"mm\"分\"");
    case 33:
        return QStringLiteral("h\"时\"mm\"分\"ss\"秒\"");
    case 34:
    case 55:
        return QStringLiteral("上午/下午h\"时\"mm\"分\"");
    case 35:
    case 56:
        return QStringLiteral("上午/下午h\"时\"mm\"分\"ss\"秒\"");
    case 37:
        return QStringLiteral("#,##0_);(#,##0)");
    case 38:
        return QStringLiteral("#,##0_);[Red](#,##0)");
    case 39:
        return QStringLiteral("#,##0.00_);(#,##0.00)");
    case 40:
        return QStringLiteral("#,##0.00_);[Red](#,##0.00)");
    case 41:
        return QStringLiteral("_(* #,##0_);_(* \\(#,##0\\);_(* \"-\"_);_(@_)");
    case 42:
        return QStringLiteral("_(\"¥\"* #,##0_);_(\"¥\"* \\(#,##0\\);_(\"¥\"* \"-\"_);_(@_)");
    case 43:
        return QStringLiteral("_(* #,##0.00_);_(* \\(#,##0.00\\);_(* \"-\"??_);_(@_)");
    case 44:
        return QStringLiteral("_(\"¥\"* #,##0.00_);_(\"¥\"* \\(#,##0.00\\);_(\"¥\"* \"-\"??_);_(@_)");
    case 45:
        return QStringLiteral("mm:ss");
    case 46:
        return QStringLiteral("[h]:mm:ss");
    case 47:
        return QStringLiteral("mm:ss.0");
    case 48:
        return QStringLiteral("##0.0E+0");
    case 49:
        return QStringLiteral("@");
    default:
        return QString();
    }
}

QString NumberFormat::general(double value)
{
    if (value == 0)
        return QStringLiteral("0");
    if (!std::isfinite(value))
        return QStringLiteral("#NUM!");
    const double a = std::fabs(value);
    if (a < 1e11 && a == std::floor(a)) {
        char digits[24];
        const auto written = std::to_chars(digits, digits + sizeof digits, qint64(value));
        return QString::fromLatin1(digits, qsizetype(written.ptr - digits));
    }
    const QString sign = value < 0 ? QStringLiteral("-") : QString();
    const int e = decimalExponent(a);
    if (e >= 11 || e <= -10)
        return sign + scientific(a, 6, 2);
    if (e <= -5) {
        // Small numbers show in full only while they fit in eleven characters (the spreadsheet's
        // rule for a standard-width column; LibreOffice's General shows more digits, but the
        // spreadsheet that wrote the file wins).
        RoundedDigits d;
        roundDecimal(a, 12, d);
        const QString fixed = stripZeros(d);
        if (fixed.size() <= 11 && fixed != u"0")
            return sign + fixed;
        return sign + scientific(a, 6, 2);
    }
    const int decimals = 9 - std::max(e, 0);
    RoundedDigits d;
    roundDecimal(a, decimals, d);
    if (d.integerLength > 11)
        return sign + scientific(a, 6, 2);
    return sign + stripZeros(d);
}

QString NumberFormat::format(double value, bool date1904) const
{
    if (m_isGeneral || m_sections.isEmpty())
        return general(value);
    if (!std::isfinite(value))
        return QStringLiteral("#NUM!");

    // Choose the section.
    const Section* s = &m_sections.first();
    bool sign = value < 0;
    // A last section with "@" is for text: "yyyy/m/d;@" shows negative numbers through its first
    // section, "0.00;(0.00);@" shows zero through its first.
    int count = int(m_sections.size());
    if (count > 1 && m_sections.last().hasText)
        --count;
    const bool conditional =
        m_sections.first().compare != Compare::None || (count > 1 && m_sections.at(1).compare != Compare::None);
    if (conditional) {
        if (compareHolds(m_sections.first().compare, value, m_sections.first().compareValue)) {
            s = &m_sections.first();
            sign = value < 0 && m_sections.first().compare != Compare::Less &&
                   m_sections.first().compare != Compare::LessEqual;
        } else if (count > 1 && (m_sections.at(1).compare == Compare::None ||
                                 compareHolds(m_sections.at(1).compare, value, m_sections.at(1).compareValue))) {
            s = &m_sections.at(1);
            sign = false;
        } else if (count > 2) {
            s = &m_sections.at(2);
            sign = value < 0;
        }
    } else if (value < 0 && count > 1) {
        s = &m_sections.at(1);
        sign = false;
    } else if (value == 0 && count > 2) {
        s = &m_sections.at(2);
    }
    if (s->hasText && !s->hasDigits && !s->isDate) // a text-only section shows numbers plainly
        return general(value);
    if (s->isDate) {
        // Before day 0 and after 9999-12-31 the spreadsheet shows hashes; LibreOffice shows dates
        // before 1900 there. The spreadsheet that wrote the file wins.
        if (value < 0 || value > 2958465.99999999)
            return QStringLiteral("########");
        return formatDate(*s, value, date1904);
    }
    if (s->dbNum > 0)
        return chineseNumerals(formatNumber(*s, std::fabs(value), sign), s->dbNum);
    return formatNumber(*s, std::fabs(value), sign);
}

QString NumberFormat::formatText(const QString& text) const
{
    const Section* textSection = nullptr;
    if (m_sections.size() >= 4)
        textSection = &m_sections.at(3);
    else {
        for (const Section& s : m_sections) {
            if (s.hasText) {
                textSection = &s;
                break;
            }
        }
    }
    if (!textSection)
        return text;
    QString out;
    for (const Token& t : textSection->tokens) {
        if (t.kind == Token::TextAt)
            out += text;
        else if (t.kind == Token::Literal)
            out += t.text;
    }
    return out;
}

QString NumberFormat::formatNumber(const Section& s, double value, bool negativeSign) const
{
    const QList<Token>& tokens = s.tokens;
    double v = value;
    for (int k = 0; k < s.percent; ++k)
        v *= 100;
    for (int k = 0; k < s.scaleThousands; ++k)
        v /= 1000;

    QString out;
    bool anyNonZero = false;

    if (s.simple) {
        // Sign, prefix, the digits (grouped), point, decimals, suffix: written straight into the result.
        RoundedDigits d;
        roundDecimal(v, s.decimalDigits, d);
        const bool minus = negativeSign && (d.integerLength > 0 || !d.fractionIsZero());
        const int intLength = std::max(d.integerLength, s.integerZeros);
        const int separators = s.grouping && intLength > 0 ? (intLength - 1) / 3 : 0;
        out = QString((minus ? 1 : 0) + s.prefix.size() + intLength + separators + (s.point ? 1 : 0) +
                          d.fractionLength + s.suffix.size(),
                      Qt::Uninitialized);
        QChar* q = out.data();
        if (minus)
            *q++ = u'-';
        q = std::copy(s.prefix.cbegin(), s.prefix.cend(), q);
        const int padding = intLength - d.integerLength;
        for (int k = 0; k < intLength; ++k) {
            if (s.grouping && k > 0 && (intLength - k) % 3 == 0)
                *q++ = u',';
            *q++ = QLatin1Char(k < padding ? '0' : d.integer[k - padding]);
        }
        if (s.point)
            *q++ = u'.';
        for (int k = 0; k < d.fractionLength; ++k)
            *q++ = QLatin1Char(d.fraction[k]);
        std::copy(s.suffix.cbegin(), s.suffix.cend(), q);
        return out;
    }

    if (!s.hasDigits) {
        // Literals (and General) only.
        for (const Token& t : tokens) {
            if (t.kind == Token::General) {
                out += general(v);
                anyNonZero = v != 0;
            } else if (t.kind == Token::Literal) {
                out += t.text;
            } else if (t.kind == Token::Percent) {
                out += u'%';
            } else if (t.kind == Token::Point) {
                out += u'.';
            }
        }
        if (negativeSign && anyNonZero)
            out.prepend(u'-');
        return out;
    }

    // Integer and decimal digits (mantissa for exponents, whole part for fractions).
    int exponent = 0;
    Digits digits;
    QString numerator;
    QString denominator;
    if (s.exponent) {
        const int intCount = std::max(s.integerDigits, 1);
        bool engineering = false; // "##0.0E+0": exponents in steps of the integer placeholders
        if (v != 0) {
            exponent = decimalExponent(v);
            for (const Token& t : tokens) {
                if (t.kind == Token::Digit) {
                    engineering = t.placeholder == '#' && s.integerDigits > 1;
                    break;
                }
            }
            if (engineering)
                exponent = int(std::floor(double(exponent) / intCount)) * intCount;
            else
                exponent -= intCount - 1;
        }
        digits = roundDecimal(v / std::pow(10.0, exponent), s.decimalDigits);
        if (v != 0 && digits.integer.size() > intCount) {
            // Rounding carried into one more digit: 999.995 is 1.0E+3, not 100.0E+1.
            exponent += engineering ? intCount : 1;
            digits = roundDecimal(v / std::pow(10.0, exponent), s.decimalDigits);
        }
    } else if (s.fraction) {
        // Fractions: the whole part (when the format has one) and numerator/denominator.
        int numeratorDigits = 0;
        int slash = -1;
        for (int k = 0; k < tokens.size(); ++k) {
            if (tokens.at(k).kind == Token::Slash) {
                slash = k;
                break;
            }
        }
        for (int k = slash - 1; k >= 0 && tokens.at(k).kind == Token::Digit; --k)
            ++numeratorDigits;
        const bool wholePart =
            slash - numeratorDigits > 0 && std::any_of(tokens.begin(), tokens.begin() + (slash - numeratorDigits),
                                                       [](const Token& t) { return t.kind == Token::Digit; });
        int denominatorDigits = 0;
        const int fixedDenominator = tokens.at(slash).width;
        for (int k = slash + 1; fixedDenominator == 0 && k < tokens.size() && tokens.at(k).kind == Token::Digit; ++k)
            ++denominatorDigits;
        double whole = wholePart ? std::floor(v) : 0;
        double frac = v - whole;
        qint64 bestN = 0;
        qint64 bestD = 1;
        if (!(frac < 1e15) || !(whole < 1e15)) // no fraction to show on numbers this large
            return (negativeSign ? QStringLiteral("-") : QString()) + general(v);
        if (fixedDenominator > 0) {
            bestD = fixedDenominator;
            bestN = qint64(std::llround(frac * fixedDenominator));
        } else {
            // The closest fraction whose denominator has at most that many digits (four at most),
            // through the continued fraction of the value.
            const qint64 maxD = qint64(std::pow(10.0, std::clamp(denominatorDigits, 1, 4))) - 1;
            qint64 p0 = 0, q0 = 1, p1 = 1, q1 = 0;
            double r = frac;
            for (int step = 0; step < 64; ++step) {
                const double a = std::floor(r);
                if (step > 0 && a > double(maxD) * 2)
                    break; // the rest is too fine for the denominators allowed
                const qint64 ai = qint64(a);
                const qint64 p2 = ai * p1 + p0;
                const qint64 q2 = ai * q1 + q0;
                if (q2 > maxD) {
                    // The best semiconvergent below the limit may beat the last convergent.
                    const qint64 k = q1 > 0 ? (maxD - q0) / q1 : 0;
                    const qint64 ps = p0 + k * p1;
                    const qint64 qs = q0 + k * q1;
                    if (qs > 0 && q1 > 0 &&
                        std::fabs(frac - double(ps) / double(qs)) < std::fabs(frac - double(p1) / double(q1))) {
                        p1 = ps;
                        q1 = qs;
                    }
                    break;
                }
                p0 = p1;
                q0 = q1;
                p1 = p2;
                q1 = q2;
                if (r - a < 1e-12)
                    break;
                r = 1.0 / (r - a);
            }
            if (q1 > 0) {
                bestN = p1;
                bestD = q1;
            }
        }
        if (wholePart && bestN == bestD) {
            whole += 1;
            bestN = 0;
        }
        digits.integer = whole == 0 ? QByteArray() : QByteArray::number(qint64(whole));
        if (bestN != 0 || !wholePart) { // without a whole part 0 shows as 0/1
            numerator = QString::number(bestN);
            denominator = QString::number(bestD);
        }
        anyNonZero = whole != 0 || bestN != 0;
        // Render: integer placeholders before the numerator, then n/d.
        QString result;
        int k = 0;
        int numeratorStart = slash - numeratorDigits;
        // whole part
        QString wholeText = QString::fromLatin1(digits.integer);
        if (!wholePart && !numerator.isEmpty())
            wholeText.clear();
        bool wholeDone = false;
        for (; k < numeratorStart; ++k) {
            const Token& t = tokens.at(k);
            if (t.kind == Token::Digit) {
                if (!wholeDone) {
                    result += wholeText.isEmpty() && numerator.isEmpty() ? QStringLiteral("0") : wholeText;
                    wholeDone = true;
                }
            } else if (t.kind == Token::Literal) {
                result += t.text;
            }
        }
        if (numerator.isEmpty()) {
            // No fraction: blanks keep the whole numbers aligned with the fractions.
            if (wholePart)
                result += QString(
                    numeratorDigits + 1 +
                        (fixedDenominator > 0 ? int(QString::number(fixedDenominator).size()) : denominatorDigits),
                    u' ');
            else
                result += wholeText.isEmpty() ? QStringLiteral("0") : wholeText;
        } else {
            result += numerator.rightJustified(numeratorDigits, u' ');
            result += u'/';
            result += fixedDenominator > 0 ? denominator : denominator.leftJustified(denominatorDigits, u' ');
        }
        for (k = slash + 1; k < tokens.size(); ++k) {
            const Token& t = tokens.at(k);
            if (t.kind == Token::Digit)
                continue;
            if (t.kind == Token::Literal && k == slash + 1 && fixedDenominator > 0)
                continue; // the denominator's digits, written above
            if (t.kind == Token::Literal && numerator.isEmpty() && t.text.trimmed().isEmpty())
                continue;
            if (t.kind == Token::Literal)
                result += t.text;
            else if (t.kind == Token::Percent)
                result += u'%';
        }
        if (negativeSign && anyNonZero)
            result.prepend(u'-');
        return result;
    } else {
        digits = roundDecimal(v, s.decimalDigits);
    }

    // Integer placeholders get their digits, right aligned; the first one takes the overflow.
    QList<QString> integerParts;
    {
        QList<char> placeholders;
        bool seenPoint = false;
        bool seenExponent = false;
        for (const Token& t : tokens) {
            if (t.kind == Token::Point)
                seenPoint = true;
            else if (t.kind == Token::Exponent)
                seenExponent = true;
            else if (t.kind == Token::Digit && !seenPoint && !seenExponent)
                placeholders.append(t.placeholder);
        }
        const QByteArray& intDigits = digits.integer;
        const int count = int(placeholders.size());
        const int len = int(intDigits.size());
        for (int k = 0; k < count; ++k) {
            const int fromRight = count - 1 - k;
            const int at = len - 1 - fromRight;
            QString part;
            if (k == 0 && len > count)
                part = QString::fromLatin1(intDigits.left(len - count + 1));
            else if (at >= 0)
                part = QChar(QLatin1Char(intDigits.at(at)));
            else if (placeholders.at(k) == '0')
                part = QStringLiteral("0");
            else if (placeholders.at(k) == '?')
                part = QStringLiteral(" ");
            integerParts.append(part);
        }
        if (s.grouping && count > 0) {
            QString all = integerParts.join(QString());
            int lead = 0;
            while (lead < all.size() && all.at(lead) == u' ')
                ++lead;
            QString grouped;
            const int digitsCount = int(all.size()) - lead;
            for (int k = 0; k < digitsCount; ++k) {
                if (k > 0 && (digitsCount - k) % 3 == 0)
                    grouped += u',';
                grouped += all.at(lead + k);
            }
            integerParts.fill(QString());
            integerParts[0] = all.left(lead) + grouped;
        }
    }
    if (!digits.integer.isEmpty() && digits.integer != "0")
        anyNonZero = true;
    if (digits.fraction.count('0') != digits.fraction.size())
        anyNonZero = true;

    // Decimal placeholders: trailing zeros vanish under '#', become blanks under '?'.
    QList<QString> decimalParts;
    {
        QList<char> placeholders;
        bool seenPoint = false;
        bool seenExponent = false;
        for (const Token& t : tokens) {
            if (t.kind == Token::Point)
                seenPoint = true;
            else if (t.kind == Token::Exponent)
                seenExponent = true;
            else if (t.kind == Token::Digit && seenPoint && !seenExponent)
                placeholders.append(t.placeholder);
        }
        for (int k = 0; k < placeholders.size(); ++k)
            decimalParts.append(QString(QChar(QLatin1Char(k < digits.fraction.size() ? digits.fraction.at(k) : '0'))));
        for (int k = int(placeholders.size()) - 1; k >= 0; --k) {
            if (decimalParts.at(k) != u"0" || placeholders.at(k) == '0')
                break;
            decimalParts[k] = placeholders.at(k) == '?' ? QStringLiteral(" ") : QString();
        }
    }

    // Exponent digits.
    QString exponentText;
    {
        int zeros = 0;
        bool seenExponent = false;
        for (const Token& t : tokens) {
            if (t.kind == Token::Exponent)
                seenExponent = true;
            else if (seenExponent && t.kind == Token::Digit && t.placeholder == '0')
                ++zeros;
        }
        exponentText = QString::number(std::abs(exponent)).rightJustified(zeros, u'0');
    }

    int integerIndex = 0;
    int decimalIndex = 0;
    bool seenPoint = false;
    bool seenExponent = false;
    bool exponentWritten = false;
    bool noIntegerPlaceholder = integerParts.isEmpty();
    for (const Token& t : tokens) {
        switch (t.kind) {
        case Token::Literal:
            out += t.text;
            break;
        case Token::Digit:
            if (seenExponent) {
                if (!exponentWritten) {
                    out += exponentText;
                    exponentWritten = true;
                }
            } else if (seenPoint) {
                if (decimalIndex < decimalParts.size())
                    out += decimalParts.at(decimalIndex++);
            } else if (integerIndex < integerParts.size()) {
                out += integerParts.at(integerIndex++);
            }
            break;
        case Token::Point:
            if (noIntegerPlaceholder && !digits.integer.isEmpty())
                out += QString::fromLatin1(digits.integer);
            out += u'.';
            seenPoint = true;
            break;
        case Token::Percent:
            out += u'%';
            break;
        case Token::Exponent:
            out += u'E';
            if (exponent < 0)
                out += u'-';
            else if (t.placeholder == '+')
                out += u'+';
            seenExponent = true;
            break;
        case Token::General:
            out += general(v);
            break;
        case Token::TextAt:
        case Token::Comma:
        default:
            break;
        }
    }
    if (negativeSign && anyNonZero)
        out.prepend(u'-');
    return out;
}

QString NumberFormat::formatDate(const Section& s, double serial, bool date1904) const
{
    qint64 days = qint64(std::floor(serial));
    const double fraction = serial - double(days);
    // Rounded once, to the smallest unit shown: rounding to milliseconds first would turn
    // 0.4999 s into 0.5 s and then into a whole second.
    const qint64 unit = s.subSecondDigits == 0 ? 1000 : s.subSecondDigits == 1 ? 100 : s.subSecondDigits == 2 ? 10 : 1;
    qint64 ms = std::llround(fraction * 86400000.0 / double(unit)) * unit;
    if (ms >= 86400000) {
        ms -= 86400000;
        ++days;
    }
    int year = 0;
    int month = 0;
    int day = 0;
    int weekday = 0; // 0 = Monday
    if (date1904) {
        const QDate d = QDate(1904, 1, 1).addDays(days);
        d.getDate(&year, &month, &day);
        weekday = d.dayOfWeek() - 1;
    } else {
        // The 1900 system counts a 29th of February 1900 (serial 60) and a 0th of January (serial
        // 0), and its weekdays run on from that count: serial 1 is a Sunday there. LibreOffice
        // shows the real calendar for serials below 61; the spreadsheet that wrote the file wins.
        if (days == 60) {
            year = 1900;
            month = 2;
            day = 29;
        } else if (days == 0) {
            year = 1900;
            month = 1;
            day = 0;
        } else {
            const QDate d = days < 60 ? QDate(1899, 12, 31).addDays(days) : QDate(1899, 12, 30).addDays(days);
            d.getDate(&year, &month, &day);
        }
        weekday = int((days + 5) % 7);
    }
    const qint64 totalSeconds = days * 86400 + ms / 1000;
    const int hour = int(ms / 3600000);
    const int minute = int(ms / 60000 % 60);
    const int second = int(ms / 1000 % 60);
    const int milli = int(ms % 1000);

    // Numbers of a date in Chinese numerals under [DBNum1-3]: the year digit by digit (二〇二四),
    // the rest with units (十五日).
    QString out;
    out.reserve(24);
    auto number = [&s, &out](qint64 value, int width, bool digitwise) {
        char buf[24];
        const auto written = std::to_chars(buf, buf + sizeof buf, value);
        const int length = int(written.ptr - buf);
        if (s.dbNum == 0) {
            for (int k = length; k < width; ++k)
                out += u'0';
            out += QLatin1StringView(buf, length);
            return;
        }
        const QString ascii = QString::fromLatin1(buf, length).rightJustified(width, u'0');
        out += digitwise ? digitByDigit(ascii, s.dbNum) : withUnits(ascii, s.dbNum, true);
    };
    for (const Token& t : s.tokens) {
        switch (t.kind) {
        case Token::Literal:
            out += t.text;
            break;
        case Token::Year:
            number(t.width <= 2 ? year % 100 : year, t.width <= 2 ? 2 : 0, true);
            break;
        case Token::Month:
            if (t.width <= 2)
                number(month, t.width, false);
            else if (s.chineseNames && t.width == 3) {
                number(month, 0, false);
                out += u'月';
            } else if (s.chineseNames)
                out += QStringView(ChineseMonths[month - 1]).left(t.width == 4 ? -1 : 1);
            else if (t.width == 3)
                out += QStringView(MonthNames[month - 1]).left(3);
            else if (t.width == 4)
                out += QStringView(MonthNames[month - 1]);
            else
                out += QStringView(MonthNames[month - 1]).left(1);
            break;
        case Token::Day:
            number(day, t.width, false);
            break;
        case Token::Weekday:
            if (s.chineseNames)
                out += (t.width == 3 ? QStringLiteral("周") : QStringLiteral("星期")) +
                       QString::fromUtf16(ChineseDays[weekday]);
            else
                out += t.width == 3 ? QStringView(DayNames[weekday]).left(3) : QStringView(DayNames[weekday]);
            break;
        case Token::WeekdayCn:
            if (t.width >= 4)
                out += QStringLiteral("星期");
            out += QStringView(ChineseDays[weekday]);
            break;
        case Token::Hour: {
            int h = hour;
            if (s.twelveHour) {
                h = hour % 12;
                if (h == 0)
                    h = 12;
            }
            number(h, std::min(t.width, 2), false);
            break;
        }
        case Token::Minute:
            number(minute, std::min(t.width, 2), false);
            break;
        case Token::Second:
            number(second, std::min(t.width, 2), false);
            break;
        case Token::SubSecond:
            number(t.width >= 3 ? milli : t.width == 2 ? milli / 10 : milli / 100, std::min(t.width, 3), true);
            break;
        case Token::ElapsedHours:
            number(totalSeconds / 3600, t.width, false);
            break;
        case Token::ElapsedMinutes:
            number(totalSeconds / 60, t.width, false);
            break;
        case Token::ElapsedSeconds:
            number(totalSeconds, t.width, false);
            break;
        case Token::AmPm: {
            const bool pm = hour >= 12;
            if (t.text == u"上午/下午" || (s.chineseNames && t.text == u"AM/PM"))
                out += pm ? QStringLiteral("下午") : QStringLiteral("上午");
            else if (t.text == u"AM/PM")
                out += pm ? QStringLiteral("PM") : QStringLiteral("AM");
            else if (t.text == u"a/p")
                out += pm ? u'p' : u'a';
            else
                out += pm ? u'P' : u'A';
            break;
        }
        default:
            break;
        }
    }
    return out;
}
