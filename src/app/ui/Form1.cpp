/*
 * Builds and runs the program's main window. The constructor creates the draw session, the display
 * model, the audio and the helper panels, then builds controls, menus and timers and wires their
 * signals in a fixed order, since later steps use widgets and objects that earlier steps made.
 * Load restores folders, journals, settings and placement, refuses screens under 1024×768 and
 * starts the timers; the first TimerShowAdvance tick presses the advanced-panel button once and
 * shows the window. toggleAdvancedPanel and widenLeftPane share a saved window width and splitter
 * sizes, so closing the panel gives back what opening it took. The exit button, the menu item and
 * the close box all end in CommandExit_Click, which writes history and settings before quitting;
 * m_exiting lets a later close event through.
 */
#include "app/ui/Form1.h"
#include "core/Clock.h"
#include "core/ControlNames.h"

#include "app/ui/CountdownLink.h"
#include "app/ui/PictureLoader.h"
#include "app/ui/FullScreenLink.h"
#include "app/ui/OutputMenu.h"
#include "app/ui/QuestionDesk.h"
#include "app/ui/UpdateLink.h"
#include "app/ui/Form1DisplayState.h"
#include "app/ui/LockControl.h"
#include "app/ui/ProjectPanel.h"
#include "app/ui/ResultsPanel.h"
#include "app/ui/CandidatePanel.h"
#include "app/ui/DisplayPanel.h"
#include "app/ui/Form1DisplayState.h"
#include "app/ui/HelpMenu.h"

#include "display/AudioControl.h"
#include "display/WindowPlacement.h"
#include "core/ui/Dialogs.h"
#include "settings/ui/OptionsDialog.h"
#include "core/History.h"
#include "core/NumberText.h"
#include "core/PathHelpers.h"
#include "core/ProgramFolder.h"
#include "core/SettingsFiles.h"
#include "core/SharedState.h"
#include "core/TextFiles.h"
#include "display/ui/ResultDisplay.h"
#include "core/ui/SecondaryWindow.h"
#include "core/ui/TextBoxWidth.h"
#include "sources/BatchPlan.h"
#include "app/ui/TextDocumentRuns.h"
#include "core/ui/WindowHelpers.h"

#include <QAction>
#include <QApplication>
#include <QButtonGroup>
#include <QCheckBox>
#include <QCloseEvent>
#include <QComboBox>
#include <QCursor>
#include <QDate>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLayout>
#include <QLineEdit>
#include <QListView>
#include <QLocale>
#include <QMenu>
#include <QMenuBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScreen>
#include <QStatusBar>
#include <QScrollArea>
#include <QSplitter>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

#include <algorithm>
#include <utility>

namespace {

// Names the widget and hands back the same pointer with its own type, so a widget can be created,
// named and stored in a typed member in one expression.
template <typename W>
W* named(W* w, const QString& name)
{
    w->setObjectName(name);
    return w;
}

// A named frame drawn as a styled panel; the settings frames below that group related controls use
// it.
QFrame* frame(const QString& name, QWidget* parent)
{
    auto* f = new QFrame(parent);
    f->setObjectName(name);
    f->setFrameShape(QFrame::StyledPanel);
    return f;
}

} // namespace

// m_options points at the program-wide options context from the start, so the options dialog can
// be given it later. The Host lambdas built here capture this and only run after construction,
// which is why isLocked tests m_lock: m_lock is created after ResultsPanel.
Form1::Form1(QWidget* parent, Panels panels) : QMainWindow(parent), m_options(&OptionsContext::Program())
{
    setObjectName(QStringLiteral("Form1"));
    // Kept for the batch panel's build and for makeGroupPanel, which both take it later in
    // construction.
    m_visibleFirst = panels == Panels::VisibleFirst;
    setWindowTitle(ApplicationTitle());
    KeepOnScreenWhenGrown(this);
    m_session = new DrawSession(this);
    m_shown = new DisplayModel(this);
    m_shown->setObjectName(QStringLiteral("DisplayModel"));
    m_audio = new AudioControl(nullptr, this);
    makeBatchPanel();
    makeCombinedPanel();
    ResultsPanel::Host results;
    results.window = this;
    results.moveToCorner = [this] { MoveToLowerRightCorner(); };
    results.isLocked = [this] { return m_lock && m_lock->isLocked(); };
    m_results = new ResultsPanel(std::move(results), m_session, m_shown, this);
    ProjectPanel::Host projects;
    projects.selectNumbersMode = [this] { SelectDrawModeFromMenu(ModeNumbers); };
    // Fills minimum, maximum, step and excluded in that order. Each setText emits textChanged, and
    // once connectSignals has run, that calls TextSet_Change with the box's index.
    projects.showNumbers = [this](const ProjectList::NumberBoxes& boxes) {
        TextSet[0]->setText(boxes.minimum);
        TextSet[1]->setText(boxes.maximum);
        TextSet[2]->setText(boxes.step);
        TextSet[3]->setText(boxes.excluded);
    };
    projects.resetCandidates = [this] { ResetCandidateList(); };
    projects.chooseFirstBatchKind = [this] { m_batch->checkKind(0); };
    m_projectPanel = new ProjectPanel(std::move(projects), this);
    // Controls come before the option groups, menus and timers, because those steps look the
    // widgets up by member.
    buildControls();
    groupOptionButtons();
    buildMenus();
    buildTimers();
    buildDisplayMenu();
    // Needs menu锁定 and menu设置密码 from buildMenus. It must exist before connectSignals, which
    // connects its lockChanged signal.
    m_lock = new LockControl(this, menu锁定, menu设置密码);
    connectSignals();
    connectOutputCommands();
    connectSession();
    connectDisplayModel();
    connectBatchPanel();
    makeGroupPanel(m_visibleFirst);
    connectFullScreen();
    buildLibraryControls();
    connectPictures();
    registerSettingsControls();
    tagLockControls();
}



// The radio-button captions come from the session, so the button row and the session agree.
QString Form1::ModeButtonCaption(int mode) { return DrawSession::modeCaption(mode); }

// Only indexes 0 to 3 have a caption; any other mode, for example -1 or 4, gives an empty string,
// which showMode then puts on the mode label.
QString Form1::ModeMenuCaption(int mode)
{
    static const char16_t* captions[] = {u"抽数字", u"抽名字(文本)", u"抽组合数据", u"抽题目"};
    return mode >= 0 && mode < 4 ? QString::fromUtf16(captions[mode]) : QString();
}

