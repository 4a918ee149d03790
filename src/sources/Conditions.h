#pragma once

#include <QDateTime>
#include <QString>
#include <QStringList>

#include <optional>
#include <variant>

// Typed comparisons of the combined data: a value compared with a target under one of six methods,
// as text (order of character codes), as number (the leading number of the text, "170cm" is 170, a
// text without one is 0) or as date.
namespace Conditions {

enum class DataType { Text, Number, Date };
enum class Method { Equal, NotEqual, Greater, Less, GreaterEqual, LessEqual };

// The captions of the lists, in list order: "文本", "数值", "日期" and "等于" … "小于等于".
QStringList dataTypeCaptions();
QStringList methodCaptions();

// An empty type reads as "文本"; an unknown one gives nothing.
std::optional<DataType> parseDataType(QStringView text);
std::optional<Method> parseMethod(QStringView text);
QString unknownDataTypeText(const QString& type); // "无法识别的数据类型:" + type
QString unknownMethodText(const QString& method); // "无法识别的比较方法:" + method

// A date as people write it in a cell: 2010-1-1, 2010/1/1, 2010.1.1, 2010年1月1日 (or 号) and 20100101,
// each with an optional time H:m or H:m:s after a blank (or straight after 日); a month (2010-01, 2010.1,
// 2010年1月) or a year (2010, 2010年) is its first day; a spreadsheet day number kept as text (40179,
// 40179.5) is that day. Nothing for any other text or an impossible date.
std::optional<QDateTime> parseDate(QStringView text);

// The message for values that are no date, each naming its row ("第3行：明天"); the first few are listed.
QString notDatesText(const QStringList& places);

// value method target, value on the left.
template <typename T> bool compare(const T& value, Method method, const T& target)
{
    switch (method) {
    case Method::Equal:
        return value == target;
    case Method::NotEqual:
        return value != target;
    case Method::Greater:
        return value > target;
    case Method::Less:
        return value < target;
    case Method::GreaterEqual:
        return value >= target;
    case Method::LessEqual:
        return value <= target;
    }
    return false;
}

// One condition, checked once: the method and type are known, the target is converted once.
class Condition
{
public:
    // The condition, or the message for an unknown method or type.
    static std::variant<Condition, QString> make(const QString& method, const QString& target, const QString& type);

    // A date that does not read never matches.
    bool matches(QStringView value) const;
    // A date condition whose target reads as no date: it matches nothing.
    bool targetIsNoDate() const { return m_type == DataType::Date && !m_date; }
    // A date condition and a value that is not empty and reads as no date.
    bool isNoDate(QStringView value) const;

    Method method() const { return m_method; }
    DataType dataType() const { return m_type; }

private:
    Method m_method = Method::Equal;
    DataType m_type = DataType::Text;
    QString m_text;
    double m_number = 0;
    std::optional<QDateTime> m_date;
};

// The rows whose field `column` (fields separated by "|") matches; a row without that field does not.
// The list is built once. noDates, when given, receives the rows whose field is no date (date conditions).
QStringList filterRows(const QStringList& rows, qsizetype column, const Condition& condition,
                       QStringList* noDates = nullptr);

} // namespace Conditions

// value method target under the data type ("文本" when empty). An unknown method or type gives false
// and its message in *error (when given); a text that is no date gives false without a message.
bool MatchByDataType(const QString& value, const QString& method, const QString& target, const QString& dataType,
                     QString* error = nullptr);
// The six methods on the two texts unchanged (order of character codes).
bool CompareByMethod(const QString& value, const QString& method, const QString& target, QString* error = nullptr);
