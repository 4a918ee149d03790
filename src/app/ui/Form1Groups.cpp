// Multi-group draws of the main window: several projects or name files, or several conditions on the
// combined data, each drawn as one batch of the runner after the candidate list has been made for it.
#include "app/ui/Form1.h"
#include "app/ui/ProjectPanel.h"
#include "core/ControlNames.h"

#include "core/Dialogs.h"
#include "core/ui/WindowHelpers.h"
#include "sources/Conditions.h"
#include "sources/MultiGroup.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// The place of a source row on its screen, 0 at the top.
int rowPlace(int row)
{
    return row < 10 ? row : 19 - row;
}

QStringList entriesOf(const QComboBox* box)
{
    QStringList entries;
    entries.reserve(box->count());
    for (int i = 0; i < box->count(); ++i)
        entries.append(box->itemText(i));
    return entries;
}

} // namespace

void Form1::buildGroupPanel()
{
    // The settings sit in the column of the multi-batch rows; one kind shows at a time.
    auto* multi = findChild<QWidget*>(QStringLiteral("Frame单组多批次"));
    auto* column = qobject_cast<QVBoxLayout*>(multi->layout());
    const int at = column->count() - 1; // before the closing stretch

    for (int screen = 0; screen < 2; ++screen) {
        auto* frame = new QFrame(multi);
        frame->setObjectName(screen == 0 ? QStringLiteral("Frame多组复合抽取设置")
                                         : QStringLiteral("Frame多组复合抽取设置2"));
        frame->setFrameShape(QFrame::StyledPanel);
        (screen == 0 ? Frame多组复合抽取设置 : Frame多组复合抽取设置2) = frame;
        auto* rows = new QGridLayout(frame);
        rows->setContentsMargins(4, 4, 4, 4);
        rows->setHorizontalSpacing(4);
        rows->setVerticalSpacing(2);
        for (int row = screen * 10; row < screen * 10 + 10; ++row) {
            Check多组复合选择[row] = new QCheckBox(QString::number(MultiGroup::sourceRowCaption(row)), frame);
            Check多组复合选择[row]->setObjectName(IndexedName(u"Check多组复合选择", row));
            auto* box = new QComboBox(frame);
            box->setObjectName(IndexedName(u"Combo多组复合中的组选择", row));
            box->setEditable(true);
            box->setInsertPolicy(QComboBox::NoInsert);
            box->setMinimumContentsLength(6);
            box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
            box->setEditText(QStringLiteral("请选择"));
            Combo多组复合中的组选择[row] = box;
            Text多组复合中每组的数量[row] = new QLineEdit(QStringLiteral("3"), frame);
            Text多组复合中每组的数量[row]->setObjectName(IndexedName(u"Text多组复合中每组的数量", row));
            Text多组复合中每组的数量[row]->setToolTip(QStringLiteral("输入本组要抽的数量"));
            Text多组复合中每组的数量[row]->setMaximumWidth(44);
            const int place = rowPlace(row);
            rows->addWidget(Check多组复合选择[row], place, 0);
            rows->addWidget(box, place, 1);
            rows->addWidget(Text多组复合中每组的数量[row], place, 2);
            connect(box, &QComboBox::activated, this, [this, row] { Combo多组复合中的组选择_Click(row); });
        }
        Command复合抽取设置切屏[screen] = new QPushButton(
            screen == 0 ? QStringLiteral("切换至下一屏(11-20)") : QStringLiteral("切换至上一屏(1-10)"), frame);
        Command复合抽取设置切屏[screen]->setObjectName(IndexedName(u"Command复合抽取设置切屏", screen));
        rows->addWidget(Command复合抽取设置切屏[screen], 10, 0, 1, 3);
        connect(Command复合抽取设置切屏[screen], &QPushButton::clicked, this,
                [this, screen] { Command复合抽取设置切屏_Click(screen); });
        column->insertWidget(at + screen, frame);
        frame->hide();
    }

    Frame多组复合抽取设置_组合数据 = new QFrame(multi);
    Frame多组复合抽取设置_组合数据->setObjectName(QStringLiteral("Frame多组复合抽取设置_组合数据"));
    Frame多组复合抽取设置_组合数据->setFrameShape(QFrame::StyledPanel);
    auto* conditions = new QGridLayout(Frame多组复合抽取设置_组合数据);
    conditions->setContentsMargins(4, 4, 4, 4);
    conditions->setHorizontalSpacing(4);
    for (int i = 0; i < MultiGroup::ConditionRowCount; ++i) {
        QWidget* parent = Frame多组复合抽取设置_组合数据;
        Check多组复合选择_组合数据[i] = new QCheckBox(QString::number(i + 1), parent);
        Check多组复合选择_组合数据[i]->setObjectName(IndexedName(u"Check多组复合选择_组合数据", i));
        Check多组复合选择_组合数据[i]->setToolTip(QStringLiteral("勾选了才用这一组"));
        auto* columnBox = new QComboBox(parent);
        columnBox->setObjectName(IndexedName(u"Combo多组复合_组合数据_筛选条件中的项目名称", i));
        columnBox->setMinimumContentsLength(4);
        columnBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        Combo多组复合_组合数据_筛选条件中的项目名称[i] = columnBox;
        auto* method = new QComboBox(parent);
        method->setObjectName(IndexedName(u"Combo多组复合_组合数据_比较方法", i));
        method->setEditable(true);
        method->setInsertPolicy(QComboBox::NoInsert);
        method->addItems(Conditions::methodCaptions());
        method->setCurrentIndex(-1);
        method->setEditText(QStringLiteral("请选择"));
        Combo多组复合_组合数据_比较方法[i] = method;
        Text多组复合_组合数据_被比较的值[i] = new QLineEdit(parent);
        Text多组复合_组合数据_被比较的值[i]->setObjectName(IndexedName(u"Text多组复合_组合数据_被比较的值", i));
        auto* type = new QComboBox(parent);
        type->setObjectName(IndexedName(u"Combo多组复合_组合数据_数据类型", i));
        type->setEditable(true);
        type->setInsertPolicy(QComboBox::NoInsert);
        type->addItems(Conditions::dataTypeCaptions());
        type->setCurrentIndex(-1);
        type->setEditText(QStringLiteral("请选择"));
        Combo多组复合_组合数据_数据类型[i] = type;
        Text多组复合_组合数据_每组的数量[i] = new QLineEdit(QStringLiteral("3"), parent);
        Text多组复合_组合数据_每组的数量[i]->setObjectName(IndexedName(u"Text多组复合_组合数据_每组的数量", i));
        Text多组复合_组合数据_每组的数量[i]->setToolTip(QStringLiteral("输入本组要抽的数量"));
        Text多组复合_组合数据_每组的数量[i]->setMaximumWidth(44);
        conditions->addWidget(Check多组复合选择_组合数据[i], i, 0);
        conditions->addWidget(columnBox, i, 1);
        conditions->addWidget(method, i, 2);
        conditions->addWidget(Text多组复合_组合数据_被比较的值[i], i, 3);
        conditions->addWidget(type, i, 4);
        conditions->addWidget(Text多组复合_组合数据_每组的数量[i], i, 5);
    }
    column->insertWidget(at + 2, Frame多组复合抽取设置_组合数据);
    Frame多组复合抽取设置_组合数据->hide();

    Command多组复合抽取 = new QPushButton(QStringLiteral("○多组复合抽取 GO!"), multi);
    Command多组复合抽取->setObjectName(QStringLiteral("Command多组复合抽取"));
    column->insertWidget(at + 3, Command多组复合抽取);
    Command多组复合抽取->hide();
    connect(Command多组复合抽取, &QPushButton::clicked, this, &Form1::Command多组复合抽取_Click);
    showGroupRows(MultiGroup::defaultSourceRows());
}