// createLinks runs before any widget is made; m_pictures, m_countdown and m_fullScreen are used
// further down to build the picture box and the icons.
void Form1::buildControls()
{
    createLinks();
    auto* central = new QWidget(this);
    central->setObjectName(QStringLiteral("centralWidget"));
    setCentralWidget(central);
    auto* root = new QVBoxLayout(central);
    root->setContentsMargins(8, 6, 8, 6);
    root->setSpacing(6);

    // Result display: the flashing label and the confirmed label share one place on the middle piece.
    m_display = named(new ResultDisplay(central), QStringLiteral("Image底图"));
    // Label结果 starts with the placeholder "----", and Label结果2 starts hidden. Both are filtered so
    // that eventFilter refits their font whenever one is shown.
    Label结果 = named(new QLabel(QStringLiteral("----"), m_display), QStringLiteral("Label结果"));
    Label结果2 = named(new QLabel(m_display), QStringLiteral("Label结果2"));
    for (QLabel* l : {Label结果, Label结果2}) {
        l->setAlignment(Qt::AlignCenter);
        l->setToolTip(QStringLiteral("右击有菜单哦！"));
        l->setContextMenuPolicy(Qt::CustomContextMenu);
        l->setAttribute(Qt::WA_TranslucentBackground);
    }
    Label结果2->hide();
    Label结果->installEventFilter(this);
    Label结果2->installEventFilter(this);
    // The display is given both labels, which stand in one place over it.
    m_display->setTextWidgets({Label结果, Label结果2});
    // The picture of a drawn name sits at the right end of the display.
    m_pictures->buildPictureBox(m_display);
    // Through this filter, the display's first Paint queues afterFirstPaint, and each Resize
    // re-places the picture box and refits the label fonts.
    m_display->installEventFilter(this);
    root->addWidget(m_display);

    // Under the display: the hide icon and mode label on the left, Start and Confirm in the centre,
    // the icon row on the right.
    auto* controlRow = new QHBoxLayout;
    // The display panel is built here, and its hide icon is what comes back; the icon goes first
    // in the control row.
    QLabel* hideIcon = buildDisplayPanel(central);
    Label抽取模式标示 = named(new QLabel(QStringLiteral("抽姓名(文本)"), central), QStringLiteral("Label抽取模式标示"));
    Label抽取模式标示->setToolTip(QStringLiteral("点击切换抽取模式"));
    Label抽取模式标示->setCursor(Qt::PointingHandCursor);
    controlRow->addWidget(hideIcon);
    controlRow->addWidget(Label抽取模式标示);
    controlRow->addStretch(1);

    Frame中央按钮 = named(new QFrame(central), QStringLiteral("Frame中央按钮"));
    auto* centre = new QHBoxLayout(Frame中央按钮);
    centre->setContentsMargins(0, 0, 0, 0);
    Command开始 = named(new QPushButton(QStringLiteral("○开始"), Frame中央按钮), QStringLiteral("Command开始"));
    Command开始->setToolTip(QStringLiteral("快捷键是F5或空格键"));
    Command确定 = named(new QPushButton(QStringLiteral("□确定"), Frame中央按钮), QStringLiteral("Command确定"));
    Command确定->setToolTip(QStringLiteral("快捷键是F6或空格键"));
    Command确定->setEnabled(false);
    // Both buttons get at least 120×40 pixels and a font 1.3 times their default, for example 9 pt
    // becomes 11.7 pt.
    for (QPushButton* b : {Command开始, Command确定}) {
        b->setMinimumSize(120, 40);
        QFont f = b->font();
        f.setPointSizeF(f.pointSizeF() * 1.3);
        b->setFont(f);
        centre->addWidget(b);
    }
    Label单步自动按确定的剩余时间 =
        named(new QLabel(Frame中央按钮), QStringLiteral("Label单步自动按确定的剩余时间"));
    centre->addWidget(Label单步自动按确定的剩余时间);
    controlRow->addWidget(Frame中央按钮);
    controlRow->addStretch(1);

    // These controls are made here and placed in the right-hand group of the row below.
    CommandReset = named(new QPushButton(QStringLiteral("重置候选列表"), central), QStringLiteral("CommandReset"));
    Label批量本此剩余时间 = named(new QLabel(central), QStringLiteral("Label批量本此剩余时间"));
    Command显示批量抽取 = named(new QPushButton(QStringLiteral("<<单步"), central), QStringLiteral("Command显示批量抽取"));
    // Open by design: the first show presses the button once, which leaves the panel closed.
    m_shown->setAdvancedOpen(true);
    // The icons are plain labels with a hand cursor; their clicks arrive through eventFilter,
    // since a QLabel has no clicked signal.
    auto icon = [central](const QString& text, const QString& name, const QString& tip) {
        auto* l = named(new QLabel(text, central), name);
        l->setToolTip(tip);
        l->setCursor(Qt::PointingHandCursor);
        l->setMargin(2);
        return l;
    };
    Image声音控制 = icon(QStringLiteral("♪"), QStringLiteral("Image声音控制"), QStringLiteral("声音开/关"));
    QLabel* countdownIcon = m_countdown->buildIcon(central);
    QLabel* fullScreenIcon = m_fullScreen->buildSingleStepIcon(central);
    QLabel* fullScreenBatchIcon = m_fullScreen->buildBatchIcon(central);
    CommandExit = named(new QPushButton(QStringLiteral("退出"), central), QStringLiteral("CommandExit"));
    // Added left to right in this order after the second stretch, so they sit at the right end of
    // the row.
    for (QWidget* w : std::initializer_list<QWidget*>{Label批量本此剩余时间, CommandReset, fullScreenBatchIcon, fullScreenIcon,
                                                      countdownIcon, Image声音控制, Command显示批量抽取, CommandExit})
        controlRow->addWidget(w);
    root->addLayout(controlRow);

    // The lower part: the batch or answer panel and, beside it, the settings and the lists.
    Frame装着下部所有东西的容器 = named(new QFrame(central), QStringLiteral("Frame装着下部所有东西的容器"));
    auto* lowerLayout = new QHBoxLayout(Frame装着下部所有东西的容器);
    lowerLayout->setContentsMargins(0, 0, 0, 0);
    // Neither pane can be dragged down to nothing, so the lists and the batch pane always keep a
    // visible width.
    Frame下部分隔线 = named(new QSplitter(Qt::Horizontal, Frame装着下部所有东西的容器), QStringLiteral("Frame下部分隔线"));
    Frame下部分隔线->setChildrenCollapsible(false);
    lowerLayout->addWidget(Frame下部分隔线);
    // Stretch 1 gives the lower part all extra height; the display and the control row keep their
    // own.
    root->addWidget(Frame装着下部所有东西的容器, 1);

    // The batch and answer panel scrolls when the screen is too narrow for all of it.
    auto* leftScroll = new QScrollArea(Frame下部分隔线);
    leftScroll->setObjectName(QStringLiteral("Frame批量及答案滚动"));
    // The inner pane follows the scroll area's size and only scrolls once it is smaller than the
    // pane's minimum.
    leftScroll->setWidgetResizable(true);
    leftScroll->setFrameShape(QFrame::NoFrame);
    auto* leftPane = new QWidget;
    leftPane->setObjectName(QStringLiteral("Frame批量及答案"));
    leftScroll->setWidget(leftPane);
    auto* leftLayout = new QVBoxLayout(leftPane);
    leftLayout->setContentsMargins(0, 0, 0, 0);
    Frame下部分隔线->addWidget(leftScroll);

    Frame候选及屏蔽 = frame(QStringLiteral("Frame候选及屏蔽"), Frame下部分隔线);
    Frame下部分隔线->addWidget(Frame候选及屏蔽);
    // Extra width is shared 3 to 2 between the batch pane and the lists when the splitter grows.
    Frame下部分隔线->setStretchFactor(0, 3);
    Frame下部分隔线->setStretchFactor(1, 2);
    auto* candidatesLayout = new QHBoxLayout(Frame候选及屏蔽);

    // Settings column.
    auto* settings = new QVBoxLayout;
    candidatesLayout->addLayout(settings, 3);
    auto* modeGrid = new QGridLayout;
    // A 2×2 grid: row i/2, column i%2, so button 3 lands at row 1, column 1.
    for (int i = 0; i < 4; ++i) {
        Option抽取方式[i] = named(new QRadioButton(ModeButtonCaption(i), Frame候选及屏蔽),
                                 IndexedName(QStringLiteral("Option抽取方式"), i));
        modeGrid->addWidget(Option抽取方式[i], i / 2, i % 2);
    }
    Option抽取方式[1]->setToolTip(QStringLiteral("可以抽图片"));
    Option抽取方式[3]->setToolTip(QStringLiteral("这种模式最好全屏"));
    settings->addLayout(modeGrid);

    Frame抽取数字 = frame(QStringLiteral("Frame抽取数字"), Frame候选及屏蔽);
    auto* numbers = new QGridLayout(Frame抽取数字);
    m_projectPanel->build(Frame抽取数字, numbers);
    // Three parallel arrays indexed by TextSet's index: caption, object name and starting text (1,
    // 60, 1 and nothing to exclude).
    static const char16_t* setLabels[] = {u"最小值", u"最大值", u"步长", u"排除"};
    static const char16_t* setLabelNames[] = {u"Label3", u"Label4", u"Label5", u"Label6"};
    static const char16_t* setDefaults[] = {u"1", u"60", u"1", u""};
    // Boxes 0 to 2 go in row 1 as label and box pairs: box 2's label is in column 4 and the box in
    // column 5. The excluded box is in row 2, spanning columns 1 to 4, which leaves column 5 for
    // Command清除排除数字.
    for (int i = 0; i < 4; ++i) {
        TextSet[i] = named(new QLineEdit(QString::fromUtf16(setDefaults[i]), Frame抽取数字),
                           IndexedName(QStringLiteral("TextSet"), i));
        TextSet[i]->setToolTip(i < 3 ? QStringLiteral("修改过后记得要重置一次候选取列表...")
                                     : QStringLiteral("请用空格分隔各个数字，修改过后记得要重置一次候选取列表..."));
        auto* label =
            named(new QLabel(QString::fromUtf16(setLabels[i]), Frame抽取数字), QString::fromUtf16(setLabelNames[i]));
        if (i < 3) {
            numbers->addWidget(label, 1, i * 2);
            numbers->addWidget(TextSet[i], 1, i * 2 + 1);
        } else {
            numbers->addWidget(label, 2, 0);
            numbers->addWidget(TextSet[i], 2, 1, 1, 4);
        }
    }
    // However narrow the lists' side gets, minimum, maximum and step show a value of the widest range whole.
    for (int i = 0; i < 3; ++i)
        FitLineEditToText(TextSet[i], QStringLiteral("-10000.5"));
    Command清除排除数字 =
        named(new QPushButton(QStringLiteral("清除排除数字"), Frame抽取数字), QStringLiteral("Command清除排除数字"));
    // Starts disabled; nothing here enables it.
    Command清除排除数字->setEnabled(false);
    numbers->addWidget(Command清除排除数字, 2, 5);
    Check自动排除 = named(new QCheckBox(QStringLiteral("自动屏蔽已抽"), Frame抽取数字), QStringLiteral("Check自动排除"));
    Check自动排除->setChecked(true);
    // Spans all six columns in row 3, under both the number row and the excluded row.
    numbers->addWidget(Check自动排除, 3, 0, 1, 6);
    settings->addWidget(Frame抽取数字);

    Frame抽取姓名 = frame(QStringLiteral("Frame抽取姓名"), Frame候选及屏蔽);
    // The file row; the library's buttons go in a row below it.
    auto* nameRows = new QVBoxLayout(Frame抽取姓名);
    auto* names = new QHBoxLayout;
    nameRows->addLayout(names);
    Combo选择姓名文件 = named(new QComboBox(Frame抽取姓名), QStringLiteral("Combo选择姓名文件"));
    // Editable, but a typed name is never added as an entry. The width stays at about eight
    // characters instead of following the longest file name.
    Combo选择姓名文件->setEditable(true);
    Combo选择姓名文件->setInsertPolicy(QComboBox::NoInsert);
    Combo选择姓名文件->setMinimumContentsLength(8);
    Combo选择姓名文件->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    auto* fileLabel = named(new QLabel(QStringLiteral("文件"), Frame抽取姓名), QStringLiteral("Label1"));
    names->addWidget(fileLabel);
    names->addWidget(Combo选择姓名文件, 1);
    Command查看图片列表 =
        named(new QPushButton(QStringLiteral("图片列表"), Frame抽取姓名), QStringLiteral("Command查看图片列表"));
    names->addWidget(Command查看图片列表);
    // Starts hidden, like Frame抽组合数据.
    Frame抽取姓名->hide();
    settings->addWidget(Frame抽取姓名);

    Frame抽组合数据 = frame(QStringLiteral("Frame抽组合数据"), Frame候选及屏蔽);
    // The rows of the source workbook go above the ticks.
    auto* combinedRows = new QVBoxLayout(Frame抽组合数据);
    auto* combined = new QHBoxLayout;
    combinedRows->addLayout(combined);
    // The checkbox and Check自动排除已抽2 mirror each other through their clicked connections in
    // connectSignals, so either one shows the same setting.
    Check自动排除已抽2_抽组合数据的副本 = named(new QCheckBox(QStringLiteral("自动排除历史已抽"), Frame抽组合数据),
                                                 QStringLiteral("Check自动排除已抽2_抽组合数据的副本"));
    Check自动排除已抽2_抽组合数据的副本->setChecked(true);
    combined->addWidget(Check自动排除已抽2_抽组合数据的副本);
    m_combined->build(Frame抽组合数据, combined);
    Frame抽组合数据->hide();
    settings->addWidget(Frame抽组合数据);

    // Only this checkbox feeds the session's blockDrawn rule (syncRules in connectSession); its
    // copy follows it when clicked.
    Check自动排除已抽2 =
        named(new QCheckBox(QStringLiteral("自动排除历史已抽"), Frame候选及屏蔽), QStringLiteral("Check自动排除已抽2"));
    Check自动排除已抽2->setChecked(true);
    settings->addWidget(Check自动排除已抽2);
    settings->addWidget(buildCandidatePanel(Frame候选及屏蔽));
    settings->addStretch(1);

    // List column: candidates and the blocked list in one place.
    candidatesLayout->addLayout(m_candidates->buildLists(Frame候选及屏蔽), 2);

    // Advanced panel: the batch settings above the draw rules, further windows and the results log, the
    // batch rows beside them, the progress below.
    Frame批量抽取 = frame(QStringLiteral("Frame批量抽取"), leftPane);
    auto* batch = new QGridLayout(Frame批量抽取);
    // Plain text only; pasted formatting is dropped.
    Text高级结果 = named(new QTextEdit(Frame批量抽取), QStringLiteral("Text高级结果"));
    Text高级结果->setAcceptRichText(false);
    Text高级结果->setMinimumHeight(60);
    // The batch panel builds its parts first; settingsPart, rowsPart and progressPart are placed
    // in the grid afterwards.
    m_batch->build(Frame批量抽取, m_visibleFirst);
    batch->addWidget(m_batch->settingsPart(), 0, 0);
    Text分身个数 = named(new QLineEdit(QStringLiteral("4"), Frame批量抽取), QStringLiteral("Text分身个数"));
    Text分身个数->setMaximumWidth(60);
    auto* rules = new QGridLayout;
    Check禁止2连号 = named(new QCheckBox(QStringLiteral("禁止2连号"), Frame批量抽取), QStringLiteral("Check禁止2连号"));
    Check禁止3连号 = named(new QCheckBox(QStringLiteral("禁止3连号"), Frame批量抽取), QStringLiteral("Check禁止3连号"));
    rules->addWidget(Check禁止2连号, 0, 0);
    rules->addWidget(Check禁止3连号, 0, 1);
    auto* rangeBox = new QWidget(Frame批量抽取);
    auto* rangeRow = new QHBoxLayout(rangeBox);
    rangeRow->setContentsMargins(0, 0, 0, 0);
    Option禁止范围[0] = named(new QRadioButton(QStringLiteral("当前行"), rangeBox), IndexedName(QStringLiteral("Option禁止范围"), 0));
    Option禁止范围[1] =
        named(new QRadioButton(QStringLiteral("所有已抽数字"), rangeBox), IndexedName(QStringLiteral("Option禁止范围"), 1));
    rangeRow->addWidget(Option禁止范围[0]);
    rangeRow->addWidget(Option禁止范围[1]);
    rangeRow->addStretch(1);
    rules->addWidget(rangeBox, 1, 0, 1, 2);
    rules->addWidget(new QLabel(QStringLiteral("分身个数"), Frame批量抽取), 2, 0);
    Command开始分身 = named(new QPushButton(QStringLiteral("GO"), Frame批量抽取), QStringLiteral("Command开始分身"));
    Command开始分身->setToolTip(QStringLiteral("再打开这么多个抽取器，同时工作"));
    auto* clones = new QHBoxLayout;
    clones->addWidget(Text分身个数, 1);
    clones->addWidget(Command开始分身);
    rules->addLayout(clones, 2, 1);
    batch->addLayout(rules, 1, 0);
    batch->addWidget(Text高级结果, 2, 0);
    // Row 2 takes the extra height, so Text高级结果 grows with the panel while the rule and button
    // rows keep their size.
    batch->setRowStretch(2, 1);
    // Column 0 holds the settings, the rules, the log, the records and the log buttons in rows 0
    // to 4. The batch rows span those same five rows in column 1, and the progress runs under both
    // columns in row 5.
    QHBoxLayout* records = m_results->buildRecordsRow(Frame批量抽取);
    auto* logButtons = new QGridLayout;
    Command打印批量抽取结果 =
        named(new QPushButton(QStringLiteral("即时打印"), Frame批量抽取), QStringLiteral("Command打印批量抽取结果"));
    m_results->buildLogButtons(logButtons, Frame批量抽取, Command打印批量抽取结果);
    batch->addLayout(records, 3, 0);
    batch->addLayout(logButtons, 4, 0);
    batch->addWidget(m_batch->rowsPart(), 0, 1, 5, 1);
    batch->addWidget(m_batch->progressPart(), 5, 0, 1, 2);
    // Hidden until toggleAdvancedPanel opens the panel outside question mode.
    Frame批量抽取->hide();
    leftLayout->addWidget(Frame批量抽取);

    // Answer panel of question mode, in the batch panel's place.
    leftLayout->addWidget(m_questions->build(leftPane, m_display));

}

