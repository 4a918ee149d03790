// The main window's display: its height, fonts, colours and alignment, the display menu, the
// settings controls that hide together, and docking at the screen edges.
#include "app/ui/Form1.h"

#include "display/TextFit.h"
#include "display/WindowPlacement.h"

#include "core/Dialogs.h"
#include "core/ProgramFolder.h"
#include "core/SharedState.h"
#include "core/TextFiles.h"
#include "app/ui/Form1DisplayState.h"
#include "core/ui/WindowHelpers.h"
#include "display/ui/BlockedListColor.h"
#include "display/ui/ResultDisplay.h"
#include "display/ui/ResultLabelStyle.h"
#include "core/ui/SecondaryWindow.h"
#include "settings/GeneralOptions.h"

#include <QAction>
#include <QApplication>
#include <QCoreApplication>
#include <QCursor>
#include <QFile>
#include <QGuiApplication>
#include <QLabel>
#include <QLayout>
#include <QMenu>
#include <QProcess>
#include <QPushButton>
#include <QScreen>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

#include <algorithm>
#include <utility>

void Form1::buildDisplayMenu()
{
    m_displayState = std::make_unique<DisplayState>(Label结果, Label结果2);

    menu_显示 = new QMenu(QStringLiteral("显示"), this);
    menu_显示->setObjectName(QStringLiteral("menu_显示"));
    Menu工具->insertMenu(menu选项设置, menu_显示);
    auto add = [](QMenu* menu, const QString& caption, const QString& name, const QKeySequence& keys = {}) {
        QAction* a = menu->addAction(caption);
        a->setObjectName(name);
        a->setShortcut(keys);
        a->setShortcutContext(Qt::WindowShortcut);
        return a;
    };

    QMenu* hide = menu_显示->addMenu(QStringLiteral("窗口隐藏"));
    hide->setObjectName(QStringLiteral("menu_隐藏窗口"));
    sub_menu_隐藏窗口[0] = add(hide, QStringLiteral("至屏幕顶端"), QStringLiteral("sub_menu_隐藏窗口_0"), Qt::Key_F3);
    sub_menu_隐藏窗口[1] = add(hide, QStringLiteral("至屏幕左侧"), QStringLiteral("sub_menu_隐藏窗口_1"), Qt::Key_F4);
    for (int i = 0; i < 2; ++i)
        connect(sub_menu_隐藏窗口[i], &QAction::triggered, this, [this, i] { DockAtEdge(i); });
    connect(add(menu_显示, QStringLiteral("窗口移至右下角"), QStringLiteral("menu_窗口移至右下角")), &QAction::triggered,
            this, &Form1::MoveToLowerRightCorner);
    menu_显示->addSeparator();

    QMenu* mode = menu_显示->addMenu(QStringLiteral("窗口模式"));
    mode->setObjectName(QStringLiteral("menu_窗口模式"));
    static const char16_t* modes[] = {u"简洁", u"高级"};
    for (int i = 0; i < 2; ++i) {
        QAction* a = add(mode, QString::fromUtf16(modes[i]), QStringLiteral("menu_窗口模式_sub_%1").arg(i));
        connect(a, &QAction::triggered, this, [this, i] {
            const bool open = m_shown->advancedOpen();
            if (open != (i == 1))
                toggleAdvancedPanel();
        });
    }
    menu_全屏 = add(menu_显示, QStringLiteral("全屏"), QStringLiteral("menu_全屏"), QKeySequence(Qt::CTRL | Qt::Key_F));
    menu_全屏->setEnabled(false); // the full-screen window comes later

    QMenu* size = menu_显示->addMenu(QStringLiteral("滚动框大小"));
    size->setObjectName(QStringLiteral("menu_显示框大小"));
    for (int i = 1; i <= 3; ++i) {
        QAction* a = add(size, QStringLiteral("%1X").arg(i), QStringLiteral("menu_显示框大小_sub_%1").arg(i));
        connect(a, &QAction::triggered, this, [this, i] { SetDisplayHeight(m_display->heightForMultiple(i)); });
    }

    QMenu* font = menu_显示->addMenu(QStringLiteral("字体字号"));
    font->setObjectName(QStringLiteral("menu显示字体"));
    connect(add(font, QStringLiteral("恢复默认字体"), QStringLiteral("menu恢复默认字体")), &QAction::triggered, this,
            [this] { m_displayState->style.restoreDefaultFont(); });
    connect(add(font, QStringLiteral("设置字体字号"), QStringLiteral("menu_设置显示字体"), Qt::Key_F2),
            &QAction::triggered, this, [this] { m_displayState->style.chooseFont(this); });
    connect(add(font, QStringLiteral("字号+5"), QStringLiteral("menu字号增减_0"), QKeySequence(Qt::CTRL | Qt::Key_L)),
            &QAction::triggered, this, [this] { menu字号增减_Click(0); });
    connect(add(font, QStringLiteral("字号-5"), QStringLiteral("menu字号增减_1"), QKeySequence(Qt::CTRL | Qt::Key_S)),
            &QAction::triggered, this, [this] { menu字号增减_Click(1); });

    QMenu* colours = menu_显示->addMenu(QStringLiteral("文字颜色"));
    colours->setObjectName(QStringLiteral("menu_文字颜色"));
    connect(add(colours, QStringLiteral("恢复默认文字颜色"), QStringLiteral("menu_恢复默认文字颜色")), &QAction::triggered,
            this, [this] { m_displayState->style.restoreDefaultColors(); });
    connect(add(colours, QStringLiteral("设置滚动颜色"), QStringLiteral("menu_设置滚动时颜色")), &QAction::triggered,
            this, [this] { m_displayState->style.chooseScrollColor(this); });
    connect(add(colours, QStringLiteral("设置闪烁颜色"), QStringLiteral("menu_设置闪烁颜色")), &QAction::triggered,
            this, [this] { m_displayState->style.chooseFlashColor(this); });

    QMenu* align = menu_显示->addMenu(QStringLiteral("文字对齐"));
    align->setObjectName(QStringLiteral("menu_文字对齐"));
    static const char16_t* alignments[] = {u"左对齐", u"右对齐", u"居中"};
    for (int i = 0; i < 3; ++i) {
        QAction* a = add(align, QString::fromUtf16(alignments[i]), QStringLiteral("menu_文字对齐_sub_%1").arg(i));
        connect(a, &QAction::triggered, this, [this, i] { applyResultAlignment(i); });
    }

    // The menu is also the popup of the result labels, where the options are one click away.
    menu_显示->addSeparator();
    menu_显示->addAction(menu选项设置);

    // The shortcuts work while the menu is closed too.
    for (QAction* a : menu_显示->findChildren<QAction*>()) {
        if (!a->shortcut().isEmpty())
            addAction(a);
    }
    for (QLabel* l : {Label结果, Label结果2}) {
        connect(l, &QLabel::customContextMenuRequested, this,
                [this, l](const QPoint& p) { menu_显示->popup(l->mapToGlobal(p)); });
    }

    menu_文本颜色设置菜单 = new QMenu(this);
    menu_文本颜色设置菜单->setObjectName(QStringLiteral("menu_文本颜色设置菜单"));
    static const char16_t* colourItems[] = {u"设为蓝色（手动屏蔽）", u"设为红色（自动屏蔽）"};
    for (int i = 0; i < 2; ++i) {
        QAction* a = add(menu_文本颜色设置菜单, QString::fromUtf16(colourItems[i]),
                         QStringLiteral("menu_文本颜色设置菜单_sub_%1").arg(i));
        connect(a, &QAction::triggered, this,
                [this, i] { BlockedListColor::applyToSelection(RichTextBox屏蔽列表, i); });
    }
    connect(RichTextBox屏蔽列表, &QTextEdit::customContextMenuRequested, this,
            [this](const QPoint& p) { menu_文本颜色设置菜单->popup(RichTextBox屏蔽列表->viewport()->mapToGlobal(p)); });

    connect(m_display, &ResultDisplay::heightDragged, this, &Form1::SetDisplayHeight);
    connect(Timer检测要不要自动伸缩窗口, &QTimer::timeout, this, &Form1::Timer检测要不要自动伸缩窗口_Timer);
    connect(Timer隐藏后等候再现的标记, &QTimer::timeout, this, [this] {
        const MarkerPulse::Tick t = m_displayState->pulse.next();
        for (QFrame* marker : {Frame隐藏后等候再现的标记_水平, Frame隐藏后等候再现的标记_垂直}) {
            QPalette p = marker->palette();
            p.setColor(QPalette::Window, t.color);
            marker->setPalette(p);
        }
        Timer隐藏后等候再现的标记->setInterval(t.intervalMs);
    });
    Image隐藏或显示按钮->installEventFilter(this);
}

