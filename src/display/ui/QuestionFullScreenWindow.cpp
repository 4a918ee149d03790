/*
 * Shows a question draw on the whole screen and mirrors what QuestionScreenHost holds: the rolling
 * result labels, the question pane (2) and the answer pane (0), which are copied in and then
 * formatted. Controls are placed as fractions of a 1024 x 768 design and moved on each resize. A
 * 40 ms tick repaints the labels and the answer countdown, a 500 ms tick keeps the title and
 * focus, and a 300 ms one-shot copies the panes after Load. Keys start or confirm through the
 * host; a confirm may show the A to D answer buttons and, a second later, read the question aloud,
 * guarded by a serial. Closing stops the ticks and lets the host bring the main window back from
 * the event loop.
 */
#include "display/ui/QuestionFullScreenWindow.h"
#include "display/ui/FullScreenParts.h"
#include "core/ControlNames.h"

#include "core/DrawRecords.h"
#include "core/DrawSession.h"
#include "display/DisplayModel.h"
#include "display/TextFit.h"
#include "display/ui/QuestionScreenHost.h"
#include "display/FullScreenOptions.h"

#include <QApplication>
#include <QCloseEvent>
#include <QKeyEvent>
#include <QLabel>
#include <QLinearGradient>
#include <QPainter>
#include <QPushButton>
#include <QScreen>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>

namespace {

// The submit caption; the chosen letters are appended to it, and hiding the buttons puts it back.
const QString SubmitCaption = QStringLiteral("提交");
// Appended after the right answer in the answer pane, one verdict or the other.
const QString RightVerdict = QStringLiteral("。恭喜你答对了！");
const QString WrongVerdict = QStringLiteral("。很抱歉你答错了！");
const QColor ChosenColor(255, 0, 0);

// The design is laid out on a 1024 x 768 screen; positions are kept as fractions of the screen.
constexpr double DesignWidth = 1024;
constexpr double DesignHeight = 768;
// 400 and 500 twips of the design, in pixels.
constexpr int Twips400 = 27;
constexpr int Twips500 = 33;
constexpr int HintHeight = 30;
constexpr int TitleHeight = 48;
// Between the panes and the history column.
constexpr int HistoryGap = 8;

// Scales a design rectangle to the screen, truncating each value. On 1920 x 1080, (165, 130, 700,
// 430) gives left 309 (165/1024*1920 = 309.375), top 182, width 1312 and height 604.
QRect fraction(const QSize& screen, double left, double top, double width, double height)
{
    return QRect(int(left / DesignWidth * screen.width()), int(top / DesignHeight * screen.height()),
                 int(width / DesignWidth * screen.width()), int(height / DesignHeight * screen.height()));
}

using FullScreenParts::label;
using FullScreenParts::sized;

// Object replacement characters stand for embedded pictures; they are dropped so they are neither
// compared as answer text nor spoken.
QString plainText(const QTextEdit* pane)
{
    QString text = pane->toPlainText();
    text.remove(QChar::ObjectReplacementCharacter); // pictures
    return text;
}

// The "chosen" property is what Command答题选择_Click reads back as the selection, so it must change
// together with the colour.
void setButtonColor(QPushButton* button, const std::optional<QColor>& color)
{
    // No colour: the system's button face.
    button->setPalette(color ? QPalette(*color) : QApplication::palette(button));
    button->setProperty("chosen", color.has_value());
}

} // namespace

// Controls are built hidden; nothing follows the draw until Load connects the session and starts
// the ticks.
QuestionFullScreenWindow::QuestionFullScreenWindow(QuestionScreenHost* host, QWidget* parent)
    : FullScreenBase(host, QStringLiteral("Form抽题时全屏"), QStringLiteral("全屏抽题"), parent), m_host(host)
{
    setBackground(QColor(0x14, 0x2a, 0x52), QColor(0x05, 0x0a, 0x1c));
    buildControls();
}

QuestionFullScreenWindow::~QuestionFullScreenWindow() = default;

