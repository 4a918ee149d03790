/*
 * Builds draw records with the caption and the source cut or padded to fixed widths. It writes the
 * date text and the results-log line, and compares a record's source with the current one for
 * Undo.
 */
#include "core/DrawRecords.h"

#include "core/PathHelpers.h"

namespace DrawRecords {

QString fixedWidth(const QString& text, int width)
{
    // Cut first, then pad: "abc" at width 5 gives "abc  ", and a longer text keeps its first width
    // characters.
    return text.left(width).leftJustified(width, u' ');
}

DrawResult make(qint32 number, const QDateTime& at, const QString& modeCaption, const QString& sourceName,
                const QString& item)
{
    DrawResult r;
    r.Number = number;
    r.DrawnAt = at;
    r.ModeCaption = fixedWidth(modeCaption, ModeCaptionWidth);
    r.SourceName = fixedWidth(sourceName, SourceNameWidth);
    r.Item = item;
    return r;
}

QString dateTimeText(const QDateTime& at)
{
    return at.toString(QStringLiteral("yyyy/M/d H:mm:ss"));
}

QString resultsLine(const DrawResult& record)
{
    return QString::number(record.Number).rightJustified(2, u'0') + u'☆' + dateTimeText(record.DrawnAt) + u'☆' +
           record.Item;
}

bool sameSource(const DrawResult& record, const QString& modeCaption, const QString& sourceName)
{
    // Both sides are trimmed, and the given source is first cut to the width the record kept.
    return TrimFixedText(record.ModeCaption) == modeCaption &&
           TrimFixedText(record.SourceName) == TrimFixedText(sourceName.left(SourceNameWidth));
}

} // namespace DrawRecords
