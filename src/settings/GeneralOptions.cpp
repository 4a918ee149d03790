/*
 * Maps GeneralSet.dat onto GeneralOptions through one table, Keys, that gives each key its field
 * as a member pointer variant, a default and a numeric range. The constructor, the reader and the
 * writer all walk this table, so adding a key to it makes it read, written and initialised.
 * Reading decodes the bytes (UTF-8 with a BOM, UTF-8 when the bytes are not valid GBK, GBK
 * otherwise), splits them into lines, finds each key and converts its value into the field.
 * Writing produces "Key=value" lines in table order joined by CR LF. OptionsContext ties one
 * GeneralOptions to a file path; Program() ties the program's static options to GeneralSet.dat.
 */
#include "settings/GeneralOptions.h"

#include "core/Prompt.h"
#include "core/Gbk.h"
#include "core/NumberText.h"
#include "core/ProgramFolder.h"
#include "core/TextFiles.h"

#include <QLocale>
#include <QStringDecoder>

#include <cmath>
#include <limits>
#include <variant>

namespace {

using G = GeneralOptions;
using Member = std::variant<bool G::*, qint16 G::*, qint32 G::*, double G::*, QString G::*>;

// One key of GeneralSet.dat: its field, the value before the file is read, and the accepted range of
// numbers (the type's range where the options dialog sets no limit of its own).
struct Key
{
    // Matched exactly and with case against the text before the first "=" of a line.
    const char* name;
    Member member;
    double defaultValue = 0;
    // The range applies only to number fields. A number key needs one: with the default 0 to 0,
    // only 0 would be accepted.
    double min = 0;
    double max = 0;
};

constexpr double I16Min = std::numeric_limits<qint16>::min();
constexpr double I16Max = std::numeric_limits<qint16>::max();
// The countdown fields of the options dialog go up to 10 hours 59 minutes 59 seconds.
constexpr double CountdownMax = 10 * 3600 + 59 * 60 + 59;
// Fractions of the screen; anything far outside is not a placement.
constexpr double FractionLimit = 1000;

// This order is the order of the written file and of GeneralOptionKeys.
const Key Keys[] = {
    {"RandomWaitingList", &G::RandomWaitingList},
    {"RandomFlashing", &G::RandomFlashing},
    {"RandomFlashingStyle", &G::RandomFlashingStyle, 0, 0, 3},
    {"RandomFlashing_Wei_1", &G::RandomFlashing_Wei_1, 0, I16Min, I16Max},
    {"RandomFlashing_Wei_2", &G::RandomFlashing_Wei_2, 0, I16Min, I16Max},
    {"RandomFlashing_Wei_3", &G::RandomFlashing_Wei_3, 0, I16Min, I16Max},
    {"RandomFlashing_Wei_4", &G::RandomFlashing_Wei_4, 0, I16Min, I16Max},
    {"RandomFlashing_CharStyle", &G::RandomFlashing_CharStyle, 0, 0, 1},
    {"RandomFlashing_MyChar", &G::RandomFlashing_MyChar},
    {"DeleteHistoryWhenExit", &G::DeleteHistoryWhenExit},
    {"AutoSetFontSize", &G::AutoSetFontSize},
    {"ShowAnswerFrameAfterDone_ChouTi", &G::ShowAnswerFrameAfterDone_ChouTi},
    {"TiMuStyle_ChouTi", &G::TiMuStyle_ChouTi, 0, 0, 1},
    {"AlltheTimeBringMeToTop", &G::AlltheTimeBringMeToTop},
    {"DefaultReadPic", &G::DefaultReadPic},
    {"AutoClickOKAfterStart", &G::AutoClickOKAfterStart},
    {"AutoClickOKAfterStart_Time", &G::AutoClickOKAfterStart_Time, 0, I16Min, I16Max},
    {"SetDifferentFolderForPics", &G::SetDifferentFolderForPics},
    {"FullScreenPic_Path", &G::FullScreenPic_Path},
    {"FullScreenPic_LeftBL", &G::FullScreenPic_LeftBL, 0, -FractionLimit, FractionLimit},
    {"FullScreenPic_TopBL", &G::FullScreenPic_TopBL, 0, -FractionLimit, FractionLimit},
    {"FullScreenPic_WidthBL", &G::FullScreenPic_WidthBL, 0, -FractionLimit, FractionLimit},
    {"FullScreenPic_HeightBL", &G::FullScreenPic_HeightBL, 0, -FractionLimit, FractionLimit},
    {"FullScreenPic_Use", &G::FullScreenPic_Use},
    {"FullScreenShowHaoXuanList", &G::FullScreenShowHaoXuanList},
    {"ChouTiShouDongStartTime", &G::ChouTiShouDongStartTime},
    {"ReadafterChou_NotTiMu", &G::ReadafterChou_NotTiMu},
    {"ReadafterChou_TiMu", &G::ReadafterChou_TiMu},
    {"ReadafterChou_TiMu_Style", &G::ReadafterChou_TiMu_Style, 0, 0, 3},
    {"MaxTime_PublicDaoJiShi_Second", &G::MaxTime_PublicDaoJiShi_Second, 0, 0, CountdownMax},
    {"TTS_CnVoice", &G::TTS_CnVoice},
    {"TTS_EnVoice", &G::TTS_EnVoice},
    {"TTS_Speed", &G::TTS_Speed, 0, -5, 5},
};

// The two option-button keys are written only while one of their buttons is chosen (a value in range).
bool writtenOnlyWhenChosen(const Key& k)
{
    // Compares the stored member pointers. For these two keys a value outside their range, such as
    // -1, means that no button is chosen, and the key line is then left out of the file.
    return k.member == Member(&G::RandomFlashingStyle) || k.member == Member(&G::RandomFlashing_CharStyle);
}

const Key* findKey(QStringView name)
{
    for (const Key& k : Keys) {
        if (name == QLatin1String(k.name))
            return &k;
    }
    return nullptr;
}

// True when the text starts (after blanks) with something the number conversion reads as a number.
bool hasLeadingNumber(QStringView text)
{
    qsizetype i = 0;
    // Leading spaces, tabs and the ideographic space U+3000 are skipped.
    while (i < text.size() && (text[i] == u' ' || text[i] == u'\t' || text[i] == QChar(0x3000)))
        ++i;
    // "&H" and "&O" prefixes mark hexadecimal and octal numbers and need a valid digit right after
    // them: "&H1F" counts, "&H" alone or "&HZ" does not.
    if (i + 2 < text.size() && text[i] == u'&') {
        const QChar kind = text[i + 1].toUpper();
        const QChar d = text[i + 2].toUpper();
        if (kind == u'H')
            return (d >= u'0' && d <= u'9') || (d >= u'A' && d <= u'F');
        if (kind == u'O')
            return d >= u'0' && d <= u'7';
    }
    // One sign and then an optional decimal point may come before the first digit: "-.5" counts,
    // "+x" and "." do not.
    if (i < text.size() && (text[i] == u'+' || text[i] == u'-'))
        ++i;
    if (i < text.size() && text[i] == u'.')
        ++i;
    return i < text.size() && text[i] >= u'0' && text[i] <= u'9';
}

// Applies one value; false when it is not of the key's type or outside its range.
bool applyValue(const Key& k, QStringView value, GeneralOptions& o)
{
    if (auto b = std::get_if<bool G::*>(&k.member)) {
        // Only the exact words "True" and "False" are accepted; "true" or "1" is a problem and the
        // field keeps its value.
        if (value == u"True")
            o.*(*b) = true;
        else if (value == u"False")
            o.*(*b) = false;
        else
            return false;
        return true;
    }
    if (auto s = std::get_if<QString G::*>(&k.member)) {
        // The whole rest of the line is the text, including any further "=" and any leading
        // blanks.
        o.*(*s) = value.toString();
        return true;
    }
    // Text that does not start with a number is reported as a problem instead of being converted.
    if (!hasLeadingNumber(value))
        return false;
    double v = Val(value);
    if (!std::holds_alternative<double G::*>(k.member))
        v = std::nearbyint(v); // to the nearest integer, halves to the even neighbour
    // Written as a negated comparison so that a NaN fails it and is rejected.
    if (!(v >= k.min && v <= k.max))
        return false;
    if (auto i = std::get_if<qint16 G::*>(&k.member))
        o.*(*i) = qint16(v);
    else if (auto i32 = std::get_if<qint32 G::*>(&k.member))
        o.*(*i32) = qint32(v);
    else if (auto d = std::get_if<double G::*>(&k.member))
        o.*(*d) = v;
    return true;
}

QString valueText(const Key& k, const GeneralOptions& o)
{
    if (auto b = std::get_if<bool G::*>(&k.member))
        return o.*(*b) ? QStringLiteral("True") : QStringLiteral("False");
    if (auto i = std::get_if<qint16 G::*>(&k.member))
        return QString::number(o.*(*i));
    if (auto i32 = std::get_if<qint32 G::*>(&k.member))
        return QString::number(o.*(*i32));
    if (auto d = std::get_if<double G::*>(&k.member)) {
        const double v = o.*(*d);
        // A non-finite value is written as "0"; a finite one in its shortest round-trip form, so
        // 0.1 is written as "0.1".
        return std::isfinite(v) ? QString::number(v, 'g', QLocale::FloatingPointShortest) : QStringLiteral("0");
    }
    QString text = o.*(std::get<QString G::*>(k.member));
    // A line break would end the line and make the rest an unknown key.
    text.replace(QLatin1String("\r\n"), QLatin1String(" "));
    text.replace(u'\r', u' ');
    text.replace(u'\n', u' ');
    return text;
}

bool inRange(const Key& k, const GeneralOptions& o)
{
    // Only qint16 fields are checked; a field of any other type always counts as in range. The two
    // keys it serves are both qint16.
    const auto* i = std::get_if<qint16 G::*>(&k.member);
    return !i || (o.*(*i) >= k.min && o.*(*i) <= k.max);
}

QString decode(QByteArrayView bytes)
{
    // The BOM marks UTF-8 and is dropped from the text.
    if (bytes.startsWith("\xEF\xBB\xBF"))
        return QString::fromUtf8(bytes.sliced(3));
    // Valid GBK is preferred. Only invalid GBK is tried as strict UTF-8, and when that fails as
    // well the bytes are still decoded as GBK.
    if (!isValidGbk(bytes)) {
        // Saved by an editor as UTF-8: read it as such rather than as broken GBK.
        QStringDecoder utf8(QStringDecoder::Utf8, QStringDecoder::Flag::Stateless);
        const QString text = utf8.decode(bytes);
        if (!utf8.hasError())
            return text;
    }
    return fromGbk(bytes);
}

// The lines the whole-file reader gives: CR LF, CR and LF end a line; empty lines before the first
// non-empty one and the final line break are no lines.
QStringList textLines(const QString& text)
{
    // Example: "\r\nA=1\r\n\r\nB=2\r\n" gives "A=1", "" and "B=2": the leading empty line is
    // dropped, the inner one kept, and the final break adds no line.
    QStringList lines;
    const qsizetype n = text.size();
    qsizetype start = 0;
    while (start < n) {
        qsizetype end = start;
        while (end < n && text[end] != u'\r' && text[end] != u'\n')
            ++end;
        if (!lines.isEmpty() || end > start)
            lines.append(text.mid(start, end - start));
        // CR LF is taken as one break; a lone CR or LF is one break each, so "\n\r" ends two
        // lines.
        start = end + (end + 1 < n && text[end] == u'\r' && text[end + 1] == u'\n' ? 2 : 1);
    }
    return lines;
}

// At most this many problems are listed in the report; a line with the total follows when there
// are more.
constexpr qsizetype MaxReportedProblems = 10;

} // namespace

