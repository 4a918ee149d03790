/*
 * Runs question mode in the main window. questionKeys reads a bank through QuestionBank under a
 * busy status. A legacy bank is first converted in the background with a LibreOffice job, and
 * bankConverted then asks the window to build the candidate list again; m_reading and m_conversion
 * block a second read meanwhile. showDrawnQuestion takes a record from the table that was read and
 * writes it into the display model, whose questionPaneChanged signal fills the panes made in
 * build. The score buttons change the total box, and the QuestionScreenHost methods give the
 * full-screen window the same panes, countdown, speech and scoring.
 */
#include "app/ui/QuestionDesk.h"

#include "app/ui/CountdownLink.h"
#include "core/ControlNames.h"
#include "core/ui/Dialogs.h"
#include "core/NumberText.h"
#include "core/SharedState.h"
#include "display/AudioControl.h"
#include "display/DisplayModel.h"
#include "display/SoundFiles.h"
#include "display/ui/BusyStatus.h"
#include "display/ui/QuestionFullScreenWindow.h"
#include "display/ui/ResultDisplay.h"
#include "office/LibreOffice.h"
#include "settings/GeneralOptions.h"

#include <QBoxLayout>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QSplitter>
#include <QTextDocument>
#include <QTextEdit>
#include <QUrl>

namespace {

// The status window is painted at most this often while rows are read.
constexpr qint64 ProgressPaintMs = 50;
// The widest total the score box is made for: a hundred questions of -99.5 points.
const QString WidestTotal = QStringLiteral("-9950.5");

// Speech gets this text; each embedded picture is an object replacement character, which is
// removed so it is not read aloud.
QString plainText(const QTextEdit* pane)
{
    QString text = pane->toPlainText();
    text.remove(QChar::ObjectReplacementCharacter); // pictures
    return text;
}

} // namespace

QuestionDesk::QuestionDesk(Context context, QObject* parent)
    : QObject(parent), ScreenLink(context.screen), m_context(std::move(context))
{
}

QuestionDesk::~QuestionDesk()
{
    // m_lastWindow still points to a window that has closed but not yet been deleted, and it
    // becomes null once the window is gone; deleting a null pointer does nothing.
    delete m_lastWindow.data();
}

