#pragma once

#include "display/ui/FullScreenBase.h"

#include <QString>

#include <array>
#include <optional>

class DrawSession;
class QLabel;
class QPushButton;
class QTextEdit;
class QTimer;
class QuestionScreenHost;
struct DrawResult;

// Form抽题时全屏: the drawn question on the whole screen that holds the main window, for a projector. It
// mirrors the main window's result labels and question panes, lets the class answer with the choice buttons
// A to D and submit, shows and announces the verdict, keeps the history of the run and shows the answer time
// left. Keys drive the main window's draw cycle (through QuestionScreenHost):
//
//   Space, Page Down, Up, Down  start, or confirm
//   A                           show the answer and announce it
//   T                           start the answer countdown (while the main window's button allows it)
//   Z                           undo
//   Clear, Pause                result font 5 points larger / smaller
//   Esc                         close
//
// However it closes, the main window (or the window it was opened over) comes back through the host,
// called from the event loop after the close.
class QuestionFullScreenWindow : public FullScreenBase
{
    Q_OBJECT
public:
    explicit QuestionFullScreenWindow(QuestionScreenHost* host, QWidget* parent = nullptr);
    ~QuestionFullScreenWindow() override;

    // Covers the main window's screen, shows itself and starts following the draw.
    void Load();

    // The answer time as mm:ss ("∞:∞" without a countdown); minutes go past 59 (3600 seconds: 60:00).
    static QString timeText(std::optional<int> seconds);
    // Whether the chosen letters (in the order A to D) are the answer: whole texts, case ignored.
    static bool isRightAnswer(const QString& chosen, const QString& answer);

    // The procedures of the controls and timers, callable by tests.
    void ShowAnswerButtons(bool show);
    void Command答题选择_Click(int index);
    void Command提交答案_Click();
    void Timer刷新_Timer();
    void Timer更新标题题_Timer();
    void Timer一次性衔接_Timer();

    // Singled out for tests: true while a question is being read aloud after a confirm.
    bool isReadingQuestion() const { return m_readingSerial != 0; }

protected:
    void keyPressEvent(QKeyEvent* event) override;
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    void buildControls();
    void layoutControls();
    void layoutAnswerButtons();
    void handleKey(QKeyEvent* event);
    void startOrConfirm();
    void afterConfirm();
    void readQuestionAloud(quint64 serial);
    void onConfirmed(const DrawResult& record);
    void onUndone(const DrawResult& record);
    void prependHistory(const QString& line);
    void copyPane(int index);
    void formatPane(int index);
    void setPaneText(int index, const QString& text);
    void refreshLabels();

    QuestionScreenHost* m_host;
    QString m_chosenAnswer; // the letters of the answer buttons chosen, as Command提交答案 submits them
    bool m_confirming = false;   // our own Confirm is running: its record is written by startOrConfirm
    quint64 m_confirmSerial = 0; // counts confirms, so a late reading or countdown knows it is stale
    quint64 m_readingSerial = 0;

    std::array<QTextEdit*, 3> RichTextBox题目信息{}; // elements 0 and 2 are used
    std::array<QPushButton*, 4> Command答题选择{};
    QPushButton* Command提交答案 = nullptr;
    QLabel* Label剩余时间 = nullptr;
    QLabel* Label抽题时的附加信息 = nullptr;
    QLabel* Label历史记录 = nullptr;
    QLabel* label操作提示 = nullptr;
    QLabel* Image公司logo = nullptr;
    QTimer* Timer刷新 = nullptr;
    QTimer* Timer更新标题题 = nullptr;
    QTimer* Timer一次性衔接 = nullptr;
};