// Button ids are their array indexes, so the group's id 2 is Option抽取方式[2]. Each QButtonGroup is
// exclusive by default, so one button per array stays checked.
void Form1::groupOptionButtons()
{
    // Each array of option buttons is one group of its own, wherever its buttons sit.
    auto group = [this](auto& buttons) {
        auto* g = new QButtonGroup(this);
        for (int i = 0; i < int(buttons.size()); ++i)
            g->addButton(buttons[i], i);
    };
    group(Option抽取方式);
    group(Option禁止范围);
    // Draw mode 0 and the first range button start checked. This matches the first mode menu item
    // checked in buildMenus.
    for (QRadioButton* b : {Option抽取方式[0], Option禁止范围[0]})
        b->setChecked(true);
}

void Form1::buildMenus()
{
    // A titled submenu with an object name, for the nested menus.
    auto menu = [](QMenu* parent, const QString& caption, const QString& name) {
        QMenu* m = parent->addMenu(caption);
        m->setObjectName(name);
        return m;
    };
    // One named item; the default empty key sequence leaves the item with no shortcut.
    auto item = [](QMenu* parent, const QString& caption, const QString& name, const QKeySequence& keys = {}) {
        QAction* a = parent->addAction(caption);
        a->setObjectName(name);
        a->setShortcut(keys);
        return a;
    };
    // Items whose window is not in this version yet stay in the tree, greyed.
    auto later = [](std::initializer_list<QAction*> actions) {
        for (QAction* a : actions)
            a->setEnabled(false);
    };

    // The letter after & is the menu's Alt mnemonic, here and in the other top-level menus.
    menu_操作 = menuBar()->addMenu(QStringLiteral("操作(&O)"));
    menu_操作->setObjectName(QStringLiteral("menu_操作"));
    menu_开始抽取 = item(menu_操作, QStringLiteral("开始抽取"), QStringLiteral("menu_开始抽取"), Qt::Key_F5);
    menu_确定抽取 = item(menu_操作, QStringLiteral("确定抽取"), QStringLiteral("menu_确定抽取"), Qt::Key_F6);
    menu_撤消 = item(menu_操作, QStringLiteral("撤消"), QStringLiteral("menu_撤消"), QKeySequence(Qt::CTRL | Qt::Key_Z));
    menu_批量抽取 = item(menu_操作, QStringLiteral("批量抽取[单组或多组]"), QStringLiteral("menu_批量抽取"),
                         QKeySequence(Qt::CTRL | Qt::Key_F5));
    menu_操作->addSeparator();
    menu_重置候选列表 = item(menu_操作, QStringLiteral("重置候选列表"), QStringLiteral("menu_重置候选列表"), Qt::Key_F11);
    menu_操作->addSeparator();
    menu_查看历史记录 = item(menu_操作, QStringLiteral("查看历史记录"), QStringLiteral("menu_查看历史记录"),
                             QKeySequence(Qt::CTRL | Qt::Key_H));
    menu_清除历史记录 = item(menu_操作, QStringLiteral("清除历史记录"), QStringLiteral("menu_清除历史记录"),
                             QKeySequence(Qt::CTRL | Qt::Key_R));
    menu_清除高级抽取记录文本文件 = item(menu_操作, QStringLiteral("清除高级抽取记录文件"),
                                         QStringLiteral("menu_清除高级抽取记录文本文件"), QKeySequence(Qt::SHIFT | Qt::Key_Delete));
    menu_操作->addSeparator();
    menu其他工具 = menu(menu_操作, QStringLiteral("其他工具"), QStringLiteral("menu其他工具"));
    m_countdown->buildMenuItem(menu其他工具);
    menu_操作->addSeparator();
    menu_分身术多个抽取器同时工作 = item(menu_操作, QStringLiteral("分身术(多个抽取器同时工作)"),
                                         QStringLiteral("menu_分身术多个抽取器同时工作"), QKeySequence(Qt::CTRL | Qt::Key_M));
    menu_操作->addSeparator();
    menu退出 = item(menu_操作, QStringLiteral("退出"), QStringLiteral("menu退出"), QKeySequence(Qt::CTRL | Qt::Key_X));

    Menu工具 = menuBar()->addMenu(QStringLiteral("设置(&M)"));
    Menu工具->setObjectName(QStringLiteral("Menu工具"));
    menu锁定软件 = menu(Menu工具, QStringLiteral("锁定软件"), QStringLiteral("menu锁定软件"));
    menu设置密码 = item(menu锁定软件, QStringLiteral("设置密码"), QStringLiteral("menu设置密码"));
    menu锁定 = item(menu锁定软件, QStringLiteral("锁定"), QStringLiteral("menu锁定"));
    menu锁定->setCheckable(true);
    // The display menu (buildDisplayMenu) goes in here, before the options.
    menu选项设置 = item(Menu工具, QStringLiteral("选项"), QStringLiteral("menu选项设置"), QKeySequence(Qt::CTRL | Qt::Key_O));

    menu_切换抽取模式 = menuBar()->addMenu(QStringLiteral("抽取模式(&A)"));
    menu_切换抽取模式->setObjectName(QStringLiteral("menu_切换抽取模式"));
    // The mode items are checkable but not in an action group, so showMode keeps exactly one
    // checked by setting each item in turn.
    for (int i = 0; i < DrawSession::ModeCount; ++i) {
        menu_切换抽取模式_sub[i] =
            item(menu_切换抽取模式, ModeMenuCaption(i), IndexedName(QStringLiteral("menu_切换抽取模式_sub"), i));
        menu_切换抽取模式_sub[i]->setCheckable(true);
    }
    menu_切换抽取模式_sub[0]->setChecked(true);

    menu_候选数据 = menuBar()->addMenu(QStringLiteral("数据维护(&D)"));
    menu_候选数据->setObjectName(QStringLiteral("menu_候选数据"));
    menu导入 = menu(menu_候选数据, QStringLiteral("导入"), QStringLiteral("menu导入"));
    static const char16_t* imports[] = {u"数字", u"名字(文本)", u"组合数据", u"题目"};
    // One import item per draw mode, in the same order as the modes.
    for (int i = 0; i < 4; ++i)
        menu_导入_sub[i] = item(menu导入, QString::fromUtf16(imports[i]), IndexedName(QStringLiteral("menu_导入_sub"), i));
    menu导入->addSeparator();
    menu_名字_文本_对应的图片 =
        item(menu导入, QStringLiteral("名字(文本)对应的图片"), QStringLiteral("menu_名字_文本_对应的图片"));
    menu导出 = menu(menu_候选数据, QStringLiteral("导出"), QStringLiteral("menu导出"));
    // The export items come from the output menu object, and the full-screen menu from its link,
    // so those objects own the items' actions.
    m_output->buildExportMenu(menu导出);

    m_fullScreen->buildMenu(menuBar());

    menu帮助 = menuBar()->addMenu(QStringLiteral("帮助(&H)"));
    menu帮助->setObjectName(QStringLiteral("menu帮助"));
    menu_使用说明 = item(menu帮助, QStringLiteral("操作说明"), QStringLiteral("menu_使用说明"), Qt::Key_F1);
    menu_查看题目模板 = item(menu帮助, QStringLiteral("查看题目模板(了解题库文件格式)"), QStringLiteral("menu_查看题目模板"));
    m_updates->buildMenuItem(menu帮助);
    menu帮助->addSeparator();
    menu关于本软件 = item(menu帮助, QStringLiteral("关于本软件"), QStringLiteral("menu关于本软件"));

    later({menu_批量抽取, menu_导入_sub[0],
           menu_导入_sub[1], menu_导入_sub[2], menu_导入_sub[3],
           menu_查看题目模板});
}

