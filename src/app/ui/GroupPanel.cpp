// The multi-group draw: several projects or name files, or several conditions on the combined data, each
// drawn as one batch after the candidate list has been made for it.
#include "app/ui/GroupPanel.h"

#include "core/ControlNames.h"
#include "core/ui/Dialogs.h"
#include "core/DrawSession.h"
#include "core/ui/TextBoxWidth.h"
#include "core/ui/WindowHelpers.h"
#include "sources/Conditions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

namespace {

// The place of a source row on its screen, 0 at the top.
int rowPlace(int row)
{
    // Rows 0 to 9 keep their place; the second screen runs the other way, so row 10 lands at place
    // 9 (the bottom) and row 19 at place 0 (the top).
    return row < 10 ? row : 19 - row;
}

// A count box as wide as the largest count anyone types, and a little more.
void fitCountBox(QLineEdit* box)
{
    // The width is measured on four digits; the box may then grow to half as much again, so a
    // width of 40 gives a maximum of 60.
    const int width = LineEditWidthFor(box, QStringLiteral("9999"));
    box->setMinimumWidth(width);
    box->setMaximumWidth(width + width / 2);
}

// An editable box whose typing never adds an entry; it starts with no entry chosen and shows a
// prompt as its edit text instead.
QComboBox* listBox(const QString& name, const QStringList& entries, QWidget* parent)
{
    auto* box = new QComboBox(parent);
    box->setObjectName(name);
    box->setEditable(true);
    box->setInsertPolicy(QComboBox::NoInsert);
    box->addItems(entries);
    box->setCurrentIndex(-1);
    box->setEditText(QStringLiteral("请选择"));
    box->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
    return box;
}

} // namespace

// Only the pointers are stored; every later method uses them through m_host and m_session, so both
// must outlive the panel.
GroupPanel::GroupPanel(Host* host, DrawSession* session, QObject* parent)
    : QObject(parent), m_host(host), m_session(session)
{
    setObjectName(QStringLiteral("GroupPanel"));
}

// Makes the part and its column with only the run command in it; the source and condition rows
// come from ensureBuilt, now or later.
QWidget* GroupPanel::build(QWidget* parent, bool deferRows)
{
    // The settings sit in the column of the multi-batch rows; one kind shows at a time.
    m_part = new QWidget(parent);
    m_part->setObjectName(QStringLiteral("Frame多组复合"));
    m_column = new QVBoxLayout(m_part);
    m_column->setContentsMargins(0, 0, 0, 0);
    Command多组复合抽取 = new QPushButton(QStringLiteral("○多组复合抽取 GO!"), m_part);
    Command多组复合抽取->setObjectName(QStringLiteral("Command多组复合抽取"));
    m_column->addWidget(Command多组复合抽取);
    // Hidden until showGroupSettings is called with kind 1 in a mode that allows it.
    Command多组复合抽取->hide();
    connect(Command多组复合抽取, &QPushButton::clicked, this, &GroupPanel::Command多组复合抽取_Click);
    // The default rows stand in for the widgets until they exist, so groupRows and the first
    // showGroupRows have something to use.
    m_pendingRows = MultiGroup::defaultSourceRows();
    if (!deferRows)
        ensureBuilt();
    return m_part;
}

// Builds the rows once; later calls return at once.
void GroupPanel::ensureBuilt()
{
    if (m_built)
        return;
    // Set before the rows are filled: showGroupRows and the other helpers only touch the widgets
    // when m_built is true, and would otherwise just store their input again.
    m_built = true;
    // Above the run command, in the order they always had.
    auto* rows = new QVBoxLayout;
    rows->setContentsMargins(0, 0, 0, 0);
    buildSourceRows(m_part, rows);
    buildConditions(m_part, rows);
    // Index 0 puts the rows above the run command that build() added.
    m_column->insertLayout(0, rows);
    showGroupRows(m_pendingRows);
    // The column boxes get the names stored so far with nothing chosen, since the new boxes have
    // no choice to keep.
    applyColumnBoxes(false);
    // The preset waits until here because applyPreset chooses column i only when the box already
    // holds more than i names.
    if (m_presetPending)
        applyPreset();
    m_presetPending = false;
    // Whoever holds the panel learns that the widgets now exist.
    emit rowsBuilt();
}

