#include "core/WindowSettings.h"

#include "core/Clock.h"
#include "core/Gbk.h"
#include "core/NumberText.h"
#include "core/ProgramFolder.h"
#include "core/TextFiles.h"

#include <QFile>
#include <QFileInfo>
#include <QLocale>
#include <QStringList>

#include <cmath>

namespace WindowSettingsFile {

namespace {

// More than any real settings file holds; a larger file is read only this far.
constexpr qint64 MaxFileBytes = 64 * 1024;

// True when the numeric reading of the line (Val, which skips blanks anywhere) finds a number:
// an optional sign and then a digit, or a decimal point followed by a digit, or an &H / &O prefix
// with a digit of its base.
bool startsWithNumber(QStringView line)
{
    QString head;
    for (QChar c : line) {
        const char16_t u = c.unicode();
        if (u == u' ' || u == u'\t' || u == u'\n' || u == 0x3000)
            continue;
        head += c;
        if (head.size() == 3)
            break;
    }
    const auto at = [&](qsizetype k) -> char16_t { return k < head.size() ? head[k].unicode() : u'\0'; };
    const auto isDigit = [](char16_t c) { return c >= u'0' && c <= u'9'; };
    if (at(0) == u'&') {
        const char16_t kind = at(1);
        const char16_t d = at(2);
        if (kind == u'H' || kind == u'h')
            return isDigit(d) || (d >= u'A' && d <= u'F') || (d >= u'a' && d <= u'f');
        if (kind == u'O' || kind == u'o')
            return d >= u'0' && d <= u'7';
        return false;
    }
    qsizetype i = 0;
    if (at(i) == u'+' || at(i) == u'-')
        ++i;
    if (at(i) == u'.')
        ++i;
    return isDigit(at(i));
}

// The lines of the file. CR LF, a lone CR and a lone LF each end a line.
QStringList splitLines(const QString& text)
{
    QStringList lines;
    qsizetype start = 0;
    const qsizetype n = text.size();
    for (qsizetype i = 0; i < n; ++i) {
        const QChar c = text[i];
        if (c != u'\r' && c != u'\n')
            continue;
        lines.append(text.mid(start, i - start));
        if (c == u'\r' && i + 1 < n && text[i + 1] == u'\n')
            ++i;
        start = i + 1;
    }
    if (start < n)
        lines.append(text.mid(start));
    return lines;
}

// Reading the lines of one file, each either giving a value or leaving the default.
class LineReader
{
public:
    explicit LineReader(QStringList lines) : m_lines(std::move(lines)) {}

    // The text of line k (1-based); nothing when the file ends before it.
    std::optional<QString> text(int k) const
    {
        if (k < 1 || k > m_lines.size())
            return std::nullopt;
        return m_lines.at(k - 1);
    }

    // The numeric value of line k, when the line starts with a number.
    std::optional<double> number(int k) const
    {
        const std::optional<QString> t = text(k);
        if (!t || !startsWithNumber(*t))
            return std::nullopt;
        const double v = Val(*t);
        if (!std::isfinite(v))
            return std::nullopt;
        return v;
    }

    // The value of line k rounded to a whole number (halves to even), when it lies in [lo, hi].
    std::optional<int> whole(int k, int lo, int hi) const
    {
        const std::optional<double> v = number(k);
        if (!v)
            return std::nullopt;
        const double r = std::nearbyint(*v);
        if (r < lo || r > hi)
            return std::nullopt;
        return int(r);
    }

    void read(int k, int& field, int lo, int hi) const
    {
        if (const std::optional<int> v = whole(k, lo, hi))
            field = *v;
    }

    void read(int k, std::optional<int>& field, int lo, int hi) const
    {
        if (const std::optional<int> v = whole(k, lo, hi))
            field = *v;
    }

    // A box ticked when the line's value is 1.
    void readTick(int k, bool& field) const
    {
        if (const std::optional<double> v = number(k))
            field = *v == 1;
    }

