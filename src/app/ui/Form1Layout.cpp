// The main window's display: its height, fonts, colours and alignment, the display menu, the
// settings controls that hide together, and docking at the screen edges.
#include "app/ui/Form1.h"
#include "app/ui/QuestionDesk.h"

#include "display/TextFit.h"
#include "display/WindowPlacement.h"

#include "core/ui/Dialogs.h"
#include "core/ProgramFolder.h"
#include "core/SharedState.h"
#include "core/TextFiles.h"
#include "app/ui/DisplayPanel.h"
#include "app/ui/Form1DisplayState.h"
#include "core/ui/WindowHelpers.h"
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

#include <QSplitter>

#include <algorithm>
#include <utility>

namespace {

// Calls back whenever one of the watched widgets is shown or hidden.
class VisibilityWatch : public QObject
{
public:
    VisibilityWatch(const QList<QWidget*>& watched, std::function<void()> changed, QObject* parent)
        : QObject(parent), m_changed(std::move(changed))
    {
        for (QWidget* w : watched)
            w->installEventFilter(this);
    }

protected:
    bool eventFilter(QObject* watched, QEvent* event) override
    {
        if (event->type() == QEvent::ShowToParent || event->type() == QEvent::HideToParent)
            m_changed();
        return QObject::eventFilter(watched, event);
    }

private:
    std::function<void()> m_changed;
};

} // namespace

QLabel* Form1::buildDisplayPanel(QWidget* central)
{
    DisplayPanel::Host host;
    host.advancedOpen = [this] { return m_shown->advancedOpen(); };
    host.toggleAdvancedPanel = [this] { toggleAdvancedPanel(); };
    host.fitToScreen = [this] { fitToScreen(); };
    host.fitResultFonts = [this] {
        fitResultFont(Label结果);
        fitResultFont(Label结果2);
    };
    host.applyAlignment = [this](int code) { applyResultAlignment(code); };
    host.restart = [this] {
        SaveSettings();
        QProcess::startDetached(QCoreApplication::applicationFilePath(), {});
        CommandExit_Click();
    };
    m_displayPanel = new DisplayPanel(this, m_display, std::move(host), this);
    m_displayPanel->buildMarkers(central);
    return m_displayPanel->buildHideIcon(central);
}

DisplayPanel* Form1::display() const { return m_displayPanel; }

void Form1::buildDisplayMenu()
{
    m_displayState = std::make_unique<DisplayState>(Label结果, Label结果2);

    menu_全屏 = new QAction(QStringLiteral("全屏"), this);
    menu_全屏->setObjectName(QStringLiteral("menu_全屏"));
    menu_全屏->setShortcut(QKeySequence(Qt::CTRL | Qt::Key_F));
    menu_全屏->setShortcutContext(Qt::WindowShortcut);
    menu_全屏->setEnabled(false); // the full-screen window comes later
    addAction(menu_全屏);
    m_displayPanel->buildMenu(Menu工具, menu选项设置, menu_全屏, &m_displayState->style);
    for (QLabel* l : {Label结果, Label结果2}) {
        connect(l, &QLabel::customContextMenuRequested, this,
                [this, l](const QPoint& p) { m_displayPanel->popupMenu(l->mapToGlobal(p)); });
    }

    // The left side of the lower part holds the batch panel or the answer panel; with neither shown it
    // takes no room, and the lists have the whole width.
    QWidget* left = Frame下部分隔线->widget(0);
    auto showLeft = [this, left] {
        const bool show = !Frame批量抽取->isHidden() || !m_questions->panel()->isHidden();
        if (show == !left->isHidden())
            return;
        left->setVisible(show);
        // The splitter lays its panes out now, not at its next layout pass: what reads its sizes next sees them.
        QEvent request(QEvent::LayoutRequest);
        QCoreApplication::sendEvent(Frame下部分隔线, &request);
        // Shown again, it gets its designed share (3 of 5) of the room the lists leave.
        const QList<int> sizes = Frame下部分隔线->sizes();
        const int total = sizes.value(0) + sizes.value(1);
        if (show && sizes.value(0) == 0 && total > 0) {
            const int room = total - Frame下部分隔线->widget(1)->minimumSizeHint().width();
            const int width = std::clamp(total * 3 / 5, 0, std::max(0, room));
            Frame下部分隔线->setSizes({width, total - width});
        }
    };
    new VisibilityWatch({Frame批量抽取, m_questions->panel()}, showLeft, this);
    showLeft();
}

void Form1::registerSettingsControls()
{
    // The project, file and exclusion controls that the hide icon hides and shows together. The two clear
    // buttons of the blocked list outside every frame never come back; the picture list belongs to the
    // names mode.
    static const char16_t* names[] = {u"Command删增数字项目_0",
                                      u"Command删增数字项目_1",
                                      u"TextSet_0",
                                      u"TextSet_1",
                                      u"TextSet_2",
                                      u"TextSet_3",
                                      u"Check自动排除",
                                      u"Command清除排除数字",
                                      u"Label1",
                                      u"Label3",
                                      u"Label4",
                                      u"Label5",
                                      u"Label6",
                                      u"Command查看图片列表",
                                      u"Command新建文件",
                                      u"Command编辑文件",
                                      u"Command已抽姓名",
                                      u"Check自动排除已抽2",
                                      u"Command删除文件",
                                      u"Command增加文件",
                                      u"Check抽中后执行动作_组合数据",
                                      u"Command1",
                                      u"Check自动排除已抽2_抽组合数据的副本",
                                      u"Command抽组合数据_数据来源_导入",
                                      u"Command抽组合数据_数据来源_浏览"};
    for (const char16_t* name : names) {
        const QString objectName = QString::fromUtf16(name);
        std::function<bool()> shownWhen;
        if (objectName == u"Command查看图片列表")
            shownWhen = [this] { return DrawMode() == ModeText; };
        else if (objectName == u"Command已抽姓名" || objectName == u"Command1")
            shownWhen = [] { return false; };
        m_displayPanel->addSettingsControl(findChild<QWidget*>(objectName), std::move(shownWhen));
    }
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

void Form1::loadDisplaySettings()
{
    m_displayState->style.loadFont();
    if (opts().AutoSetFontSize)
        m_displayState->style.applySize(85);
    m_displayState->style.loadColors();
    if (QScreen* s = screen())
        m_displayPanel->setStartScreenWidth(s->geometry().width());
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

// Routes the other concerns of the window take to the display panel.
void Form1::SetDisplayHeight(int pixels) { m_displayPanel->SetDisplayHeight(pixels); }

void Form1::MoveToLowerRightCorner() { m_displayPanel->MoveToLowerRightCorner(); }

void Form1::DockAtEdge(int index) { m_displayPanel->DockAtEdge(index); }

bool Form1::settingsControlsHidden() const { return m_displayPanel->settingsControlsHidden(); }

void Form1::menu字号增减_Click(int index) { m_displayPanel->menu字号增减_Click(index); }

Form1::~Form1() = default;
