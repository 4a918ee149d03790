/*
 * Shows a Prompt in a message box and returns the answer; an empty one returns its default.
 */
#include "core/ui/PromptBox.h"

#include "core/ui/Dialogs.h"

MsgAnswer ShowPrompt(const Prompt& prompt)
{
    if (prompt.isEmpty())
        return prompt.defaultAnswer;
    return MessageBox::show(prompt.text, prompt.icon, prompt.buttons, prompt.defaultAnswer, prompt.title);
}