    // A number box: the numeric value written back as text.
    void readNumberText(int k, QString& field) const
    {
        if (const std::optional<double> v = number(k))
            field = NumberToText(*v);
    }

private:
    QStringList m_lines;
};

QString printForm(int value)
{
    return NumberPrintForm(double(value));
}

QString printForm(const std::optional<int>& value)
{
    return value ? NumberPrintForm(double(*value)) : QString();
}

QString tickForm(bool ticked)
{
    return NumberPrintForm(ticked ? 1.0 : 0.0);
}

// Lines of a typed box keep one line each.
QString oneLine(const QString& text)
{
    QString out = text;
    out.replace(u'\r', u' ');
    out.replace(u'\n', u' ');
    return out;
}

} // namespace

QString filePath()
{
    return ProgramPath(u"SettingA.lu");
}

QByteArray encode(const WindowSettings& s)
{
    const bool intervalSelected = s.batchInterval >= 0 && s.batchInterval < BatchIntervalButtons;
    const QString savedAt =
        s.savedAt.isEmpty() ? QLocale::system().toString(Clock::now(), QLocale::ShortFormat) : s.savedAt;
    const QString lines[LineCount] = {
        oneLine(s.batchCount),                                                // 1
        oneLine(s.resultsPerLine),                                            // 2
        printForm(intervalSelected ? s.batchInterval : BatchIntervalButtons), // 3
        s.advancedPanelOpen ? QStringLiteral("1") : QStringLiteral("0"),      // 4
        printForm(s.projectIndex),                                            // 5
        printForm(s.autoExclude),                                             // 6
        oneLine(s.cloneCount),                                                // 7
        printForm(s.forbidTwoConsecutive),                                    // 8
        printForm(s.forbidThreeConsecutive),                                  // 9
        printForm(s.consecutiveRange),                                        // 10
        printForm(s.drawMode),                                                // 11
        oneLine(s.sourceFile),                                                // 12
        tickForm(s.excludeBlocked),                                           // 13
        printForm(s.resultAlignment),                                         // 14
        printForm(s.resultBoxHeight),                                         // 15
        printForm(s.separatorLeft),                                           // 16
        tickForm(s.numberResults),                                            // 17
        tickForm(s.pauseAfterEach),                                           // 18
        oneLine(s.pauseSeconds),                                              // 19
        tickForm(s.actionAfterDraw),                                          // 20
        oneLine(savedAt),                                                     // 21
    };
    QByteArray out;
    for (const QString& line : lines) {
        out += toGbk(line);
        out += "\r\n";
    }
    return out;
}

WindowSettings decode(QByteArrayView bytes)
{
    const LineReader in(splitLines(fromGbk(bytes)));
    WindowSettings s;
    in.readNumberText(1, s.batchCount);
    in.readNumberText(2, s.resultsPerLine);
    in.read(3, s.batchInterval, 0, BatchIntervalButtons - 1);
    if (const std::optional<double> v = in.number(4))
        s.advancedPanelOpen = *v == 1;
    in.read(5, s.projectIndex, -1, 32766);
    in.read(6, s.autoExclude, 0, 2);
    in.readNumberText(7, s.cloneCount);
    in.read(8, s.forbidTwoConsecutive, 0, 2);
    in.read(9, s.forbidThreeConsecutive, 0, 2);
    in.read(10, s.consecutiveRange, 0, 1);
    in.read(11, s.drawMode, 0, 3);
    if (const std::optional<QString> t = in.text(12))
        s.sourceFile = *t;
    in.readTick(13, s.excludeBlocked);
    in.read(14, s.resultAlignment, 0, 2);
    in.read(15, s.resultBoxHeight, 1, 1000000);
    in.read(16, s.separatorLeft, -1000000, 1000000);
    in.readTick(17, s.numberResults);
    in.readTick(18, s.pauseAfterEach);
    if (in.number(19))
        s.pauseSeconds = *in.text(19);
    in.readTick(20, s.actionAfterDraw);
    if (const std::optional<QString> t = in.text(21))
        s.savedAt = *t;
    return s;
}

bool write(const QString& path, const WindowSettings& settings, QString* error)
{
    return WriteFileAtomically(path, encode(settings), error);
}

std::optional<WindowSettings> read(const QString& path)
{
    if (!QFileInfo::exists(path))
        return std::nullopt;
    QFile f(path);
    if (!f.open(QIODevice::ReadOnly))
        return WindowSettings{};
    return decode(f.read(MaxFileBytes));
}

} // namespace WindowSettingsFile
