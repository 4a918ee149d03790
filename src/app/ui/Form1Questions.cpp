// Question mode of the main window: reading the chosen question bank into the candidate list, showing
// a confirmed question with its answer, analysis, points and time, publishing the answer and keeping
// the score. The bank rules live in sources/QuestionBank.
#include "app/ui/Form1.h"

#include "core/Dialogs.h"
#include "core/NumberText.h"
#include "core/SharedState.h"
#include "display/AudioControl.h"
#include "display/SoundFiles.h"
#include "display/ui/BusyStatus.h"
#include "display/ui/FullScreenWindow.h"
#include "display/ui/QuestionFullScreenWindow.h"
#include "app/ui/Form1ScreenLink.h"
#include "display/ui/QuestionScreenHost.h"
#include "display/ui/ResultLabelStyle.h"
#include "office/LibreOffice.h"
#include "settings/GeneralOptions.h"
#include "sources/QuestionBank.h"

#include <QBoxLayout>
#include <QDir>
#include <QElapsedTimer>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QLabel>
#include <QLineEdit>
#include <QMenu>
#include <QPointer>
#include <QPushButton>
#include <QRadioButton>
#include <QTextDocument>
#include <QTextEdit>
#include <QUrl>

#include <memory>

namespace {

// The status window is painted at most this often while rows are read.
constexpr qint64 ProgressPaintMs = 50;

QString plainText(const QTextEdit* pane)
{
    QString text = pane->toPlainText();
    text.remove(QChar::ObjectReplacementCharacter); // pictures
    return text;
}

} // namespace

// The bank read last, the state of a read (one read at a time, including the conversion of a legacy bank,
// which runs in LibreOffice without blocking the window), and the main window's side of the full-screen
// question window.
class Form1::QuestionDesk : public QObject, public ScreenLink<QuestionScreenHost>
{
public:
    explicit QuestionDesk(Form1* form) : QObject(form), ScreenLink(form) {}
    // A window that has closed but not yet gone goes with the main window: it never outlives its host.
    ~QuestionDesk() override { delete lastWindow.data(); }

    QuestionTable table;
    bool reading = false;
    QPointer<LibreOfficeJob> conversion;
    std::unique_ptr<BusyStatus> conversionStatus;
    QPointer<QuestionFullScreenWindow> window;     // while it is open
    QPointer<QuestionFullScreenWindow> lastWindow; // until it is gone

    // ---- QuestionScreenHost
    QString extraInfoText() const override { return f->Label抽题时的附加信息->text(); }
    bool extraInfoVisible() const override { return !f->Label抽题时的附加信息->isHidden(); }
    QPixmap logo() const override { return f->windowIcon().pixmap(96, 96); }
    std::optional<int> answerSecondsLeft() const override { return f->answerSecondsLeft(); }
    void copyQuestionPane(int index, QTextEdit* target) const override
    {
        if (index >= 0 && index < 3)
            f->showQuestionPane(target, f->Shown()->questionPane(index));
    }
    void publishAnswer() override { f->Command公布答案_Click(); }
    void scoreButton(int index) override { f->Command题目分数处理_Click(index); }
    bool canStartAnswerCountdown() const override { return f->Command抽题倒计时开始->isEnabled(); }
    void startAnswerCountdown() override { f->startAnswerCountdown(); }
    void stopAnswerCountdown() override { f->StopAnswerCountdown(); }
    void showAnswerFrame() override { f->Frame正确答案及解析->show(); }
    void speakQuestion(const QString& text, QObject* context, std::function<void()> done) override
    {
        auto connection = std::make_shared<QMetaObject::Connection>();
        *connection = connect(f->m_audio, &AudioControl::spoken, context, [connection, done = std::move(done)] {
            QObject::disconnect(*connection);
            done();
        });
        const GeneralOptions& o = f->opts();
        f->SpeakWord(text, o.TTS_CnVoice, o.TTS_EnVoice, o.ReadafterChou_TiMu_Style, 100, 0, o.TTS_Speed, true);
    }
    void questionScreenClosed() override { f->questionScreenClosed(); }
};

