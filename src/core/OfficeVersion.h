#pragma once

#include <QString>

// What the office suite found at start-up can open.
namespace OfficeVersion {

// True for a Microsoft Office older than 2007 ("Office 2003", "Office 97", "Office 11.0"): it opens the
// legacy .doc/.xls formats first. LibreOffice and every later Office read both.
bool PrefersLegacyFormats(const QString& versionText);

// The file-type filter of the library's add-file dialog for a draw mode (1 names, 3 questions), with the
// formats the installed suite prefers first; empty for the other modes.
QString LibraryFileFilter(int mode, const QString& versionText);

} // namespace OfficeVersion
