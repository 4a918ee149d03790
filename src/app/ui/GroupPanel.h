#pragma once

#include "sources/MultiGroup.h"

#include <QObject>
#include <QStringList>

#include <array>
#include <functional>

class DrawSession;
class QCheckBox;
class QComboBox;
class QFrame;
class QLineEdit;
class QPushButton;
class QVBoxLayout;
class QWidget;

// The multi-group draw (多组复合) of the advanced panel: twenty source rows (a project or a name file each,
// ten on each of two screens) in the numbers and text modes, four conditions on the columns of the combined
// data in combined-data mode (按条件分类抽取), each group drawn as one batch of the batch panel. The rows are
// kept in FuHeSet.dat. The source boxes and the batch are reached through the host.
class GroupPanel : public QObject
{
    Q_OBJECT
public:
    // What the groups need from the rest of the main window.
    class Host
    {
    public:
        virtual ~Host() = default;
        // The entries of the source box of a mode: the projects in numbers mode, the files otherwise.
        virtual QStringList sourceEntries(int mode) const = 0;
        // Makes the candidate list of a source (found ignoring case); false when the source is not there.
        virtual bool makeSourceList(const QString& source) = 0;
        // Makes the candidate list of the whole combined data.
        virtual void makeCombinedList() = 0;
        // Brings back the project or file the window shows now (with its number boxes).
        virtual std::function<void()> sourceRestorer() = 0;
        virtual bool batchRunning() const = 0;
        // The run's earlier records go to a history file.
        virtual void writeHistory() = 0;
        // Items per line of the batch panel, and the batch run of a plan.
        virtual QString perLineText() const = 0;
        virtual void startBatch(const BatchPlan& plan) = 0;
    };

    GroupPanel(Host* host, DrawSession* session, QObject* parent = nullptr);

    // Builds the settings (hidden until the multi-group kind is chosen) in a part of their own. Deferred,
    // the part holds only the run command until the rows are wanted: every procedure below that reads or
    // shows them builds them first, and what loading or the combined data gave them meanwhile is kept.
    QWidget* build(QWidget* parent, bool deferRows = false);
    // Builds the rows now if they wait.
    void ensureBuilt();
    bool isBuilt() const { return m_built; }

    // ---- the procedures of the multi-group draw ----
    void Command多组复合抽取_Click();
    void Combo多组复合中的组选择_Click(int index);
    void Command复合抽取设置切屏_Click(int index);
    QString DescribeCondition(int k);
    void LoadMultiGroupSettings();
    void SaveMultiGroupSettings();

    // The settings of the chosen batch kind (1 the groups) for the draw mode; the source boxes are filled.
    void showGroupSettings(int kind);
    // Makes the candidate list of a group of the running plan; false (the reason said) stops the run.
    bool prepareGroup(const BatchPart& part);
    // The full-screen batch key: runs the command as its button would (nothing while it is disabled).
    void pressRun();
    // Holds the command while a batch runs and gives it back afterwards.
    void setBatchRunning(bool running);

    // The column boxes of the conditions: refilled with the names (keepChoices: each keeps its column by
    // name, else none is chosen), the names they hold, and the choice of a first start (column i for
    // condition i, "等于", "文本").
    void fillColumnBoxes(const QStringList& names, bool keepChoices);
    const QStringList& columnNames() const { return m_columnBoxNames; }
    void presetConditions();

signals:
    // The deferred rows were built (the access lock guards them from then on).
    void rowsBuilt();

private:
    void buildSourceRows(QWidget* parent, QVBoxLayout* column);
    void buildConditions(QWidget* parent, QVBoxLayout* column);
    BatchRows groupRows() const;
    void showGroupRows(const BatchRows& rows);
    QList<MultiGroup::ConditionRow> conditionRows();
    void applyColumnBoxes(bool keepChoices);
    void applyPreset();
    // Makes every group's list before a run; false (the reason shown) when one is refused.
    bool groupsCanBeDrawn(const BatchPlan& plan);

    Host* m_host;
    DrawSession* m_session;
    MultiGroup::Groups m_groups;
    QStringList m_columnBoxNames;
    bool m_enabledBeforeBatch = true;
    // Until the rows are built: their part and its column, the rows loaded from the file, and whether the
    // condition boxes take the first start's choice once they are filled.
    QWidget* m_part = nullptr;
    QVBoxLayout* m_column = nullptr;
    bool m_built = false;
    BatchRows m_pendingRows;
    bool m_presetPending = false;

    QFrame* Frame多组复合抽取设置 = nullptr;
    QFrame* Frame多组复合抽取设置2 = nullptr;
    std::array<QCheckBox*, MultiGroup::SourceRowCount> Check多组复合选择{};
    std::array<QComboBox*, MultiGroup::SourceRowCount> Combo多组复合中的组选择{};
    std::array<QLineEdit*, MultiGroup::SourceRowCount> Text多组复合中每组的数量{};
    std::array<QPushButton*, 2> Command复合抽取设置切屏{};
    QFrame* Frame多组复合抽取设置_组合数据 = nullptr;
    std::array<QCheckBox*, MultiGroup::ConditionRowCount> Check多组复合选择_组合数据{};
    std::array<QComboBox*, MultiGroup::ConditionRowCount> Combo多组复合_组合数据_筛选条件中的项目名称{};
    std::array<QComboBox*, MultiGroup::ConditionRowCount> Combo多组复合_组合数据_比较方法{};
    std::array<QLineEdit*, MultiGroup::ConditionRowCount> Text多组复合_组合数据_被比较的值{};
    std::array<QComboBox*, MultiGroup::ConditionRowCount> Combo多组复合_组合数据_数据类型{};
    std::array<QLineEdit*, MultiGroup::ConditionRowCount> Text多组复合_组合数据_每组的数量{};
    QPushButton* Command多组复合抽取 = nullptr;
};
