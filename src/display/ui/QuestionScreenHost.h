#pragma once

#include <QFont>
#include <QPixmap>
#include <QPoint>
#include <QString>

#include <optional>

class DrawSession;
struct GeneralOptions;
class QObject;
class QTextEdit;
class QWidget;

#include <functional>

// What the full-screen question window reads from the main window and asks of it. The main window
// implements it with its public procedures; the question window keeps no draw state of its own.
class QuestionScreenHost
{
public:
    virtual ~QuestionScreenHost() = default;

    // The main window: hidden while the question window is shown; its screen is the one covered and its
    // caption the title shown.
    virtual QWidget* mainWindow() const = 0;
    virtual DrawSession* session() const = 0;
    // The options the main window runs with.
    virtual const GeneralOptions& options() const = 0;

    // The main window's result labels: 0 the rolling one (Label结果), 1 the confirmed one (Label结果2).
    virtual QString resultText(int which) const = 0;
    virtual bool resultVisible(int which) const = 0;
    virtual QFont resultFont() const = 0;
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

    // The draw cycle: Start and Confirm act only while their buttons are enabled.
    virtual bool canStart() const = 0;
    virtual bool canConfirm() const = 0;
    virtual void start() = 0;
    virtual void confirm() = 0;
    virtual void undo() = 0;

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

    // "字号+5" (0) and "字号-5" (1).
    virtual void stepFontSize(int index) = 0;
    virtual void popupDisplayMenu(const QPoint& globalPos) = 0;

    // The window has closed: the main window (or the window it was opened over) comes back. Called from
    // the event loop after the close, never from inside it.
    virtual void questionScreenClosed() = 0;
};