void Form1::showGroupSettings(int index)
{
    const int mode = DrawMode();
    Frame多组复合抽取设置2->hide();
    Frame多组复合抽取设置->setVisible(index == 1 && (mode == ModeNumbers || mode == ModeText));
    Frame多组复合抽取设置_组合数据->setVisible(index == 1 && mode == ModeCombined);
    Command多组复合抽取->setVisible(index == 1 && mode <= ModeCombined);
    if (index != 1)
        return;
    const QStringList entries = mode == ModeNumbers ? m_projectPanel->entries() : entriesOf(Combo选择姓名文件);
    for (QComboBox* box : Combo多组复合中的组选择) {
        const QString kept = box->currentText();
        box->clear();
        box->addItems(entries);
        box->setCurrentIndex(-1);
        box->setEditText(kept);
    }
}

void Form1::Combo多组复合中的组选择_Click(int index)
{
    // One source is drawn by one group only.
    const QString chosen = Combo多组复合中的组选择[index]->currentText();
    for (int i = 0; i < MultiGroup::SourceRowCount; ++i) {
        if (i != index && Combo多组复合中的组选择[i]->currentText() == chosen) {
            Combo多组复合中的组选择[i]->setCurrentIndex(-1);
            Combo多组复合中的组选择[i]->setEditText(QString());
        }
    }
}