GeneralOptions::GeneralOptions()
{
    // Each field in the table gets its default converted to its own type.
    for (const Key& k : Keys) {
        std::visit(
            [&](auto member) {
                using T = std::remove_reference_t<decltype(this->*member)>;
                // A text field is set empty whatever the table's default.
                if constexpr (std::is_same_v<T, QString>)
                    this->*member = QString();
                else
                    this->*member = T(k.defaultValue);
            },
            k.member);
    }
}

QStringList GeneralOptionKeys()
{
    QStringList names;
    for (const Key& k : Keys)
        names.append(QLatin1String(k.name));
    return names;
}

QString GeneralOptionsPath() { return ProgramPath(u"GeneralSet.dat"); }

bool ReadGeneralOptions(QByteArrayView bytes, GeneralOptions& options, QStringList* problems)
{
    // Because leading empty lines are dropped, the line numbers in the messages count from the
    // first non-empty line.
    const QStringList lines = textLines(decode(bytes));
    for (qsizetype i = 0; i < lines.size(); ++i) {
        const QString& line = lines[i];
        // Only the first "=" splits the line, so "FullScreenPic_Path=a=b" stores "a=b".
        const qsizetype eq = line.indexOf(u'=');
        const QStringView key = eq < 0 ? QStringView(line) : QStringView(line).first(eq);
        const Key* k = findKey(key);
        // A line without "=" stops the reading only when it is a bare known key or an empty line;
        // other text without "=" is reported and reading goes on. The lines read before stay
        // applied.
        if (eq < 0 && (k || line.isEmpty())) {
            if (problems)
                problems->append(QStringLiteral("第") + QString::number(i + 1) +
                                 QStringLiteral("行缺少“=”，从这一行起的设置没有读取。"));
            return false;
        }
        // When the key is unknown, the short-circuit keeps the value from being sliced. A known
        // key with a bad value keeps its previous value.
        if (!k || !applyValue(*k, QStringView(line).sliced(eq + 1), options)) {
            if (problems)
                problems->append(line + QStringLiteral("无法识别！"));
        }
    }
    return true;
}

