// Batch draws of the main window: the single batch, the multi-batch of named rows, their panel and
// their settings file. The runner does the timing; the window draws, shows and records.
#include "app/ui/Form1.h"
#include "app/ui/ProjectPanel.h"
#include "app/ui/LockControl.h"
#include "app/ui/ResultsPanel.h"
#include "core/ControlNames.h"

#include "core/Dialogs.h"
#include "core/History.h"
#include "display/DisplayModel.h"
#include "sources/BatchPlan.h"
#include "sources/MultiBatchSettings.h"

#include <QAction>
#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QProgressBar>
#include <QPushButton>
#include <QRadioButton>
#include <QScrollBar>
#include <QTextCursor>
#include <QTextEdit>
#include <QTimer>
#include <QVBoxLayout>

namespace {

// The batch's own calls into the draw cycle are not refused.
class BatchCall
{
public:
    explicit BatchCall(bool& flag) : m_flag(flag), m_before(flag) { m_flag = true; }
    ~BatchCall() { m_flag = m_before; }
    BatchCall(const BatchCall&) = delete;
    BatchCall& operator=(const BatchCall&) = delete;

private:
    bool& m_flag;
    bool m_before;
};

// Caption of the tick of a row: rows 0-9 are 1-10; on the second screen row 10 is 20 and row 19 is 11.
int rowCaption(int row)
{
    return row < 10 ? row + 1 : 30 - row;
}

// The place of a row on its screen, 0 at the top left.
int rowPlace(int row)
{
    return row < 10 ? row : 19 - row;
}

QString plainText(const QString& text)
{
    QString t = text;
    t.replace(QLatin1String("\r\n"), QLatin1String("\n"));
    return t;
}

} // namespace

void Form1::buildBatchPanel()
{
    auto* grid = qobject_cast<QGridLayout*>(Frame批量抽取->layout());

    // Progress of the running batch.
    auto* progressRow = new QHBoxLayout;
    ProgressBar批量抽取进度 = new QProgressBar(Frame批量抽取);
    ProgressBar批量抽取进度->setObjectName(QStringLiteral("ProgressBar批量抽取进度"));
    ProgressBar批量抽取进度->setRange(0, 100);
    ProgressBar批量抽取进度->setValue(0);
    Label批量进度提示 = new QLabel(Frame批量抽取);
    Label批量进度提示->setObjectName(QStringLiteral("Label批量进度提示"));
    Label批量抽取提示 = new QLabel(QStringLiteral("正在自动批量抽取，请稍候..."), Frame批量抽取);
    Label批量抽取提示->setObjectName(QStringLiteral("Label批量抽取提示"));
    Label批量抽取提示->hide();
    progressRow->addWidget(ProgressBar批量抽取进度, 1);
    progressRow->addWidget(Label批量进度提示);
    progressRow->addWidget(Label批量抽取提示);
    grid->addLayout(progressRow, grid->rowCount(), 0, 1, grid->columnCount());

    // The multi-batch rows, ten on each of two screens, one under the other.
    auto* multi = new QWidget(Frame批量抽取);
    multi->setObjectName(QStringLiteral("Frame单组多批次"));
    auto* multiLayout = new QVBoxLayout(multi);
    multiLayout->setContentsMargins(0, 0, 0, 0);
    for (int screen = 0; screen < 2; ++screen) {
        auto* frame = new QFrame(multi);
        frame->setObjectName(screen == 0 ? QStringLiteral("Frame多次批量抽取的设置")
                                         : QStringLiteral("Frame多次批量抽取的设置2"));
        frame->setFrameShape(QFrame::StyledPanel);
        (screen == 0 ? Frame多次批量抽取的设置 : Frame多次批量抽取的设置2) = frame;
        auto* rows = new QGridLayout(frame);
        rows->setContentsMargins(4, 4, 4, 4);
        rows->setHorizontalSpacing(4);
        rows->setVerticalSpacing(2);
        for (int row = screen * 10; row < screen * 10 + 10; ++row) {
            Check选取抽取批次[row] = new QCheckBox(QString::number(rowCaption(row)), frame);
            Check选取抽取批次[row]->setObjectName(IndexedName(u"Check选取抽取批次", row));
            Text各批次名称[row] = new QLineEdit(frame);
            Text各批次名称[row]->setObjectName(IndexedName(u"Text各批次名称", row));
            Text各批次名称[row]->setToolTip(QStringLiteral("输入本批次名称"));
            Text各批次数量[row] = new QLineEdit(frame);
            Text各批次数量[row]->setObjectName(IndexedName(u"Text各批次数量", row));
            Text各批次数量[row]->setToolTip(QStringLiteral("输入本批次抽取的数量"));
            Text各批次名称[row]->setMinimumWidth(40);
            Text各批次名称[row]->setMaximumWidth(110);
            Text各批次数量[row]->setMaximumWidth(44);
            const int place = rowPlace(row);
            rows->addWidget(Check选取抽取批次[row], place, 0);
            rows->addWidget(Text各批次名称[row], place, 1);
            rows->addWidget(Text各批次数量[row], place, 2);
        }
        Command单组多批次设置切屏[screen] = new QPushButton(
            screen == 0 ? QStringLiteral("切换至下一屏(11-20)") : QStringLiteral("切换至上一屏(1-10)"), frame);
        Command单组多批次设置切屏[screen]->setObjectName(IndexedName(u"Command单组多批次设置切屏", screen));
        rows->addWidget(Command单组多批次设置切屏[screen], 10, 0, 1, 3);
        connect(Command单组多批次设置切屏[screen], &QPushButton::clicked, this,
                [this, screen] { Command单组多批次设置切屏_Click(screen); });
        multiLayout->addWidget(frame);
    }
    Frame多次批量抽取的设置2->hide();
    Command开始多次批量抽取 = new QPushButton(QStringLiteral("○单组多批次抽取 GO!"), multi);
    Command开始多次批量抽取->setObjectName(QStringLiteral("Command开始多次批量抽取"));
    multiLayout->addWidget(Command开始多次批量抽取);
    multiLayout->addStretch(1);
    grid->addWidget(multi, 0, grid->columnCount(), grid->rowCount(), 1);
    showBatchRows(MultiBatchSettings::defaults());

    m_batchRunner = new BatchRunner(this, this);
    m_batchRunner->setObjectName(QStringLiteral("BatchRunner"));
    connect(Command开始批量抽取, &QPushButton::clicked, this, &Form1::Command开始批量抽取_Click);
    connect(Command开始多次批量抽取, &QPushButton::clicked, this, &Form1::Command开始多次批量抽取_Click);
    menu_批量抽取->setEnabled(true);
    connect(menu_批量抽取, &QAction::triggered, this, &Form1::menu_批量抽取_Click);
    for (int i = 0; i < int(Option批量抽取的方式.size()); ++i)
        connect(Option批量抽取的方式[i], &QRadioButton::clicked, this, [this, i] { Option批量抽取的方式_Click(i); });
}