void Form1::Command复合抽取设置切屏_Click(int index)
{
    Frame多组复合抽取设置->setVisible(index != 0);
    Frame多组复合抽取设置2->setVisible(index == 0);
}

QString Form1::DescribeCondition(int k) const
{
    return MultiGroup::describeCondition(conditionRows().value(k));
}

QList<MultiGroup::ConditionRow> Form1::conditionRows() const
{
    QList<MultiGroup::ConditionRow> rows;
    for (int i = 0; i < MultiGroup::ConditionRowCount; ++i) {
        const QComboBox* column = Combo多组复合_组合数据_筛选条件中的项目名称[i];
        MultiGroup::ConditionRow r;
        r.ticked = Check多组复合选择_组合数据[i]->isChecked();
        r.column = column->currentIndex();
        r.columnName = column->currentText();
        r.method = Combo多组复合_组合数据_比较方法[i]->currentText();
        r.value = Text多组复合_组合数据_被比较的值[i]->text();
        r.type = Combo多组复合_组合数据_数据类型[i]->currentText();
        r.count = Text多组复合_组合数据_每组的数量[i]->text();
        rows.append(r);
    }
    return rows;
}

void Form1::Command多组复合抽取_Click()
{
    if (batchRunning())
        return;
    const int mode = DrawMode();
    if (mode > ModeCombined)
        return;
    const bool conditions = mode == ModeCombined;
    const MultiGroup::Checked checked =
        conditions
            ? MultiGroup::checkConditions(conditionRows())
            : MultiGroup::checkSources(groupRows(), mode == ModeNumbers ? m_projectPanel->entries()
                                                                        : entriesOf(Combo选择姓名文件));
    if (const QString* message = std::get_if<QString>(&checked)) {
        MessageBox::show(*message, MsgIcon::Error);
        return;
    }
    m_groups = std::get<MultiGroup::Groups>(checked);
    // The run's records hold only these groups: the earlier ones go to a history file first.
    WriteHistoryFile();
    const BatchPlan plan = MultiGroup::plan(m_groups, conditions, Text每行放多少个号码->text());
    if (!groupsCanBeDrawn(plan))
        return;
    startBatch(plan, QString());
}

bool Form1::groupsCanBeDrawn(const BatchPlan& plan)
{
    // Each group's list is made once before anything plays or is written: a run that one of them refuses
    // does not begin, and the window goes back to the source it showed.
    const bool projects = DrawMode() == ModeNumbers;
    const int index = projects ? m_projectPanel->currentIndex() : Combo选择姓名文件->currentIndex();
    const QString text = projects ? m_projectPanel->currentText() : Combo选择姓名文件->currentText();
    QStringList numbers;
    for (QLineEdit* e : TextSet)
        numbers.append(e->text());
    for (const BatchPart& part : plan.parts) {
        if (!prepareGroup(part)) {
            restoreSource(index, text, numbers);
            return false;
        }
    }
    return true;
}

