#pragma once

#include <QObject>
#include <QString>
#include <QStringList>

#include <array>
#include <functional>

class DrawSession;
class QLabel;
class QLayout;
class QListView;
class QMenu;
class QPushButton;
class QRadioButton;
class QTextEdit;
class QTimer;
class QFrame;
class QWidget;

// The candidate list and the blocked list of the main window: the list column (candidates or blocked
// entries in one place, with their counts and buttons), the popup menus of both lists, the count
// timers, and the procedures that clear, block, export and import. What they hold is the draw
// session's; the panel shows it and hands changes back.
class CandidatePanel : public QObject
{
    Q_OBJECT
public:
    // What the panel needs from the rest of the window.
    struct Host
    {
        std::function<void()> resetCandidateList;
        // The candidates of the current mode for a number range (other modes read their source).
        std::function<QStringList(double minimum, double maximum, double step, const QString& excluded)>
            buildCandidates;
        std::function<void()> focusExcludedNumbers;
    };

    CandidatePanel(DrawSession* session, Host host, QObject* parent = nullptr);

    // The hint with both counts, for the settings column.
    QLabel* buildHint(QWidget* parent);
    // The list column: the view switch, the candidate list, the blocked list with its buttons, the counts.
    QLayout* buildLists(QWidget* parent);
    // Starts the count timers.
    void startCounting();
    // Shows the counts now (also at start, before any list changed).
    void showCandidateCounts();
    void showBlockedCounts();

    void FillCandidateList(double minimum, double maximum, double step, const QString& excluded);
    void ShuffleCandidates();
    bool FoundANumInItems(double NumToBeFound, const QString& Str) const;
    int CountBlocked() const;
    void SetAsBlocked();
    void ClearBlockedList();
    void ClearExcludedNumbers();
    void ExportBlockedList();
    void ImportBlockedList();
    // The blocked list as plain text, entries separated by CR LF.
    QString BlockedText() const;
    void SetBlockedText(const QString& text);
    // Appends a line to the blocked list in the given colour (0xRRGGBB, or -1 for the default).
    void AppendBlocked(const QString& line, int rgb);

    void Timer候选个数_Timer();
    void Timer检测候选及屏蔽个数_Timer();

signals:
    // The number of blocked entries changed (the captions that show it follow).
    void blockedCountChanged(int count);

private:
    void connectSession();
    void RichTextBox屏蔽列表_Change();
    void showBlockedList();

    DrawSession* m_session;
    Host m_host;
    bool m_updatingBlocked = false;

    std::array<QRadioButton*, 2> Option列表显示{};
    QLabel* Label1候选列表 = nullptr;
    QLabel* Label姓名候选个数 = nullptr;
    QLabel* Label候选屏蔽提示 = nullptr;
    QListView* List抽我 = nullptr;
    QFrame* Frame屏蔽 = nullptr;
    QTextEdit* RichTextBox屏蔽列表 = nullptr;
    QFrame* Frame管理屏蔽列表 = nullptr;
    QPushButton* Command清除屏蔽名单 = nullptr;
    QPushButton* Command导出屏蔽名单 = nullptr;
    QPushButton* Command导入屏蔽名单 = nullptr;
    QPushButton* Command清除屏蔽列表2 = nullptr;
    QPushButton* Command已抽姓名 = nullptr;
    QPushButton* Command1 = nullptr;
    QMenu* menu_从候选设为屏蔽菜单 = nullptr;
    QMenu* menu_文本颜色设置菜单 = nullptr;
    QTimer* Timer候选个数 = nullptr;
    QTimer* Timer检测候选及屏蔽个数 = nullptr;
};