void Form1::showResultText(QLabel* label, const QString& text)
{
    m_shown->setResultText(label == Label结果2 ? DisplayModel::Confirmed : DisplayModel::Rolling, text);
}

void Form1::connectDisplayModel()
{
    m_shown->follow(m_session);
    connect(m_shown, &DisplayModel::resultChanged, this, &Form1::paintResults);
    connect(m_shown, &DisplayModel::blinkChanged, this, [this](bool on) {
        const QColor color{QRgb(on ? Module公共变量::ScrollColor : Module公共变量::FlashColor)};
        QPalette p = Label结果2->palette();
        if (p.color(QPalette::WindowText) != color) {
            p.setColor(QPalette::WindowText, color);
            Label结果2->setPalette(p);
        }
    });
    connect(m_shown, &DisplayModel::resultsLogChanged, this, &Form1::paintResultsLog);
    // What the user types into the results log is the log.
    connect(Text高级结果, &QTextEdit::textChanged, this, [this] {
        if (!m_paintingLog)
            m_shown->setResultsLog(Text高级结果->toPlainText());
    });
    paintResults();
}

void Form1::paintResults()
{
    QLabel* labels[] = {Label结果, Label结果2};
    for (int i = 0; i < 2; ++i) {
        QLabel* l = labels[i];
        const QString& text = m_shown->resultText(i);
        const bool visible = m_shown->resultVisible(i);
        if (l->text() != text) {
            l->setText(text);
            fitResultFont(l);
        }
        // Shown after its text is set: the show event fits the font to the width it now has.
        if (l->isHidden() == visible)
            l->setVisible(visible);
    }
}

