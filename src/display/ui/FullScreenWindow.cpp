/*
 * Shows the draw full screen in the SingleStep, BatchGrid or BatchText mode fixed at construction.
 * SingleStep has a history column and a name picture, BatchGrid a grid of picture cells, and
 * BatchText a scrolling results log. Load chooses the visible controls, loads the background,
 * covers the screen, and connects to the session, main window and display model. Most of those
 * signals end in refreshResult, often deferred one event turn by scheduleRefresh. Keys become
 * start or confirm, batch runs, paging, countdown and exit, each wrapped by keyHandlerBegins and
 * keyHandlerEnds. closeEvent stops the timers, cuts the signals, stops any batch and gives the
 * main window back unless Exit_Mode is 1.
 */
#include "display/ui/FullScreenWindow.h"
#include "display/ui/FullScreenParts.h"
#include "core/ControlNames.h"

#include "core/CandidateModel.h"
#include "core/DrawRecords.h"
#include "core/DrawSession.h"
#include "core/SharedState.h"
#include "display/DisplayModel.h"
#include "display/FullScreenLayout.h"
#include "display/PictureList.h"
#include "display/TextFit.h"
#include "display/ui/FullScreenHost.h"
#include "display/FullScreenOptions.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QListView>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

namespace {

const QString SingleStepHint = QStringLiteral("操作提示： 空格,或↓或Page Down-开始/确定  Ctrl+T-倒计时  ESC-退出全屏");
const QString BatchHint = QStringLiteral("操作提示： 空格,或↓或Page Down-开始/确定 ESC-退出全屏");
const QString BatchWaitHint = QStringLiteral("操作提示： 等待批量抽取结束后，按 ESC 退出全屏");
const QString BatchDoneHint = QStringLiteral("操作提示： 空格-开始...  ESC-退出全屏");

// Sizes of the design, in pixels of a 1024 x 768 screen (400 twips are about 27 pixels).
constexpr int Gap = 27;
constexpr int HintHeight = 30;
constexpr int TitleHeight = 48;
// The largest box a rolling name's picture is fitted into by showNamePicture.
constexpr QSize NamePictureBox(410, 307);

using FullScreenParts::label;
using FullScreenParts::sized;

} // namespace

// Any mode outside the range SingleStep to BatchText becomes SingleStep.
FullScreenWindow::FullScreenWindow(FullScreenHost* host, int mode, QWidget* parent)
    : FullScreenBase(host, QStringLiteral("Form全屏"), QStringLiteral("全屏"), parent), m_host(host),
      m_mode(mode >= SingleStep && mode <= BatchText ? mode : SingleStep)
{
    // All the controls start in their default state, mostly hidden; Load decides which of them
    // show.
    buildControls();
}

FullScreenWindow::~FullScreenWindow() = default;