QFrame* QuestionDesk::build(QWidget* parent, ResultDisplay* display)
{
    Frame抽题后的答案解析等公布 = new QFrame(parent);
    Frame抽题后的答案解析等公布->setObjectName(QStringLiteral("Frame抽题后的答案解析等公布"));
    Frame抽题后的答案解析等公布->setFrameShape(QFrame::StyledPanel);
    QFrame* frame = Frame抽题后的答案解析等公布;
    auto* question = new QGridLayout(frame);
    // Label i goes in column 2i and box i in column 2i+1, filling columns 0 to 5; the countdown
    // controls start at column 6, which is why the rows below span 8 columns.
    static const char16_t* questionLabels[] = {u"题号", u"分值", u"时间"};
    for (int i = 0; i < 3; ++i) {
        Text题目信息[i] = new QLineEdit(QStringLiteral("待定"), frame);
        Text题目信息[i]->setObjectName(IndexedName(QStringLiteral("Text题目信息"), i));
        Text题目信息[i]->setReadOnly(true);
        question->addWidget(new QLabel(QString::fromUtf16(questionLabels[i]), frame), 0, i * 2);
        question->addWidget(Text题目信息[i], 0, i * 2 + 1);
    }
    m_context.countdown->buildAnswerControls(frame, question, 0, 6);
    for (int i = 0; i < 3; ++i) {
        // The question pane (index 2) lives in the result display, not in this frame; the answer
        // (0) and analysis (1) panes go into the splitter of the hidden answer frame.
        RichTextBox题目信息[i] = new QTextEdit(i == 2 ? static_cast<QWidget*>(display) : frame);
        RichTextBox题目信息[i]->setObjectName(IndexedName(QStringLiteral("RichTextBox题目信息"), i));
        RichTextBox题目信息[i]->setReadOnly(true);
    }
    RichTextBox题目信息[2]->hide();
    display->setQuestionPane(RichTextBox题目信息[2]);
    Frame正确答案及解析 = new QFrame(frame);
    Frame正确答案及解析->setObjectName(QStringLiteral("Frame正确答案及解析"));
    Frame正确答案及解析->setFrameShape(QFrame::StyledPanel);
    auto* answers = new QVBoxLayout(Frame正确答案及解析);
    answers->addWidget(new QLabel(QStringLiteral("正确答案："), Frame正确答案及解析));
    Frame题目信息里的分隔线 = new QSplitter(Qt::Vertical, Frame正确答案及解析);
    Frame题目信息里的分隔线->setObjectName(QStringLiteral("Frame题目信息里的分隔线"));
    Frame题目信息里的分隔线->addWidget(RichTextBox题目信息[0]);
    Frame题目信息里的分隔线->addWidget(RichTextBox题目信息[1]);
    Frame题目信息里的分隔线->setChildrenCollapsible(false);
    answers->addWidget(Frame题目信息里的分隔线);
    Frame正确答案及解析->hide();
    question->addWidget(Frame正确答案及解析, 1, 0, 1, 8);
    Label抽题时的附加信息 = new QLabel(frame);
    Label抽题时的附加信息->setObjectName(QStringLiteral("Label抽题时的附加信息"));
    Label抽题时的附加信息->setWordWrap(true);
    question->addWidget(Label抽题时的附加信息, 2, 0, 1, 8);
    // Only row 1, the answer frame, takes extra height when the panel grows.
    question->setRowStretch(1, 1);

    // Publishing and the total on one row, the score buttons on the next: both rows fit the narrow panel
    // a 1000-pixel window gives question mode, and the total box is as wide as the widest total.
    auto* publishRow = new QHBoxLayout;
    Command公布答案 = new QPushButton(QStringLiteral("公布答案"), frame);
    Command公布答案->setObjectName(QStringLiteral("Command公布答案"));
    publishRow->addWidget(Command公布答案);
    publishRow->addStretch(1);
    publishRow->addWidget(new QLabel(QStringLiteral("总分："), frame));
    Text抽题总得分 = new QLineEdit(QStringLiteral("0"), frame);
    Text抽题总得分->setObjectName(QStringLiteral("Text抽题总得分"));
    // The width is the advance of "-9950.5" plus the box's own minimum hint; setting both minimum
    // and maximum to it keeps the box from resizing as the total changes.
    const int boxWidth = Text抽题总得分->fontMetrics().horizontalAdvance(WidestTotal) +
                         Text抽题总得分->minimumSizeHint().width();
    Text抽题总得分->setMinimumWidth(boxWidth);
    Text抽题总得分->setMaximumWidth(boxWidth);
    publishRow->addWidget(Text抽题总得分);
    auto* scoreRow = new QHBoxLayout;
    static const char16_t* captions[] = {u"+", u"+0", u"-", u"总分清零"};
    for (int i = 0; i < 4; ++i) {
        Command题目分数处理[i] = new QPushButton(QString::fromUtf16(captions[i]), frame);
        Command题目分数处理[i]->setObjectName(QStringLiteral("Command题目分数处理_") + QString::number(i));
        scoreRow->addWidget(Command题目分数处理[i]);
        // i is captured by value, so each button passes its own index.
        connect(Command题目分数处理[i], &QPushButton::clicked, this, [this, i] { Command题目分数处理_Click(i); });
    }
    scoreRow->addStretch(1);
    question->addLayout(publishRow, 3, 0, 1, 8);
    question->addLayout(scoreRow, 4, 0, 1, 8);
    frame->hide();

    connect(Command公布答案, &QPushButton::clicked, this, &QuestionDesk::Command公布答案_Click);
    // The panes show the question of the display model; the full-screen question window copies it too.
    DisplayModel* shown = m_routes.display;
    // showDrawnQuestion and clearQuestion write only to the model; this connection copies the
    // changed pane's HTML, with its pictures, into the matching text edit.
    connect(shown, &DisplayModel::questionPaneChanged, this,
            [this, shown](int index) { showQuestionPane(RichTextBox题目信息[index], shown->questionPane(index)); });
    // Only box 1 (points) affects the +/- captions.
    connect(Text题目信息[1], &QLineEdit::textChanged, this, [this] { Text题目信息_Change(1); });
    return frame;
}

// ---- reading a bank

