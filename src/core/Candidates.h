#pragma once

#include <QString>
#include <QStringList>


// Candidate building and the counts around it, without any window.
namespace Candidates {

// Bounds of what a draw takes in, so that a mistaken or hostile file cannot stall the window: a list
// of a million names still draws at once; beyond it the list is refused with a message.
inline constexpr qsizetype MaxCandidates = 1000000;
// A name-list file above this size is refused before it is read.
inline constexpr qint64 MaxListFileBytes = qint64(32) << 20;
// An item longer than any name is cut to this many characters (with a message), never dropped.
inline constexpr qsizetype MaxItemChars = 1000;

// The number of values numberRange gives before exclusions (0 when it gives none), computed without
// making them.
qint64 numberRangeCount(double minimum, double maximum, double step);

// Cuts every item longer than MaxItemChars to that length (never inside a surrogate pair). Returns the
// positions (from 1) of the items cut.
QList<qsizetype> cutLongItems(QStringList& items);

// The Chinese messages of the bounds: a range with too many values, a list with too many items, a
// file too big to read, the items cut (their line numbers, the first few).
QString tooManyNumbersText(double minimum, double maximum, double step, qint64 count);
QString tooManyItemsText(const QString& source, qsizetype count);
QString fileTooBigText(const QString& path, qint64 bytes, qint64 limit);
QString itemsCutText(const QString& source, const QList<qsizetype>& lines);

// The values minimum, minimum + step, ... (accumulated as doubles) up to maximum, written as text,
// minus those equal to the numeric value of an entry of the excluded text. The excluded text is
// split at single spaces; an empty entry has the value 0. Empty when maximum - minimum is above
// 10000, maximum is not above minimum, or the step is below 0.001.
QStringList numberRange(double minimum, double maximum, double step, const QString& excluded);

// The non-empty lines (split at CR LF) of a source text, unchanged.
QStringList nonEmptyLines(const QString& text);

// Removes every candidate equal, ignoring case, to one of the CR LF separated lines of blocked.
void removeBlocked(QStringList& candidates, const QString& blocked);

// Number of pieces of the excluded text split at single spaces; 0 for an empty text.
int countExcluded(const QString& excluded);

// 0 for an empty text, otherwise the number of pieces at CR LF (a trailing break counts one).
int countBlocked(const QString& blockedText);

// True when an entry of the space-separated text has the given numeric value; a set stop flag
// ends the scan with false.
bool foundANumInItems(double numToBeFound, const QString& str, const bool* stop = nullptr);

// Random order; every order has the same chance.
void shuffle(QStringList& items);

// Upper-case form used for the case-insensitive comparisons of the lists.
QString foldCase(const QString& s);

} // namespace Candidates