void FullScreenWindow::buildControls()
{
    const QFont base = font();
    Label项目名称 = label(this, QStringLiteral("Label项目名称"), QStringLiteral("项目"));
    Label项目名称->setFont(sized(base, 16, true));

    Image图片 = label(this, QStringLiteral("Image图片"));
    // Scaled contents stretch the pixmap to the geometry that showNamePicture computes with
    // fitPicture.
    Image图片->setScaledContents(true);
    Image图片->hide();
    Label历史记录 = label(this, QStringLiteral("Label历史记录"));
    Label历史记录->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label历史记录->setFont(sized(base, 14, false));

    Text高级结果 = new QTextEdit(this);
    Text高级结果->setObjectName(QStringLiteral("Text高级结果"));
    Text高级结果->setReadOnly(true);
    Text高级结果->setFrameShape(QFrame::NoFrame);
    Text高级结果->viewport()->setAutoFillBackground(false);
    Text高级结果->setAttribute(Qt::WA_TranslucentBackground);
    Text高级结果->setFont(sized(base, 22, false));
    Text高级结果->hide();

    // Each cell has a picture, a text and a note label, all hidden until Load shows them in grid
    // mode.
    for (int i = 0; i < ResultGrid::CellCount; ++i) {
        Image被抽中的图片[i] = label(this, IndexedName(QStringLiteral("Image被抽中的图片"), i));
        Image被抽中的图片[i]->setAlignment(Qt::AlignCenter);
        Label被抽中的文本[i] = label(this, IndexedName(QStringLiteral("Label被抽中的文本"), i));
        Label被抽中的文本[i]->setFont(sized(base, 28, true));
        Label被抽中的备注[i] = label(this, IndexedName(QStringLiteral("Label被抽中的备注"), i));
        Label被抽中的备注[i]->setFont(sized(base, 14, false));
        for (QLabel* l : {Image被抽中的图片[i], Label被抽中的文本[i], Label被抽中的备注[i]})
            l->hide();
    }

    Label候选列表 = label(this, QStringLiteral("Label候选列表"));
    Label候选列表->setFont(sized(base, 12, true));
    RichTextBox候选列表 = new QListView(this);
    RichTextBox候选列表->setObjectName(QStringLiteral("RichTextBox候选列表"));
    // The view is bound to the session's candidate model and follows it by itself;
    // refreshCandidates only updates the count in the caption.
    RichTextBox候选列表->setModel(m_session->candidates());
    RichTextBox候选列表->setUniformItemSizes(true);
    RichTextBox候选列表->setFrameShape(QFrame::NoFrame);
    RichTextBox候选列表->setFont(sized(base, 12, true));
    RichTextBox候选列表->viewport()->setAutoFillBackground(false);
    RichTextBox候选列表->setAttribute(Qt::WA_TranslucentBackground);
    RichTextBox候选列表->setVerticalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    RichTextBox候选列表->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    {
        QPalette p = RichTextBox候选列表->palette();
        p.setColor(QPalette::Text, Qt::white);
        // A transparent base lets the window's background show through the list.
        p.setColor(QPalette::Base, Qt::transparent);
        RichTextBox候选列表->setPalette(p);
    }
    // The text views only show: the keys stay with the window, clicks go through.
    for (QWidget* w : std::initializer_list<QWidget*>{Text高级结果, RichTextBox候选列表}) {
        w->setFocusPolicy(Qt::NoFocus);
        w->setAttribute(Qt::WA_TransparentForMouseEvents);
    }
    {
        QPalette p = Text高级结果->palette();
        p.setColor(QPalette::Base, Qt::transparent);
        Text高级结果->setPalette(p);
    }

    label操作提示 = label(this, QStringLiteral("label操作提示"));
    label操作提示->setFont(sized(base, 12, false));
    label操作提示->setAlignment(Qt::AlignCenter);

    // The buttons never take the focus, so the keys stay with the window after a click. They start
    // hidden, and Load shows them by mode.
    auto button = [this](const QString& text, const QString& name) {
        auto* b = new QPushButton(text, this);
        b->setObjectName(name);
        b->setFocusPolicy(Qt::NoFocus);
        b->hide();
        return b;
    };
    Command上翻下翻页[0] = button(QStringLiteral("上一页"), IndexedName(QStringLiteral("Command上翻下翻页"), 0));
    Command上翻下翻页[1] = button(QStringLiteral("下一页"), IndexedName(QStringLiteral("Command上翻下翻页"), 1));
    Command复制结果 = button(QStringLiteral("复制进剪贴板"), QStringLiteral("Command复制结果"));
    Command另存 = button(QStringLiteral("保存为一个文件"), QStringLiteral("Command另存"));
    Command打印批量抽取结果 = button(QStringLiteral("即时打印"), QStringLiteral("Command打印批量抽取结果"));
    for (int i = 0; i < 2; ++i)
        connect(Command上翻下翻页[i], &QPushButton::clicked, this, [this, i] { Command上翻下翻页_Click(i); });
    connect(Command复制结果, &QPushButton::clicked, this, [this] { m_host->copyResults(); });
    connect(Command另存, &QPushButton::clicked, this, [this] { m_host->saveResults(); });
    connect(Command打印批量抽取结果, &QPushButton::clicked, this, [this] {
        m_host->printResults();
        // The print window brings the main window back when it closes.
        Exit_Mode = 1;
        close();
    });

    Timer闪 = new QTimer(this);
    Timer闪->setObjectName(QStringLiteral("Timer闪"));
    // Every 500 ms the window reclaims the focus and, outside grid mode, picks up a changed result
    // font (Timer闪_Timer).
    Timer闪->setInterval(500);
    connect(Timer闪, &QTimer::timeout, this, &FullScreenWindow::Timer闪_Timer);
    Timer闪动标题 = new QTimer(this);
    Timer闪动标题->setObjectName(QStringLiteral("Timer闪动标题"));
    // Only the first interval; each tick sets the next from the pulse.
    Timer闪动标题->setInterval(MarkerPulse::StepMs);
    connect(Timer闪动标题, &QTimer::timeout, this, &FullScreenWindow::Timer闪动标题_Timer);
}