void Form1::paintResultsLog(const QString& text)
{
    const QString shown = Text高级结果->toPlainText();
    if (shown == text)
        return;
    m_paintingLog = true;
    QTextCursor cursor(Text高级结果->document());
    if (!shown.isEmpty() && text.startsWith(shown)) {
        // The usual change is a line added at the end: only that is inserted.
        cursor.movePosition(QTextCursor::End);
        cursor.insertText(text.mid(shown.size()));
    } else {
        Text高级结果->setPlainText(text);
        cursor.movePosition(QTextCursor::End);
    }
    Text高级结果->setTextCursor(cursor);
    Text高级结果->ensureCursorVisible();
    m_paintingLog = false;
}

void Form1::fitResultFont(QLabel* label)
{
    const QFont base = ChosenResultFont(label);
    // A hidden label has no final width yet: it keeps the chosen font until it is shown and laid out.
    const QFont fitted = label->isVisible()
                             ? FitFontToWidth(base, label->text(), label->contentsRect().width() - 2 * label->margin())
                             : base;
    if (fitted != label->font())
        label->setFont(fitted);
}

void Form1::menu字号增减_Click(int index)
{
    m_displayState->style.stepSize(index);
    fitResultFont(Label结果);
    fitResultFont(Label结果2);
}

void Form1::loadDisplaySettings()
{
    m_displayState->style.loadFont();
    if (opts().AutoSetFontSize)
        m_displayState->style.applySize(85);
    m_displayState->style.loadColors();
    if (QScreen* s = screen())
        m_displayState->docking.setStartScreenWidth(s->geometry().width());
}

