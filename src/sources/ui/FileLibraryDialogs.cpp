/*
 * Free functions that put user prompts around FileLibrary's file work, which does no asking
 * itself. Each FileLibrary call returns a Step that holds a result, and may also hold a question
 * to ask or a closing message. These functions show the question in a message box and call the
 * same FileLibrary function again with the answer. Then they show any message and return the
 * step's result.
 */
#include "sources/ui/FileLibraryDialogs.h"

#include "core/ui/Dialogs.h"

namespace FileLibraryDialogs {

namespace {

// Shows the prompt with its own icon, buttons and default button and returns the button pressed.
MsgAnswer ask(const Prompt& p) { return MessageBox::show(p.text, p.icon, p.buttons, p.defaultAnswer); }

// Runs the work again with each answer until it stops asking; shows what it ends with.
template <typename Work>
FileLibrary::Result answered(Work work)
{
    // The work runs at most twice: once with no answer, and again with the answer only if that
    // first step asked something.
    FileLibrary::Step step = work(std::nullopt);
    if (step.asks())
        step = work(ask(step.question));
    if (!step.message.isEmpty())
        ask(step.message);
    return step.result;
}

} // namespace

FileLibrary::Result NewFile(int mode, const FileLibrary::WorkIndicator& indicator)
{
    // A mode with no library folder yields the default Result before anything is asked.
    if (FileLibrary::Folder(mode).isEmpty())
        return {};
    const std::optional<QString> name = InputBox::ask(FileLibrary::NewNamePrompt());
    // A cancelled or empty name stops here with the default Result.
    if (!name || name->isEmpty())
        return {};
    // The kind is asked only in questions mode; in any other mode it is nullopt.
    const std::optional<QString> kind =
        mode == FileLibrary::QuestionsMode ? InputBox::ask(FileLibrary::QuestionKindPrompt()) : std::nullopt;
    // The lambda captures name and kind by reference; answered runs it at once, while both still
    // exist.
    return answered([&](std::optional<MsgAnswer> replace) {
        return FileLibrary::NewFile(mode, *name, kind, replace, indicator);
    });
}

FileLibrary::Result AddFile(int mode, const QString& source, const FileLibrary::WorkIndicator& indicator)
{
    return answered(
        [&](std::optional<MsgAnswer> replace) { return FileLibrary::AddFile(mode, source, replace, indicator); });
}

// Any answer but Ok counts as not going on.
bool ConfirmEdit() { return ask(FileLibrary::EditQuestion()) == MsgAnswer::Ok; }

// Up to three calls: the first with no answers, the second with the confirmation, the third with
// the confirmation and the answer to the second question; each later call is made only when the
// step before it asked.
FileLibrary::Result DeleteFile(int mode, const QString& fileName)
{
    FileLibrary::Step step = FileLibrary::DeleteFile(mode, fileName);
    if (!step.asks())
        return step.result;
    const MsgAnswer confirm = ask(step.question);
    step = FileLibrary::DeleteFile(mode, fileName, confirm);
    if (step.asks())
        step = FileLibrary::DeleteFile(mode, fileName, confirm, ask(step.question));
    if (!step.message.isEmpty())
        ask(step.message);
    return step.result;
}

} // namespace FileLibraryDialogs
