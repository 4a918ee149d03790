#pragma once

#include "display/MarkerPulse.h"
#include "display/ResultGrid.h"
#include "display/ui/FullScreenBase.h"

#include <QFont>
#include <QImage>
#include <QPixmap>
#include <QPointer>
#include <QWidget>

#include <array>

class DisplayModel;
class DrawSession;
class FullScreenHost;
class QKeyEvent;
class QLabel;
class QListView;
class QPushButton;
class QTextEdit;
class QTimer;
struct DrawResult;

// Form全屏: the draw shown on the whole screen that holds the main window, for a projector. It mirrors
// the main window's result labels, fonts, colours, candidate list and caption, and turns key presses
// into the main window's Start, Confirm, Undo and batch procedures (through FullScreenHost). It keeps
// no draw state: it follows the draw session's signals.
//
// Keys: Space, Page Down, Up, Down start or confirm (single step) or run the batch (batch modes), and
// so do a presenter remote's Right, F5 and Shift+F5; its Page Up and Left page the grid back; Z undoes; T opens the countdown; Clear and Pause make the result font 5 points larger or smaller;
// Esc closes. However it closes (Esc, the window manager, Alt+F4), the main window comes back unless
// Exit_Mode says that another window takes over; closing never ends the program.
//
// A batch run by the main window reports to batchStarted and batchFinished (a batch that runs to its
// end inside runBatch needs neither). Results drawn by a batch (DrawResult::InBatch) fill the picture
// grid of display mode 1 as the session confirms them; other results are skipped there.
class FullScreenWindow : public FullScreenBase
{
    Q_OBJECT
public:
    // The display modes (FullScreenMode).
    enum Mode { SingleStep = 0, BatchGrid = 1, BatchText = 2 };

    FullScreenWindow(FullScreenHost* host, int mode, QWidget* parent = nullptr);
    ~FullScreenWindow() override;

    // Covers the main window's screen, shows itself and starts following the draw.
    void Load();

    int mode() const { return m_mode; }
    const ResultGrid& grid() const { return m_grid; }
    bool batchRunning() const { return m_batch != BatchState::Idle; }
    // True when the custom background picture is painted (the option is on and the file was read).
    bool hasBackgroundPicture() const { return !m_customPicture.isNull() && m_mode != BatchGrid; }

    // Previous page (0) and next page (1) of the picture grid.
    void Command上翻下翻页_Click(int index);

    // 0: closing shows the main window again; any other value leaves it hidden for the window that
    // takes over.
    int Exit_Mode = 0;
    // Set by an action that opens another window on top: the next key press closes this window.
    bool CloseFullScreenOnNextKey = false;

    // The ticks, callable directly by tests and benchmarks: the 500 ms blink and focus tick and the
    // 80 ms title fade.
    void Timer闪_Timer();
    void Timer闪动标题_Timer();

public slots:
    void batchStarted(int count);
    void batchFinished();

protected:
    void keyPressEvent(QKeyEvent* event) override;
    // However it closes, closed() follows; the main window is shown again when Exit_Mode is 0.
    void closeEvent(QCloseEvent* event) override;
    void resizeEvent(QResizeEvent* event) override;

private:
    enum class BatchState { Idle, Requested, Running };

    void buildControls();
    void connectSession();
    void layoutControls();
    void loadBackground();
    void scheduleRefresh();
    void refreshResult();
    void showNamePicture(const QString& name);
    void refreshDetailedText();
    void refreshCandidates();
    void refreshSourceCaption();
    void showGridCell(int index);
    void showGridPicture(int index, const QPixmap& picture);
    void showBlink(bool on);
    void onResultShown(int serial);
    void onResultTakenBack(int serial);
    void showGrid();
    void onConfirmed(const DrawResult& record);
    void onUndone(const DrawResult& record);
    void prependHistory(const QString& line);
    void handleKey(QKeyEvent* event);
    void startOrConfirm();
    void runBatch();
    void setHint(const QString& text);

    FullScreenHost* m_host;
    int m_mode;
    ResultGrid m_grid;
    MarkerPulse m_titleFade;
    BatchState m_batch = BatchState::Idle;
    bool m_refreshQueued = false;
    QFont m_hostFont;
    QString m_pictureName;
    QImage m_customPicture;

    QLabel* Image图片 = nullptr;
    QLabel* Label历史记录 = nullptr;
    QTextEdit* Text高级结果 = nullptr;
    std::array<QLabel*, ResultGrid::CellCount> Image被抽中的图片{};
    std::array<QLabel*, ResultGrid::CellCount> Label被抽中的文本{};
    std::array<QLabel*, ResultGrid::CellCount> Label被抽中的备注{};
    QLabel* Label项目名称 = nullptr;
    QLabel* Label候选列表 = nullptr;
    QListView* RichTextBox候选列表 = nullptr;
    QLabel* label操作提示 = nullptr;
    std::array<QPushButton*, 2> Command上翻下翻页{};
    QPushButton* Command复制结果 = nullptr;
    QPushButton* Command另存 = nullptr;
    QPushButton* Command打印批量抽取结果 = nullptr;
    QTimer* Timer闪 = nullptr;
    QTimer* Timer闪动标题 = nullptr;
};
