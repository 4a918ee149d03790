/*
 * Links the main window to the result display for the display menu, the icon that hides the
 * settings controls, edge docking, and the two markers shown while the window is docked away. A
 * 400 ms poll passes the window, screen and cursor geometry to EdgeDocking::tick and applies the
 * returned step. The step can move the window, restart the program after a resolution change,
 * raise the window when it reappears, or show red edge markers that MarkerPulse then recolours at
 * its own rhythm. Menu actions either call ResultLabelStyle or go back through Host for changes
 * that involve the rest of the window. buildMenu, buildHideIcon and buildMarkers must run before
 * the methods that use their objects, and docking polls only after startDocking.
 */
#include "app/ui/DisplayPanel.h"

#include "core/ui/Dialogs.h"
#include "core/ui/WindowHelpers.h"
#include "display/PresentationWindowFinder.h"
#include "display/ui/ResultDisplay.h"
#include "display/ui/ResultLabelStyle.h"
#include "display/ui/X11PresentationWindowFinder.h"

#include <QAction>
#include <QApplication>
#include <QCursor>
#include <QEvent>
#include <QFrame>
#include <QLabel>
#include <QMainWindow>
#include <QMenu>
#include <QScreen>
#include <QTimer>

#include <algorithm>
#include <utility>

DisplayPanel::DisplayPanel(QMainWindow* window, ResultDisplay* display, Host host, QObject* parent)
    : QObject(parent), m_window(window), m_display(display), m_host(std::move(host)), m_docking(TwipsPerPixel),
      m_finder(MakePresentationWindowFinder())
{
    setObjectName(QStringLiteral("DisplayPanel"));
    // These timers repeat, unlike the countdown timers, because docking is polled continuously.
    auto timer = [this](const QString& name, int interval) {
        auto* t = new QTimer(this);
        t->setObjectName(name);
        t->setInterval(interval);
        return t;
    };
    Timer检测要不要自动伸缩窗口 = timer(QStringLiteral("Timer检测要不要自动伸缩窗口"), 400);
    // StepMs is only the first interval, because pulseMarkers sets a new interval on every tick.
    Timer隐藏后等候再现的标记 = timer(QStringLiteral("Timer隐藏后等候再现的标记"), MarkerPulse::StepMs);
    connect(Timer检测要不要自动伸缩窗口, &QTimer::timeout, this, &DisplayPanel::Timer检测要不要自动伸缩窗口_Timer);
    connect(Timer隐藏后等候再现的标记, &QTimer::timeout, this, &DisplayPanel::pulseMarkers);
    // Dragging the height goes through SetDisplayHeight, so the window refits exactly as it does
    // after a menu choice.
    connect(m_display, &ResultDisplay::heightDragged, this, &DisplayPanel::SetDisplayHeight);
}

DisplayPanel::~DisplayPanel() = default;

QLabel* DisplayPanel::buildHideIcon(QWidget* parent)
{
    Image隐藏或显示按钮 = new QLabel(QStringLiteral("◀"), parent);
    Image隐藏或显示按钮->setObjectName(QStringLiteral("Image隐藏或显示按钮"));
    Image隐藏或显示按钮->setToolTip(QStringLiteral("隐藏/显示右边的设置按钮等..."));
    Image隐藏或显示按钮->installEventFilter(this);
    return Image隐藏或显示按钮;
}

void DisplayPanel::buildMarkers(QWidget* parent)
{
    Frame隐藏后等候再现的标记_水平 = new QFrame(parent);
    Frame隐藏后等候再现的标记_水平->setObjectName(QStringLiteral("Frame隐藏后等候再现的标记_水平"));
    Frame隐藏后等候再现的标记_垂直 = new QFrame(parent);
    Frame隐藏后等候再现的标记_垂直->setObjectName(QStringLiteral("Frame隐藏后等候再现的标记_垂直"));
    for (QFrame* marker : {Frame隐藏后等候再现的标记_水平, Frame隐藏后等候再现的标记_垂直}) {
        // Auto-fill makes the palette's Window colour paint the strip, which is how the markers
        // are coloured. They stay hidden until the window slides away.
        marker->setAutoFillBackground(true);
        marker->hide();
    }
}