void Form1::buildQuestionControls()
{
    m_questions = new QuestionDesk(this);

    auto* grid = qobject_cast<QGridLayout*>(Frame抽题后的答案解析等公布->layout());
    QWidget* parent = Frame抽题后的答案解析等公布;
    auto* row = new QHBoxLayout;
    Command公布答案 = new QPushButton(QStringLiteral("公布答案"), parent);
    Command公布答案->setObjectName(QStringLiteral("Command公布答案"));
    row->addWidget(Command公布答案);
    static const char16_t* captions[] = {u"+", u"+0", u"-", u"总分清零"};
    for (int i = 0; i < 4; ++i) {
        Command题目分数处理[i] = new QPushButton(QString::fromUtf16(captions[i]), parent);
        Command题目分数处理[i]->setObjectName(QStringLiteral("Command题目分数处理_") + QString::number(i));
        row->addWidget(Command题目分数处理[i]);
        connect(Command题目分数处理[i], &QPushButton::clicked, this, [this, i] { Command题目分数处理_Click(i); });
    }
    row->addWidget(new QLabel(QStringLiteral("总分："), parent));
    Text抽题总得分 = new QLineEdit(QStringLiteral("0"), parent);
    Text抽题总得分->setObjectName(QStringLiteral("Text抽题总得分"));
    Text抽题总得分->setMaximumWidth(80);
    row->addWidget(Text抽题总得分);
    row->addStretch(1);
    if (grid)
        grid->addLayout(row, grid->rowCount(), 0, 1, grid->columnCount());
    if (auto* answers = qobject_cast<QBoxLayout*>(Frame正确答案及解析->layout()))
        answers->insertWidget(0, new QLabel(QStringLiteral("正确答案："), Frame正确答案及解析));

    connect(Command公布答案, &QPushButton::clicked, this, &Form1::Command公布答案_Click);
    // The panes show the question of the display model; the full-screen question window copies it too.
    connect(m_shown, &DisplayModel::questionPaneChanged, this,
            [this](int index) { showQuestionPane(RichTextBox题目信息[index], m_shown->questionPane(index)); });
    connect(Text题目信息[1], &QLineEdit::textChanged, this, [this] { Text题目信息_Change(1); });
}

// ---- reading a bank

QStringList Form1::questionKeys(const QString& path)
{
    // One read at a time: a click while a bank is read (or converted) starts nothing; the candidate list is
    // built again when the read ends.
    if (questionReadRunning())
        return {};
    const QuestionBank::Kind kind = QuestionBank::KindOf(path);
    if (!QuestionBank::IsLegacy(kind))
        return readQuestionBank(path, path);
    const QString copy = LegacyBankCache(LegacyBankCache::DefaultFolder()).lookup(path);
    if (!copy.isEmpty())
        return readQuestionBank(copy, path);
    convertLegacyBank(path);
    return {};
}

bool Form1::questionReadRunning() const
{
    return m_questions->reading || m_questions->conversion;
}

QStringList Form1::readQuestionBank(const QString& file, const QString& bank)
{
    m_questions->reading = true;
    QuestionBank::ReadResult result;
    {
        BusyStatus status(QuestionBank::OpeningText());
        QElapsedTimer sincePaint;
        sincePaint.start();
        result = QuestionBank::ReadQuestionBank(file, bank, [&](const QString& text) {
            if (sincePaint.elapsed() < ProgressPaintMs && text != QuestionBank::ClosingText(true))
                return;
            status.setText(text);
            sincePaint.restart();
        });
        if (!result.table)
            status.setText(QuestionBank::ClosingText(false));
    }
    m_questions->reading = false;
    if (result.table) {
        m_questions->table = std::move(*result.table);
        return m_questions->table.keys();
    }
    // A converted copy that cannot be opened is made again next time.
    if (result.openFailed && file != bank)
        LegacyBankCache(LegacyBankCache::DefaultFolder()).forget(bank);
    reportFailedRead(result.message);
    return {};
}

void Form1::reportFailedRead(const QString& message)
{
    MessageBox::show(message, MsgIcon::Error);
    if (MessageBox::show(QuestionBank::EditQuestion(), MsgIcon::Question, MsgButtons::YesNo) == MsgAnswer::Yes)
        EditLibraryFile();
}

void Form1::convertLegacyBank(const QString& bank)
{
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
    m_questions->conversionStatus =
        std::make_unique<BusyStatus>(QStringLiteral("正在转换旧格式的题库文件，请稍候......"));
    LibreOfficeJob* job = LibreOfficeJob::convert(bank, QFileInfo(target).suffix(), target, m_questions);
    m_questions->conversion = job;
    connect(job, &LibreOfficeJob::finished, m_questions, [this, job, bank, target](bool ok, const QString& error) {
        job->deleteLater();
        m_questions->conversion = nullptr;
        m_questions->conversionStatus.reset();
        if (!ok) {
            reportFailedRead(error);
            return;
        }
        LegacyBankCache(LegacyBankCache::DefaultFolder()).stored(bank, target);
        // The list is built from whatever bank is chosen now (it may have changed meanwhile).
        if (DrawMode() == ModeQuestions)
            ResetCandidateList();
    });
}

void Form1::closeQuestionDocument()
{
    // Nothing stays open after a read; only a conversion may still run, and it ends here.
    if (m_questions && m_questions->conversion) {
        delete m_questions->conversion.data();
        m_questions->conversionStatus.reset();
    }
}