// Makes the two screens of ten source rows each (rows 0–9 and 10–19), with a tick, a source box
// and a count per row, and a button that switches screens.
void GroupPanel::buildSourceRows(QWidget* parent, QVBoxLayout* column)
{
    for (int screen = 0; screen < 2; ++screen) {
        auto* frame = new QFrame(parent);
        frame->setObjectName(screen == 0 ? QStringLiteral("Frame多组复合抽取设置")
                                         : QStringLiteral("Frame多组复合抽取设置2"));
        frame->setFrameShape(QFrame::StyledPanel);
        (screen == 0 ? Frame多组复合抽取设置 : Frame多组复合抽取设置2) = frame;
        auto* rows = new QGridLayout(frame);
        rows->setContentsMargins(4, 4, 4, 4);
        rows->setHorizontalSpacing(4);
        rows->setVerticalSpacing(2);
        // Screen 1, for example, covers rows 10 to 19.
        for (int row = screen * 10; row < screen * 10 + 10; ++row) {
            Check多组复合选择[row] = new QCheckBox(QString::number(MultiGroup::sourceRowCaption(row)), frame);
            Check多组复合选择[row]->setObjectName(IndexedName(u"Check多组复合选择", row));
            // Empty for now; showGroupSettings fills it with the sources of the current mode.
            QComboBox* box = listBox(IndexedName(u"Combo多组复合中的组选择", row), {}, frame);
            box->setMinimumContentsLength(5);
            Combo多组复合中的组选择[row] = box;
            // Each group draws three until the user types another count.
            Text多组复合中每组的数量[row] = new QLineEdit(QStringLiteral("3"), frame);
            Text多组复合中每组的数量[row]->setObjectName(IndexedName(u"Text多组复合中每组的数量", row));
            Text多组复合中每组的数量[row]->setToolTip(QStringLiteral("输入本组要抽的数量"));
            fitCountBox(Text多组复合中每组的数量[row]);
            const int place = rowPlace(row);
            rows->addWidget(Check多组复合选择[row], place, 0);
            rows->addWidget(box, place, 1);
            rows->addWidget(Text多组复合中每组的数量[row], place, 2);
            // activated comes only from the user's own choice, so the programmatic changes
            // elsewhere do not start the duplicate check.
            connect(box, &QComboBox::activated, this, [this, row] { Combo多组复合中的组选择_Click(row); });
        }
        rows->setColumnStretch(1, 1);
        Command复合抽取设置切屏[screen] = new QPushButton(
            screen == 0 ? QStringLiteral("切换至下一屏(11-20)") : QStringLiteral("切换至上一屏(1-10)"), frame);
        Command复合抽取设置切屏[screen]->setObjectName(IndexedName(u"Command复合抽取设置切屏", screen));
        // The switch button takes row 10, below the ten places, across all three columns.
        rows->addWidget(Command复合抽取设置切屏[screen], 10, 0, 1, 3);
        connect(Command复合抽取设置切屏[screen], &QPushButton::clicked, this,
                [this, screen] { Command复合抽取设置切屏_Click(screen); });
        column->addWidget(frame);
        // Hidden until showGroupSettings shows the frame for the mode.
        frame->hide();
    }
}

