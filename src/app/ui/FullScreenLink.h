#pragma once

#include "app/ui/ScreenLink.h"
#include "display/ui/FullScreenHost.h"

#include <QObject>
#include <QPointer>

#include <array>
#include <functional>

class CountdownLink;
class FullScreenWindow;
class OutputMenu;
class PictureLoader;
class QAction;
class QLabel;
class QMenu;
class QMenuBar;
class QuestionDesk;

// The full-screen result display opened from the main window: its entries (the menu "全屏显示" and the
// two icons) and the main window's side of the link the full-screen window reads and drives the draw
// through.
class FullScreenLink : public QObject, public ScreenLink<FullScreenHost>
{
public:
    // What the link uses of the main window besides the draw cycle: the other panels it hands work to,
    // and the routes to the result labels, the results log and the batch panel.
    struct Context
    {
        ScreenRoutes screen;
        PictureLoader* pictures = nullptr;
        QuestionDesk* questions = nullptr;
        CountdownLink* countdown = nullptr;
        OutputMenu* output = nullptr;
        std::function<Qt::Alignment()> resultAlignment;
        std::function<void(double)> setResultFontSize;
        std::function<QColor()> detailedTextColor;
        std::function<bool()> detailedTextBold;
        // Runs the batch kind the batch panel is set up for, as its button does (nothing while locked).
        std::function<void()> runBatch;
        std::function<bool()> batchRunning;
        std::function<void()> stopBatch;
        std::function<void()> copyResults;
        std::function<void()> saveResults;
        // The batch settings are on screen (the advanced panel is open, or the window maximised), and the
        // command that opens them.
        std::function<bool()> batchSettingsShown;
        std::function<void()> showBatchSettings;
        // Before the single-step window opens in text mode: the pictures of the chosen names file.
        std::function<void()> preparePictures;
    };

    FullScreenLink(Context context, QObject* parent);
    ~FullScreenLink() override;

    // The controls: the icons of the icon row, and the menu "全屏显示" of the menu bar.
    QLabel* buildSingleStepIcon(QWidget* parent);
    QLabel* buildBatchIcon(QWidget* parent);
    void buildMenu(QMenuBar* bar);

    // The single-step entry (question mode opens the question window), the batch entries (1 picture grid,
    // 2 detailed text) and the window while it is open.
    void sub_menu_设置全屏模式_单步_Click();
    void sub_menu_设置全屏模式_批量_Click(int index);
    FullScreenWindow* FullScreen() const;
    // A batch of the main window has ended.
    void batchFinished();

    // ---- FullScreenHost
    Qt::Alignment resultAlignment() const override { return m_context.resultAlignment(); }
    void setResultFontSize(double points) override { m_context.setResultFontSize(points); }
    QColor detailedTextColor() const override { return m_context.detailedTextColor(); }
    bool detailedTextBold() const override { return m_context.detailedTextBold(); }
    QPixmap pictureOfName(const QString& name) const override;
    QPixmap pictureOfRecord(const QString& picture) const override;
    void runBatch() override;
    void stopBatch() override { m_context.stopBatch(); }
    void countdown() override;
    void copyResults() override { m_context.copyResults(); }
    void saveResults() override { m_context.saveResults(); }
    bool canPrint() const override { return true; }
    void printResults() override;

private:
    bool eventFilter(QObject* watched, QEvent* event) override;
    void openFullScreen(int mode);
    QLabel* icon(const QString& text, const QString& name, const QString& tip, QWidget* parent);

    Context m_context;
    QLabel* Image全屏 = nullptr;
    QLabel* Image全屏批量抽取 = nullptr;
    QMenu* menu_全屏显示模式设置 = nullptr;
    QAction* sub_menu_设置全屏模式_单步 = nullptr;
    QMenu* menu_mother_批量抽取 = nullptr;
    std::array<QAction*, 3> sub_menu_设置全屏模式_批量{}; // indices 1 and 2
    QPointer<FullScreenWindow> m_window;
};