void Form1::restoreSource(int index, const QString& text, const QStringList& numbers)
{
    if (DrawMode() == ModeCombined) {
        ResetCandidateList();
        return;
    }
    if (DrawMode() == ModeNumbers) {
        m_projectPanel->restore(index, text);
        if (index >= 0) {
            m_projectPanel->ProjectChosen();
            return;
        }
    } else {
        Combo选择姓名文件->setCurrentIndex(index);
        if (index < 0)
            Combo选择姓名文件->setEditText(text);
    }
    if (index < 0) {
        for (int i = 0; i < int(TextSet.size()) && i < numbers.size(); ++i)
            TextSet[i]->setText(numbers[i]);
    }
    ResetCandidateList();
}

bool Form1::prepareGroup(const BatchPart& part)
{
    if (part.group < 0 || part.group >= m_groups.size())
        return false;
    const MultiGroup::Group& group = m_groups[part.group];
    const bool calling = m_batchCalling;
    m_batchCalling = true;
    DoNotLoadPicList = true;
    bool found = true;
    if (DrawMode() == ModeCombined) {
        ResetCandidateList();
        if (group.test) {
            QStringList noDates;
            m_session->resetCandidates(
                Conditions::filterRows(CandidateList()->items(), group.condition.column, *group.test, &noDates));
            if (!noDates.isEmpty())
                MessageBox::show(part.heading + QStringLiteral("\r\n") + Conditions::notDatesText(noDates),
                                 MsgIcon::Warning);
        }
    } else if (DrawMode() == ModeNumbers) {
        found = m_projectPanel->chooseProject(group.source);
    } else {
        const int i = FindListEntry(Combo选择姓名文件, group.source, false);
        found = i >= 0;
        if (found) {
            Combo选择姓名文件->setCurrentIndex(i);
            ResetCandidateList();
        }
    }
    DoNotLoadPicList = false;
    m_batchCalling = calling;
    if (!found) {
        MessageBox::show(QString::number(MultiGroup::sourceRowCaption(group.row)) + group.source +
                             QStringLiteral("无效！请重新选择！"),
                         MsgIcon::Error);
        return false;
    }
    if (const auto message = MultiGroup::shortage(part.count, CandidateList()->count())) {
        MessageBox::show(part.heading + QStringLiteral("\r\n") + *message, MsgIcon::Error);
        return false;
    }
    return true;
}

BatchRows Form1::groupRows() const
{
    BatchRows rows;
    for (int i = 0; i < MultiGroup::SourceRowCount; ++i)
        rows[i] = {Check多组复合选择[i]->isChecked(), Combo多组复合中的组选择[i]->currentText(),
                   Text多组复合中每组的数量[i]->text()};
    return rows;
}

void Form1::showGroupRows(const BatchRows& rows)
{
    for (int i = 0; i < MultiGroup::SourceRowCount; ++i) {
        Check多组复合选择[i]->setChecked(rows[i].ticked);
        Combo多组复合中的组选择[i]->setEditText(rows[i].name);
        Text多组复合中每组的数量[i]->setText(rows[i].count);
    }
}

void Form1::LoadMultiGroupSettings()
{
    BatchRows rows;
    QStringList problems;
    const MultiBatchSettings::LoadResult result = MultiGroup::loadSettings(rows, MultiGroup::settingsPath(), &problems);
    showGroupRows(rows);
    if (result == MultiBatchSettings::LoadResult::Damaged || result == MultiBatchSettings::LoadResult::Unreadable)
        MessageBox::show(QStringLiteral("在读取复合抽取的设置时遇到错误！\r\nFuHeSet.dat：") +
                             problems.join(QStringLiteral("；")) + QStringLiteral("。其余的组使用初始设置。"),
                         MsgIcon::Error);
}

void Form1::SaveMultiGroupSettings()
{
    QString error;
    if (!MultiGroup::saveSettings(groupRows(), MultiGroup::settingsPath(), &error))
        MessageBox::show(QStringLiteral("无法保存复合抽取的设置：FuHeSet.dat\r\n") + error, MsgIcon::Error);
}