void DisplayPanel::buildMenu(QMenu* settingsMenu, QAction* options, QAction* fullScreen, ResultLabelStyle* style)
{
    m_style = style;
    menu_显示 = new QMenu(QStringLiteral("显示"), m_window);
    menu_显示->setObjectName(QStringLiteral("menu_显示"));
    settingsMenu->insertMenu(options, menu_显示);
    // WindowShortcut context makes a shortcut fire anywhere in the main window once the action is
    // added to it, as done at the end of buildMenu.
    auto add = [](QMenu* menu, const QString& caption, const QString& name, const QKeySequence& keys = {}) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(name);
        a->setShortcut(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        return a;
    };

    QMenu* hide = menu_显示->addMenu(QStringLiteral("窗口隐藏"));
    hide->setObjectName(QStringLiteral("menu_隐藏窗口"));
    static const char16_t* edges[] = {u"至屏幕顶端", u"至屏幕左侧"};
    static const Qt::Key edgeKeys[] = {Qt::Key_F3, Qt::Key_F4};
    // Index 0 docks at the top with F3, and index 1 at the left with F4. The same index goes to
    // DockAtEdge.
    for (int i = 0; i < 2; ++i) {
        QAction* a = add(hide, QString::fromUtf16(edges[i]), QStringLiteral("sub_menu_隐藏窗口_%1").arg(i), edgeKeys[i]);
        connect(a, &QAction::triggered, this, [this, i] { DockAtEdge(i); });
    }
    connect(add(menu_显示, QStringLiteral("窗口移至右下角"), QStringLiteral("menu_窗口移至右下角")), &QAction::triggered,
            this, &DisplayPanel::MoveToLowerRightCorner);
    menu_显示->addSeparator();

    QMenu* mode = menu_显示->addMenu(QStringLiteral("窗口模式"));
    mode->setObjectName(QStringLiteral("menu_窗口模式"));
    static const char16_t* modes[] = {u"简洁", u"高级"};
    for (int i = 0; i < 2; ++i) {
        QAction* a = add(mode, QString::fromUtf16(modes[i]), QStringLiteral("menu_窗口模式_sub_%1").arg(i));
        // Item 0 is simple and item 1 is advanced. The panel toggles only when its state differs,
        // so choosing the current mode does nothing.
        connect(a, &QAction::triggered, this, [this, i] {
            if (m_host.advancedOpen() != (i == 1))
                m_host.toggleAdvancedPanel();
        });
    }
    menu_显示->addAction(fullScreen);

    QMenu* size = menu_显示->addMenu(QStringLiteral("滚动框大小"));
    size->setObjectName(QStringLiteral("menu_显示框大小"));
    // The sizes are multiples 1 to 3 of the display height, as converted by heightForMultiple.
    for (int i = 1; i <= 3; ++i) {
        QAction* a = add(size, QStringLiteral("%1X").arg(i), QStringLiteral("menu_显示框大小_sub_%1").arg(i));
        connect(a, &QAction::triggered, this, [this, i] { SetDisplayHeight(m_display->heightForMultiple(i)); });
    }

    QMenu* font = menu_显示->addMenu(QStringLiteral("字体字号"));
    font->setObjectName(QStringLiteral("menu显示字体"));
    connect(add(font, QStringLiteral("恢复默认字体"), QStringLiteral("menu恢复默认字体")), &QAction::triggered, this,
            [this] { m_style->restoreDefaultFont(); });
    connect(add(font, QStringLiteral("设置字体字号"), QStringLiteral("menu_设置显示字体"), Qt::Key_F2),
            &QAction::triggered, this, [this] { m_style->chooseFont(m_window); });
    // Index 0 is the +5 step and index 1 the -5 step, both passed to stepSize.
    connect(add(font, QStringLiteral("字号+5"), QStringLiteral("menu字号增减_0"), QKeySequence(Qt::CTRL | Qt::Key_L)),
            &QAction::triggered, this, [this] { menu字号增减_Click(0); });
    connect(add(font, QStringLiteral("字号-5"), QStringLiteral("menu字号增减_1"), QKeySequence(Qt::CTRL | Qt::Key_S)),
            &QAction::triggered, this, [this] { menu字号增减_Click(1); });

    QMenu* colours = menu_显示->addMenu(QStringLiteral("文字颜色"));
    colours->setObjectName(QStringLiteral("menu_文字颜色"));
    connect(add(colours, QStringLiteral("恢复默认文字颜色"), QStringLiteral("menu_恢复默认文字颜色")), &QAction::triggered,
            this, [this] { m_style->restoreDefaultColors(); });
    connect(add(colours, QStringLiteral("设置滚动颜色"), QStringLiteral("menu_设置滚动时颜色")), &QAction::triggered,
            this, [this] { m_style->chooseScrollColor(m_window); });
    connect(add(colours, QStringLiteral("设置闪烁颜色"), QStringLiteral("menu_设置闪烁颜色")), &QAction::triggered,
            this, [this] { m_style->chooseFlashColor(m_window); });

    QMenu* align = menu_显示->addMenu(QStringLiteral("文字对齐"));
    align->setObjectName(QStringLiteral("menu_文字对齐"));
    static const char16_t* alignments[] = {u"左对齐", u"右对齐", u"居中"};
    for (int i = 0; i < 3; ++i) {
        QAction* a = add(align, QString::fromUtf16(alignments[i]), QStringLiteral("menu_文字对齐_sub_%1").arg(i));
        connect(a, &QAction::triggered, this, [this, i] { m_host.applyAlignment(i); });
    }

    // The menu is also the popup of the result labels, where the options are one click away.
    menu_显示->addSeparator();
    menu_显示->addAction(options);

    // The shortcuts work while the menu is closed too.
    for (QAction* a : menu_显示->findChildren<QAction*>()) {
        if (!a->shortcut().isEmpty())
            m_window->addAction(a);
    }
}

