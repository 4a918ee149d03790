#include "sources/Conditions.h"

#include "core/NumberText.h"
#include "sources/CombinedData.h"

#include <QRegularExpression>

namespace Conditions {

namespace {

// A moment as milliseconds since the start of the Julian calendar: no time zone, no daylight saving.
qint64 stamp(const QDateTime& at)
{
    return at.date().toJulianDay() * 86'400'000 + at.time().msecsSinceStartOfDay();
}

const char16_t* const TypeCaptions[] = {u"文本", u"数值", u"日期"};
const char16_t* const MethodCaptions[] = {u"等于", u"不等于", u"大于", u"小于", u"大于等于", u"小于等于"};

} // namespace

QStringList dataTypeCaptions()
{
    QStringList out;
    for (const char16_t* c : TypeCaptions)
        out.append(QString::fromUtf16(c));
    return out;
}

QStringList methodCaptions()
{
    QStringList out;
    for (const char16_t* c : MethodCaptions)
        out.append(QString::fromUtf16(c));
    return out;
}

std::optional<DataType> parseDataType(QStringView text)
{
    if (text.isEmpty())
        return DataType::Text;
    for (int i = 0; i < 3; ++i) {
        if (text == QStringView(TypeCaptions[i]))
            return DataType(i);
    }
    return std::nullopt;
}

std::optional<Method> parseMethod(QStringView text)
{
    for (int i = 0; i < 6; ++i) {
        if (text == QStringView(MethodCaptions[i]))
            return Method(i);
    }
    return std::nullopt;
}

QString unknownDataTypeText(const QString& type)
{
    return QStringLiteral("无法识别的数据类型:") + type;
}

QString unknownMethodText(const QString& method)
{
    return QStringLiteral("无法识别的比较方法:") + method;
}

std::optional<QDateTime> parseDate(QStringView text)
{
    static const QRegularExpression pattern(
        QStringLiteral("^\\s*(\\d{4})(?:([-/])(\\d{1,2})\\2(\\d{1,2})|年(\\d{1,2})月(\\d{1,2})日)"
                       "(?:(?:\\s+|(?<=日))(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?\\s*$"));
    const QRegularExpressionMatch m = pattern.match(text.toString());
    if (!m.hasMatch())
        return std::nullopt;
    const bool chinese = m.capturedLength(5) > 0;
    const QDate date(m.capturedView(1).toInt(), m.capturedView(chinese ? 5 : 3).toInt(),
                     m.capturedView(chinese ? 6 : 4).toInt());
    if (!date.isValid())
        return std::nullopt;
    QTime time(0, 0);
    if (m.capturedLength(7) > 0) {
        time = QTime(m.capturedView(7).toInt(), m.capturedView(8).toInt(),
                     m.capturedLength(9) > 0 ? m.capturedView(9).toInt() : 0);
        if (!time.isValid())
            return std::nullopt;
    }
    return QDateTime(date, time);
}

std::variant<Condition, QString> Condition::make(const QString& method, const QString& target, const QString& type)
{
    const std::optional<DataType> t = parseDataType(type);
    if (!t)
        return unknownDataTypeText(type);
    const std::optional<Method> m = parseMethod(method);
    if (!m)
        return unknownMethodText(method);
    Condition c;
    c.m_method = *m;
    c.m_type = *t;
    switch (*t) {
    case DataType::Text:
        c.m_text = target;
        break;
    case DataType::Number:
        c.m_number = Val(target);
        break;
    case DataType::Date:
        c.m_date = parseDate(target);
        break;
    }
    return c;
}

bool Condition::matches(QStringView value) const
{
    switch (m_type) {
    case DataType::Text:
        return compare(value.compare(m_text, Qt::CaseSensitive), m_method, 0);
    case DataType::Number:
        return compare(Val(value), m_method, m_number);
    case DataType::Date: {
        if (!m_date)
            return false;
        const std::optional<QDateTime> d = parseDate(value);
        return d && compare(stamp(*d), m_method, stamp(*m_date));
    }
    }
    return false;
}

QStringList filterRows(const QStringList& rows, qsizetype column, const Condition& condition)
{
    QStringList out;
    out.reserve(rows.size());
    for (const QString& row : rows) {
        const std::optional<QStringView> f = CombinedData::field(row, column);
        if (f && condition.matches(*f))
            out.append(row);
    }
    return out;
}

} // namespace Conditions

bool MatchByDataType(const QString& value, const QString& method, const QString& target, const QString& dataType,
                     QString* error)
{
    const auto made = Conditions::Condition::make(method, target, dataType);
    if (const QString* message = std::get_if<QString>(&made)) {
        if (error)
            *error = *message;
        return false;
    }
    return std::get<Conditions::Condition>(made).matches(value);
}

bool CompareByMethod(const QString& value, const QString& method, const QString& target, QString* error)
{
    const std::optional<Conditions::Method> m = Conditions::parseMethod(method);
    if (!m) {
        if (error)
            *error = Conditions::unknownMethodText(method);
        return false;
    }
    return Conditions::compare(value.compare(target, Qt::CaseSensitive), *m, 0);
}
