#pragma once

#include <QString>

// What a piece of work has to tell the user, or the decision it needs before it can go on. Work outside
// the widget layer never opens a dialog: it returns a Prompt and its caller on the widget side shows it
// (MessageBox::show) and, for a question, calls the work again with the answer.
enum class MsgIcon { None, Error, Warning, Question, Information };
enum class MsgButtons { Ok, OkCancel, YesNo, YesNoCancel, RetryCancel };
enum class MsgAnswer { Ok, Cancel, Yes, No, Retry };

struct Prompt
{
    QString text;
    MsgIcon icon = MsgIcon::None;
    MsgButtons buttons = MsgButtons::Ok;
    MsgAnswer defaultAnswer = MsgAnswer::Ok;
    QString title{}; // the box's own title; empty: the program's

    bool isEmpty() const { return text.isEmpty(); }
    // A message the user only reads.
    static Prompt notice(const QString& text, MsgIcon icon = MsgIcon::Information)
    {
        return {text, icon, MsgButtons::Ok, MsgAnswer::Ok};
    }
    // A yes/no question; the answer goes back to the work that asked.
    static Prompt question(const QString& text, MsgAnswer defaultAnswer = MsgAnswer::Yes)
    {
        return {text, MsgIcon::Question, MsgButtons::YesNo, defaultAnswer};
    }
};