// Each condition takes two grid rows, 2i and 2i+1: condition 2 (i = 1) uses rows 2 and 3, with its
// tick only beside the first.
void GroupPanel::buildConditions(QWidget* parent, QVBoxLayout* column)
{
    // Each condition on two lines, so that all of it stays in the narrow column: the tick, the column and
    // the method; below them the value, its type and the count.
    Frame多组复合抽取设置_组合数据 = new QFrame(parent);
    Frame多组复合抽取设置_组合数据->setObjectName(QStringLiteral("Frame多组复合抽取设置_组合数据"));
    Frame多组复合抽取设置_组合数据->setFrameShape(QFrame::StyledPanel);
    auto* conditions = new QGridLayout(Frame多组复合抽取设置_组合数据);
    conditions->setContentsMargins(4, 4, 4, 4);
    conditions->setHorizontalSpacing(4);
    conditions->setVerticalSpacing(2);
    for (int i = 0; i < MultiGroup::ConditionRowCount; ++i) {
        QWidget* p = Frame多组复合抽取设置_组合数据;
        Check多组复合选择_组合数据[i] = new QCheckBox(QString::number(i + 1), p);
        Check多组复合选择_组合数据[i]->setObjectName(IndexedName(u"Check多组复合选择_组合数据", i));
        Check多组复合选择_组合数据[i]->setToolTip(QStringLiteral("勾选了才用这一组"));
        // A plain, non-editable box: its names come from applyColumnBoxes, so a column can only be
        // chosen from the list.
        auto* columnBox = new QComboBox(p);
        columnBox->setObjectName(IndexedName(u"Combo多组复合_组合数据_筛选条件中的项目名称", i));
        columnBox->setMinimumContentsLength(4);
        columnBox->setSizeAdjustPolicy(QComboBox::AdjustToMinimumContentsLengthWithIcon);
        Combo多组复合_组合数据_筛选条件中的项目名称[i] = columnBox;
        QComboBox* method = listBox(IndexedName(u"Combo多组复合_组合数据_比较方法", i), Conditions::methodCaptions(), p);
        method->setMinimumContentsLength(4);
        Combo多组复合_组合数据_比较方法[i] = method;
        auto* value = new QLineEdit(p);
        value->setObjectName(IndexedName(u"Text多组复合_组合数据_被比较的值", i));
        // A date is the longest value a condition usually compares with.
        value->setMinimumWidth(LineEditWidthFor(value, QStringLiteral("2026/12/31")));
        Text多组复合_组合数据_被比较的值[i] = value;
        QComboBox* type = listBox(IndexedName(u"Combo多组复合_组合数据_数据类型", i), Conditions::dataTypeCaptions(), p);
        type->setMinimumContentsLength(3);
        Combo多组复合_组合数据_数据类型[i] = type;
        Text多组复合_组合数据_每组的数量[i] = new QLineEdit(QStringLiteral("3"), p);
        Text多组复合_组合数据_每组的数量[i]->setObjectName(IndexedName(u"Text多组复合_组合数据_每组的数量", i));
        Text多组复合_组合数据_每组的数量[i]->setToolTip(QStringLiteral("输入本组要抽的数量"));
        fitCountBox(Text多组复合_组合数据_每组的数量[i]);

        auto* first = new QHBoxLayout;
        first->addWidget(columnBox, 1);
        first->addWidget(method);
        auto* second = new QHBoxLayout;
        second->addWidget(value, 1);
        second->addWidget(type);
        second->addWidget(Text多组复合_组合数据_每组的数量[i]);
        conditions->addWidget(Check多组复合选择_组合数据[i], 2 * i, 0);
        conditions->addLayout(first, 2 * i, 1);
        conditions->addLayout(second, 2 * i + 1, 1);
    }
    conditions->setColumnStretch(1, 1);
    column->addWidget(Frame多组复合抽取设置_组合数据);
    Frame多组复合抽取设置_组合数据->hide();
}

// kind 1 is the multi-group kind; the run command shows for it only in the modes up to Combined.
void GroupPanel::showGroupSettings(int kind)
{
    const int mode = m_session->mode();
    Command多组复合抽取->setVisible(kind == 1 && mode <= DrawSession::Combined);
    // Rows not built yet are hidden already.
    if (kind != 1 && !m_built)
        return;
    // Past this point the frames exist, which is why the early return is needed: before building
    // their pointers are still null.
    ensureBuilt();
    // The second screen is always hidden here, so the sources reopen on rows 1 to 10.
    Frame多组复合抽取设置2->hide();
    // Numbers and text modes use the source rows; combined mode uses the conditions instead.
    Frame多组复合抽取设置->setVisible(kind == 1 && (mode == DrawSession::Numbers || mode == DrawSession::Text));
    Frame多组复合抽取设置_组合数据->setVisible(kind == 1 && mode == DrawSession::Combined);
    if (kind != 1)
        return;
    const QStringList entries = m_host->sourceEntries(mode);
    for (QComboBox* box : Combo多组复合中的组选择) {
        // The typed or loaded name is kept across the refill even if the new list lacks it; its
        // validity is judged at run time by checkSources.
        const QString kept = box->currentText();
        box->clear();
        box->addItems(entries);
        box->setCurrentIndex(-1);
        box->setEditText(kept);
    }
}

// Clears every other row that holds the same source text: choosing a source in row 3 while row 7
// holds it empties row 7.
void GroupPanel::Combo多组复合中的组选择_Click(int index)
{
    ensureBuilt();
    // One source is drawn by one group only.
    const QString chosen = Combo多组复合中的组选择[index]->currentText();
    for (int i = 0; i < MultiGroup::SourceRowCount; ++i) {
        if (i != index && Combo多组复合中的组选择[i]->currentText() == chosen) {
            Combo多组复合中的组选择[i]->setCurrentIndex(-1);
            Combo多组复合中的组选择[i]->setEditText(QString());
        }
    }
}

