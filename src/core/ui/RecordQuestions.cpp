/*
 * Puts dialogs around the record work. It writes the run's records to the history file, falling
 * back to a save-elsewhere loop when that fails. It clears the history and advanced record folders
 * after asking. At start-up it offers to clear folders reported full.
 */
#include "core/ui/RecordQuestions.h"

#include "core/ui/Dialogs.h"
#include "core/ui/PromptBox.h"

namespace RecordQuestions {

bool FlushHistory(RunRecords& records)
{
    QString error;
    // Nothing to write, or a non-empty result from WriteHistoryFile, ends here with true.
    if (records.isEmpty() || !WriteHistoryFile(records, &error).isEmpty())
        return true;
    // Repeats until a save elsewhere succeeds, the answer is not Yes, or the file dialog is
    // cancelled. Each failure's error goes into the next question.
    for (;;) {
        if (ShowPrompt(UnsavedRecordsQuestion(error, records.size())) != MsgAnswer::Yes)
            return false;
        const QString name = FileDialog::getSaveFileName(UnsavedRecordsSaveCaption(), UnsavedRecordsSaveName(),
                                                         UnsavedRecordsSaveFilter());
        if (name.isEmpty())
            return false;
        if (SaveRecordsElsewhere(records, name, &error))
            return true;
    }
}

ClearResult ClearHistory(bool ask, RunRecords& records)
{
    if (ask && ShowPrompt(ClearHistoryQuestion()) != MsgAnswer::Ok) {
        ClearResult result;
        result.cancelled = true;
        return result;
    }
    const ClearResult result = ClearHistoryFolder();
    // Without asking, the records are always cleared; with asking, only a No keeps them.
    if (!records.isEmpty() && (!ask || ShowPrompt(ClearUnsavedRecordsQuestion()) != MsgAnswer::No))
        records.clear();
    return result;
}

ClearResult ClearAdvancedRecords(bool ask)
{
    if (ask && ShowPrompt(ClearAdvancedRecordsQuestion()) != MsgAnswer::Ok) {
        ClearResult result;
        result.cancelled = true;
        return result;
    }
    return ::ClearAdvancedRecords();
}

bool CheckRecordFolders()
{
    if (const Prompt full = HistoryFolderFullQuestion(); !full.isEmpty() && ShowPrompt(full) == MsgAnswer::Ok) {
        // An empty list, so the unsaved-records question is never shown.
        RunRecords none; // nothing is drawn yet at start-up
        ShowPrompt(ClearHistory(true, none).report());
    }
    if (const Prompt full = AdvancedFolderFullQuestion(); !full.isEmpty() && ShowPrompt(full) == MsgAnswer::Ok) {
        const ClearResult cleared = ClearAdvancedRecords(true);
        ShowPrompt(cleared.report());
        // The result reports only the advanced folder; clearing the history folder does not count.
        return cleared.cleared();
    }
    return false;
}

} // namespace RecordQuestions