void QuestionFullScreenWindow::buildControls()
{
    const QFont base = font();


    // Only slots 0 (answer) and 2 (question) are created; formatPane checks for a missing pane.
    for (int i : {0, 2}) {
        auto* pane = new QTextEdit(this);
        pane->setObjectName(IndexedName(QStringLiteral("RichTextBox题目信息"), i));
        pane->setReadOnly(true);
        pane->setFocusPolicy(Qt::NoFocus);
        // Clicks go through to the window; the keys stay with it.
        pane->setAttribute(Qt::WA_TransparentForMouseEvents);
        pane->hide();
        RichTextBox题目信息[i] = pane;
    }

    // The button texts become the chosen answer string, which is compared with the answer pane's
    // text.
    static const char16_t* letters[] = {u"A", u"B", u"C", u"D"};
    for (int i = 0; i < 4; ++i) {
        auto* b = new QPushButton(QString::fromUtf16(letters[i]), this);
        b->setObjectName(IndexedName(QStringLiteral("Command答题选择"), i));
        b->setFocusPolicy(Qt::NoFocus);
        b->setFont(sized(base, 18, true));
        b->hide();
        connect(b, &QPushButton::clicked, this, [this, i] { Command答题选择_Click(i); });
        Command答题选择[i] = b;
    }
    Command提交答案 = new QPushButton(SubmitCaption, this);
    Command提交答案->setObjectName(QStringLiteral("Command提交答案"));
    Command提交答案->setFocusPolicy(Qt::NoFocus);
    Command提交答案->setFont(sized(base, 18, true));
    m_chosenAnswer.clear();
    // Submit stays disabled until at least one letter is chosen.
    Command提交答案->setEnabled(false);
    Command提交答案->hide();
    connect(Command提交答案, &QPushButton::clicked, this, &QuestionFullScreenWindow::Command提交答案_Click);

    // Matches what timeText returns when there is no countdown.
    Label剩余时间 = label(this, QStringLiteral("Label剩余时间"), QStringLiteral("∞:∞"));
    Label剩余时间->setAlignment(Qt::AlignCenter);
    Label剩余时间->setFont(sized(base, 28, true));
    Label抽题时的附加信息 = label(this, QStringLiteral("Label抽题时的附加信息"), QStringLiteral("抽题时的附加信息"));
    Label抽题时的附加信息->setWordWrap(true);
    Label抽题时的附加信息->setFont(sized(base, 14, true));
    Label历史记录 = label(this, QStringLiteral("Label历史记录"));
    // Newest first at the top; a line longer than the column wraps instead of losing its item.
    Label历史记录->setAlignment(Qt::AlignLeft | Qt::AlignTop);
    Label历史记录->setWordWrap(true);
    Label历史记录->setFont(sized(base, 12, false));
    label操作提示 = label(this, QStringLiteral("label操作提示"));
    label操作提示->setAlignment(Qt::AlignCenter);
    label操作提示->setFont(sized(base, 12, false));
    Image公司logo = label(this, QStringLiteral("Image公司logo"));
    Image公司logo->setScaledContents(true);
    Image公司logo->hide();

    // Repaints the result labels and the remaining time 25 times a second.
    Timer刷新 = new QTimer(this);
    Timer刷新->setObjectName(QStringLiteral("Timer刷新"));
    Timer刷新->setInterval(40);
    connect(Timer刷新, &QTimer::timeout, this, &QuestionFullScreenWindow::Timer刷新_Timer);
    Timer更新标题题 = new QTimer(this);
    Timer更新标题题->setObjectName(QStringLiteral("Timer更新标题题"));
    Timer更新标题题->setInterval(500);
    connect(Timer更新标题题, &QTimer::timeout, this, &QuestionFullScreenWindow::Timer更新标题题_Timer);
    // Copies the panes and the rolling label's visibility once, 300 ms after Load.
    Timer一次性衔接 = new QTimer(this);
    Timer一次性衔接->setObjectName(QStringLiteral("Timer一次性衔接"));
    Timer一次性衔接->setInterval(300);
    Timer一次性衔接->setSingleShot(true);
    connect(Timer一次性衔接, &QTimer::timeout, this, &QuestionFullScreenWindow::Timer一次性衔接_Timer);
}

