#pragma once

#include "display/ui/ScreenHost.h"

#include <QPixmap>
#include <QString>

#include <functional>
#include <optional>

class QObject;
class QTextEdit;

// What the full-screen question window asks of the main window beyond what every full-screen window does.
class QuestionScreenHost : public ScreenHost
{
public:
    // The extra information line of question mode (Label抽题时的附加信息).
    virtual QString extraInfoText() const = 0;
    virtual bool extraInfoVisible() const = 0;
    // The main window's logo.
    virtual QPixmap logo() const = 0;

    // Seconds left of the answer countdown of the question on screen, as a number; nothing while no
    // countdown runs or ran for it (no time limit, not started yet). Zero or less: the time is up.
    virtual std::optional<int> answerSecondsLeft() const = 0;
    // Copies the formatted content of the main window's question pane (0 the answer, 2 the question),
    // pictures included.
    virtual void copyQuestionPane(int index, QTextEdit* target) const = 0;

    // Question mode of the main window: publishing the answer (Command公布答案), the score buttons
    // (0 adds the question's points, 2 takes them off), the answer countdown and its button, the answer
    // panel.
    virtual void publishAnswer() = 0;
    virtual void scoreButton(int index) = 0;
    virtual bool canStartAnswerCountdown() const = 0;
    virtual void startAnswerCountdown() = 0;
    virtual void stopAnswerCountdown() = 0;
    virtual void showAnswerFrame() = 0;

    // Reads the text aloud and calls done (from the event loop) once it has been spoken; done is dropped
    // when context is gone by then.
    virtual void speakQuestion(const QString& text, QObject* context, std::function<void()> done) = 0;

    // The window has closed: the main window (or the window it was opened over) comes back. Called from
    // the event loop after the close, never from inside it.
    virtual void questionScreenClosed() = 0;
};