void FullScreenWindow::Load()
{
    // The flag is cleared so that a value left from an earlier time does not close the window on
    // its first key.
    CloseFullScreenOnNextKey = false;
    const FullScreenOptions& o = m_host->options();
    if (o.AutoSetFontSize)
        m_host->setResultFontSize(115);

    const bool candidates = o.FullScreenShowHaoXuanList;
    Label候选列表->setVisible(candidates);
    RichTextBox候选列表->setVisible(candidates);

    const bool single = m_mode == SingleStep;
    const bool grid = m_mode == BatchGrid;
    // In grid mode the results appear in the cells, so the big result label hides. Label结果2 starts
    // hidden until the model shows it.
    Label结果->setVisible(!grid);
    Label结果2->setVisible(false);
    Label历史记录->setVisible(single);
    Text高级结果->setVisible(m_mode == BatchText);
    setHint(single ? SingleStepHint : BatchHint);
    for (int i = 0; i < ResultGrid::CellCount; ++i) {
        for (QLabel* l : {Image被抽中的图片[i], Label被抽中的文本[i], Label被抽中的备注[i]})
            l->setVisible(grid);
    }
    Command上翻下翻页[0]->setVisible(grid);
    Command上翻下翻页[1]->setVisible(grid);
    for (QPushButton* b : {Command复制结果, Command另存, Command打印批量抽取结果})
        b->setVisible(!single);
    Command打印批量抽取结果->setEnabled(m_host->canPrint());

    // The signals are connected before the refreshes, so the first values are read while the
    // window is already listening. The window is shown only after its geometry covers the screen.
    loadBackground();
    coverMainWindowScreen();
    connectSession();
    refreshCandidates();
    refreshSourceCaption();
    refreshTitle();
    refreshResult();
    refreshDetailedText();
    showOnTop();
    Timer闪->start();
    Timer闪动标题->start();
}

void FullScreenWindow::connectSession()
{
    // These connections go through this window. beginClose drops those on the session and model;
    // closeEvent drops those on the candidates and the main window.
    connect(m_session, &DrawSession::pickChanged, this, &FullScreenWindow::scheduleRefresh);
    connect(m_session, &DrawSession::stoppedChanged, this, &FullScreenWindow::scheduleRefresh);
    connect(m_session, &DrawSession::started, this, &FullScreenWindow::scheduleRefresh);
    connect(m_session, &DrawSession::confirmed, this, &FullScreenWindow::onConfirmed);
    connect(m_session, &DrawSession::undone, this, &FullScreenWindow::onUndone);
    connect(m_session, &DrawSession::modeChanged, this, &FullScreenWindow::refreshSourceCaption);
    connect(m_session->candidates(), &CandidateModel::countChanged, this, [this] {
        refreshCandidates();
        refreshSourceCaption();
    });
    if (m_main)
        connect(m_main, &QWidget::windowTitleChanged, this, &FullScreenWindow::refreshTitle);
    // A countdown or anything else the main window shows reaches this window through the display model.
    connect(m_display, &DisplayModel::resultChanged, this, &FullScreenWindow::refreshResult);
    connect(m_display, &DisplayModel::blinkChanged, this, &FullScreenWindow::showBlink);
    connect(m_display, &DisplayModel::resultAdded, this, &FullScreenWindow::onResultShown);
    connect(m_display, &DisplayModel::resultRemoved, this, &FullScreenWindow::onResultTakenBack);
    // Only the text mode shows the results log.
    if (m_mode == BatchText)
        connect(m_display, &DisplayModel::resultsLogChanged, this, &FullScreenWindow::refreshDetailedText);
}

// ---------------------------------------------------------------------------------------------
// Layout and background

void FullScreenWindow::resizeEvent(QResizeEvent* event)
{
    QWidget::resizeEvent(event);
    // This runs on every resize, including the first full-screen geometry.
    layoutControls();
}