void Form1::buildTimers()
{
    // Each timer has its name and interval set; none is started here (every call passes false),
    // and Load starts four of them.
    auto make = [this](const QString& name, int interval, bool on) {
        auto* t = new QTimer(this);
        t->setObjectName(name);
        t->setInterval(interval);
        if (on)
            t->start();
        return t;
    };
    // Started in the order of the design so that equal intervals keep their order.
    TimerCreating = make(QStringLiteral("TimerCreating"), 40, false);
    Timer闪 = make(QStringLiteral("Timer闪"), 500, false);
    TimerShowTime = make(QStringLiteral("TimerShowTime"), 1000, false);
    // A 1 ms interval with a handler that stops the timer itself, so it runs once, as soon as the
    // event loop runs after Load starts it.
    TimerShowAdvance = make(QStringLiteral("TimerShowAdvance"), 1, false);
    Timer播放抽取中声音 = make(QStringLiteral("Timer播放抽取中声音"), 2274, false);
    Timer批量抽取 = make(QStringLiteral("Timer批量抽取"), 1, false);
}

void Form1::connectSignals()
{
    // The button slots are connected directly; the menu items below reach the same slots through
    // lambdas that first check the button.
    connect(Command开始, &QPushButton::clicked, this, &Form1::Command开始_Click);
    connect(Command确定, &QPushButton::clicked, this, &Form1::Command确定_Click);
    connect(CommandReset, &QPushButton::clicked, this, &Form1::ResetCandidateList);
    connect(CommandExit, &QPushButton::clicked, this, &Form1::CommandExit_Click);
    connect(Command显示批量抽取, &QPushButton::clicked, this, &Form1::toggleAdvancedPanel);
    connect(menu退出, &QAction::triggered, this, [this] { CommandExit_Click(); });
    connect(menu_重置候选列表, &QAction::triggered, this, &Form1::ResetCandidateList);
    // The menu items act only while their button does.
    connect(menu_开始抽取, &QAction::triggered, this, [this] {
        if (Command开始->isEnabled())
            Command开始_Click();
    });
    connect(menu_确定抽取, &QAction::triggered, this, [this] {
        if (Command确定->isEnabled())
            Command确定_Click();
    });
    connect(menu_撤消, &QAction::triggered, this, &Form1::menu_撤消_Click);
    connect(menu_查看历史记录, &QAction::triggered, m_results, &ResultsPanel::ViewHistory);
    connect(menu_使用说明, &QAction::triggered, this, [this] { HelpMenu::ShowInstructions(this); });
    // Speech that cannot be heard is said once, in the status line; the draw goes on.
    connect(m_audio, &AudioControl::speechUnavailable, this,
            [this](const QString& reason) { statusBar()->showMessage(reason); });
    // Locking changes nothing here. Unlocking refreshes the excluded-number state, the blocked
    // counts and Start, which is enabled only while no draw runs.
    connect(m_lock, &LockControl::lockChanged, this, [this](bool locked) {
        if (locked)
            return;
        // Controls whose state depends on the lists take it again.
        TextSet_Change(3);
        m_candidates->showBlockedCounts();
        Command开始->setEnabled(DrawStopped());
    });
    connect(menu关于本软件, &QAction::triggered, this, [] { HelpMenu::ShowAbout(); });
    // The dialog gets the audio's services plus the program options; it is shown from here each
    // time the item is chosen.
    connect(menu选项设置, &QAction::triggered, this, [this] {
        OptionsDialog::Services services = OptionsDialog::ServicesFor(m_audio);
        services.options = m_options;
        OptionsDialog::ShowOptions(this, std::move(services));
    });
    // The menu clears history with true; exit with the delete-on-exit option passes false.
    connect(menu_清除历史记录, &QAction::triggered, this, [this] { ClearHistory(true); });
    connect(menu_清除高级抽取记录文本文件, &QAction::triggered, m_results, &ResultsPanel::ClearAdvancedRecords);
    for (int i = 0; i < 4; ++i) {
        // clicked fires only on a user click, not on setChecked. So showMode, which checks buttons
        // from the session, never calls SwitchDrawMode back.
        connect(Option抽取方式[i], &QRadioButton::clicked, this, [this, i] { SwitchDrawMode(i); });
        connect(menu_切换抽取模式_sub[i], &QAction::triggered, this, [this, i] { SelectDrawModeFromMenu(i); });
    }
    Label抽取模式标示->installEventFilter(this);
    for (int i = 0; i < 4; ++i)
        connect(TextSet[i], &QLineEdit::textChanged, this, [this, i] { TextSet_Change(i); });
    connect(Command清除排除数字, &QPushButton::clicked, m_candidates, &CandidatePanel::ClearExcludedNumbers);
    // Mirrored with clicked and setChecked. setChecked emits no clicked, so the pair cannot loop,
    // but it does emit stateChanged, which re-runs syncRules.
    connect(Check自动排除已抽2, &QCheckBox::clicked, this,
            [this](bool on) { Check自动排除已抽2_抽组合数据的副本->setChecked(on); });
    connect(Check自动排除已抽2_抽组合数据的副本, &QCheckBox::clicked, this,
            [this](bool on) { Check自动排除已抽2->setChecked(on); });
    // The two consecutive-number rules exclude each other: checking one unchecks the other. Both
    // may be off.
    connect(Check禁止2连号, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            Check禁止3连号->setChecked(false);
    });
    connect(Check禁止3连号, &QCheckBox::clicked, this, [this](bool on) {
        if (on)
            Check禁止2连号->setChecked(false);
    });
    // activated fires on each user choice, even of the same file again, and then resets the
    // candidates. Text set from code only reaches the session, through currentTextChanged.
    connect(Combo选择姓名文件, &QComboBox::activated, this, [this] { ResetCandidateList(); });

    connect(TimerCreating, &QTimer::timeout, this, &Form1::TimerCreating_Timer);
    connect(Timer闪, &QTimer::timeout, this, &Form1::Timer闪_Timer);
    connect(TimerShowTime, &QTimer::timeout, this, &Form1::TimerShowTime_Timer);
    connect(TimerShowAdvance, &QTimer::timeout, this, &Form1::TimerShowAdvance_Timer);
    // Each tick sets the interval back to 2274 ms, so a start that shortened it only shortens the
    // first wait.
    connect(Timer播放抽取中声音, &QTimer::timeout, this, [this] {
        // First tick after Start comes at once; the loop then repeats with the sound's length.
        Timer播放抽取中声音->setInterval(2274);
        m_audio->WorkingSoundTick();
    });
    Image声音控制->installEventFilter(this);
    connect(Timer批量抽取, &QTimer::timeout, this, [this] { Timer批量抽取->stop(); });
}

