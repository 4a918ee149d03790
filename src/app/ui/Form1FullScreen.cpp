// The full-screen result display opened from the main window: its entries (menu items and icons) and
// the main window's side of the link the full-screen window reads and drives the draw through.
#include "app/ui/Form1.h"
#include "app/ui/ResultsPanel.h"

#include "sources/BatchRunner.h"
#include "sources/MultiBatchSettings.h"

#include "core/Dialogs.h"
#include "app/ui/Form1DisplayState.h"
#include "app/ui/Form1ScreenLink.h"
#include "display/ui/FullScreenHost.h"
#include "display/ui/FullScreenWindow.h"
#include "display/ui/ResultLabelStyle.h"

#include <QAction>
#include <QComboBox>
#include <QCursor>
#include <QEvent>
#include <QImage>
#include <QLabel>
#include <QMenu>
#include <QPushButton>
#include <QRadioButton>
#include <QTextEdit>

#include <algorithm>

class Form1::FullScreenLink : public QObject, public ScreenLink<FullScreenHost>
{
public:
    explicit FullScreenLink(Form1* form) : QObject(form), ScreenLink(form) {}
    ~FullScreenLink() override { delete window.data(); }

    Qt::Alignment resultAlignment() const override { return f->Label结果->alignment(); }
    void setResultFontSize(double points) override
    {
        f->m_displayState->style.applySize(points);
        f->fitResultFont(f->Label结果);
        f->fitResultFont(f->Label结果2);
    }

    QColor detailedTextColor() const override { return f->Text高级结果->palette().color(QPalette::Text); }
    bool detailedTextBold() const override { return f->Text高级结果->font().bold(); }

    QPixmap pictureOfName(const QString& name) const override { return QPixmap::fromImage(f->pictureImage(name)); }
    QPixmap pictureOfRecord(const QString& picture) const override
    {
        return QPixmap::fromImage(f->recordPicture(picture));
    }

    // The batch the main window's panel is set up for; it runs on the batch runner's timer and reports
    // its end.
    void runBatch() override
    {
        QPushButton* command = f->Command开始批量抽取;
        if (f->Option批量抽取的方式[1]->isChecked())
            command = f->Command多组复合抽取;
        else if (std::ranges::any_of(f->batchRows(), [](const BatchRow& row) { return row.ticked; }))
            command = f->Command开始多次批量抽取;
        // The batch buttons are disabled while the program is locked.
        if (command->isEnabled())
            command->click();
        if (f->batchRunning() && window)
            window->batchStarted(0);
    }
    void stopBatch() override { f->stopBatch(); }

    // T opens the countdown whatever the state of its menu item.
    void countdown() override { f->menu_倒计时器_Click(); }
    void copyResults() override { f->results()->CopyResults(); }
    void saveResults() override { f->results()->SaveResultsAs(); }
    bool canPrint() const override { return true; }
    void printResults() override { f->OpenPrintDialog(0); }

    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::MouseButtonRelease) {
            if (watched == f->Image全屏) {
                f->menu_全屏显示模式设置->popup(QCursor::pos());
                return true;
            }
            if (watched == f->Image全屏批量抽取) {
                f->menu_mother_批量抽取->popup(QCursor::pos());
                return true;
            }
        }
        return QObject::eventFilter(watched, event);
    }

    QPointer<FullScreenWindow> window;
};

void Form1::connectFullScreen()
{
    m_fullScreen = new FullScreenLink(this);
    for (QAction* a :
         {sub_menu_设置全屏模式_单步, sub_menu_设置全屏模式_批量[1], sub_menu_设置全屏模式_批量[2], menu_全屏})
        a->setEnabled(true);
    connect(sub_menu_设置全屏模式_单步, &QAction::triggered, this, &Form1::sub_menu_设置全屏模式_单步_Click);
    connect(menu_全屏, &QAction::triggered, this, &Form1::sub_menu_设置全屏模式_单步_Click);
    for (int i = 1; i <= 2; ++i)
        connect(sub_menu_设置全屏模式_批量[i], &QAction::triggered, this,
                [this, i] { sub_menu_设置全屏模式_批量_Click(i); });
    connect(m_batchRunner, &BatchRunner::finished, this, [this] {
        if (FullScreenWindow* w = FullScreen())
            w->batchFinished();
    });
    Image全屏->installEventFilter(m_fullScreen);
    Image全屏批量抽取->installEventFilter(m_fullScreen);
}

FullScreenWindow* Form1::FullScreen() const
{
    return m_fullScreen ? m_fullScreen->window.data() : nullptr;
}

void Form1::sub_menu_设置全屏模式_单步_Click()
{
    if (CandidateList()->count() == 0) {
        MessageBox::show(
            QStringLiteral("候选列表现在是空的！请先选定一个项目？作好相关设置？或重置候选列表？清除已抽名单？"),
            MsgIcon::Warning);
        return;
    }
    DoNotLoadPicList = false;
    if (DrawMode() == ModeText && !Combo选择姓名文件->currentText().isEmpty() && !CurHasLoadedPicList)
        loadPictureList();
    if (DrawMode() == ModeQuestions) {
        ShowQuestionFullScreen();
        return;
    }
    openFullScreen(FullScreenWindow::SingleStep);
}

void Form1::sub_menu_设置全屏模式_批量_Click(int index)
{
    if (DrawMode() == ModeQuestions) {
        if (MessageBox::show(
                QStringLiteral(
                    "你是要进入全屏单步抽题模式吗？\r\n抽题模式不可用批量抽取哦！批量抽到几题道也无法同时显示的。"),
                MsgIcon::Question, MsgButtons::OkCancel) == MsgAnswer::Ok)
            ShowQuestionFullScreen();
        return;
    }
    if (!m_shown->advancedOpen() && !isMaximized()) {
        const MsgAnswer a =
            MessageBox::show(QStringLiteral("现在就进入全屏批量抽取？您要先展开批量抽取的设置，先作确认吗？"),
                             MsgIcon::Warning, MsgButtons::YesNoCancel, MsgAnswer::Yes);
        if (a == MsgAnswer::Yes)
            toggleAdvancedPanel();
        if (a != MsgAnswer::No)
            return;
    }
    openFullScreen(index == 2 ? FullScreenWindow::BatchText : FullScreenWindow::BatchGrid);
}

void Form1::openFullScreen(int mode)
{
    if (FullScreenWindow* open = FullScreen()) {
        open->raise();
        open->activateWindow();
        return;
    }
    auto* window = new FullScreenWindow(m_fullScreen, mode);
    m_fullScreen->window = window;
    // Once closed it is no longer the open window, even while it finishes the key that closed it.
    connect(window, &FullScreenWindow::closed, m_fullScreen, [link = m_fullScreen] { link->window = nullptr; });
    hide();
    window->Load();
}
