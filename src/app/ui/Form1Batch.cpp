// The main window's side of the batch panel: the draw of each item, the window's commands held while a
// batch runs, and what a batch leaves behind.
#include "app/ui/Form1.h"
#include "app/ui/LockControl.h"
#include "app/ui/ProjectPanel.h"
#include "app/ui/ResultsPanel.h"
#include "app/ui/PictureLoader.h"

#include "core/History.h"
#include "display/DisplayModel.h"

#include <QAction>
#include <QComboBox>
#include <QLabel>
#include <QPushButton>
#include <QRadioButton>
#include <QTimer>

namespace {

// The batch's own calls into the draw cycle are not refused.
class BatchCall
{
public:
    // While a BatchCall lives, the flag it was given reads true, so refusedDuringBatch lets the
    // batch's own Start and Confirm through. The destructor puts back the value the flag had
    // before, so nested calls leave the outer state as it was.
    explicit BatchCall(bool& flag) : m_flag(flag), m_before(flag) { m_flag = true; }
    ~BatchCall() { m_flag = m_before; }
    BatchCall(const BatchCall&) = delete;
    BatchCall& operator=(const BatchCall&) = delete;

private:
    bool& m_flag;
    bool m_before;
};

} // namespace

// BatchLink is the host the batch panel calls back into for each item. It works on Form1's private
// controls and session, and it is parented to the form, so Qt deletes it together with the window.
class Form1::BatchLink : public QObject, public BatchPanel::Host
{
public:
    explicit BatchLink(Form1* form) : QObject(form), f(form) {}

    // With no candidates it returns nullopt before touching the session. Otherwise it clears the
    // stop flag, takes a pick, makes it the flashing pick and settles it. The settled text, not
    // the raw pick, is shown and returned, and Confirm then runs inside the BatchCall so it is not
    // refused.
    std::optional<QString> drawAtOnce() override
    {
        const BatchCall call(f->m_batchCalling);
        if (f->CandidateList()->count() == 0)
            return std::nullopt;
        f->prepareVerifiableRound();
        f->m_session->setStopped(false);
        std::optional<QString> pick = f->m_session->pick();
        if (!pick)
            return std::nullopt;
        f->m_session->setFlashingPick(*pick);
        pick = f->m_session->settlePick();
        f->m_shown->setResultTexts(*pick);
        f->Command确定_Click();
        return *pick;
    }

    bool startFlashing() override
    {
        const BatchCall call(f->m_batchCalling);
        if (f->CandidateList()->count() == 0)
            return false;
        // Start may leave no draw running, so success is read from the stop flag afterwards.
        f->Command开始_Click();
        return !f->DrawStopped();
    }

    // Nothing is flashing when the draw is stopped, so there is nothing to settle; the result is
    // read before Confirm runs.
    std::optional<QString> confirmFlashing() override
    {
        const BatchCall call(f->m_batchCalling);
        if (f->DrawStopped())
            return std::nullopt;
        const QString result = f->m_session->settlePick();
        f->Command确定_Click();
        return result;
    }

    void showCountdown(int secondsLeft) override
    {
        // A negative count empties the label, for example -1 gives "" and 5 gives "5".
        f->Label批量本此剩余时间->setText(secondsLeft < 0 ? QString() : QString::number(secondsLeft));
    }

    void playSound(const QString& fileName) override { f->playSound(fileName); }

    bool prepareGroup(const BatchPart& part) override { return f->m_groups->prepareGroup(part); }

    QString sourceName() const override
    {
        // Number mode names the selected project; every other mode names the file in the names
        // box.
        return f->Option抽取方式[ModeNumbers]->isChecked() ? f->m_projectPanel->currentText()
                                                        : f->Combo选择姓名文件->currentText();
    }

    void writeHistory() override { f->WriteHistoryFile(); }

    void batchStarting() override
    {
        f->Command开始->hide();
        f->Command确定->hide();
        f->Label批量本此剩余时间->clear();
        f->holdForBatch(true);
    }

    void batchEnded(const BatchPlan& plan) override
    {
        // A batch stopped while an item was flashing leaves no draw running.
        if (!f->DrawStopped()) {
            f->TimerCreating->stop();
            f->m_session->stop();
            f->Timer播放抽取中声音->stop();
            f->stopSound(QStringLiteral("Working.wav"));
        }
        // The held controls get back their earlier states first, then Start and Confirm are set as
        // after a finished draw. Start stays disabled while the lock is on.
        f->holdForBatch(false);
        f->Command确定->setEnabled(false);
        f->Command开始->setEnabled(!f->m_lock->isLocked());
        f->Command开始->show();
        f->Command确定->show();
        f->Label批量本此剩余时间->clear();
        // The multi-batch and the multi-group draw keep their results as an advanced record, also when they
        // were stopped on the way.
        f->m_pictures->DoNotLoadPicList = false;
        // A single batch writes no advanced record; the other kinds store the whole results log
        // and refresh the list of records.
        if (plan.kind != BatchPlan::Kind::Single) {
            WriteAdvancedRecord(f->m_results->ResultsLogText());
            f->ListAdvancedRecords();
        }
    }

    void openAdvancedPanel() override
    {
        if (!f->m_shown->advancedOpen())
            f->toggleAdvancedPanel();
    }

    void showGroupSettings(int kind) override { f->m_groups->showGroupSettings(kind); }
    void runGroups() override { f->m_groups->Command多组复合抽取_Click(); }

private:
    Form1* f;
};

void Form1::makeBatchPanel()
{
    // The link is made first because the panel takes it as its host when it is built.
    m_batchLink = new BatchLink(this);
    m_batch = new BatchPanel(m_batchLink, m_session, m_shown, this);
}

void Form1::connectBatchPanel()
{
    menu_批量抽取->setEnabled(true);
    connect(menu_批量抽取, &QAction::triggered, m_batch, &BatchPanel::menu_批量抽取_Click);
    // Rows built later are handed to the lock as well.
    connect(m_batch, &BatchPanel::rowsWereBuilt, this, &Form1::tagLockControls);
}

// With held true, each listed control's enabled state is recorded and the control is disabled.
// With held false, the recorded states are restored and the list is emptied. A control that
// findChild does not find gives null, which neither cast accepts, so it is skipped.
void Form1::holdForBatch(bool held)
{
    if (!held) {
        for (const auto& [object, enabled] : m_batchLocked) {
            if (auto* w = qobject_cast<QWidget*>(object))
                w->setEnabled(enabled);
            else if (auto* a = qobject_cast<QAction*>(object))
                a->setEnabled(enabled);
        }
        m_batchLocked.clear();
        m_groups->setBatchRunning(false);
        return;
    }
    // Entries left from an earlier hold are dropped before recording anew.
    m_batchLocked.clear();
    m_groups->setBatchRunning(true);
    auto hold = [this](QObject* object) {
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
             CommandReset, findChild<QComboBox*>(QStringLiteral("Combo项目")), Combo选择姓名文件,
             findChild<QPushButton*>(QStringLiteral("Command删增数字项目_0")),
             findChild<QPushButton*>(QStringLiteral("Command删增数字项目_1")),
             findChild<QPushButton*>(QStringLiteral("Command请除抽取记录")), menu_开始抽取, menu_确定抽取, menu_撤消, menu_批量抽取, menu_重置候选列表,
             menu_清除历史记录, menu_名字_文本_对应的图片})
        hold(o);
    for (QRadioButton* b : Option抽取方式)
        hold(b);
    for (QAction* a : menu_切换抽取模式_sub)
        hold(a);
    for (QAction* a : menu_导入_sub)
        hold(a);
}