void Form1::connectSession()
{
    // The window shows the session: counts, captions and the lists follow its signals.
    connect(m_candidates, &CandidatePanel::blockedCountChanged, this, [this](int n) {
        // The blocked count goes into the caption, for example 5 gives "自动屏蔽已抽(5)", whatever
        // caption the box had before.
        Check自动排除已抽2->setText(QStringLiteral("自动屏蔽已抽(") + QString::number(n) + u')');
    });
    connect(m_session, &DrawSession::excludedNumbersChanged, this, &Form1::showExcludedNumbers);
    connect(m_session, &DrawSession::modeChanged, this, &Form1::showMode);
    // A stopped session ends any running confirm countdown.
    connect(m_session, &DrawSession::stoppedChanged, this, [this](bool stopped) {
        if (stopped)
            stopConfirmCountdown();
    });
    connect(m_projectPanel, &ProjectPanel::projectNameChanged, m_session, &DrawSession::setProjectName);
    connect(Combo选择姓名文件, &QComboBox::currentTextChanged, m_session, &DrawSession::setSourceFile);
    // Copies both checkboxes into the session's rules. It is called once right away, so the rules
    // match the boxes' starting ticks before either one changes.
    auto syncRules = [this] {
        m_session->rules().excludeNumbers = Check自动排除->isChecked();
        m_session->rules().blockDrawn = Check自动排除已抽2->isChecked();
    };
    connect(Check自动排除, &QCheckBox::stateChanged, this, syncRules);
    connect(Check自动排除已抽2, &QCheckBox::stateChanged, this, syncRules);
    syncRules();

    // Ticks once a second; each tick runs confirmCountdownStep. stopConfirmCountdown ends it when
    // the session stops.
    m_confirmCountdown = new QTimer(this);
    m_confirmCountdown->setObjectName(QStringLiteral("TimerConfirmCountdown"));
    m_confirmCountdown->setInterval(std::chrono::seconds(1));
    connect(m_confirmCountdown, &QTimer::timeout, this, &Form1::confirmCountdownStep);
    // Puts the session's current mode on the buttons, the label and the menu before any
    // modeChanged arrives.
    showMode(m_session->mode());
}