void FullScreenWindow::layoutControls()
{
    const int w = width();
    const int h = height();
    label操作提示->setGeometry(0, h - HintHeight, w, HintHeight);
    Label标题->setGeometry(0, 0, w, TitleHeight);
    Label项目名称->setGeometry(20, TitleHeight, w / 2, 40);

    const FullScreenOptions& o = m_host->options();
    std::optional<FullScreenLayout::MarkedArea> marked;
    // With the picture option on, the result is placed in the area the options mark, as fractions
    // taken by resultRect.
    if (o.FullScreenPic_Use)
        marked = FullScreenLayout::MarkedArea{o.FullScreenPic_LeftBL, o.FullScreenPic_TopBL, o.FullScreenPic_WidthBL,
                                              o.FullScreenPic_HeightBL};
    const QRect result = FullScreenLayout::resultRect(size(), marked);
    Label结果->setGeometry(result);
    Label结果2->setGeometry(result);

    const int hintTop = h - HintHeight;
    const int historyWidth = w / 3;
    // The history takes the right third under the result, down to the hint line, e.g. w = 1024
    // gives x = 683 and a width of 331.
    const int historyTop = result.bottom() + Gap;
    Label历史记录->setGeometry(w - historyWidth, historyTop, historyWidth - 10, std::max(0, hintTop - historyTop));
    Text高级结果->setGeometry(result.left(), result.bottom() + Gap, result.width(),
                              std::max(0, hintTop - 7 - (result.bottom() + Gap)));

    const int listTop = TitleHeight + 50;
    Label候选列表->setGeometry(10, listTop, w / 6, 24);
    RichTextBox候选列表->setGeometry(10, listTop + 26, w / 6, std::max(0, hintTop - listTop - 36));

    // Buttons in a row above the hint line, at the right.
    int x = w - 10;
    const int buttonTop = hintTop - 40;
    // The buttons are placed from the right edge leftward, hidden ones included. E.g. w = 1024
    // with each 90 wide puts print at 924, save at 826 and copy at 728.
    for (QPushButton* b :
         {Command打印批量抽取结果, Command另存, Command复制结果, Command上翻下翻页[1], Command上翻下翻页[0]}) {
        const int bw = std::max(b->sizeHint().width(), 90);
        x -= bw;
        b->setGeometry(x, buttonTop, bw, 32);
        x -= 8;
    }

    // The picture grid: 3 columns by 4 rows between the project caption and the buttons.
    const int gridTop = TitleHeight + 50;
    // The height is at least one pixel per row, so cellH never drops to zero.
    const int gridHeight = std::max(ResultGrid::Rows, buttonTop - 10 - gridTop);
    const int cellW = (w - 40) / ResultGrid::Columns;
    const int cellH = gridHeight / ResultGrid::Rows;
    for (int i = 0; i < ResultGrid::CellCount; ++i) {
        const int cx = 20 + (i % ResultGrid::Columns) * cellW;
        const int cy = gridTop + (i / ResultGrid::Columns) * cellH;
        const int side = std::max(1, cellH - 10);
        // The picture is 4:3 of the side but at most half the cell, e.g. cellH 150 gives side 140
        // and 186 wide, capped to 164 in a 328-wide cell.
        const int pictureW = std::min(side * 4 / 3, cellW / 2);
        Image被抽中的图片[i]->setGeometry(cx, cy, pictureW, side);
        Label被抽中的文本[i]->setGeometry(cx + pictureW + 10, cy, cellW - pictureW - 20, side * 2 / 3);
        Label被抽中的备注[i]->setGeometry(cx + pictureW + 10, cy + side * 2 / 3, cellW - pictureW - 20, side / 3);
    }
    // A visible name picture is fitted again below the moved result label.
    if (!Image图片->isHidden())
        showNamePicture(m_pictureName);
    if (m_mode == BatchGrid)
        showGrid();
    // The result texts are fitted again to the new label widths.
    refreshResult();
}

