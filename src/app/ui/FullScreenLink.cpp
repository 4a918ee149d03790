/*
 * Builds the entries that open the full-screen result window and acts as that window's host. A
 * click on either icon goes through eventFilter and pops up a menu. Each action of that menu
 * checks the candidates and the draw mode, then either passes question mode to the question desk
 * or opens one FullScreenWindow, which m_window tracks until its closed signal fires. Requests
 * from the window are forwarded to the callbacks and panels in Context.
 */
#include "app/ui/FullScreenLink.h"

#include "app/ui/CountdownLink.h"
#include "app/ui/OutputMenu.h"
#include "app/ui/PictureLoader.h"
#include "app/ui/QuestionDesk.h"
#include "core/CandidateModel.h"
#include "core/ControlNames.h"
#include "core/ui/Dialogs.h"
#include "core/DrawSession.h"
#include "display/ui/FullScreenBase.h"
#include "display/ui/FullScreenWindow.h"

#include <QAction>
#include <QCursor>
#include <QEvent>
#include <QLabel>
#include <QMenu>
#include <QMenuBar>

// Bases are initialised before members, so ScreenLink copies context.screen while context is still
// whole, before m_context moves from it.
FullScreenLink::FullScreenLink(Context context, QObject* parent)
    : QObject(parent), ScreenLink(context.screen), m_context(std::move(context))
{
}

FullScreenLink::~FullScreenLink()
{
    // A window that is open, or closed but not yet deleted, goes with the link; QPointer reads
    // null once the window is gone, and deleting null does nothing.
    delete m_window.data();
}

// Makes a label act as a button: the link filters its events, so a mouse release on it reaches
// eventFilter, which pops up the matching menu.
QLabel* FullScreenLink::icon(const QString& text, const QString& name, const QString& tip, QWidget* parent)
{
    auto* l = new QLabel(text, parent);
    l->setObjectName(name);
    l->setToolTip(tip);
    l->setCursor(Qt::PointingHandCursor);
    l->setMargin(2);
    l->installEventFilter(this);
    return l;
}

QLabel* FullScreenLink::buildSingleStepIcon(QWidget* parent)
{
    Image全屏 = icon(QStringLiteral("全屏"), QStringLiteral("Image全屏"), QStringLiteral("切换至全屏单步抽取"), parent);
    return Image全屏;
}

QLabel* FullScreenLink::buildBatchIcon(QWidget* parent)
{
    Image全屏批量抽取 = icon(QStringLiteral("全屏批量"), QStringLiteral("Image全屏批量抽取"),
                             QStringLiteral("切换至全屏模式"), parent);
    return Image全屏批量抽取;
}

void FullScreenLink::buildMenu(QMenuBar* bar)
{
    menu_全屏显示模式设置 = bar->addMenu(QStringLiteral("全屏显示(&F)"));
    menu_全屏显示模式设置->setObjectName(QStringLiteral("menu_全屏显示模式设置"));
    sub_menu_设置全屏模式_单步 = menu_全屏显示模式设置->addAction(QStringLiteral("单步抽取"));
    sub_menu_设置全屏模式_单步->setObjectName(QStringLiteral("sub_menu_设置全屏模式_单步"));
    sub_menu_设置全屏模式_单步->setShortcut(Qt::Key_F8);
    menu_全屏显示模式设置->addSeparator();
    menu_mother_批量抽取 = menu_全屏显示模式设置->addMenu(QStringLiteral("批量抽取"));
    menu_mother_批量抽取->setObjectName(QStringLiteral("menu_mother_批量抽取"));
    // Index 0 is an empty placeholder, so the captions line up with actions 1 and 2, and the click
    // handler receives that index unchanged.
    static const char16_t* captions[] = {u"", u"显示方式1(图文排列,无滚动)", u"显示方式2(有滚动,详细记录,无图)"};
    for (int i = 1; i <= 2; ++i) {
        sub_menu_设置全屏模式_批量[i] = menu_mother_批量抽取->addAction(QString::fromUtf16(captions[i]));
        sub_menu_设置全屏模式_批量[i]->setObjectName(IndexedName(QStringLiteral("sub_menu_设置全屏模式_批量"), i));
        connect(sub_menu_设置全屏模式_批量[i], &QAction::triggered, this, [this, i] { sub_menu_设置全屏模式_批量_Click(i); });
    }
    connect(sub_menu_设置全屏模式_单步, &QAction::triggered, this, &FullScreenLink::sub_menu_设置全屏模式_单步_Click);
}

