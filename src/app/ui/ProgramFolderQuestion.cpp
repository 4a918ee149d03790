/*
 * Turns the start-up plan for an unusable program folder into a yes or no answer.
 */
#include "app/ui/ProgramFolderQuestion.h"

#include "core/ui/Dialogs.h"

bool AskToUseUserDataFolder(const ProgramFolderPlan& plan)
{
    if (plan.question.isEmpty())
        return true;
    return MessageBox::show(plan.question, MsgIcon::Warning, MsgButtons::YesNo, MsgAnswer::Yes) == MsgAnswer::Yes;
}