QStringList QuestionDesk::questionKeys(const QString& path)
{
    // One read at a time: a click while a bank is read (or converted) starts nothing; the candidate list is
    // built again when the read ends.
    if (questionReadRunning())
        return {};
    // A bank that is not legacy is read in place, with file and bank as the same path.
    const QuestionBank::Kind kind = QuestionBank::KindOf(path);
    if (!QuestionBank::IsLegacy(kind))
        return readQuestionBank(path, path);
    // An empty lookup means no converted copy exists yet, so conversion starts and no keys are
    // returned for now.
    const QString copy = LegacyBankCache(LegacyBankCache::DefaultFolder()).lookup(path);
    if (!copy.isEmpty())
        return readQuestionBank(copy, path);
    convertLegacyBank(path);
    return {};
}

bool QuestionDesk::questionReadRunning() const
{
    return m_reading || m_conversion;
}

QStringList QuestionDesk::readQuestionBank(const QString& file, const QString& bank)
{
    // The flag stays set for the whole read, so questionReadRunning reports true until the result
    // is in.
    m_reading = true;
    QuestionBank::ReadResult result;
    {
        // The status window lives in this inner scope, so it has closed before the table is taken
        // or any error box is shown.
        BusyStatus status(QuestionBank::OpeningText());
        QElapsedTimer sincePaint;
        sincePaint.start();
        result = QuestionBank::ReadQuestionBank(file, bank, [&](const QString& text) {
            // Texts arriving within 50 ms of the last paint are dropped, except the closing text;
            // for example, updates at 10, 30 and 60 ms paint only the one at 60, and the timer
            // then restarts.
            if (sincePaint.elapsed() < ProgressPaintMs && text != QuestionBank::ClosingText(true))
                return;
            status.setText(text);
            sincePaint.restart();
        });
        if (!result.table)
            status.setText(QuestionBank::ClosingText(false));
    }
    m_reading = false;
    if (result.table) {
        // The table is replaced only on success; a failed read keeps the previous bank's table for
        // FindQuestion.
        m_table = std::move(*result.table);
        return m_table.keys();
    }
    // A converted copy that cannot be opened is made again next time.
    if (result.openFailed && file != bank)
        LegacyBankCache(LegacyBankCache::DefaultFolder()).forget(bank);
    reportFailedRead(result.message);
    return {};
}

void QuestionDesk::reportFailedRead(const QString& message)
{
    MessageBox::show(message, MsgIcon::Error);
    // After the error, a yes/no question offers to edit the bank; No does nothing more.
    if (MessageBox::show(QuestionBank::EditQuestion(), MsgIcon::Question, MsgButtons::YesNo) == MsgAnswer::Yes)
        m_context.editBank();
}

void QuestionDesk::convertLegacyBank(const QString& bank)
{
    // Each of these three checks shows its message and returns before any job exists, so
    // questionReadRunning stays false.
    if (!QuestionBank::LibreOfficeInstalled()) {
        MessageBox::show(QuestionBank::LibreOfficeMissingText(bank), MsgIcon::Error);
        return;
    }
    const LegacyBankCache cache(LegacyBankCache::DefaultFolder());
    const QString target = cache.target(bank);
    if (target.isEmpty()) {
        MessageBox::show(QStringLiteral("文件不存在或无法读取：") + bank, MsgIcon::Error);
        return;
    }
    if (!QDir().mkpath(cache.folder())) {
        MessageBox::show(QStringLiteral("无法创建文件夹：") + cache.folder(), MsgIcon::Error);
        return;
    }
    // This status window stays open until the job's finished handler resets it, or until
    // closeQuestionDocument does.
    m_conversionStatus = std::make_unique<BusyStatus>(QStringLiteral("正在转换旧格式的题库文件，请稍候......"));
    LibreOfficeJob* job = LibreOfficeJob::convert(bank, QFileInfo(target).suffix(), target, this);
    // From here on, questionReadRunning is true, so further questionKeys calls return empty until
    // the job ends.
    m_conversion = job;
    connect(job, &LibreOfficeJob::finished, this, [this, job, bank, target](bool ok, const QString& error) {
        // The job is deleted later, not inside its own finished signal.
        job->deleteLater();
        m_conversion = nullptr;
        m_conversionStatus.reset();
        if (!ok) {
            reportFailedRead(error);
            return;
        }
        // Recording the copy lets the next questionKeys find it through lookup and read it instead
        // of converting again.
        LegacyBankCache(LegacyBankCache::DefaultFolder()).stored(bank, target);
        // The list is built from whatever bank is chosen now (it may have changed meanwhile).
        m_context.bankConverted();
    });
}

