/*
 * Turns a comparison method, target and data type, given as captions, into a Condition and tests
 * row fields against it. make parses the captions, with an empty type meaning text, and converts
 * the target once. matches converts each value the same way and passes the ordering to compare
 * together with the method. Dates accept several written forms and spreadsheet day numbers, and
 * are compared as millisecond stamps. filterRows keeps matching rows and can collect the rows
 * whose date field is unreadable, which notDatesText reports. The two free functions at the end
 * build and apply a condition in one call.
 */
#include "sources/Conditions.h"

#include "core/NumberText.h"
#include "sources/CombinedData.h"

#include <QRegularExpression>

namespace Conditions {

namespace {

// A moment as milliseconds since the start of the Julian calendar: no time zone, no daylight saving.
qint64 stamp(const QDateTime& at)
{
    // For example, noon adds 43,200,000 ms to the day's Julian number times 86,400,000; comparing
    // stamps ignores time zones.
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
    // An empty type caption means text.
    if (text.isEmpty())
        return DataType::Text;
    // The caption's index is cast to DataType, so the order of TypeCaptions gives the enum values.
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

namespace {

std::optional<QTime> readTime(const QRegularExpressionMatch& m, int first)
{
    // Without a time part the moment is midnight; missing seconds are 0.
    if (m.capturedLength(first) == 0)
        return QTime(0, 0);
    const QTime time(m.capturedView(first).toInt(), m.capturedView(first + 1).toInt(),
                     m.capturedLength(first + 2) > 0 ? m.capturedView(first + 2).toInt() : 0);
    // An hour of 24 or a minute of 60 is invalid, and the whole date then fails in makeMoment.
    if (!time.isValid())
        return std::nullopt;
    return time;
}

std::optional<QDateTime> makeMoment(int year, int month, int day, std::optional<QTime> time)
{
    const QDate date(year, month, day);
    // An impossible day such as 2010-2-30 gives nothing.
    if (!date.isValid() || !time)
        return std::nullopt;
    return QDateTime(date, *time);
}

// A spreadsheet's day number as a text: days since 1899-12-30 (the 1900 date system from 1 March 1900 on),
// a fraction being the time of day.
std::optional<QDateTime> fromSerial(QStringView text)
{
    bool ok = false;
    const double serial = text.toDouble(&ok);
    constexpr double lastDay = 2958465; // 9999-12-31
    // Numbers below 61 are refused; 61 is 1900-03-01. The upper bound keeps every date within
    // 9999-12-31.
    if (!ok || serial < 61 || serial >= lastDay + 1)
        return std::nullopt;
    const qint64 days = qint64(serial);
    // For 40179.5, days is 40179 (2010-01-01) and the fraction gives 43,200,000 ms, which is noon.
    // Rounding up to a full day moves the result to the next midnight.
    const qint64 msecs = qRound64((serial - double(days)) * 86'400'000.0);
    const QDate date = QDate(1899, 12, 30).addDays(days);
    if (msecs >= 86'400'000)
        return QDateTime(date.addDays(1), QTime(0, 0));
    return QDateTime(date, QTime::fromMSecsSinceStartOfDay(int(msecs)));
}

} // namespace

std::optional<QDateTime> parseDate(QStringView input)
{
    const QString text = input.trimmed().toString();
    // The optional time: H:m or H:m:s after a blank (or straight after 日/号).
    static const QString time = QStringLiteral("(?:\\s+(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?$");
    // 2010-1-1, 2010/1/1, 2010.1.1, each separator used twice the same.
    static const QRegularExpression separated(QStringLiteral("^(\\d{4})([-/.])(\\d{1,2})\\2(\\d{1,2})") + time);
    // 2010年1月1日 (or 号), the time may follow without a blank.
    static const QRegularExpression chinese(QStringLiteral("^(\\d{4})\\s*年\\s*(\\d{1,2})\\s*月\\s*(\\d{1,2})\\s*[日号]"
                                                           "(?:\\s*(\\d{1,2}):(\\d{1,2})(?::(\\d{1,2}))?)?$"));
    // 20100101
    static const QRegularExpression compact(QStringLiteral("^(\\d{4})(\\d{2})(\\d{2})") + time);
    // A month: 2010-01, 2010/1, 2010.1, 2010年1月; a year: 2010年 or 2010.
    static const QRegularExpression month(QStringLiteral("^(\\d{4})(?:[-/.](\\d{1,2})|\\s*年\\s*(\\d{1,2})\\s*月)$"));
    static const QRegularExpression year(QStringLiteral("^(\\d{4})\\s*年?$"));
    static const QRegularExpression serial(QStringLiteral("^\\d{5,7}(?:\\.\\d+)?$"));

    // Forms are tried in a fixed order. "20100101" is compact, "2010" is a year, and six digits
    // such as "201001" are taken as a day number, not a month.
    QRegularExpressionMatch m = separated.match(text);
    if (m.hasMatch())
        return makeMoment(m.capturedView(1).toInt(), m.capturedView(3).toInt(), m.capturedView(4).toInt(),
                          readTime(m, 5));
    m = chinese.match(text);
    if (m.hasMatch())
        return makeMoment(m.capturedView(1).toInt(), m.capturedView(2).toInt(), m.capturedView(3).toInt(),
                          readTime(m, 4));
    m = compact.match(text);
    if (m.hasMatch())
        return makeMoment(m.capturedView(1).toInt(), m.capturedView(2).toInt(), m.capturedView(3).toInt(),
                          readTime(m, 4));
    m = month.match(text);
    if (m.hasMatch())
        return makeMoment(m.capturedView(1).toInt(),
                          (m.capturedLength(2) > 0 ? m.capturedView(2) : m.capturedView(3)).toInt(), 1, QTime(0, 0));
    m = year.match(text);
    if (m.hasMatch())
        return makeMoment(m.capturedView(1).toInt(), 1, 1, QTime(0, 0));
    if (serial.match(text).hasMatch())
        return fromSerial(text);
    return std::nullopt;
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
    // The target is converted once. A date target that cannot be read stays empty, and then no
    // value matches.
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
        // Text is compared case-sensitively; compare receives the ordering and 0.
        return compare(value.compare(m_text, Qt::CaseSensitive), m_method, 0);
    case DataType::Number:
        return compare(Val(value), m_method, m_number);
    case DataType::Date: {
        if (!m_date)
            return false;
        const std::optional<QDateTime> d = parseDate(value);
        // A value that is not a date never matches.
        return d && compare(stamp(*d), m_method, stamp(*m_date));
    }
    }
    return false;
}

bool Condition::isNoDate(QStringView value) const
{
    // Blank values are not reported as non-dates; only non-blank values that cannot be read are.
    return m_type == DataType::Date && !value.trimmed().isEmpty() && !parseDate(value);
}

QStringList filterRows(const QStringList& rows, qsizetype column, const Condition& condition, QStringList* noDates)
{
    QStringList out;
    out.reserve(rows.size());
    for (const QString& row : rows) {
        const std::optional<QStringView> f = CombinedData::field(row, column);
        // A row without the column is neither kept nor reported.
        if (f && condition.matches(*f))
            out.append(row);
        else if (noDates && f && condition.isNoDate(*f))
            noDates->append(row);
    }
    return out;
}

QString notDatesText(const QStringList& places)
{
    // At most 20 places are listed, followed by a line with the total count when there are more.
    constexpr qsizetype shown = 20;
    QString text =
        QStringLiteral("以下数据不是日期，没有参与比较：\r\n") + places.mid(0, shown).join(QStringLiteral("\r\n"));
    if (places.size() > shown)
        text += QStringLiteral("\r\n……共%1项").arg(places.size());
    return text;
}

} // namespace Conditions

bool MatchByDataType(const QString& value, const QString& method, const QString& target, const QString& dataType,
                     QString* error)
{
    // A new Condition is built for each call; an unknown caption sets *error and gives false.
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
    // Compares as text whatever the data, with only the method caption checked.
    return Conditions::compare(value.compare(target, Qt::CaseSensitive), *m, 0);
}