void Form1::saveDisplaySettings()
{
    // Size and place the user left the window in (not part of the settings files). A window that is
    // docked at an edge, or partly off every screen, leaves the place saved before as it was: the next
    // start must not open where the window can hardly be seen.
    QRect frame = isVisible() ? frameGeometry() : QRect(pos(), WindowPlacement::FrameSizeBeforeShow(size()));
    // A maximised window goes back to its normal place: that place is what counts.
    if (windowState() & (Qt::WindowMaximized | Qt::WindowFullScreen))
        frame = QRect(normalGeometry().topLeft() - (geometry().topLeft() - frameGeometry().topLeft()),
                      WindowPlacement::FrameSizeBeforeShow(normalGeometry().size()));
    if (!WindowPlacement::IsWhollyOnAScreen(frame))
        return;
    if (!SaveTextFile(QString::fromLatin1(saveGeometry().toBase64()), ProgramPath(WindowGeometryFile)))
        MessageBox::show(QStringLiteral("无法保存窗口位置：") + ProgramPath(WindowGeometryFile), MsgIcon::Error);
}

bool Form1::restoreSavedGeometry()
{
    const QString path = ProgramPath(WindowGeometryFile);
    if (!QFile::exists(path))
        return false;
    if (!restoreGeometry(QByteArray::fromBase64(ReadTextFile(path).trimmed().toLatin1())))
        return false;
    // Only a place wholly on one screen is taken back: a window left slid away at an edge, or on a screen
    // that is gone or smaller now, comes up centred, as large as the screen allows.
    const QRect saved = frameGeometry().united(geometry());
    for (QScreen* s : QGuiApplication::screens()) {
        if (s->geometry().contains(saved))
            return true;
    }
    QScreen* s = QGuiApplication::screenAt(saved.center());
    if (!s)
        s = QGuiApplication::primaryScreen();
    if (!s)
        return true;
    const QRect area = s->availableGeometry();
    resize(size().boundedTo(area.size()));
    move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    // Its frame is known once it shows: then it is centred again, frame and all.
    m_centreWhenShown = true;
    return true;
}