void QuestionDesk::closeQuestionDocument()
{
    // Nothing stays open after a read; only a conversion may still run, and it ends here.
    if (m_conversion) {
        // Deleting the job nulls m_conversion through the QPointer; the status window is closed
        // here directly.
        delete m_conversion.data();
        m_conversionStatus.reset();
    }
}

// ---- showing a confirmed question

const QuestionRecord* QuestionDesk::FindQuestion(const QString& key) const
{
    return m_table.FindQuestion(key);
}

void QuestionDesk::showQuestionPane(QTextEdit* pane, const QString& html) const
{
    QTextDocument* doc = pane->document();
    doc->clear();
    // Only pictures whose name occurs in the HTML are added, under that name as URL, before
    // setHtml, so the image references resolve; clear() first drops the previous question's
    // resources.
    for (const DocxPicture& p : m_table.pictures) {
        if (html.contains(p.name))
            doc->addResource(QTextDocument::ImageResource, QUrl(p.name), p.bytes);
    }
    pane->setHtml(html);
}

void QuestionDesk::showDrawnQuestion(const QString& key)
{
    const QuestionRecord* q = FindQuestion(key);
    // A missing key still shows an empty record, so the panes are cleared, points and time read 0,
    // and the countdown receives 0.
    if (!q)
        MessageBox::show(QStringLiteral("没找到：") + key, MsgIcon::Error);
    const QuestionRecord empty;
    const QuestionRecord& shown = q ? *q : empty;
    DisplayModel* model = m_routes.display;
    model->setQuestionPane(2, shown.QuestionText);
    model->setQuestionPane(0, shown.AnswerText);
    model->setQuestionPane(1, shown.AnalysisText);
    Text题目信息[0]->setText(key);
    Text题目信息[1]->setText(QString::number(shown.Score));
    Text题目信息[2]->setText(QString::number(shown.TimeLimit));
    RichTextBox题目信息[2]->show();
    // The answer countdown takes the time: its button, or its start a second later.
    m_context.countdown->AnswerCountdownAfterConfirm(shown.TimeLimit);
}

void QuestionDesk::clearQuestion()
{
    for (QLineEdit* t : Text题目信息)
        t->setText(QStringLiteral("待定"));
    for (int i = 0; i < DisplayModel::QuestionPaneCount; ++i)
        m_routes.display->setQuestionPane(i, QString());
    RichTextBox题目信息[2]->hide();
    Frame正确答案及解析->hide();
    m_context.countdown->clearAnswerCountdown();
}

void QuestionDesk::showExtraInfo(const QString& text)
{
    Label抽题时的附加信息->setText(text);
    Label抽题时的附加信息->show();
}

void QuestionDesk::hideExtraInfo()
{
    Label抽题时的附加信息->hide();
}

// ---- the full-screen question window

QString QuestionDesk::extraInfoText() const
{
    return Label抽题时的附加信息->text();
}

bool QuestionDesk::extraInfoVisible() const
{
    return !Label抽题时的附加信息->isHidden();
}

QPixmap QuestionDesk::logo() const
{
    // The window icon at 96×96 serves as the full-screen window's logo.
    return m_routes.window->windowIcon().pixmap(96, 96);
}

std::optional<int> QuestionDesk::answerSecondsLeft() const
{
    const int left = m_context.countdown->AnswerSecondsLeft();
    // The countdown reports a negative value when no answer countdown runs; that becomes nullopt.
    return left < 0 ? std::nullopt : std::optional<int>(left);
}

void QuestionDesk::copyQuestionPane(int index, QTextEdit* target) const
{
    // Indexes outside 0 to 2 leave the target unchanged.
    if (index >= 0 && index < 3)
        showQuestionPane(target, m_routes.display->questionPane(index));
}

bool QuestionDesk::canStartAnswerCountdown() const
{
    return m_context.countdown->canStartAnswerCountdown();
}

void QuestionDesk::startAnswerCountdown()
{
    // A question without a time limit has no countdown to start.
    if (m_context.countdown->AnswerTimeLimit() > 0)
        m_context.countdown->Command抽题倒计时开始_Click();
}

