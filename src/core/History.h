#pragma once

#include "core/DrawResult.h"
#include "core/Prompt.h"
#include "core/TextFiles.h"

#include <QStringList>

#include <optional>

// Draw history files (历史记录/), advanced records (aqr/) and the start-up check of both folders.
// Every name written here is built from the moment of writing. What needs the user's decision is returned
// as a Prompt; the window asks and then calls the work that follows the answer.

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

// The lines of a history file for the records, joined by CR LF (the writer adds the last one).
QString HistoryText(const RunRecords& records);

// Writes the records as one new history file named after the current moment and empties them.
// A file of that name is never replaced (two flushes within one second, another program window):
// the name then gets "_2", "_3", … before its ending. No records: no file.
// Returns the path written, or "" when nothing was written; the records are then kept, so that the
// next flush can write them, and a failure is described in *error (a Chinese text naming the file).
QString WriteHistoryFile(RunRecords& records, QString* error = nullptr);

// Writes records that a run left in its journal (it ended without writing them) as a new history file,
// named like any other with "_恢复" before the ending; never replaces a file. Returns the path or ""
// (the reason in *error).
QString WriteRecoveredHistoryFile(const RunRecords& records, QString* error = nullptr);

// A new record file of verifiable draws beside the history files (UTF-8 text, ending ".vrec"), named
// after the moment with "_可验证记录"; never replaces a file. Returns the path or "" (the reason in *error).
QString WriteVerifiableRecordFile(const QString& text, QString* error = nullptr);

// When WriteHistoryFile could not write the records: the question whether to save them elsewhere, naming
// the reason and how many records are still only in memory.
Prompt UnsavedRecordsQuestion(const QString& error, qsizetype count);
// The save dialog of that question: its caption, the name it offers (in the home folder) and its filter.
QString UnsavedRecordsSaveCaption();
QString UnsavedRecordsSaveName();
QString UnsavedRecordsSaveFilter();
// Saves the records as a history text at the chosen path and empties them; false (the reason in *error)
// when it cannot be written, the records are then kept.
bool SaveRecordsElsewhere(RunRecords& records, const QString& path, QString* error = nullptr);

// What clearing a record folder did.
struct ClearResult
{
    bool cancelled = false; // the user said no: nothing was removed
    FileFailures failures;  // entries that are still there after the removal
    bool cleared() const { return !cancelled && failures.isEmpty(); }
    // One Chinese message naming every entry that could not be removed.
    QString message() const;
    // That message as an error box; empty when everything was removed.
    Prompt report() const;
};

// The questions asked before clearing: whether to delete every history file, and then, when unsaved
// records exist, whether to empty them as well.
Prompt ClearHistoryQuestion();
Prompt ClearUnsavedRecordsQuestion();
// Deletes every history file and creates the folder again. Entries that could not be removed are listed
// in the result. The records of the run are the caller's: it empties them (after asking, when it asks).
ClearResult ClearHistoryFolder();

// Writes the results log as a new advanced record named after the current moment (with a suffix as
// for history files when that name exists); returns the path or "" (the reason in *error).
QString WriteAdvancedRecord(const QString& resultsLog, QString* error = nullptr);
// The entries of the advanced-record list: every file of aqr/ by name, each with every ".aqr" removed.
// The window selects the last one.
QStringList ListAdvancedRecords();
// The question asked before every advanced record is deleted.
Prompt ClearAdvancedRecordsQuestion();
// Deletes every advanced record. Entries that could not be removed are listed in the result; the window
// lists what is left and shows the message.
ClearResult ClearAdvancedRecords();
// aqr/ + entry + ".aqr".
QString AdvancedRecordPath(const QString& entry);
// Copies the advanced record of the entry to a text file in the scratch folder for viewing and returns
// the copy's path; "" when the record does not exist or cannot be copied.
QString PrepareAdvancedRecordView(const QString& entry);

// Number of entries of a folder (files and sub-folders), read from the folder itself without opening
// or examining any entry. A missing folder has 0.
qsizetype CountFolderEntries(const QString& folder);

// The start-up check: the offer to clear a record folder that holds RecordFolderWarnCount entries or more
// (OK clears it, after the clearing's own question); empty when the folder holds fewer.
Prompt HistoryFolderFullQuestion();
Prompt AdvancedFolderFullQuestion();