bool Form1::batchRunning() const
{
    return m_batchRunner && m_batchRunner->isRunning();
}

// ---------------------------------------------------------------------------------------------
// Commands

void Form1::Command开始批量抽取_Click()
{
    if (batchRunning())
        return;
    const BatchPlan::Result result =
        BatchPlan::single(Text要出多少个号码->text(), Text每行放多少个号码->text(), CandidateList()->count());
    if (const QString* message = std::get_if<QString>(&result)) {
        MessageBox::show(*message, MsgIcon::Error);
        return;
    }
    // The run's records hold only this batch: the earlier ones go to a history file first. Records that
    // could not be written stay in the run and are written at the next flush.
    WriteHistoryFile();
    startBatch(std::get<BatchPlan>(result), QString());
}

void Form1::Command开始多次批量抽取_Click()
{
    if (batchRunning())
        return;
    const BatchPlan::Result result =
        BatchPlan::multi(batchRows(), Text每行放多少个号码->text(), CandidateList()->count());
    if (const QString* message = std::get_if<QString>(&result)) {
        MessageBox::show(*message, MsgIcon::Error);
        return;
    }
    const QString source =
        Option抽取方式[ModeNumbers]->isChecked() ? m_projectPanel->currentText() : Combo选择姓名文件->currentText();
    startBatch(std::get<BatchPlan>(result), source);
}

void Form1::menu_批量抽取_Click()
{
    if (batchRunning())
        return;
    // The panel opens first, so that the rows and the results are in sight. Opening it selects the
    // multi-batch, so the kind is read before.
    const bool groups = Option批量抽取的方式[1]->isChecked();
    if (!m_shown->advancedOpen())
        toggleAdvancedPanel();
    if (groups) {
        Option批量抽取的方式[1]->setChecked(true);
        Option批量抽取的方式_Click(1);
        Command多组复合抽取_Click();
    } else {
        Command开始多次批量抽取_Click();
    }
}

