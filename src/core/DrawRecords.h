#pragma once

#include "core/DrawResult.h"

// Building and reading the records of confirmed draws.
namespace DrawRecords {

// Width of the fixed text fields of a record.
inline constexpr int ModeCaptionWidth = 8;
inline constexpr int SourceNameWidth = 12;

// A text padded with spaces or cut to the width.
QString fixedWidth(const QString& text, int width);

DrawResult make(qint32 number, const QDateTime& at, const QString& modeCaption, const QString& sourceName,
                const QString& item);

// The moment of a draw as every record, history file and question shows it: 2026/12/13 9:05:07.
QString dateTimeText(const QDateTime& at);

// "01☆2026/12/13 9:05:07☆item": the line the advanced panel's results log gets.
QString resultsLine(const DrawResult& record);

// True when the record was drawn in the given mode from the given source (the source cut to the
// width the record keeps), so that Undo may take it back.
bool sameSource(const DrawResult& record, const QString& modeCaption, const QString& sourceName);

} // namespace DrawRecords