void FullScreenWindow::loadBackground()
{
    m_customPicture = QImage();
    const FullScreenOptions& o = m_host->options();
    // A missing or unreadable picture leaves the plain background; a huge one is read at screen size.
    if (o.FullScreenPic_Use && !o.FullScreenPic_Path.isEmpty()) {
        const QScreen* s = screen();
        // The decode box is in device pixels; without a screen it falls back to 3840 x 2160.
        const QSize box = s ? s->size() * s->devicePixelRatio() : QSize(3840, 2160);
        m_customPicture = PictureDecoder::decode(o.FullScreenPic_Path, box).image;
    }
    if (hasBackgroundPicture())
        setBackground(m_customPicture);
    else if (m_mode == BatchGrid)
        setBackground(QColor(0x10, 0x30, 0x28), QColor(0x04, 0x12, 0x10));
    else
        setBackground(QColor(0x12, 0x24, 0x4a), QColor(0x04, 0x08, 0x18));
}

// ---------------------------------------------------------------------------------------------
// Following the main window

void FullScreenWindow::scheduleRefresh()
{
    // The main window updates its labels right after the session's signal: read them once it has.
    if (m_refreshQueued)
        return;
    // The flag merges several signals in one event turn into one refresh, e.g. pickChanged and
    // stoppedChanged together give a single refreshResult.
    m_refreshQueued = true;
    QMetaObject::invokeMethod(
        this,
        [this] {
            m_refreshQueued = false;
            refreshResult();
        },
        Qt::QueuedConnection);
}

void FullScreenWindow::refreshResult()
{
    // Grid mode shows its results in the cells, not in the labels.
    if (closing() || m_mode == BatchGrid)
        return;
    m_hostFont = m_host->resultFont();
    // The horizontal part of the host's alignment is kept; the vertical part is always centred.
    const Qt::Alignment align = (m_host->resultAlignment() & Qt::AlignHorizontal_Mask) | Qt::AlignVCenter;
    for (QLabel* l : {Label结果, Label结果2}) {
        if (l->alignment() != align)
            l->setAlignment(align);
    }
    paintResultTexts(m_hostFont);
    showResultLabels();
    // The result colour is made opaque by the alpha byte.
    setTextColor(Label结果, QColor::fromRgb(Module公共变量::ScrollColor | 0xFF000000u));
    // In text mode the rolling name brings its picture.
    if (m_session && m_session->mode() == DrawSession::Text && m_session->flashingPick() != m_pictureName)
        showNamePicture(m_session->flashingPick());
}

void FullScreenWindow::showNamePicture(const QString& name)
{
    m_pictureName = name;
    // An empty name gives a null pixmap, an empty fitted size and a hidden picture.
    const QPixmap picture = name.isEmpty() ? QPixmap() : m_host->pictureOfName(name);
    const QSize fitted = FullScreenLayout::fitPicture(picture.size(), NamePictureBox);
    // The batch modes show no picture of the rolling name: the grid has its own, and in the scrolling
    // record it would cover the text.
    if (fitted.isEmpty() || m_mode != SingleStep) {
        Image图片->clear();
        Image图片->hide();
        return;
    }
    Image图片->setPixmap(picture);
    // The picture is centred horizontally, one gap below the result label.
    Image图片->setGeometry((width() - fitted.width()) / 2, Label结果->geometry().bottom() + Gap, fitted.width(),
                           fitted.height());
    Image图片->show();
}

void FullScreenWindow::refreshDetailedText()
{
    if (m_mode != BatchText)
        return;
    const QString& text = m_display->resultsLog();
    // Unchanged text returns early, so the scroll position stays put.
    if (text == Text高级结果->toPlainText())
        return;
    Text高级结果->setPlainText(text);
    QTextCharFormat format;
    // The main window's colour, unless it would vanish on the dark background (black on navy).
    QColor color = m_host->detailedTextColor();
    // A lightness under 128 counts as dark, e.g. black (0) turns white. This applies only without
    // a background picture.
    if (!hasBackgroundPicture() && color.lightness() < 128)
        color = Qt::white;
    format.setForeground(color);
    format.setFontWeight(m_host->detailedTextBold() ? QFont::Bold : QFont::Normal);
    QTextCursor cursor(Text高级结果->document());
    cursor.select(QTextCursor::Document);
    cursor.mergeCharFormat(format);
    // The view scrolls to the bottom, where the newest lines are.
    Text高级结果->verticalScrollBar()->setValue(Text高级结果->verticalScrollBar()->maximum());
}

