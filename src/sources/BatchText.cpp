/*
 * Builds the text pieces a batch writes into the results log, with moments formatted by
 * DrawRecords::dateTimeText and CR LF wherever a line ends.
 */
#include "sources/BatchText.h"

#include "core/DrawRecords.h"

namespace BatchText {

namespace {
const QLatin1String CrLf("\r\n");
}

QString singleStart(const QDateTime& at)
{
    return QStringLiteral("开始:") + DrawRecords::dateTimeText(at) + CrLf;
}

QString multiStart(const QDateTime& at, const QString& source)
{
    // The single-batch start line, a blank line, then the line naming the source.
    return singleStart(at) + CrLf + QStringLiteral("从 ") + source + QStringLiteral(" 抽出：") + CrLf;
}

QString batchHeading(const QString& name)
{
    return CrLf + name + QStringLiteral("：") + CrLf;
}

QString item(qint64 k, const QString& item, bool numbered, bool lineEnds)
{
    QString text = QStringLiteral("  ");
    if (numbered)
        text += u'(' + QString::number(k) + u')';
    text += item;
    // Without the line end, the next item continues on the same log line.
    if (lineEnds)
        text += CrLf;
    return text;
}

QString end(const QDateTime& at)
{
    return CrLf + QStringLiteral("结束:") + DrawRecords::dateTimeText(at) + CrLf;
}

} // namespace BatchText