void Form1::Option批量抽取的方式_Click(int index)
{
    Frame多次批量抽取的设置->setVisible(index == 0);
    Frame多次批量抽取的设置2->hide();
    Command开始多次批量抽取->setVisible(index == 0);
    showGroupSettings(index);
}

void Form1::Command单组多批次设置切屏_Click(int index)
{
    Frame多次批量抽取的设置->setVisible(index != 0);
    Frame多次批量抽取的设置2->setVisible(index == 0);
}

void Form1::startBatch(const BatchPlan& plan, const QString& source)
{
    m_batchIsMulti = plan.kind != BatchPlan::Kind::Single;
    ProgressBar批量抽取进度->setValue(0);
    Label批量抽取提示->show();
    Command开始->hide();
    Command确定->hide();
    Label批量本此剩余时间->clear();
    lockForBatch(true);
    if (!m_batchRunner->start(plan, source))
        lockForBatch(false);
}

void Form1::stopBatch()
{
    if (m_batchRunner)
        m_batchRunner->stop();
}

void Form1::lockForBatch(bool locked)
{
    if (!locked) {
        for (const auto& [object, enabled] : m_batchLocked) {
            if (auto* w = qobject_cast<QWidget*>(object))
                w->setEnabled(enabled);
            else if (auto* a = qobject_cast<QAction*>(object))
                a->setEnabled(enabled);
        }
        m_batchLocked.clear();
    } else {
        m_batchLocked.clear();
        auto lock = [this](QObject* object) {
            if (auto* w = qobject_cast<QWidget*>(object)) {
                m_batchLocked.append({w, w->isEnabled()});
                w->setEnabled(false);
            } else if (auto* a = qobject_cast<QAction*>(object)) {
                m_batchLocked.append({a, a->isEnabled()});
                a->setEnabled(false);
            }
        };
        // The draw, reset, mode, file and batch commands wait for the end of the batch.
        for (QObject* o : std::initializer_list<QObject*>{
                 Command开始批量抽取, Command开始多次批量抽取, Command多组复合抽取, CommandReset,
                 findChild<QComboBox*>(QStringLiteral("Combo项目")), Combo选择姓名文件,
                 findChild<QPushButton*>(QStringLiteral("Command删增数字项目_0")),
                 findChild<QPushButton*>(QStringLiteral("Command删增数字项目_1")),
                 findChild<QPushButton*>(QStringLiteral("Command请除抽取记录")), menu_开始抽取, menu_确定抽取,
                 menu_撤消, menu_批量抽取, menu_重置候选列表, menu_清除历史记录, menu_名字_文本_对应的图片})
            lock(o);
        for (QRadioButton* b : Option抽取方式)
            lock(b);
        for (QRadioButton* b : Option批量抽取的方式)
            lock(b);
        for (QAction* a : menu_切换抽取模式_sub)
            lock(a);
        for (QAction* a : menu_导入_sub)
            lock(a);
    }
    // The counts were read at the start; their boxes stay as they were read until the end.
    Text要出多少个号码->setReadOnly(locked);
    Text每行放多少个号码->setReadOnly(locked);
    for (QLineEdit* e : Text各批次数量)
        e->setReadOnly(locked);
    for (QCheckBox* c : Check选取抽取批次)
        c->setEnabled(!locked);
}

// ---------------------------------------------------------------------------------------------
// What the runner asks of the window

BatchHost::ItemSettings Form1::itemSettings()
{
    ItemSettings s;
    for (int i = 0; i < int(Option时间间隔.size()); ++i) {
        if (Option时间间隔[i]->isChecked()) {
            s.wait = i;
            break;
        }
    }
    s.numbered = Check抽取结果添加序号->isChecked();
    if (Check批量抽取每抽完一个暂停->isChecked())
        s.pauseSeconds = std::max<int>(0, BatchRules::toInt16(Text每抽完一个暂停多少秒->text()));
    return s;
}

std::optional<QString> Form1::drawAtOnce()
{
    const BatchCall call(m_batchCalling);
    if (CandidateList()->count() == 0)
        return std::nullopt;
    prepareVerifiableRound();
    m_session->setStopped(false);
    std::optional<QString> pick = m_session->pick();
    if (!pick)
        return std::nullopt;
    m_session->setFlashingPick(*pick);
    pick = m_session->settlePick();
    m_shown->setResultTexts(*pick);
    Command确定_Click();
    return *pick;
}