bool FullScreenLink::eventFilter(QObject* watched, QEvent* event)
{
    // Only a release opens a menu, and returning true keeps the label from handling that click
    // too. If the menu is not built yet, the event goes on as usual.
    if (event->type() == QEvent::MouseButtonRelease) {
        if (watched == Image全屏 && menu_全屏显示模式设置) {
            menu_全屏显示模式设置->popup(QCursor::pos());
            return true;
        }
        if (watched == Image全屏批量抽取 && menu_mother_批量抽取) {
            menu_mother_批量抽取->popup(QCursor::pos());
            return true;
        }
    }
    return QObject::eventFilter(watched, event);
}

FullScreenWindow* FullScreenLink::FullScreen() const
{
    return m_window.data();
}

void FullScreenLink::sub_menu_设置全屏模式_单步_Click()
{
    // An empty candidate list opens nothing and only warns. Pictures are prepared for both window
    // kinds, because this step comes before the mode check.
    if (session()->candidates()->count() == 0) {
        MessageBox::show(
            QStringLiteral("候选列表现在是空的！请先选定一个项目？作好相关设置？或重置候选列表？清除已抽名单？"),
            MsgIcon::Warning);
        return;
    }
    m_context.preparePictures();
    if (session()->mode() == DrawSession::Questions) {
        m_context.questions->ShowQuestionFullScreen();
        return;
    }
    openFullScreen(FullScreenWindow::SingleStep);
}

void FullScreenLink::sub_menu_设置全屏模式_批量_Click(int index)
{
    if (session()->mode() == DrawSession::Questions) {
        // Question mode has no batch view: OK opens the single-step question window instead, and
        // Cancel does nothing.
        if (MessageBox::show(
                QStringLiteral(
                    "你是要进入全屏单步抽题模式吗？\r\n抽题模式不可用批量抽取哦！批量抽到几题道也无法同时显示的。"),
                MsgIcon::Question, MsgButtons::OkCancel) == MsgAnswer::Ok)
            m_context.questions->ShowQuestionFullScreen();
        return;
    }
    // While the batch settings are hidden, Yes shows them and stops so they can be checked, Cancel
    // stops, and only No goes straight on to the window.
    if (!m_context.batchSettingsShown()) {
        const MsgAnswer a =
            MessageBox::show(QStringLiteral("现在就进入全屏批量抽取？您要先展开批量抽取的设置，先作确认吗？"),
                             MsgIcon::Warning, MsgButtons::YesNoCancel, MsgAnswer::Yes);
        if (a == MsgAnswer::Yes)
            m_context.showBatchSettings();
        if (a != MsgAnswer::No)
            return;
    }
    // Index 2 gives the detailed text layout; 1, or any other value, gives the picture grid.
    openFullScreen(index == 2 ? FullScreenWindow::BatchText : FullScreenWindow::BatchGrid);
}

void FullScreenLink::openFullScreen(int mode)
{
    // At most one window at a time: a second request brings the open one forward instead of making
    // another.
    if (FullScreenWindow* open = FullScreen()) {
        open->raise();
        open->activateWindow();
        return;
    }
    auto* window = new FullScreenWindow(this, mode);
    m_window = window;
    // Once closed it is no longer the open window, even while it finishes the key that closed it.
    connect(window, &FullScreenWindow::closed, this, [this] { m_window = nullptr; });
    // On a screen of its own (a projector) the full-screen window leaves the main window where it is.
    if (FullScreenBase::screenFor(mainWindow(), chosenScreen()) == mainWindow()->screen())
        mainWindow()->hide();
    // The closed connection is made before Load, so m_window is cleared however the window later
    // closes.
    window->Load();
}

void FullScreenLink::batchFinished()
{
    // With no window open, the end of a batch is not passed on.
    if (FullScreenWindow* w = FullScreen())
        w->batchFinished();
}

QPixmap FullScreenLink::pictureOfName(const QString& name) const
{
    // Each call converts the loader's image into a new pixmap; nothing is cached here.
    return QPixmap::fromImage(m_context.pictures->pictureImage(name));
}

QPixmap FullScreenLink::pictureOfRecord(const QString& picture) const
{
    return QPixmap::fromImage(m_context.pictures->recordPicture(picture));
}

// The batch the main window's panel is set up for; it runs on the batch runner's timer and reports its end.
void FullScreenLink::runBatch()
{
    m_context.runBatch();
    // The window is told of a start only if the runner actually started a batch, since runBatch
    // does nothing while the program is locked.
    if (m_context.batchRunning() && m_window)
        m_window->batchStarted(0);
}

// T opens the countdown whatever the state of its menu item.
void FullScreenLink::countdown()
{
    m_context.countdown->menu_倒计时器_Click();
}

void FullScreenLink::printResults()
{
    m_context.output->OpenPrintDialog(0);
}