bool LoadGeneralOptions(GeneralOptions& options, const QString& path, Prompt* report)
{
    QByteArray bytes;
    // The read is capped at 16 MiB; a failed read reports true and leaves the options untouched.
    if (!ReadWholeFile(path, &bytes, 16 << 20))
        return true; // a missing or unreadable file reads as empty: nothing changes
    QStringList problems;
    const bool complete = ReadGeneralOptions(bytes, options, &problems);
    // The report is written only when there are problems; otherwise it keeps what the caller put
    // there.
    if (!problems.isEmpty()) {
        // With 13 problems the first 10 are shown, then "……（共13处）".
        QStringList shown = problems.mid(0, MaxReportedProblems);
        if (problems.size() > MaxReportedProblems)
            shown.append(QStringLiteral("……（共") + QString::number(problems.size()) + QStringLiteral("处）"));
        if (report)
            *report = {shown.join(u'\n'), MsgIcon::Error, MsgButtons::Ok, MsgAnswer::Ok,
                       QStringLiteral("读取选项设置错误！")};
    }
    return complete;
}

// Uses the program's context and passes no report, so problems are dropped.
bool LoadGeneralOptions() { return OptionsContext::Program().reload(); }

QString GeneralOptionsText(const GeneralOptions& options)
{
    QStringList lines;
    for (const Key& k : Keys) {
        // An out-of-range option-button key is left out; the next load then keeps that field's
        // current value.
        if (writtenOnlyWhenChosen(k) && !inRange(k, options))
            continue;
        lines.append(QLatin1String(k.name) + u'=' + valueText(k, options));
    }
    return lines.join(QLatin1String("\r\n"));
}