void FullScreenWindow::refreshCandidates()
{
    Label候选列表->setText(QStringLiteral("候选（") + QString::number(m_session->candidates()->count()) +
                           QStringLiteral("）:"));
}

void FullScreenWindow::refreshSourceCaption()
{
    Label项目名称->setText(m_session->sourceName());
}

void FullScreenWindow::Timer闪_Timer()
{
    keepFocus();
    if (m_mode == BatchGrid)
        return;
    // A font chosen from the display menu reaches this window here.
    if (m_host->resultFont() != m_hostFont)
        refreshResult();
}

void FullScreenWindow::showBlink(bool on)
{
    // A confirmed result blinks with the main window's, between the scrolling and the flashing colour.
    const quint32 rgb = on ? Module公共变量::ScrollColor : Module公共变量::FlashColor;
    setTextColor(Label结果2, QColor::fromRgb(rgb | 0xFF000000u));
}

void FullScreenWindow::Timer闪动标题_Timer()
{
    // The pulse gives both the colour and how long until the next step.
    const MarkerPulse::Tick t = m_titleFade.next();
    setTextColor(Label标题, t.color);
    Timer闪动标题->setInterval(t.intervalMs);
}

void FullScreenWindow::setHint(const QString& text)
{
    label操作提示->setText(text);
}

// ---------------------------------------------------------------------------------------------
// Records

void FullScreenWindow::onConfirmed(const DrawResult& record)
{
    scheduleRefresh();
    if (m_mode == SingleStep) {
        // The new line goes on top, and the history label's whole text then becomes the display
        // model's results log.
        prependHistory(DrawRecords::resultsLine(record) + QStringLiteral("\r\n"));
        m_display->setResultsLog(Label历史记录->text());
    }
}

void FullScreenWindow::onUndone(const DrawResult& record)
{
    scheduleRefresh();
    if (m_mode == SingleStep)
        prependHistory(QStringLiteral("撤消: ") + DrawRecords::resultsLine(record) + QStringLiteral("\r\n"));
}

void FullScreenWindow::onResultShown(int serial)
{
    // Only batch results fill the grid; a single draw made meanwhile is passed over. The grid holds the
    // results' serial numbers, which go on over every batch of the run.
    const DisplayModel::ShownResult* r = m_display->result(serial);
    if (m_mode != BatchGrid || !r || !r->inBatch)
        return;
    // If the cursor stood on the last cell, the whole grid is redrawn; otherwise only the cell
    // that got the result is.
    const int before = m_grid.cursor();
    const int cell = m_grid.place(serial);
    if (before == ResultGrid::CellCount - 1)
        showGrid();
    else
        showGridCell(cell);
}

void FullScreenWindow::onResultTakenBack(int serial)
{
    if (m_mode != BatchGrid)
        return;
    m_grid.remove(serial);
    // After a removal the whole grid is redrawn.
    showGrid();
}

void FullScreenWindow::prependHistory(const QString& line)
{
    Label历史记录->setText(line + Label历史记录->text());
    Label历史记录->show();
}

void FullScreenWindow::showGridCell(int index)
{
    if (index < 0 || index >= ResultGrid::CellCount)
        return;
    const ResultGrid::Cell& cell = m_grid.cell(index);
    // A cell may name a result that was taken back: it shows empty.
    const DisplayModel::ShownResult* r = m_display->result(cell.record);
    if (!r) {
        Image被抽中的图片[index]->clear();
        Label被抽中的文本[index]->clear();
        Label被抽中的备注[index]->clear();
        return;
    }
    showGridPicture(index, m_host->pictureOfRecord(r->picture));
    // Numbered cells append the record's serial, e.g. item "A" with serial 12 shows "A12".
    Label被抽中的文本[index]->setText(cell.numbered ? r->item + QString::number(cell.record) : r->item);
    Label被抽中的备注[index]->setText(r->batchLabel);
}

void FullScreenWindow::showGridPicture(int index, const QPixmap& picture)
{
    QLabel* box = Image被抽中的图片[index];
    if (picture.isNull()) {
        box->clear();
        return;
    }
    // The photo keeps its proportions inside its box.
    const qreal ratio = devicePixelRatioF();
    QPixmap fitted = picture.scaled(box->size() * ratio, Qt::KeepAspectRatio, Qt::SmoothTransformation);
    fitted.setDevicePixelRatio(ratio);
    box->setPixmap(fitted);
}