// mode must be a valid index into Option抽取方式. The blocker keeps the checked button's own signals
// quiet while the session's mode is shown.
void Form1::showMode(int mode)
{
    {
        const QSignalBlocker block(Option抽取方式[mode]);
        Option抽取方式[mode]->setChecked(true);
    }
    // The label and the menu checks are set for every mode change, including one chosen from the
    // menu.
    Label抽取模式标示->setText(ModeMenuCaption(mode));
    for (int i = 0; i < DrawSession::ModeCount; ++i)
        menu_切换抽取模式_sub[i]->setChecked(i == mode);
}

// ---------------------------------------------------------------------------------------------
// Start-up and lifecycle

void Form1::Load(const Startup& startup)
{
    // Office suite: probed on another thread once the window has painted (the probe reads LibreOffice's
    // configuration, work the first window does not need), reported then.
    m_officeProbeWork = startup.officeProbe;

    // Program folder and its data folders; what a killed save left behind goes.
    CreateDataFolders();
    // Runs after the data folders exist and before anything reads settings.
    RemoveTemporaryLeftovers();
    // A run that ended without its exit sequence left its journal: its results become history first.
    recoverRunJournals();
    // A blocked list too big for its text box is kept aside, not loaded.
    if (const QString oversized = SettingsFiles::setAsideOversizedBlockedList(); !oversized.isEmpty())
        MessageBox::show(oversized, MsgIcon::Warning);
    // A read-only program folder is only reported; start-up goes on.
    if (!IsFolderWritable(ProgramFolder()))
        MessageBox::show(ProgramFolderNotWritableText(), MsgIcon::Warning);

    loadGeneralOptions();
    checkRecordFolders();

    // Settings and projects select the saved project, mode and file, which fills the candidate list.
    LoadSettings();
    // The lock state loads after the general settings and before the projects.
    m_lock->load();
    loadDisplaySettings();
    LoadProjectInfo();
    m_batch->LoadMultiBatchSettings();
    m_combined->ResetCombDataItems(true);
    m_groups->LoadMultiGroupSettings();

    // Placement comes after the settings, so a saved geometry is there to restore.
    placeFromCommandLine(startup.arguments);

    if (alwaysOnTopOption())
        SetStaysOnTop(this, true);

    // On a screen that is too small, the office probe is still started and collected, the error is
    // shown, and the exit is queued. m_loadedOk false with m_exiting true makes CommandExit_Click
    // return at once, so nothing is saved over the files.
    if (startup.checkScreen && screenTooSmall()) {
        startOfficeProbe(m_officeProbeWork);
        takeOfficeProbe(true);
        MessageBox::show(QStringLiteral("屏幕分辨率必须在1024*768以上才能正常运行本软件！"), MsgIcon::Error);
        m_loadedOk = false;
        m_exiting = true;
        // Queued, so the exit code 1 reaches the event loop once it runs, not from inside Load.
        QTimer::singleShot(0, qApp, [] { QCoreApplication::exit(1); });
        return;
    }

    ListAdvancedRecords();
    m_updates->start();

    // TimerShowAdvance's first tick, about 1 ms after the loop starts, shows the window.
    for (QTimer* t : {Timer闪, TimerShowTime, TimerShowAdvance, Timer批量抽取})
        t->start();
    m_candidates->startCounting();
    m_displayPanel->startDocking();
    // The captions that follow the boxes and lists start right, even when no file changed them.
    TextSet_Change(3);
    m_candidates->showBlockedCounts();
    // Sets the title at once instead of a second later on the first tick.
    TimerShowTime_Timer();
    m_candidates->showCandidateCounts();
    // Nothing to draw yet (a first start): the result box says what to do first.
    if (CandidateList()->count() == 0)
        m_shown->setResultTexts(QStringLiteral("请按F11重置候选列表"));
    startRunJournal();
}