// ---- showing a confirmed question

const QuestionRecord* Form1::FindQuestion(const QString& key) const
{
    return m_questions->table.FindQuestion(key);
}

void Form1::showQuestionPane(QTextEdit* pane, const QString& html) const
{
    QTextDocument* doc = pane->document();
    doc->clear();
    for (const DocxPicture& p : m_questions->table.pictures) {
        if (html.contains(p.name))
            doc->addResource(QTextDocument::ImageResource, QUrl(p.name), p.bytes);
    }
    pane->setHtml(html);
}

void Form1::showDrawnQuestion(const QString& key)
{
    const QuestionRecord* q = FindQuestion(key);
    if (!q)
        MessageBox::show(QStringLiteral("没找到：") + key, MsgIcon::Error);
    const QuestionRecord empty;
    const QuestionRecord& shown = q ? *q : empty;
    m_shown->setQuestionPane(2, shown.QuestionText);
    m_shown->setQuestionPane(0, shown.AnswerText);
    m_shown->setQuestionPane(1, shown.AnalysisText);
    Text题目信息[0]->setText(key);
    Text题目信息[1]->setText(QString::number(shown.Score));
    Text题目信息[2]->setText(QString::number(shown.TimeLimit));
    RichTextBox题目信息[2]->show();
    // The answer countdown takes the time: its button, or its start a second later.
    AnswerCountdownAfterConfirm(shown.TimeLimit);
}

void Form1::startAnswerCountdown()
{
    // A question without a time limit has no countdown to start.
    if (AnswerTimeLimit() > 0)
        Command抽题倒计时开始_Click();
}

std::optional<int> Form1::answerSecondsLeft() const
{
    const int left = AnswerSecondsLeft();
    return left < 0 ? std::nullopt : std::optional<int>(left);
}

// ---- the full-screen question window

QuestionFullScreenWindow* Form1::QuestionFullScreen() const
{
    return m_questions ? m_questions->window.data() : nullptr;
}

void Form1::ShowQuestionFullScreen()
{
    if (QuestionFullScreenWindow* open = QuestionFullScreen()) {
        open->raise();
        open->activateWindow();
        return;
    }
    auto* window = new QuestionFullScreenWindow(m_questions);
    m_questions->window = window;
    m_questions->lastWindow = window;
    // Once closed it is no longer the open window, even while it finishes the key that closed it.
    connect(window, &QuestionFullScreenWindow::closed, m_questions, [desk = m_questions] { desk->window = nullptr; });
    // On a screen of its own (a projector) the full-screen window leaves the main window where it is.
    if (FullScreenBase::screenFor(this) == screen())
        hide();
    window->Load();
}

void Form1::questionScreenClosed()
{
    if (m_exiting)
        return;
    if (Module公共变量::ReturnToResultFullScreen) {
        // Opened over the result window by the after-draw action of combined data: back to that mode and window.
        Module公共变量::ReturnToResultFullScreen = false;
        Option抽取方式[ModeCombined]->click();
        if (FullScreenWindow* result = FullScreen()) {
            result->show();
            result->raise();
            result->activateWindow();
            return;
        }
    }
    Module公共变量::ReturnToResultFullScreen = false;
    showNormal();
    raise();
    activateWindow();
}

// ---- answer and score

void Form1::Command公布答案_Click()
{
    StopAnswerCountdown();
    Command抽题倒计时开始->setEnabled(false);
    Frame正确答案及解析->show();
    const GeneralOptions& o = opts();
    // The answer waits for its prefix instead of cutting it off.
    m_audio->SpeakWord(QStringLiteral("正确答案是："), o.TTS_CnVoice, o.TTS_EnVoice, 1, 100, 1, o.TTS_Speed, false);
    m_audio->SpeakWord(plainText(RichTextBox题目信息[0]), o.TTS_CnVoice, o.TTS_EnVoice, o.ReadafterChou_TiMu_Style, 100,
                       0, o.TTS_Speed, false, SpeechQueueing::After);
}

void Form1::Text题目信息_Change(int index)
{
    if (index != 1)
        return;
    const QString points = Text题目信息[1]->text();
    Command题目分数处理[0]->setText(u'+' + points);
    Command题目分数处理[2]->setText(u'-' + points);
}

void Form1::Command题目分数处理_Click(int index)
{
    if (index < 0 || index > 3)
        return;
    if (index == 3) {
        Text抽题总得分->setText(QStringLiteral("0"));
        return;
    }
    const double total = Val(Text抽题总得分->text()) + Val(Command题目分数处理[index]->text());
    Text抽题总得分->setText(NumberToText(total));
    if (index == 0)
        playSound(QString::fromUtf16(SoundFile::Up));
    else if (index == 2)
        playSound(QString::fromUtf16(SoundFile::Down));
}