bool SaveGeneralOptions(const GeneralOptions& options, const QString& path, Prompt* report)
{
    QString error;
    // On failure the error text from the writer becomes the body of the report.
    if (SaveTextFile(GeneralOptionsText(options), path, &error))
        return true;
    if (report)
        *report = {error, MsgIcon::Error, MsgButtons::Ok, MsgAnswer::Ok, QStringLiteral("保存设置时遇到错误！")};
    return false;
}

bool SaveGeneralOptions(const GeneralOptions& options) { return SaveGeneralOptions(options, GeneralOptionsPath()); }

GeneralOptions& Module公共变量::Options()
{
    // A function-local static, created on first use and shared by every caller.
    static GeneralOptions options;
    return options;
}

OptionsContext::OptionsContext(GeneralOptions& values, QString path) : m_values(&values), m_path(std::move(path)) {}

OptionsContext& OptionsContext::Program()
{
    // Built with an empty path, so the file is located anew at each read and write.
    static OptionsContext context(Module公共变量::Options());
    return context;
}

QString OptionsContext::path() const { return m_path.isEmpty() ? GeneralOptionsPath() : m_path; }

bool OptionsContext::reload(Prompt* report) { return LoadGeneralOptions(*m_values, path(), report); }

bool OptionsContext::apply(const GeneralOptions& chosen, Prompt* report)
{
    *m_values = chosen;
    if (!SaveGeneralOptions(chosen, path(), report))
        return false;
    // The reload's result is ignored; its problems reach the report, and apply still returns true.
    reload(report);
    return true;
}
