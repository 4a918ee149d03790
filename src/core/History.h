#pragma once

#include "core/DrawResult.h"

#include <QStringList>

#include <optional>

// Draw history files (历史记录/), advanced records (aqr/) and the start-up check of both folders.
// Every name written here is built from the moment of writing; dialogs go through MessageBox.

// Both record folders are offered for clearing at start-up from this many entries on.
inline constexpr qsizetype RecordFolderWarnCount = 20000;

// "2026_12_13_09时05分07秒" + ending: the name of a file written at that moment.
QString MomentFileName(const QDateTime& moment, QStringView ending);

// One line of a history file: "01☆2026/12/13 9:05:07☆抽数字     ☆project     ☆item".
QString HistoryLine(const DrawResult& record);
// A history line read back; nothing when the line does not have the five parts.
std::optional<DrawResult> ParseHistoryLine(QStringView line);

// The folders, with a trailing '/'.
QString HistoryFolder();
QString AdvancedRecordFolder();

// Writes the records as one history file named after the current moment and empties them.
// No records: no file. Returns the path written, or "" when nothing was written (the records are
// then kept, so that the next flush can write them).
QString WriteHistoryFile(RunRecords& records);

// Deletes every history file (asking first when ask is true) and, when unsaved records exist, empties
// them (asking again when ask is true). Returns false when the user cancelled the first question.
bool ClearHistory(bool ask, RunRecords& records);

// Writes the results log as an advanced record named after the current moment; returns the path or "".
QString WriteAdvancedRecord(const QString& resultsLog);
// The entries of the advanced-record list: every file of aqr/ by name, each with every ".aqr" removed.
// The window selects the last one.
QStringList ListAdvancedRecords();
// Deletes every advanced record (asking first when ask is true). Returns true when the folder was
// cleared, so that the window empties its list.
bool ClearAdvancedRecords(bool ask);
// aqr/ + entry + ".aqr".
QString AdvancedRecordPath(const QString& entry);
// Copies the advanced record of the entry to a text file in the scratch folder for viewing and returns
// the copy's path; "" when the record does not exist or cannot be copied.
QString PrepareAdvancedRecordView(const QString& entry);

// Number of entries of a folder (files and sub-folders), read from the folder itself without opening
// or examining any entry. A missing folder has 0.
qsizetype CountFolderEntries(const QString& folder);

// The start-up check: offers to clear a record folder that holds RecordFolderWarnCount entries or more.
// Returns true when the advanced records were cleared (the window then empties its list).
bool CheckRecordFolders();