void FullScreenWindow::showGrid()
{
    for (int i = 0; i < ResultGrid::CellCount; ++i)
        showGridCell(i);
}

void FullScreenWindow::Command上翻下翻页_Click(int index)
{
    const int count = int(m_display->results().size());
    // Going back always redraws; nextPage returning false means there is no further page, and
    // nothing is redrawn.
    if (index == 0)
        m_grid.previousPage(count);
    else if (!m_grid.nextPage(count))
        return;
    showGrid();
}

// ---------------------------------------------------------------------------------------------
// Keys

void FullScreenWindow::keyPressEvent(QKeyEvent* event)
{
    // The procedures a key runs may let other events run, this window's close among them: the window
    // then stays in memory until the key is handled.
    keyHandlerBegins();
    handleKey(event);
    keyHandlerEnds();
    // A window closed during the handler does nothing more here; its deletion is already arranged.
    if (closing())
        return;
    // With the flag set, any key closes the window once it has been handled.
    if (CloseFullScreenOnNextKey)
        close();
}

void FullScreenWindow::handleKey(QKeyEvent* event)
{
    if (isAdvanceKey(event->key())) {
        // A held key does not start and stop a draw over and over.
        if (!event->isAutoRepeat()) {
            if (m_mode == SingleStep)
                startOrConfirm();
            else
                runBatch();
        }
        // The result refreshes even for a held key, which starts nothing.
        refreshResult();
        return;
    }
    switch (event->key()) {
    case Qt::Key_T:
        m_host->countdown();
        break;
    case Qt::Key_Escape:
        // Exit_Mode 0 makes closeEvent bring the main window back.
        Exit_Mode = 0;
        close();
        return;
    case Qt::Key_PageUp:
    case Qt::Key_Left:
        if (m_mode == BatchGrid)
            Command上翻下翻页_Click(0);
        break;
    default:
        // A key nothing handles returns without a refresh.
        if (!handleSharedKey(event))
            return;
        break;
    }
    if (!closing())
        refreshResult();
}

void FullScreenWindow::startOrConfirm()
{
    // Starting takes priority over confirming; if neither is allowed, nothing happens.
    if (m_host->canStart())
        m_host->start();
    else if (m_host->canConfirm())
        m_host->confirm();
}

void FullScreenWindow::runBatch()
{
    // A second batch never starts inside the first.
    if (m_batch != BatchState::Idle)
        return;
    // Requested marks a batch that was asked for but has not reported its start. If the host
    // reports both start and end inside the call, m_batch is already Idle and the check below does
    // nothing.
    m_batch = BatchState::Requested;
    setHint(BatchWaitHint);
    m_host->runBatch();
    // No batch reported its start: it was refused, or it ran to its end inside the call.
    if (m_batch == BatchState::Requested)
        batchFinished();
}

void FullScreenWindow::batchStarted(int /*count*/)
{
    m_batch = BatchState::Running;
    setHint(BatchWaitHint);
}

void FullScreenWindow::batchFinished()
{
    m_batch = BatchState::Idle;
    // A batch that ends after the close leaves the hint alone.
    if (!closing())
        setHint(BatchDoneHint);
}

void FullScreenWindow::closeEvent(QCloseEvent* event)
{
    // A repeated close is simply accepted.
    if (!beginClose()) {
        event->accept();
        return;
    }
    Timer闪->stop();
    Timer闪动标题->stop();
    // Nothing of the draw reaches this window any more; a running batch is asked to stop.
    if (m_session)
        m_session->candidates()->disconnect(this);
    if (m_main)
        m_main->disconnect(this);
    if (m_batch != BatchState::Idle) {
        m_batch = BatchState::Idle;
        m_host->stopBatch();
    }
    if (m_host->options().AutoSetFontSize)
        m_host->setResultFontSize(85);
    if (Exit_Mode == 0 && m_main) {
        m_main->showNormal();
        m_main->raise();
        m_main->activateWindow();
    }
    event->accept();
    // This comes last: it emits closed and deletes the window unless a key handler is still
    // running.
    closeFinished();
}