void DisplayPanel::popupMenu(const QPoint& globalPos) { menu_显示->popup(globalPos); }

void DisplayPanel::startDocking() { Timer检测要不要自动伸缩窗口->start(); }

void DisplayPanel::setStartScreenWidth(int pixels) { m_docking.setStartScreenWidth(pixels); }

void DisplayPanel::addSettingsControl(QWidget* control, std::function<bool()> shownWhen)
{
    // A null control is ignored. shownWhen is an optional extra condition on the control's
    // visibility.
    if (control)
        m_settingsControls.append({control, std::move(shownWhen)});
}

QList<QWidget*> DisplayPanel::settingsControls() const
{
    QList<QWidget*> controls;
    for (const SettingsControl& c : m_settingsControls) {
        if (c.control)
            controls.append(c.control);
    }
    return controls;
}

void DisplayPanel::ToggleSettingsControls()
{
    // When the settings are revealed, a control with a condition stays hidden while that condition
    // returns false. When they are hidden, every control is hidden whatever its condition.
    m_settingsHidden = !m_settingsHidden;
    for (const SettingsControl& c : m_settingsControls) {
        if (c.control)
            c.control->setVisible(!m_settingsHidden && (!c.shownWhen || c.shownWhen()));
    }
    // The arrow shows the direction of the next toggle.
    Image隐藏或显示按钮->setText(m_settingsHidden ? QStringLiteral("▶") : QStringLiteral("◀"));
}

bool DisplayPanel::eventFilter(QObject* watched, QEvent* event)
{
    // The release is consumed, so the label never handles it itself.
    if (watched == Image隐藏或显示按钮 && event->type() == QEvent::MouseButtonRelease) {
        ToggleSettingsControls();
        return true;
    }
    return QObject::eventFilter(watched, event);
}

void DisplayPanel::SetDisplayHeight(int pixels)
{
    m_display->setDisplayHeight(pixels);
    // A taller display can push the window past the screen, so it is refitted at once.
    m_host.fitToScreen();
}

void DisplayPanel::menu字号增减_Click(int index)
{
    m_style->stepSize(index);
    // A new font size changes the label sizes, so the result fonts are fitted again.
    m_host.fitResultFonts();
}

void DisplayPanel::DockAtEdge(int index)
{
    QScreen* s = m_window->screen();
    if (!s)
        return;
    // The docking state learns the requested edge before the window moves. dockAt then gives both
    // the window position and a new cursor position.
    m_docking.requestDock(index);
    const EdgeDocking::DockRequest r =
        EdgeDocking::dockAt(index, m_window->frameGeometry(), s->geometry(), QCursor::pos());
    m_window->move(r.windowPosition);
    QCursor::setPos(r.cursorPosition);
}