void Form1::placeFromCommandLine(const QStringList& arguments)
{
    // With no primary screen, a 1024×768 area at the origin is assumed.
    QScreen* screen = QGuiApplication::primaryScreen();
    const QRect area = screen ? screen->geometry() : QRect(0, 0, 1024, 768);
    // All arguments joined: the first two space-separated words are left and top.
    const QString line = arguments.join(u' ').trimmed();
    if (!line.isEmpty()) {
        // Left and top in twips, limited so that the window stays on the screen.
        const QStringList parts = line.split(u' ', Qt::SkipEmptyParts);
        double x = Val(parts.value(0));
        double y = Val(parts.value(1));
        // Only an upper limit: left may be at most the screen width in twips less 800, top the
        // height less 600.
        x = std::min(x, double(area.width() * TwipsPerPixel - 800));
        y = std::min(y, double(area.height() * TwipsPerPixel - 600));
        // The saved size is restored and fitted first, so the check below tests the window's real
        // size.
        restoreSavedGeometry();
        fitToScreen();
        // A position that would leave part of the window off its screen, or at an edge where it docks
        // and slides away at once, is not taken: the window comes up centred instead.
        const QPoint wanted(int(x / TwipsPerPixel), int(y / TwipsPerPixel));
        // Before the window shows, its frame is not known, so WindowPlacement estimates the framed
        // size from the client size.
        if (WindowPlacement::IsWhollyOnAScreen(QRect(wanted, WindowPlacement::FrameSizeBeforeShow(size()))))
            move(wanted);
        else
            move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
    } else if (!restoreSavedGeometry()) {
        // First start: the design size, centred, and centred again with its frame once it shows.
        resize(QSize(1000, 700).boundedTo(area.size()));
        move(area.x() + (area.width() - width()) / 2, area.y() + (area.height() - height()) / 2);
        m_centreWhenShown = true;
    }
    // Every branch ends fitted to its screen.
    fitToScreen();
}

// With no primary screen, the check passes. The full screen size is compared, not the available
// area, so a 1024×768 screen passes even with a taskbar.
bool Form1::screenTooSmall() const
{
    QScreen* screen = QGuiApplication::primaryScreen();
    if (!screen)
        return false;
    const QSize s = screen->size();
    return s.width() < 1024 || s.height() < 768;
}

void Form1::TimerShowTime_Timer()
{
    // Title, version and clock text, refreshed by TimerShowTime each second.
    setWindowTitle(ApplicationTitle() + QStringLiteral(SORTILO_VERSION) + u' ' +
                   TitleClockText(QLocale::system(), Clock::now()));
}

// Runs once, since it stops its own timer. The click closes the advanced panel, which
// buildControls left open, before the window first shows.
void Form1::TimerShowAdvance_Timer()
{
    TimerShowAdvance->stop();
    Command显示批量抽取->click();
    show();
    // afterFirstPaint is also queued by eventFilter on the display's first Paint, so it can run
    // from either path.
    QTimer::singleShot(500, this, &Form1::afterFirstPaint);
    // With its frame on, a window whose saved place was refused is centred once more.
    QTimer::singleShot(0, this, &Form1::placeOnScreen);
}

