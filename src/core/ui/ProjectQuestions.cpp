/*
 * Runs the project box's dialogs around ProjectList. A new project's name is checked by TakeName
 * before its details are asked and handed to AppendProject. A deletion shows ProjectList's refusal
 * or question and removes the record only after OK.
 */
#include "core/ui/ProjectQuestions.h"

#include "core/ui/Dialogs.h"
#include "core/ui/PromptBox.h"

namespace ProjectQuestions {

int CreateProject(QList<DrawProject>& records, ProjectList::EntryMemory& memory)
{
    const ProjectList::EntryQuestion nameQuestion = ProjectList::NameQuestion(memory);
    Prompt refusal;
    const QString name = ProjectList::TakeName(records, memory, InputBox::ask(nameQuestion.prompt, {}, nameQuestion.offered),
                                               &refusal);
    // A refused or empty name shows its refusal and returns before any detail question is asked.
    if (name.isEmpty()) {
        ShowPrompt(refusal);
        return -1;
    }
    // The answers stay optional, so AppendProject can tell a cancelled prompt from an entered
    // value.
    QList<std::optional<QString>> answers;
    for (const ProjectList::EntryQuestion& q : ProjectList::DetailQuestions(memory))
        answers.append(InputBox::ask(q.prompt, {}, q.offered));
    return ProjectList::AppendProject(records, memory, name, answers);
}

std::optional<ProjectList::Deletion> DeleteProject(QList<DrawProject>& records, int selectedEntry)
{
    if (const Prompt refusal = ProjectList::DeleteRefusal(records, selectedEntry); !refusal.isEmpty()) {
        ShowPrompt(refusal);
        return std::nullopt;
    }
    if (ShowPrompt(ProjectList::DeleteQuestion(records, selectedEntry)) != MsgAnswer::Ok)
        return std::nullopt;
    return ProjectList::RemoveProject(records, selectedEntry);
}

} // namespace ProjectQuestions