void QuestionDesk::stopAnswerCountdown()
{
    m_context.countdown->StopAnswerCountdown();
}

void QuestionDesk::showAnswerFrame()
{
    Frame正确答案及解析->show();
}

void QuestionDesk::speakQuestion(const QString& text, QObject* context, std::function<void()> done)
{
    AudioControl* audio = m_context.audio;
    // The connection is kept in a shared pointer captured by the lambda, so the first spoken
    // signal disconnects it and done runs once; with context as receiver, the connection also ends
    // if context is destroyed.
    auto connection = std::make_shared<QMetaObject::Connection>();
    *connection = connect(audio, &AudioControl::spoken, context, [connection, done = std::move(done)] {
        QObject::disconnect(*connection);
        done();
    });
    const GeneralOptions& o = m_routes.options->values();
    audio->SpeakWord(text, o.TTS_CnVoice, o.TTS_EnVoice, o.ReadafterChou_TiMu_Style, 100, 0, o.TTS_Speed, true);
}

void QuestionDesk::questionScreenClosed()
{
    m_context.screenClosed();
}

QuestionFullScreenWindow* QuestionDesk::QuestionFullScreen() const
{
    return m_window.data();
}

void QuestionDesk::ShowQuestionFullScreen()
{
    // Only one window is open at a time; a second call only raises and activates it.
    if (QuestionFullScreenWindow* open = QuestionFullScreen()) {
        open->raise();
        open->activateWindow();
        return;
    }
    auto* window = new QuestionFullScreenWindow(this);
    // m_window is cleared on closed, while m_lastWindow follows the object until it is deleted,
    // which the destructor relies on.
    m_window = window;
    m_lastWindow = window;
    // Once closed it is no longer the open window, even while it finishes the key that closed it.
    connect(window, &QuestionFullScreenWindow::closed, this, [this] { m_window = nullptr; });
    // On a screen of its own (a projector) the full-screen window leaves the main window where it is.
    if (FullScreenBase::screenFor(m_routes.window, chosenScreen()) == m_routes.window->screen())
        m_routes.window->hide();
    window->Load();
}

// ---- answer and score

void QuestionDesk::Command公布答案_Click()
{
    // Publishing stops the countdown and disables its start, so it cannot run again after the
    // answer is shown.
    m_context.countdown->StopAnswerCountdown();
    m_context.countdown->disableAnswerStart();
    Frame正确答案及解析->show();
    const GeneralOptions& o = m_routes.options->values();
    AudioControl* audio = m_context.audio;
    // The answer waits for its prefix instead of cutting it off.
    audio->SpeakWord(QStringLiteral("正确答案是："), o.TTS_CnVoice, o.TTS_EnVoice, 1, 100, 1, o.TTS_Speed, false);
    // The spoken answer is the plain text of pane 0, with pictures removed.
    audio->SpeakWord(plainText(RichTextBox题目信息[0]), o.TTS_CnVoice, o.TTS_EnVoice, o.ReadafterChou_TiMu_Style, 100,
                     0, o.TTS_Speed, false, SpeechQueueing::After);
}

void QuestionDesk::Text题目信息_Change(int index)
{
    if (index != 1)
        return;
    const QString points = Text题目信息[1]->text();
    // For points "5" the captions become "+5" and "-5"; the click handler later reads these
    // captions as the amount.
    Command题目分数处理[0]->setText(u'+' + points);
    Command题目分数处理[2]->setText(u'-' + points);
}

void QuestionDesk::Command题目分数处理_Click(int index)
{
    if (index < 0 || index > 3)
        return;
    if (index == 3) {
        Text抽题总得分->setText(QStringLiteral("0"));
        return;
    }
    // For example, total "10" and caption "-5" give Val(10) + Val(-5) = 5, written back through
    // NumberToText; button 1 adds Val("+0"), so the total stays the same.
    const double total = Val(Text抽题总得分->text()) + Val(Command题目分数处理[index]->text());
    Text抽题总得分->setText(NumberToText(total));
    // Only the + and - buttons play a sound; +0 is silent.
    if (index == 0)
        m_context.audio->PlaySound(QString::fromUtf16(SoundFile::Up));
    else if (index == 2)
        m_context.audio->PlaySound(QString::fromUtf16(SoundFile::Down));
}