void DisplayPanel::MoveToLowerRightCorner()
{
    // The advanced panel folds first so that the window is as small as it gets.
    if (m_host.advancedOpen())
        m_host.toggleAdvancedPanel();
    if (QScreen* s = m_window->screen()) {
        // A window too wide or too tall for the corner stays on the screen instead.
        const QRect area = s->availableGeometry();
        // The corner is computed against the full screen but clamped to the available area. For
        // example, a window wider than the screen gets a negative x, which becomes area.left.
        const QPoint corner = m_docking.lowerRightPosition(m_window->frameGeometry(), s->geometry());
        m_window->move(std::max(corner.x(), area.left()), std::max(corner.y(), area.top()));
    }
}

void DisplayPanel::Timer检测要不要自动伸缩窗口_Timer()
{
    QScreen* s = m_window->screen();
    if (!s || !m_window->isVisible())
        return;
    EdgeDocking::Input in;
    in.window = m_window->frameGeometry();
    in.screen = s->geometry();
    in.cursor = QCursor::pos();
    // Only a window with no minimised, maximised or full-screen state counts as normal.
    in.normal = m_window->windowState() == Qt::WindowNoState;
    // The cursor is over the window only when the topmost window under it is this one, so another
    // window above it does not count.
    in.cursorOverWindow = QApplication::topLevelAt(in.cursor) == m_window;
    const EdgeDocking::Step step = m_docking.tick(in);
    // The restart returns at once, and nothing else from this step is applied.
    if (step.restartForResolution) {
        MessageBox::show(QStringLiteral("检测到你的屏幕分辨率已经改变，现在自动重启本软件！"), MsgIcon::Warning);
        m_host.restart();
        return;
    }
    // The flags of one step are applied in turn: move, hide markers, reappear, slide away.
    if (step.move)
        m_window->move(step.position);
    // Hiding stops the pulse as well, so the colour stops changing until the next slide.
    if (step.hideMarkers) {
        Timer隐藏后等候再现的标记->stop();
        Frame隐藏后等候再现的标记_水平->hide();
        Frame隐藏后等候再现的标记_垂直->hide();
    }
    if (step.reappeared) {
        m_window->raise();
        m_window->activateWindow();
        SetWindowTopmost(m_window, false);
    }
    if (step.slidAway) {
        // The first window whose title matches the slide-show title parts is activated.
        m_finder->activateFirst(PresentationWindowFinder::slideShowTitleParts());
        for (QFrame* marker : {Frame隐藏后等候再现的标记_水平, Frame隐藏后等候再现的标记_垂直}) {
            QPalette p = marker->palette();
            p.setColor(QPalette::Window, Qt::red);
            marker->setPalette(p);
        }
        // The markers are 4-pixel strips along the bottom and right edges of the central widget,
        // raised above its other children.
        const QRect inner = m_window->centralWidget()->rect();
        Frame隐藏后等候再现的标记_水平->setGeometry(0, inner.height() - 4, inner.width(), 4);
        Frame隐藏后等候再现的标记_垂直->setGeometry(inner.width() - 4, 0, 4, inner.height());
        Frame隐藏后等候再现的标记_水平->show();
        Frame隐藏后等候再现的标记_水平->raise();
        Frame隐藏后等候再现的标记_垂直->show();
        Frame隐藏后等候再现的标记_垂直->raise();
        // The pulse restarts at its first interval on every slide.
        Timer隐藏后等候再现的标记->setInterval(MarkerPulse::StepMs);
        Timer隐藏后等候再现的标记->start();
    }
}

void DisplayPanel::pulseMarkers()
{
    // MarkerPulse sets both the colour and the delay to the next tick, so the rhythm is its own
    // and not the timer's fixed interval.
    const MarkerPulse::Tick t = m_pulse.next();
    for (QFrame* marker : {Frame隐藏后等候再现的标记_水平, Frame隐藏后等候再现的标记_垂直}) {
        QPalette p = marker->palette();
        p.setColor(QPalette::Window, t.color);
        marker->setPalette(p);
    }
    Timer隐藏后等候再现的标记->setInterval(t.intervalMs);
}