void QuestionFullScreenWindow::Load()
{
    const FullScreenOptions& o = m_host->options();
    Label抽题时的附加信息->setText(m_host->extraInfoText());
    Label抽题时的附加信息->setVisible(m_host->extraInfoVisible());
    const QPixmap logo = m_host->logo();
    Image公司logo->setPixmap(logo);
    Image公司logo->setVisible(!logo.isNull());
    // Ctrl+T is offered only when the answer countdown is started by hand.
    label操作提示->setText(QStringLiteral("操作提示： 空格,或↓或Page Down-开始/确定 ") +
                           (o.ChouTiShouDongStartTime ? QStringLiteral("Ctrl+T-开始计时 ") : QString()) +
                           QStringLiteral("Ctrl+A-显示答案 ESC-退出全屏"));
    // The rolling label follows the main window's result label 0.
    Label结果->setVisible(m_host->display()->resultVisible(0));

    // Without a session the history column stays empty, since only onConfirmed and onUndone fill
    // it.
    if (m_session) {
        connect(m_session, &DrawSession::confirmed, this, &QuestionFullScreenWindow::onConfirmed);
        connect(m_session, &DrawSession::undone, this, &QuestionFullScreenWindow::onUndone);
    }
    // Covering the screen resizes the window, which lays the controls out; the labels and title
    // are then painted before the window shows.
    coverMainWindowScreen();
    refreshLabels();
    Timer更新标题题_Timer();
    showOnTop();
    Timer刷新->start();
    Timer更新标题题->start();
    Timer一次性衔接->start();
}

// ---------------------------------------------------------------------------------------------
// Layout

void QuestionFullScreenWindow::resizeEvent(QResizeEvent* event)
{
    // Every resize, including the one from coverMainWindowScreen, lays the controls out again.
    QWidget::resizeEvent(event);
    layoutControls();
}

void QuestionFullScreenWindow::layoutControls()
{
    const QSize s = size();
    const int w = s.width();
    const int h = s.height();
    RichTextBox题目信息[2]->setGeometry(fraction(s, 165, 130, 700, 430));
    RichTextBox题目信息[0]->setGeometry(fraction(s, 165, 610, 705, 107));
    Label剩余时间->setGeometry(fraction(s, 439, 26, 144, 51));
    Label抽题时的附加信息->setGeometry(fraction(s, 178, 40, 212, 65));
    const QRect logoPlace = fraction(s, 28, 152, 120, 120);
    const QPixmap logo = Image公司logo->pixmap();
    // The logo fits the 120 x 120 design square while keeping its aspect ratio; a null logo gets
    // an empty size.
    const QSize logoSize = logo.isNull() ? QSize() : logo.size().scaled(logoPlace.size(), Qt::KeepAspectRatio);
    Image公司logo->setGeometry(QRect(logoPlace.topLeft(), logoSize));

    label操作提示->setGeometry(0, h - HintHeight, w, HintHeight);
    Label标题->setGeometry(0, 0, w, TitleHeight);
    // The history takes the column right of the question and answer panes, from the top of the question
    // to 400 twips above the bottom, its right edge on the screen's.
    const int historyLeft =
        std::max(RichTextBox题目信息[2]->geometry().right(), RichTextBox题目信息[0]->geometry().right()) + HistoryGap;
    const int historyTop = RichTextBox题目信息[2]->geometry().top();
    // On 1024 x 768 the question pane's right edge is 864 and the answer pane's is 869, so the
    // history starts at 877 and is 147 wide, with top 130 and height 768 - 27 - 130 = 611.
    Label历史记录->setGeometry(historyLeft, historyTop, std::max(1, w - historyLeft),
                               std::max(1, h - Twips400 - historyTop));
    // Both result labels share this band: a quarter of the height, starting a quarter down, inset
    // 33 px on each side.
    const QRect result(Twips500, h / 4, std::max(1, w - 2 * Twips500), std::max(1, h / 4));
    Label结果->setGeometry(result);
    Label结果2->setGeometry(result);
    // The buttons are centred on the answer pane, so they are placed after it.
    layoutAnswerButtons();
    refreshLabels();
}