bool Form1::startFlashing()
{
    const BatchCall call(m_batchCalling);
    if (CandidateList()->count() == 0)
        return false;
    Command开始_Click();
    return !DrawStopped();
}

std::optional<QString> Form1::confirmFlashing()
{
    const BatchCall call(m_batchCalling);
    if (DrawStopped())
        return std::nullopt;
    const QString result = m_session->settlePick();
    Command确定_Click();
    return result;
}

void Form1::replaceText(const QString& text)
{
    m_shown->setResultsLog(plainText(text));
}

void Form1::appendText(const QString& text)
{
    m_shown->appendResultsText(plainText(text));
}

void Form1::showCountdown(int secondsLeft)
{
    Label批量本此剩余时间->setText(secondsLeft < 0 ? QString() : QString::number(secondsLeft));
}

void Form1::showProgress(int percent, qint64 k, qint64 n)
{
    ProgressBar批量抽取进度->setValue(percent);
    Label批量进度提示->setText(QString::number(k) + u'/' + QString::number(n));
}

void Form1::showRandomWait(const QString& caption)
{
    const int random = int(BatchRules::Wait::Random);
    Option时间间隔[random]->setText(caption.isEmpty() ? BatchRules::waitCaption(random) : caption);
}

void Form1::batchBegins(const BatchPart& part)
{
    m_session->setBatchLabel(u'(' + part.name + u')');
    if (m_batchIsMulti)
        Text要出多少个号码->setText(QString::number(part.count));
}

void Form1::batchRunEnded(const BatchPlan& plan, bool /*completed*/)
{
    m_session->setBatchLabel(std::nullopt);
    // A batch stopped while an item was flashing leaves no draw running.
    if (!DrawStopped()) {
        TimerCreating->stop();
        m_session->stop();
        Timer播放抽取中声音->stop();
        stopSound(QStringLiteral("Working.wav"));
    }
    lockForBatch(false);
    Command确定->setEnabled(false);
    Command开始->setEnabled(!m_lock->isLocked());
    Command开始->show();
    Command确定->show();
    Label批量抽取提示->hide();
    Label批量本此剩余时间->clear();
    // The multi-batch and the multi-group draw keep their results as an advanced record, also when they
    // were stopped on the way.
    DoNotLoadPicList = false;
    if (plan.kind != BatchPlan::Kind::Single) {
        WriteAdvancedRecord(m_results->ResultsLogText());
        ListAdvancedRecords();
    }
}

// ---------------------------------------------------------------------------------------------
// DuoPiChiSet.dat

BatchRows Form1::batchRows() const
{
    BatchRows rows;
    for (int i = 0; i < BatchRowCount; ++i)
        rows[i] = {Check选取抽取批次[i]->isChecked(), Text各批次名称[i]->text(), Text各批次数量[i]->text()};
    return rows;
}

void Form1::showBatchRows(const BatchRows& rows)
{
    for (int i = 0; i < BatchRowCount; ++i) {
        Check选取抽取批次[i]->setChecked(rows[i].ticked);
        Text各批次名称[i]->setText(rows[i].name);
        Text各批次数量[i]->setText(rows[i].count);
    }
}

void Form1::LoadMultiBatchSettings()
{
    BatchRows rows;
    QStringList problems;
    const MultiBatchSettings::LoadResult result =
        MultiBatchSettings::load(rows, MultiBatchSettings::defaultPath(), &problems);
    showBatchRows(rows);
    if (result == MultiBatchSettings::LoadResult::Damaged || result == MultiBatchSettings::LoadResult::Unreadable)
        MessageBox::show(QStringLiteral("在读取多批次的设置时遇到错误！\r\nDuoPiChiSet.dat：") +
                             problems.join(QStringLiteral("；")) + QStringLiteral("。其余的批次使用初始设置。"),
                         MsgIcon::Error);
}

void Form1::SaveMultiBatchSettings()
{
    QString error;
    if (!MultiBatchSettings::save(batchRows(), MultiBatchSettings::defaultPath(), &error))
        MessageBox::show(QStringLiteral("无法保存多批次的设置：DuoPiChiSet.dat\r\n") + error, MsgIcon::Error);
}
