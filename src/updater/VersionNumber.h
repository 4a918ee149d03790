#pragma once

#include <QList>
#include <QString>

#include <optional>

// Version texts such as "6.3.21": numbers joined by '.', compared number by number (6.3.21 > 6.3.3).
namespace VersionNumber {

// The numbers of a version text: one to four parts of one to nine digits each; nothing for any other text
// (an error page, a date, an empty reply).
std::optional<QList<int>> parse(QStringView text);
// -1, 0 or 1 as a is older than, the same as or newer than b; missing parts count as 0 (6.3 == 6.3.0).
int compare(const QList<int>& a, const QList<int>& b);
// True when candidate is a valid version newer than current. An unreadable candidate is never newer.
bool isNewer(QStringView candidate, QStringView current);

} // namespace VersionNumber