void QuestionFullScreenWindow::layoutAnswerButtons()
{
    // A row of the four choices and the submit button (twice as wide), centred on the answer pane.
    const QSize s = size();
    // On 1024 x 768: bw 60, bh 45, gap 20, box 4*80 + 120 = 440; on the pane (165, 610, 705, 107)
    // the row starts at x 297, y 641. The minimums keep the buttons usable on small screens.
    const int bw = std::max(40, int(60 / DesignWidth * s.width()));
    const int bh = std::max(30, int(45 / DesignHeight * s.height()));
    const int gap = std::max(8, int(20 / DesignWidth * s.width()));
    const QRect pane = RichTextBox题目信息[0]->geometry();
    const int boxWidth = 4 * (bw + gap) + 2 * bw;
    const int left = pane.left() + (pane.width() - boxWidth) / 2;
    const int top = pane.top() + (pane.height() - bh) / 2;
    for (int i = 0; i < 4; ++i)
        Command答题选择[i]->setGeometry(left + i * (gap + bw), top, bw, bh);
    Command提交答案->setGeometry(left + 4 * (gap + bw), top, 2 * bw, bh);
}

// ---------------------------------------------------------------------------------------------
// Following the main window

void QuestionFullScreenWindow::refreshLabels()
{
    // Called from the 40 ms tick, so a font change on the main window shows here within a tick.
    paintResultTexts(m_host->resultFont());
}

// A missing countdown gives "∞:∞", and a negative one is clamped to zero. 125 gives "02:05"; from
// 100 minutes on, the minutes take three digits, e.g. 6000 gives "100:00".
QString QuestionFullScreenWindow::timeText(std::optional<int> seconds)
{
    if (!seconds)
        return QStringLiteral("∞:∞");
    const int s = std::max(0, *seconds);
    return QString::number(s / 60).rightJustified(2, u'0') + u':' + QString::number(s % 60).rightJustified(2, u'0');
}

void QuestionFullScreenWindow::Timer刷新_Timer()
{
    // Once closing has begun, nothing is repainted.
    if (closing())
        return;
    refreshLabels();
    const std::optional<int> left = m_host->answerSecondsLeft();
    const QString text = timeText(left);
    // The text is set only when it changes, so the label is not redrawn 25 times a second.
    if (Label剩余时间->text() != text)
        Label剩余时间->setText(text);
    // The time is up: no more answers, and no verdict either.
    if (left && *left <= 0 && !Command提交答案->isHidden())
        ShowAnswerButtons(false);
}

void QuestionFullScreenWindow::Timer更新标题题_Timer()
{
    refreshTitle();
    // Keys land here even after a click on a button, unless a dialog is open on top.
    keepFocus();
}

void QuestionFullScreenWindow::Timer一次性衔接_Timer()
{
    Timer一次性衔接->stop();
    // The question pane is shown exactly when the rolling label is hidden; the answer pane keeps
    // its visibility.
    const bool rolling = m_host->display()->resultVisible(0);
    Label结果->setVisible(rolling);
    copyPane(2);
    copyPane(0);
    // A confirmed question is on screen when the rolling label is hidden.
    RichTextBox题目信息[2]->setVisible(!rolling);
}

void QuestionFullScreenWindow::copyPane(int index)
{
    m_host->copyQuestionPane(index, RichTextBox题目信息[index]);
    formatPane(index);
}

void QuestionFullScreenWindow::setPaneText(int index, const QString& text)
{
    RichTextBox题目信息[index]->setPlainText(text);
    formatPane(index);
}

void QuestionFullScreenWindow::formatPane(int index)
{
    // Every change of a pane's content comes through copyPane or setPaneText, which format it after.
    QTextEdit* pane = RichTextBox题目信息[index];
    // The answer pane is always formatted, while the question pane is formatted only with
    // AutoSetFontSize. The merge keeps embedded pictures and sets 24 pt, blue 宋体 for the question
    // and red 黑体 for the answer; the cursor then goes to the start so the top shows.
    if (!pane || (index != 0 && !m_host->options().AutoSetFontSize))
        return;
    QTextCharFormat format;
    format.setFontFamilies({index == 2 ? QStringLiteral("宋体") : QStringLiteral("黑体")});
    format.setFontPointSize(24);
    format.setForeground(index == 2 ? QColor(0, 0, 255) : QColor(255, 0, 0));
    QTextCursor cursor(pane->document());
    cursor.select(QTextCursor::Document);
    cursor.mergeCharFormat(format);
    pane->moveCursor(QTextCursor::Start);
}

