#pragma once

#include <QDateTime>
#include <QString>

// The lines a batch writes into the results log. Lines end with CR LF.
namespace BatchText {

// "开始:" + moment + CR LF (the single batch).
QString singleStart(const QDateTime& at);
// "开始:" + moment + CR LF + CR LF + "从 " + source + " 抽出：" + CR LF (the multi-batch).
QString multiStart(const QDateTime& at, const QString& source);
// CR LF + batch name + "：" + CR LF: the heading of one batch of a multi-batch.
QString batchHeading(const QString& name);
// Two spaces, "(k)" when numbered, the item, and CR LF when the line ends.
QString item(qint64 k, const QString& item, bool numbered, bool lineEnds);
// CR LF + "结束:" + moment + CR LF.
QString end(const QDateTime& at);

// Whether item k of n (counting from 1) is the last of its line, j being its place on the line.
inline bool lineEnds(qint64 j, qint64 perLine, qint64 k, qint64 n)
{
    return j >= perLine || k >= n;
}

} // namespace BatchText
