// The main window's side of the group panel: the source boxes a group is drawn from, and the candidate
// list made for each group.
#include "app/ui/Form1.h"
#include "app/ui/ProjectPanel.h"
#include "app/ui/PictureLoader.h"

#include "core/ui/WindowHelpers.h"

#include <QComboBox>
#include <QLineEdit>

namespace {

// Item texts are copied in box order. An empty box gives an empty list.
QStringList entriesOf(const QComboBox* box)
{
    QStringList entries;
    entries.reserve(box->count());
    for (int i = 0; i < box->count(); ++i)
        entries.append(box->itemText(i));
    return entries;
}

} // namespace

class Form1::GroupLink : public QObject, public GroupPanel::Host
{
public:
    explicit GroupLink(Form1* form) : QObject(form), f(form) {}

    QStringList sourceEntries(int mode) const override
    {
        // Number mode draws groups from the project entries. Every other mode draws them from the
        // entries of the names-file box.
        return mode == ModeNumbers ? f->m_projectPanel->entries() : entriesOf(f->Combo选择姓名文件);
    }

    // Returns false when the source is not found, and the candidate list is then left unchanged.
    // In number mode, chooseProject decides both whether the project exists and what follows from
    // choosing it.
    bool makeSourceList(const QString& source) override
    {
        bool found = false;
        asTheBatch([this, &source, &found] {
            if (f->DrawMode() == ModeNumbers) {
                found = f->m_projectPanel->chooseProject(source);
            } else {
                const int i = FindListEntry(f->Combo选择姓名文件, source, false);
                found = i >= 0;
                if (found) {
                    f->Combo选择姓名文件->setCurrentIndex(i);
                    f->ResetCandidateList();
                }
            }
        });
        return found;
    }

    void makeCombinedList() override
    {
        asTheBatch([this] { f->ResetCandidateList(); });
    }

    std::function<void()> sourceRestorer() override
    {
        // The snapshot is taken now and copied into the returned function. Changes made while the
        // groups run do not touch it. The mode, however, is read again when the function runs.
        const bool projects = f->DrawMode() == ModeNumbers;
        const int index = projects ? f->m_projectPanel->currentIndex() : f->Combo选择姓名文件->currentIndex();
        const QString text = projects ? f->m_projectPanel->currentText() : f->Combo选择姓名文件->currentText();
        QStringList numbers;
        for (QLineEdit* e : f->TextSet)
            numbers.append(e->text());
        return [this, index, text, numbers] {
            // Combined mode has no source selection to put back; its list is just rebuilt.
            if (f->DrawMode() == ModeCombined) {
                f->ResetCandidateList();
                return;
            }
            if (f->DrawMode() == ModeNumbers) {
                f->m_projectPanel->restore(index, text);
                // A chosen project is restored through ProjectChosen, which returns early. Only
                // with no project chosen are the typed numbers written back.
                if (index >= 0) {
                    f->m_projectPanel->ProjectChosen();
                    return;
                }
            } else {
                f->Combo选择姓名文件->setCurrentIndex(index);
                if (index < 0)
                    f->Combo选择姓名文件->setEditText(text);
            }
            if (index < 0) {
                // The loop is bounded by both sizes, in case the box count and the snapshot
                // differ.
                for (int i = 0; i < int(f->TextSet.size()) && i < numbers.size(); ++i)
                    f->TextSet[i]->setText(numbers[i]);
            }
            f->ResetCandidateList();
        };
    }

    bool batchRunning() const override { return f->m_batch->batchRunning(); }
    void writeHistory() override { f->WriteHistoryFile(); }
    QString perLineText() const override { return f->m_batch->perLineText(); }
    void startBatch(const BatchPlan& plan) override { f->m_batch->startBatch(plan, QString()); }

private:
    // The group's own calls into the window are not refused as commands from outside, and its list is made
    // without loading the pictures of a names file.
    template <typename Work>
    void asTheBatch(Work work)
    {
        // The previous flag is saved and restored, so a nested call does not clear the outer
        // call's setting. DoNotLoadPicList, though, is always set back to false.
        const bool calling = f->m_batchCalling;
        f->m_batchCalling = true;
        f->m_pictures->DoNotLoadPicList = true;
        work();
        f->m_pictures->DoNotLoadPicList = false;
        f->m_batchCalling = calling;
    }

    Form1* f;
};

void Form1::makeGroupPanel(bool deferRows)
{
    m_groupLink = new GroupLink(this);
    m_groups = new GroupPanel(m_groupLink, m_session, this);
    // The group panel's settings go into the batch panel as one batch kind. With deferRows its
    // rows are built later, by buildDeferredPanels.
    m_batch->addKindSettings(m_groups->build(nullptr, deferRows));
    // Rows built after start-up are tagged for the lock as well, once rowsBuilt arrives.
    connect(m_groups, &GroupPanel::rowsBuilt, this, &Form1::tagLockControls);
}

void Form1::buildDeferredPanels()
{
    // The batch rows are made before the group panel, which adds its own settings to the batch
    // panel.
    m_batch->ensureRowsBuilt();
    m_groups->ensureBuilt();
}