void Form1::toggleAdvancedPanel()
{
    // open is the state before this click; opening saves the splitter's sizes so that closing can
    // restore them.
    const bool open = m_shown->advancedOpen();
    // The lower splitter's sizes from before the panel (and the pane that holds it) showed.
    if (!open)
        m_splitBeforePanel = Frame下部分隔线->sizes();
    m_shown->setAdvancedOpen(!open);
    Command显示批量抽取->setText(open ? QStringLiteral("批量>>") : QStringLiteral("<<单步"));
    // Question mode keeps the batch frame hidden even with the panel open, since the answer panel
    // uses that place.
    Frame批量抽取->setVisible(!open && DrawMode() != ModeQuestions);
    // The window keeps to its screen with the panel open, and the panel gets the room it asks for.
    if (!open) {
        // Deferred one event-loop turn, so the shown panel's size hint is current; 4 pixels are
        // added to the pane's hint width.
        QTimer::singleShot(0, this, [this] { widenLeftPane(Frame批量抽取->parentWidget()->sizeHint().width() + 4); });
        return;
    }
    // Closed, the panel gives back the width it took, the lists get back their room, and the window comes
    // to the middle of its screen.
    const int before = std::exchange(m_widthBeforePanel, 0);
    const QList<int> split = std::exchange(m_splitBeforePanel, {});
    QScreen* s = screen();
    // The width goes back only in the normal window state, when a width was saved and is narrower
    // than now, and never below the minimum hint. For example, 1000 saved with 1300 now resizes to
    // 1000 and centres the framed window in the available area.
    if (before > 0 && before < width() && s && windowState() == Qt::WindowNoState) {
        resize(std::max(before, minimumSizeHint().width()), height());
        const QRect area = s->availableGeometry();
        // Before a frame is known, frameGeometry can be smaller than the client area; expandedTo
        // keeps the centring size at least the window's own.
        const QSize outer = frameGeometry().size().expandedTo(size());
        move(area.x() + (area.width() - outer.width()) / 2, area.y() + (area.height() - outer.height()) / 2);
    }
    if (!split.isEmpty()) {
        // The layout is activated first, so the splitter has its final width when the sizes are
        // set.
        if (QLayout* l = layout())
            l->activate();
        Frame下部分隔线->setSizes(split);
    }
}

// widenWindow allows growing the window itself; without it, or maximised, only the splitter moves.
void Form1::widenLeftPane(int wanted, bool widenWindow)
{
    QWidget* left = Frame下部分隔线->widget(0);
    QWidget* right = Frame下部分隔线->widget(1);
    // Wider first, as far as the screen allows; what still does not fit scrolls.
    if (QScreen* s = screen();
        widenWindow && s && wanted > left->width() && windowState() == Qt::WindowNoState) {
        const QRect area = s->availableGeometry();
        const int frame = frameGeometry().width() - width();
        // Grows by what the pane lacks, capped at the available width less the frame. For example,
        // width 1000, pane 500 and wanted 700 on a 1920-pixel area with a 16-pixel frame give
        // min(1200, 1904) = 1200.
        const int newWidth = std::min(width() + wanted - left->width(), area.width() - frame);
        if (newWidth > width()) {
            // Only the first widening records the old width, so repeated widenings still close
            // back to the size from before the panel.
            if (m_widthBeforePanel <= 0)
                m_widthBeforePanel = width();
            resize(newWidth, height());
            // If the grown frame passes the area's right edge, the window moves left until its
            // right edge meets it, but never past the area's left edge.
            if (frameGeometry().right() > area.right())
                move(std::max(area.left(), area.right() - frameGeometry().width() + 1), y());
        }
    }
    fitToScreen();
    if (QLayout* l = layout())
        l->activate();
    // The left pane gets what it wants, but not the room the right pane needs. With total 1180, a
    // right minimum of 400 and wanted 700, sizes become 700 and 480; the pane never shrinks here.
    const int total = Frame下部分隔线->width() - Frame下部分隔线->handleWidth();
    const int leftWidth = std::min(wanted, total - right->minimumSizeHint().width());
    if (leftWidth > left->width())
        Frame下部分隔线->setSizes({leftWidth, total - leftWidth});
}

void Form1::CommandExit_Click()
{
    // Only a start that failed (Load's screen check) returns here, so its files are not written.
    if (m_exiting && !m_loadedOk)
        return;
    // Set first, so the close event that follows is accepted instead of starting this sequence
    // again.
    m_exiting = true;
    // A running batch ends first; what it drew is written with the rest.
    m_batch->stopBatch();
    m_shown->setResultTexts(QStringLiteral("正在退出..."));
    // Shown now, before the history and settings are written; no other event runs meanwhile.
    Label结果->repaint();
    Label结果2->repaint();
    // History is written before the round ends and before the journal goes, so records are in the
    // history by the time the journal is removed.
    WriteHistoryFile();
    m_session->endRound();
    SaveSettings();
    // The journal goes once the records are in the history; records still unwritten keep it.
    m_session->endJournal();
    m_batch->SaveMultiBatchSettings();
    m_groups->SaveMultiGroupSettings();
    saveDisplaySettings();
    // The history is deleted only after it was written and the settings saved.
    if (deleteHistoryOnExitOption())
        ClearHistory(false);
    m_session->stop();
    m_audio->StopAll();
    closeQuestionDocument();
    TimerCreating->stop();
    hide();
    // quit ends the event loop once control returns to it; the window is already hidden.
    QCoreApplication::quit();
}

bool Form1::eventFilter(QObject* watched, QEvent* event)
{
    // A label shown again is refitted, since its text may have changed while it was hidden.
    if ((watched == Label结果 || watched == Label结果2) && event->type() == QEvent::Show)
        fitResultFont(static_cast<QLabel*>(watched));
    // A click on the mode label opens the mode menu at the cursor and is consumed.
    if (watched == Label抽取模式标示 && event->type() == QEvent::MouseButtonRelease) {
        menu_切换抽取模式->popup(QCursor::pos());
        return true;
    }
    // Only the display's first Paint queues afterFirstPaint; m_firstPaintSeen stops it from
    // happening again.
    if (watched == m_display && event->type() == QEvent::Paint && !m_firstPaintSeen) {
        m_firstPaintSeen = true;
        QTimer::singleShot(0, this, &Form1::afterFirstPaint);
    }
    if (watched == m_display && event->type() == QEvent::Resize) {
        const QRect text = m_display->textRect();
        const int side = text.height();
        // The picture box is a square as tall as the text area, at its right end. A text rect at
        // (10, 5), 400×60 gives a 60×60 box at (349, 5).
        m_pictures->placeIn(QRect(text.right() - side, text.top(), side, side));
        // The labels take their new size with the same layout pass; fit their text after it.
        QTimer::singleShot(0, this, [this] {
            fitResultFont(Label结果);
            fitResultFont(Label结果2);
        });
    }
    if (watched == Image声音控制 && event->type() == QEvent::MouseButtonRelease) {
        // ToggleMute returns the new state; the icon shows ✕ while muted and ♪ otherwise, and the
        // click is consumed.
        const bool muted = m_audio->ToggleMute();
        Image声音控制->setText(muted ? QStringLiteral("✕") : QStringLiteral("♪"));
        return true;
    }
    return QMainWindow::eventFilter(watched, event);
}

void Form1::closeEvent(QCloseEvent* event)
{
    // The session stops on every close, whether accepted or not.
    m_session->stop();
    if (m_exiting) {
        event->accept();
        return;
    }
    // The close box runs the same exit sequence as the button.
    event->ignore();
    CommandExit_Click();
}
