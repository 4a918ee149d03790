#pragma once

#include "app/ui/ScreenLink.h"
#include "display/ui/QuestionScreenHost.h"
#include "sources/QuestionBank.h"

#include <QObject>
#include <QPointer>

#include <array>
#include <functional>
#include <memory>

class AudioControl;
class BusyStatus;
class CountdownLink;
class LibreOfficeJob;
class QFrame;
class QLabel;
class QLineEdit;
class QPushButton;
class QSplitter;
class QTextEdit;
class QuestionFullScreenWindow;
class ResultDisplay;

// Question mode of the main window: reading the chosen question bank, showing a confirmed question with
// its answer, analysis, points and time, publishing the answer and keeping the score, and the main
// window's side of the full-screen question window. The bank rules live in sources/QuestionBank.
class QuestionDesk : public QObject, public ScreenLink<QuestionScreenHost>
{
public:
    // What the desk asks of the rest of the main window.
    struct Context
    {
        ScreenRoutes screen;
        AudioControl* audio = nullptr;
        CountdownLink* countdown = nullptr;
        // A failed read offers to edit the bank; a converted legacy bank builds the candidate list again.
        std::function<void()> editBank;
        std::function<void()> bankConverted;
        // The full-screen question window has closed (see QuestionScreenHost::questionScreenClosed).
        std::function<void()> screenClosed;
    };

    QuestionDesk(Context context, QObject* parent);
    // A window that has closed but not yet gone goes with the main window: it never outlives its host.
    ~QuestionDesk() override;

    // Builds the answer panel (Frame抽题后的答案解析等公布) in parent and the question pane in the result
    // display; returns the panel, hidden.
    QFrame* build(QWidget* parent, ResultDisplay* display);
    QFrame* panel() const { return Frame抽题后的答案解析等公布; }

    // The question of a key in the bank read last (nullptr when there is none).
    const QuestionRecord* FindQuestion(const QString& key) const;
    void Command公布答案_Click();
    // The score buttons: 0 "+points", 1 "+0", 2 "-points", 3 "总分清零".
    void Command题目分数处理_Click(int index);
    // True while a question bank is read or a legacy bank converted: no second read starts meanwhile.
    bool questionReadRunning() const;
    // The full-screen question window (Form抽题时全屏): opens it (the main window hides), and the window
    // while it is open.
    void ShowQuestionFullScreen();
    QuestionFullScreenWindow* QuestionFullScreen() const;

    // The keys of the bank at path (empty while another read runs, or when a legacy bank is converted
    // first: the candidate list is built again when that ends).
    QStringList questionKeys(const QString& path);
    // Ends a conversion that still runs.
    void closeQuestionDocument();
    // A confirmed question: its panes, number, points and time, and its answer countdown.
    void showDrawnQuestion(const QString& key);
    // The question leaves the screen (a new draw, another mode).
    void clearQuestion();
    // The extra information line of a combined-data action that opened a bank.
    void showExtraInfo(const QString& text);
    void hideExtraInfo();

    // ---- QuestionScreenHost
    QString extraInfoText() const override;
    bool extraInfoVisible() const override;
    QPixmap logo() const override;
    std::optional<int> answerSecondsLeft() const override;
    void copyQuestionPane(int index, QTextEdit* target) const override;
    void publishAnswer() override { Command公布答案_Click(); }
    void scoreButton(int index) override { Command题目分数处理_Click(index); }
    bool canStartAnswerCountdown() const override;
    void startAnswerCountdown() override;
    void stopAnswerCountdown() override;
    void showAnswerFrame() override;
    void speakQuestion(const QString& text, QObject* context, std::function<void()> done) override;
    void questionScreenClosed() override;

private:
    QStringList readQuestionBank(const QString& file, const QString& bank);
    void convertLegacyBank(const QString& bank);
    void reportFailedRead(const QString& message);
    void showQuestionPane(QTextEdit* pane, const QString& html) const;
    void Text题目信息_Change(int index);

    Context m_context;
    QFrame* Frame抽题后的答案解析等公布 = nullptr;
    std::array<QLineEdit*, 3> Text题目信息{};
    std::array<QTextEdit*, 3> RichTextBox题目信息{};
    QFrame* Frame正确答案及解析 = nullptr;
    QSplitter* Frame题目信息里的分隔线 = nullptr;
    QLabel* Label抽题时的附加信息 = nullptr;
    QPushButton* Command公布答案 = nullptr;
    std::array<QPushButton*, 4> Command题目分数处理{};
    QLineEdit* Text抽题总得分 = nullptr;

    QuestionTable m_table;
    bool m_reading = false;
    QPointer<LibreOfficeJob> m_conversion;
    std::unique_ptr<BusyStatus> m_conversionStatus;
    QPointer<QuestionFullScreenWindow> m_window;     // while it is open
    QPointer<QuestionFullScreenWindow> m_lastWindow; // until it is gone
};
