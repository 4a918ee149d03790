#pragma once

#include "core/Prompt.h"

#include <QString>
#include <QStringList>

#include <functional>
#include <memory>
#include <optional>

// The library of name lists and question banks in the program folder: what a mode lists, new files
// from the templates of 模板, copying a file in, and deleting one. Nothing here asks the user: a call
// that needs a decision stops before it does what the decision is about and returns the question; the
// window asks it and calls again with the answer. Failures come back as the message to show.
namespace FileLibrary {

// The draw modes that take their source from the library.
inline constexpr int NamesMode = 1;
inline constexpr int QuestionsMode = 3;

// The folder of the mode's files (with a trailing '/'), or "" for a mode without a library.
QString Folder(int mode);
// The endings the mode lists, lower case, without the dot.
QStringList Extensions(int mode);
// True when the mode lists a file of that name: its ending is one of the mode's, ignoring case; in
// question mode a name with '~' (the owner file an open document leaves) is not listed.
bool IsLibraryFileName(const QString& name, int mode);
// The library files of the folder, sorted by name ignoring case.
QStringList ListFolder(const QString& folder, int mode);
// The same for the mode's own folder, which is created when missing.
QStringList List(int mode);

// True when a typed name is a plain file name: no '/', '\' or NUL, and neither "." nor "..".
bool IsPlainFileName(const QString& name);

// What a new file is made from: its ending (with the dot) and the template's name in 模板.
struct NewFileKind
{
    QString extension;
    QString templateName;
};
NewFileKind NameListKind();
// The question-bank kind for the answer to the type question: its value rounded to a whole number,
// 2 .docx, 3 .xls, 4 .xlsx, anything else (1, empty, cancelled, other numbers) .doc.
NewFileKind QuestionKindForAnswer(const std::optional<QString>& answer);

// The prompts of the two input boxes of a new file.
QString NewNamePrompt();
QString QuestionKindPrompt();
// The failure message of a new file: the error number, the fixed text, and the file concerned.
QString NewFileFailureText(int errorNumber, const QString& path);
// The failure message for a typed name that is not a plain file name.
QString BadNameText(const QString& name);
// The question before a file of the library is replaced.
QString OverwriteQuestion(const QString& target);

// Shows the status window and the busy pointer while the returned object lives (the window layer
// supplies it; without one nothing is shown).
using WorkIndicator = std::function<std::shared_ptr<void>(const QString& text)>;

enum class Outcome {
    Done,         // the file was made, copied or deleted
    Cancelled,    // the user said no, or there was nothing to do
    KeptExisting, // a file of that name exists and the user kept it
    Failed,       // reported to the user
    Workbook      // a workbook of names: not copied, its rows are imported with the import dialog
};
struct Result
{
    Outcome outcome = Outcome::Cancelled;
    QString fileName; // the library file concerned (also after a failed copy)
};

// One step of a piece of library work. A step that asks (`question` set) has not yet done what the
// question is about: the caller asks it and calls the same work again with the answer. A step that does
// not ask ends the work: `result` says how it went, and `message`, when set, is for the user to read.
struct Step
{
    Prompt question;
    Prompt message;
    Result result;
    bool asks() const { return !question.isEmpty(); }
};

// New file `name` (the answer to NewNamePrompt, not empty); in question mode `kindAnswer` is the answer
// to QuestionKindPrompt. Refuses a name that is not a plain file name, asks before a file of that name
// is replaced (`replace` is the answer, nothing until it was asked), and copies the template.
Step NewFile(int mode, const QString& name, const std::optional<QString>& kindAnswer,
             std::optional<MsgAnswer> replace = {}, const WorkIndicator& indicator = {});

// Adds (or updates) the chosen file: copies it into the mode's folder after asking before a file of
// that name is replaced (`replace`, as for NewFile). A workbook (.xls, .xlsx) in name mode is not
// copied: Workbook is returned and the caller opens the name import dialog for it. A file that the mode
// does not list is refused.
Step AddFile(int mode, const QString& source, std::optional<MsgAnswer> replace = {},
             const WorkIndicator& indicator = {});

// The question before a file is opened for editing: go on only on OK.
Prompt EditQuestion();

// Deletes a file of the library once `confirm` is Yes (the step asks first). In name mode a list with a
// picture folder of its own then asks about the folder: its answer comes back as `pictures`, with
// `confirm` still Yes, and that call deals with the folder only (the file is gone by then). A file that
// cannot be deleted is reported and Failed returned.
Step DeleteFile(int mode, const QString& fileName, std::optional<MsgAnswer> confirm = {},
                std::optional<MsgAnswer> pictures = {});

// Copies a file whole or not at all: a temporary file beside the target that replaces it once written.
// A source that is the target itself is left as it is (and true returned). *error gets a Chinese
// message naming the file.
bool CopyFileSafely(const QString& source, const QString& target, QString* error = nullptr);

} // namespace FileLibrary