// ---------------------------------------------------------------------------------------------
// Answering

void QuestionFullScreenWindow::ShowAnswerButtons(bool show)
{
    // Showing changes nothing else; hiding also clears the colours, the caption and the chosen
    // answer, and disables submit, so the next question starts clean.
    for (QPushButton* b : Command答题选择)
        b->setVisible(show);
    Command提交答案->setVisible(show);
    if (show)
        return;
    for (QPushButton* b : Command答题选择)
        setButtonColor(b, std::nullopt);
    Command提交答案->setText(SubmitCaption);
    m_chosenAnswer.clear();
    Command提交答案->setEnabled(false);
}

void QuestionFullScreenWindow::Command答题选择_Click(int index)
{
    if (index < 0 || index > 3)
        return;
    // With TiMuStyle_ChouTi 0, a click chooses only that letter; otherwise it toggles the letter.
    const bool multiple = m_host->options().TiMuStyle_ChouTi != 0;
    if (multiple) {
        QPushButton* b = Command答题选择[index];
        setButtonColor(b, b->property("chosen").toBool() ? std::nullopt : std::optional<QColor>(ChosenColor));
    } else {
        for (int i = 0; i < 4; ++i)
            setButtonColor(Command答题选择[i], i == index ? std::optional<QColor>(ChosenColor) : std::nullopt);
    }
    // The chosen string is rebuilt in A to D order whatever the click order: clicking C and then A
    // gives "AC".
    QString chosen;
    for (QPushButton* b : Command答题选择) {
        if (b->property("chosen").toBool())
            chosen += b->text();
    }
    Command提交答案->setText(SubmitCaption + chosen);
    Command提交答案->setEnabled(!chosen.isEmpty());
    m_chosenAnswer = chosen;
}

bool QuestionFullScreenWindow::isRightAnswer(const QString& chosen, const QString& answer)
{
    // An exact match ignoring case, so the answer pane must hold only the letters, with no spaces
    // or line breaks, for a right verdict.
    return chosen.toUpper() == answer.toUpper();
}

void QuestionFullScreenWindow::Command提交答案_Click()
{
    // The countdown stops before scoring, and the answer is read from pane 0 before setPaneText
    // overwrites it with the verdict.
    m_host->stopAnswerCountdown();
    m_host->showAnswerFrame();
    const QString answer = plainText(RichTextBox题目信息[0]);
    const bool right = isRightAnswer(m_chosenAnswer, answer);
    m_host->scoreButton(right ? 0 : 2);
    setPaneText(0, QStringLiteral("正确答案是：") + answer + (right ? RightVerdict : WrongVerdict));
    RichTextBox题目信息[0]->show();
    ShowAnswerButtons(false);
}

// ---------------------------------------------------------------------------------------------
// The draw

void QuestionFullScreenWindow::startOrConfirm()
{
    // A new start drops any pending reading of the last question and hides its panes and buttons
    // behind the rolling label.
    if (m_host->canStart()) {
        m_readingSerial = 0;
        Label结果->show();
        Label结果2->hide();
        RichTextBox题目信息[2]->hide();
        RichTextBox题目信息[0]->hide();
        ShowAnswerButtons(false);
        m_host->start();
        return;
    }
    if (!m_host->canConfirm())
        return;
    // Confirming may run other events, this window's close among them; after a close nothing more
    // is touched.
    m_host->confirm();
    if (closing())
        return;
    refreshLabels();
    Label结果->hide();
    Label结果2->hide();
    copyPane(2);
    RichTextBox题目信息[2]->show();
    copyPane(0); // stays hidden until the answer is shown
    afterConfirm();
}