// Button 0 sits on the first screen and shows the second; button 1 does the reverse.
void GroupPanel::Command复合抽取设置切屏_Click(int index)
{
    ensureBuilt();
    Frame多组复合抽取设置->setVisible(index != 0);
    Frame多组复合抽取设置2->setVisible(index == 0);
}

QString GroupPanel::DescribeCondition(int k)
{
    // QList::value gives a default-constructed row for an index out of range, so any k is
    // accepted.
    return MultiGroup::describeCondition(conditionRows().value(k));
}

// Reads each condition as shown, without checking it; a column index of -1 means none is chosen,
// and the count stays raw text for checkConditions.
QList<MultiGroup::ConditionRow> GroupPanel::conditionRows()
{
    ensureBuilt();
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

// The order is fixed: check the rows, keep the groups, write the history, plan the batch, make
// every group's list, and only then start the batch.
void GroupPanel::Command多组复合抽取_Click()
{
    if (m_host->batchRunning())
        return;
    const int mode = m_session->mode();
    if (mode > DrawSession::Combined)
        return;
    ensureBuilt();
    const bool conditions = mode == DrawSession::Combined;
    // Either an error message or the checked groups, checked against the conditions in combined
    // mode and against the source list otherwise.
    const MultiGroup::Checked checked = conditions
                                            ? MultiGroup::checkConditions(conditionRows())
                                            : MultiGroup::checkSources(groupRows(), m_host->sourceEntries(mode));
    if (const QString* message = std::get_if<QString>(&checked)) {
        MessageBox::show(*message, MsgIcon::Error);
        return;
    }
    // Kept in the member because prepareGroup later finds each group by the index in its batch
    // part.
    m_groups = std::get<MultiGroup::Groups>(checked);
    // The run's records hold only these groups: the earlier ones go to a history file first.
    m_host->writeHistory();
    const BatchPlan plan = MultiGroup::plan(m_groups, conditions, m_host->perLineText());
    if (!groupsCanBeDrawn(plan))
        return;
    m_host->startBatch(plan);
}

// Makes each part's list in turn and stops at the first refusal.
bool GroupPanel::groupsCanBeDrawn(const BatchPlan& plan)
{
    // Each group's list is made once before anything plays or is written: a run that one of them refuses
    // does not begin, and the window goes back to the source it showed.
    const std::function<void()> restore = m_host->sourceRestorer();
    for (const BatchPart& part : plan.parts) {
        if (!prepareGroup(part)) {
            restore();
            return false;
        }
    }
    return true;
}

// Makes one group's candidate list into the session and checks that it holds enough for the part's
// count; a refusal has its message shown here.
bool GroupPanel::prepareGroup(const BatchPart& part)
{
    ensureBuilt();
    // A part that names a group outside the kept groups is refused without a message.
    if (part.group < 0 || part.group >= m_groups.size())
        return false;
    const MultiGroup::Group& group = m_groups[part.group];
    if (m_session->mode() == DrawSession::Combined) {
        m_host->makeCombinedList();
        // A group without a test draws from the whole combined data.
        if (group.test) {
            QStringList noDates;
            m_session->resetCandidates(Conditions::filterRows(m_session->candidates()->items(),
                                                              group.condition.column, *group.test, &noDates));
            // Rows whose value would not read as a date only bring a warning; the filtered list is
            // still used.
            if (!noDates.isEmpty())
                MessageBox::show(part.heading + QStringLiteral("\r\n") + Conditions::notDatesText(noDates),
                                 MsgIcon::Warning);
        }
    } else if (!m_host->makeSourceList(group.source)) {
        MessageBox::show(QString::number(MultiGroup::sourceRowCaption(group.row)) + group.source +
                             QStringLiteral("无效！请重新选择！"),
                         MsgIcon::Error);
        return false;
    }
    // shortage yields a message only when the part asks for more than the list holds, for example
    // 5 wanted from 3 candidates.
    if (const auto message = MultiGroup::shortage(part.count, m_session->candidates()->count())) {
        MessageBox::show(part.heading + QStringLiteral("\r\n") + *message, MsgIcon::Error);
        return false;
    }
    return true;
}

void GroupPanel::pressRun()
{
    // While a batch runs the command is disabled by setBatchRunning, so the key does nothing then.
    if (Command多组复合抽取->isEnabled())
        Command多组复合抽取->click();
}

// Calls are meant to alternate: a second true in a row would record the disabled state, and false
// would then leave the command disabled.
void GroupPanel::setBatchRunning(bool running)
{
    if (running) {
        m_enabledBeforeBatch = Command多组复合抽取->isEnabled();
        Command多组复合抽取->setEnabled(false);
    } else {
        Command多组复合抽取->setEnabled(m_enabledBeforeBatch);
    }
}

void GroupPanel::fillColumnBoxes(const QStringList& names, bool keepChoices)
{
    // Rows not built yet have no choice of their own: a first start's choice waits for them, and keeping
    // a choice needs the boxes.
    if (!m_built && keepChoices && m_presetPending)
        ensureBuilt();
    m_columnBoxNames = names;
    // Until the rows exist the names are only stored; ensureBuilt fills the boxes with them, and a
    // preset still waiting is dropped.
    if (!m_built) {
        m_presetPending = false;
        return;
    }
    applyColumnBoxes(keepChoices);
}

void GroupPanel::applyColumnBoxes(bool keepChoices)
{
    for (QComboBox* box : Combo多组复合_组合数据_筛选条件中的项目名称) {
        // Text typed into the box does not count; only a chosen entry is kept.
        const QString chosen = box->currentIndex() >= 0 ? box->currentText() : QString();
        box->clear();
        box->addItems(m_columnBoxNames);
        // A choice is kept by name: "B" chosen among {A, B, C} becomes index 1 of {A, C, B}, and
        // -1 when the new names lack it.
        box->setCurrentIndex(keepChoices && !chosen.isEmpty() ? int(m_columnBoxNames.indexOf(chosen)) : -1);
    }
}

void GroupPanel::presetConditions()
{
    if (!m_built) {
        m_presetPending = true;
        return;
    }
    applyPreset();
}

void GroupPanel::applyPreset()
{
    for (int i = 0; i < MultiGroup::ConditionRowCount; ++i) {
        QComboBox* column = Combo多组复合_组合数据_筛选条件中的项目名称[i];
        // With two column names, conditions 1 and 2 take columns 1 and 2 and the rest none; method
        // and type take their first entries.
        column->setCurrentIndex(i < column->count() ? i : -1);
        Combo多组复合_组合数据_比较方法[i]->setCurrentIndex(0);
        Combo多组复合_组合数据_数据类型[i]->setCurrentIndex(0);
    }
}

BatchRows GroupPanel::groupRows() const
{
    // Before building, the stored rows are the answer, so saving works without the widgets.
    if (!m_built)
        return m_pendingRows;
    BatchRows rows;
    for (int i = 0; i < MultiGroup::SourceRowCount; ++i)
        rows[i] = {Check多组复合选择[i]->isChecked(), Combo多组复合中的组选择[i]->currentText(),
                   Text多组复合中每组的数量[i]->text()};
    return rows;
}

void GroupPanel::showGroupRows(const BatchRows& rows)
{
    if (!m_built) {
        // Kept for ensureBuilt, which shows them once the rows exist.
        m_pendingRows = rows;
        return;
    }
    for (int i = 0; i < MultiGroup::SourceRowCount; ++i) {
        Check多组复合选择[i]->setChecked(rows[i].ticked);
        // Only the edit text is set: a name loaded from the file shows even when the box's list
        // does not hold it.
        Combo多组复合中的组选择[i]->setEditText(rows[i].name);
        Text多组复合中每组的数量[i]->setText(rows[i].count);
    }
}

void GroupPanel::LoadMultiGroupSettings()
{
    BatchRows rows;
    QStringList problems;
    const MultiBatchSettings::LoadResult result = MultiGroup::loadSettings(rows, MultiGroup::settingsPath(), &problems);
    // Shown even after an error, since the rows that did load are kept and the rest keep their
    // initial settings.
    showGroupRows(rows);
    if (result == MultiBatchSettings::LoadResult::Damaged || result == MultiBatchSettings::LoadResult::Unreadable)
        MessageBox::show(QStringLiteral("在读取复合抽取的设置时遇到错误！\r\nFuHeSet.dat：") +
                             problems.join(QStringLiteral("；")) + QStringLiteral("。其余的组使用初始设置。"),
                         MsgIcon::Error);
}

void GroupPanel::SaveMultiGroupSettings()
{
    QString error;
    // groupRows works before building too, so the rows loaded from the file are saved as they
    // were.
    if (!MultiGroup::saveSettings(groupRows(), MultiGroup::settingsPath(), &error))
        MessageBox::show(QStringLiteral("无法保存复合抽取的设置：FuHeSet.dat\r\n") + error, MsgIcon::Error);
}
