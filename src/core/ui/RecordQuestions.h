#pragma once

#include "core/History.h"

// The questions about the record folders, asked of the user around the work of core/History.h.
namespace RecordQuestions {

// WriteHistoryFile, and when the file cannot be written: says so and offers to save the records
// elsewhere (a save dialog); records saved there are emptied as well. Returns true when the records
// are on disk or there were none; false when they are still only in memory.
bool FlushHistory(RunRecords& records);

// Deletes every history file (asking first when ask is true) and, when unsaved records exist, empties
// them (asking again when ask is true). The caller shows the result's report.
ClearResult ClearHistory(bool ask, RunRecords& records);

// Deletes every advanced record (asking first when ask is true). The caller lists what is left and shows
// the result's report.
ClearResult ClearAdvancedRecords(bool ask);

// The start-up check: offers to clear a record folder that holds RecordFolderWarnCount entries or more;
// a removal that fails is reported here. Returns true when the advanced records were cleared (the window
// then empties its list).
bool CheckRecordFolders();

} // namespace RecordQuestions