void Form1::placeOnScreen()
{
    if (!std::exchange(m_centreWhenShown, false))
        return;
    fitToScreen();
    QScreen* s = screen();
    if (!s || windowState() != Qt::WindowNoState)
        return;
    const QRect area = s->availableGeometry();
    const QSize outer = frameGeometry().size();
    move(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
    KeepOnScreen(this);
}

void Form1::SetDisplayHeight(int pixels)
{
    m_display->setDisplayHeight(pixels);
    fitToScreen();
}

void Form1::fitToScreen()
{
    QScreen* s = screen();
    if (!s)
        return;
    // Before the first show the frame is not known yet: allow for a usual title bar.
    const int frame = isVisible() ? frameGeometry().height() - geometry().height() : 32;
    const int available = s->availableGeometry().height() - frame;
    auto needed = [this] {
        if (QLayout* l = centralWidget()->layout())
            l->activate();
        if (QLayout* l = layout())
            l->activate();
        return std::max(minimumSizeHint().height(), minimumHeight());
    };
    // A window that no longer fits the screen folds its advanced panel, then lowers its display.
    if (needed() > available && m_shown->advancedOpen())
        toggleAdvancedPanel();
    const int over = needed() - available;
    if (over > 0)
        m_display->setDisplayHeight(m_display->displayHeight() - over);
    if (height() > available)
        resize(width(), std::max(needed(), available));
    const int availableWidth = s->availableGeometry().width() - (isVisible() ? frameGeometry().width() - width() : 2);
    if (width() > availableWidth)
        resize(std::max(minimumSizeHint().width(), availableWidth), height());
}
int Form1::resultAlignmentCode() const
{
    const Qt::Alignment a = Label结果->alignment() & Qt::AlignHorizontal_Mask;
    return a == Qt::AlignLeft ? 0 : a == Qt::AlignRight ? 1 : 2;
}

void Form1::applyResultAlignment(int code)
{
    const Qt::Alignment h = code == 0 ? Qt::AlignLeft : code == 1 ? Qt::AlignRight : Qt::AlignHCenter;
    for (QLabel* l : {Label结果, Label结果2})
        l->setAlignment(h | Qt::AlignVCenter);
}

int Form1::resultBoxHeightTwips() const { return m_display->displayHeight() * TwipsPerPixel; }

void Form1::applyResultBoxHeight(int twips) { SetDisplayHeight(twips / TwipsPerPixel); }

bool Form1::settingsControlsHidden() const
{
    return Image隐藏或显示按钮->property("Tag").toString() == u"2";
}

void Form1::ToggleSettingsControls()
{
    const bool hide = Image隐藏或显示按钮->property("Tag").toString() == u"1";
    for (QWidget* w : findChildren<QWidget*>()) {
        if (!w->property("Tag").toString().contains(u"SometimeHide"))
            continue;
        // Controls the design never shows stay hidden; the picture list belongs to the names mode.
        if (hide || w->property("NeverShown").toBool())
            w->hide();
        else if (w == Command查看图片列表)
            w->setVisible(DrawMode() == ModeText);
        else
            w->show();
    }
    Image隐藏或显示按钮->setProperty("Tag", hide ? QStringLiteral("2") : QStringLiteral("1"));
    Image隐藏或显示按钮->setText(hide ? QStringLiteral("▶") : QStringLiteral("◀"));
}

void Form1::DockAtEdge(int index)
{
    QScreen* s = screen();
    if (!s)
        return;
    m_displayState->docking.requestDock(index);
    const EdgeDocking::DockRequest r = EdgeDocking::dockAt(index, frameGeometry(), s->geometry(), QCursor::pos());
    move(r.windowPosition);
    QCursor::setPos(r.cursorPosition);
}

void Form1::MoveToLowerRightCorner()
{
    // The advanced panel folds first so that the window is as small as it gets.
    if (m_shown->advancedOpen())
        toggleAdvancedPanel();
    if (QScreen* s = screen()) {
        // A window too wide or too tall for the corner stays on the screen instead.
        const QRect area = s->availableGeometry();
        const QPoint corner = m_displayState->docking.lowerRightPosition(frameGeometry(), s->geometry());
        move(std::max(corner.x(), area.left()), std::max(corner.y(), area.top()));
    }
}

void Form1::Timer检测要不要自动伸缩窗口_Timer()
{
    QScreen* s = screen();
    if (!s || !isVisible())
        return;
    EdgeDocking::Input in;
    in.window = frameGeometry();
    in.screen = s->geometry();
    in.cursor = QCursor::pos();
    in.normal = windowState() == Qt::WindowNoState;
    in.cursorOverWindow = QApplication::topLevelAt(in.cursor) == this;
    const EdgeDocking::Step step = m_displayState->docking.tick(in);
    if (step.restartForResolution) {
        MessageBox::show(QStringLiteral("检测到你的屏幕分辨率已经改变，现在自动重启本软件！"), MsgIcon::Warning);
        SaveSettings();
        QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
        CommandExit_Click();
        return;
    }
    if (step.move)
        move(step.position);
    if (step.hideMarkers) {
        Timer隐藏后等候再现的标记->stop();
        Frame隐藏后等候再现的标记_水平->hide();
        Frame隐藏后等候再现的标记_垂直->hide();
    }
    if (step.reappeared) {
        raise();
        activateWindow();
        SetWindowTopmost(this, false);
    }
    if (step.slidAway) {
        m_displayState->finder->activateFirst(PresentationWindowFinder::slideShowTitleParts());
        for (QFrame* marker : {Frame隐藏后等候再现的标记_水平, Frame隐藏后等候再现的标记_垂直}) {
            QPalette p = marker->palette();
            p.setColor(QPalette::Window, Qt::red);
            marker->setPalette(p);
        }
        const QRect inner = centralWidget()->rect();
        Frame隐藏后等候再现的标记_水平->setGeometry(0, inner.height() - 4, inner.width(), 4);
        Frame隐藏后等候再现的标记_垂直->setGeometry(inner.width() - 4, 0, 4, inner.height());
        Frame隐藏后等候再现的标记_水平->show();
        Frame隐藏后等候再现的标记_水平->raise();
        Frame隐藏后等候再现的标记_垂直->show();
        Frame隐藏后等候再现的标记_垂直->raise();
        Timer隐藏后等候再现的标记->setInterval(MarkerPulse::StepMs);
        Timer隐藏后等候再现的标记->start();
    }
}

Form1::~Form1() = default;