void QuestionFullScreenWindow::afterConfirm()
{
    const FullScreenOptions& o = m_host->options();
    if (o.ShowAnswerFrameAfterDone_ChouTi)
        ShowAnswerButtons(true);
    // Each confirm gets a new serial. Start, undo and close set m_readingSerial to 0, so a pending
    // reading or countdown is dropped. For example, a confirm gives serial 3; an undo within the
    // second sets m_readingSerial to 0, and the timer's 3 no longer matches.
    const quint64 serial = ++m_confirmSerial;
    if (!o.ReadafterChou_TiMu)
        return;
    // A second after the question appears it is read out; the answer countdown starts once it has been.
    m_readingSerial = serial;
    QTimer::singleShot(1000, this, [this, serial] { readQuestionAloud(serial); });
}

void QuestionFullScreenWindow::readQuestionAloud(quint64 serial)
{
    if (closing() || m_readingSerial != serial)
        return;
    const FullScreenOptions& o = m_host->options();
    // The manual-start option is read once, when the reading begins.
    const bool manualStart = o.ChouTiShouDongStartTime;
    m_host->speakQuestion(plainText(RichTextBox题目信息[2]), this, [this, serial, manualStart] {
        // Esc, a new draw or an undo meanwhile: nothing starts.
        if (closing() || m_readingSerial != serial)
            return;
        m_readingSerial = 0;
        if (!manualStart)
            m_host->startAnswerCountdown();
    });
}

void QuestionFullScreenWindow::onConfirmed(const DrawResult& record)
{
    // Newest first; each line ends with CRLF.
    prependHistory(DrawRecords::resultsLine(record) + QStringLiteral("\r\n"));
}

void QuestionFullScreenWindow::onUndone(const DrawResult& record)
{
    // An undone question is no longer read aloud and starts no countdown.
    m_readingSerial = 0;
    prependHistory(QStringLiteral("撤消: ") + DrawRecords::resultsLine(record) + QStringLiteral("\r\n"));
}

void QuestionFullScreenWindow::prependHistory(const QString& line)
{
    Label历史记录->setText(line + Label历史记录->text());
}

// ---------------------------------------------------------------------------------------------
// Keys and closing

void QuestionFullScreenWindow::keyPressEvent(QKeyEvent* event)
{
    // The procedures a key runs may let other events run, this window's close among them: the window
    // then stays in memory until the key is handled.
    keyHandlerBegins();
    handleKey(event);
    keyHandlerEnds();
}

void QuestionFullScreenWindow::handleKey(QKeyEvent* event)
{
    if (isAdvanceKey(event->key())) {
        // A held key does not start and stop a draw over and over.
        if (!event->isAutoRepeat())
            startOrConfirm();
        return;
    }
    switch (event->key()) {
    // Modifiers are not checked, so A and Ctrl+A both show the answer; the answer buttons are
    // hidden so nothing can be submitted once the answer is visible.
    case Qt::Key_A:
        RichTextBox题目信息[0]->show();
        ShowAnswerButtons(false);
        m_host->publishAnswer();
        break;
    case Qt::Key_T:
        // T starts the countdown only when the host allows it.
        if (m_host->canStartAnswerCountdown())
            m_host->startAnswerCountdown();
        break;
    case Qt::Key_Escape:
        close();
        break;
    default:
        // Other keys go to the shared handler first; keys it does not take go to QWidget's default
        // handling.
        if (!handleSharedKey(event))
            QWidget::keyPressEvent(event);
        break;
    }
    keyHandlerEnds();
}

void QuestionFullScreenWindow::closeEvent(QCloseEvent* event)
{
    // A close that is already under way is only accepted again.
    if (!beginClose()) {
        event->accept();
        return;
    }
    m_readingSerial = 0; // a question being read starts no countdown any more
    Timer刷新->stop();
    Timer更新标题题->stop();
    Timer一次性衔接->stop();
    event->accept();
    // The window that comes back is shown from the event loop, once this close is over.
    if (m_main) {
        // Only the host is captured; the call is tied to the main window, so it is dropped if that
        // window is destroyed first.
        QuestionScreenHost* host = m_host;
        QTimer::singleShot(0, m_main.data(), [host] { host->questionScreenClosed(); });
    }
    // Ends the close through FullScreenBase.
    closeFinished();
}
