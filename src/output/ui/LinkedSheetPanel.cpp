/*
 * Builds the "2.1怎样链接及输出" group box: it creates and names every control, lays them out, wires the
 * buttons, and hands the path, sheet, match, list and check controls to a LinkedSheetLink child.
 * The panel itself only does the local work. It browses for a path, switches between one match
 * field and a field list, moves fields between the candidate and chosen lists, reorders the chosen
 * list and shows the two explanations. Opening the workbook and building the document are left to
 * the link, which shares the same widget pointers. The controls must therefore exist before the
 * link is made.
 */
#include "output/ui/LinkedSheetPanel.h"

#include "core/Dialogs.h"
#include "output/DrawStatistics.h"
#include "output/ui/LinkedSheetLink.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFileInfo>
#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

namespace {

// Collects the item texts of a list in row order; an empty list gives an empty QStringList.
QStringList texts(const QListWidget* list)
{
    QStringList out;
    for (int i = 0; i < list->count(); ++i)
        out.append(list->item(i)->text());
    return out;
}

// The duplicate test used when fields move between lists: "Name" and "name" count as the same
// field.
bool containsIgnoringCase(const QStringList& list, const QString& text)
{
    return list.contains(text, Qt::CaseInsensitive);
}

} // namespace

// Order matters: buildControls creates the widgets, and only then are their pointers copied into
// LinkedSheetControls for the link. A link made earlier would hold only null pointers.
LinkedSheetPanel::LinkedSheetPanel(QWidget* parent) : QGroupBox(QStringLiteral("2.1怎样链接及输出"), parent)
{
    setObjectName(QStringLiteral("Frame链接输出Excel工作表中的资料"));
    buildControls();
    LinkedSheetControls controls;
    controls.Text数据库文件路径 = Text数据库文件路径;
    controls.Combo选择工作表 = Combo选择工作表;
    controls.Option单个匹配项目 = Option抽取结果匹配的项目数[0];
    controls.Combo抽取结果匹配数据库字段 = Combo抽取结果匹配数据库字段;
    controls.Text项目对应表 = Text项目对应表;
    controls.List候选项目 = List候选项目;
    controls.List已选项目 = List已选项目;
    controls.Check保留项目 = Check保留项目;
    controls.Check表格第一行加灰色底 = Check表格第一行加灰色底;
    // The link is a child of the panel, so Qt deletes it with the panel.
    link = new LinkedSheetLink(controls, this);
    // The field list for the several-fields mode starts from LoadCombinedDataSource().fields.
    Text项目对应表->setText(LoadCombinedDataSource().fields);
    Option抽取结果匹配的项目数[0]->setChecked(true);
    // setChecked emits toggled but not clicked, so the visibility handler that the radio buttons
    // reach through clicked is run by hand to match the checked button.
    Option抽取结果匹配的项目数_Click(0);
}

LinkedSheetPanel::~LinkedSheetPanel() = default;

void LinkedSheetPanel::buildControls()
{
    // Sets the object name and returns the same pointer with its own type, so each widget is
    // created, named and stored in one expression.
    auto named = [](auto* widget, const QString& name) {
        widget->setObjectName(name);
        return widget;
    };
    // Builds indexed names, for example ("Check保留项目", 1) gives "Check保留项目_1".
    auto indexed = [](const QString& name, int i) { return name + u'_' + QString::number(i); };
    // Every label and button gets the panel as parent; the layouts built below only place them.
    auto label = [this, &named](const QString& text, const QString& name) {
        return named(new QLabel(text, this), name);
    };
    auto button = [this, &named](const QString& text, const QString& name) {
        return named(new QPushButton(text, this), name);
    };

    Label10 = label(QStringLiteral("2.1.1从哪个文件查找，如何匹配？"), QStringLiteral("Label10"));
    Label5 = label(QStringLiteral("Excel文件："), QStringLiteral("Label5"));
    Text数据库文件路径 = named(new QLineEdit(this), QStringLiteral("Text数据库文件路径"));
    Command浏览数据库文件 = button(QStringLiteral("浏览..."), QStringLiteral("Command浏览数据库文件"));
    Label9 = label(QStringLiteral("选择工作表："), QStringLiteral("Label9"));
    Combo选择工作表 = named(new QComboBox(this), QStringLiteral("Combo选择工作表"));
    Combo选择工作表->setPlaceholderText(QStringLiteral("选择工作表"));
    Command对工作表的说明 = button(QStringLiteral("说明"), QStringLiteral("Command对工作表的说明"));
    Label工作表要求说明 = label(SheetRulesText(), QStringLiteral("Label工作表要求说明"));
    Label工作表要求说明->setWordWrap(true);
    Label11 = label(QStringLiteral("抽取结果匹配工作表中的："), QStringLiteral("Label11"));
    Frame匹配字段数 = named(new QGroupBox(QStringLiteral("匹配字段数"), this), QStringLiteral("Frame匹配字段数"));
    // Index 0 is the single-field mode; its button is the one given to the link as Option单个匹配项目.
    static const char16_t* counts[] = {u"1个项目", u"多个项目"};
    for (int i = 0; i < 2; ++i) {
        Option抽取结果匹配的项目数[i] = named(new QRadioButton(QString::fromUtf16(counts[i]), Frame匹配字段数),
                                              indexed(QStringLiteral("Option抽取结果匹配的项目数"), i));
        // Connected to clicked, so only real clicks run the handler, never a programmatic
        // setChecked.
        connect(Option抽取结果匹配的项目数[i], &QRadioButton::clicked, this,
                [this, i] { Option抽取结果匹配的项目数_Click(i); });
    }
    Combo抽取结果匹配数据库字段 = named(new QComboBox(this), QStringLiteral("Combo抽取结果匹配数据库字段"));
    Combo抽取结果匹配数据库字段->setPlaceholderText(QStringLiteral("选择匹配项目"));
    Label6 = label(QStringLiteral("(表格第一行)"), QStringLiteral("Label6"));
    Text项目对应表 = named(new QLineEdit(this), QStringLiteral("Text项目对应表"));
    Text项目对应表->setPlaceholderText(QStringLiteral("每一个项目名称间用|分隔，按照此顺序比对数据..."));
    Text项目对应表->setToolTip(Text项目对应表->placeholderText());
    Command对链接的说明 = button(QStringLiteral("说明"), QStringLiteral("Command对链接的说明"));
    Label12 = label(QStringLiteral("2.1.2找到后，输出与之相关的哪些项目内容？"), QStringLiteral("Label12"));
    Label7 = label(QStringLiteral("候选项目"), QStringLiteral("Label7"));
    List候选项目 = named(new QListWidget(this), QStringLiteral("List候选项目"));
    List候选项目->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Label8 = label(QStringLiteral("已选项目"), QStringLiteral("Label8"));
    List已选项目 = named(new QListWidget(this), QStringLiteral("List已选项目"));
    List已选项目->setSelectionMode(QAbstractItemView::ExtendedSelection);
    Command候选变已选 = button(QStringLiteral("→"), QStringLiteral("Command候选变已选"));
    Command已选变候选 = button(QStringLiteral("←"), QStringLiteral("Command已选变候选"));
    Command顺序向上 = button(QStringLiteral("↑"), QStringLiteral("Command顺序向上"));
    Command顺序向下 = button(QStringLiteral("↓"), QStringLiteral("Command顺序向下"));
    Frame保留系统项目 = named(new QGroupBox(this), QStringLiteral("Frame保留系统项目"));
    Label13 = named(new QLabel(QStringLiteral("保留抽取时产生的："), Frame保留系统项目), QStringLiteral("Label13"));
    static const char16_t* system[] = {u"抽取序号", u"抽取时间"};
    for (int i = 0; i < 2; ++i) {
        Check保留项目[i] = named(new QCheckBox(QString::fromUtf16(system[i]), Frame保留系统项目),
                                 indexed(QStringLiteral("Check保留项目"), i));
    }
    Check表格第一行加灰色底 =
        named(new QCheckBox(QStringLiteral("项目行设灰色底"), this), QStringLiteral("Check表格第一行加灰色底"));

    // A layout constructed with a widget installs itself on that widget, so the two frames need no
    // setLayout call.
    auto* countLayout = new QHBoxLayout(Frame匹配字段数);
    countLayout->addWidget(Option抽取结果匹配的项目数[0]);
    countLayout->addWidget(Option抽取结果匹配的项目数[1]);
    auto* systemLayout = new QHBoxLayout(Frame保留系统项目);
    systemLayout->addWidget(Label13);
    systemLayout->addWidget(Check保留项目[0]);
    systemLayout->addWidget(Check保留项目[1]);

    // The grid has no parent; it becomes part of the panel once it is added to the main layout.
    auto* grid = new QGridLayout;
    grid->addWidget(Label5, 0, 0);
    grid->addWidget(Text数据库文件路径, 0, 1);
    grid->addWidget(Command浏览数据库文件, 0, 2);
    grid->addWidget(Label9, 1, 0);
    grid->addWidget(Combo选择工作表, 1, 1);
    grid->addWidget(Command对工作表的说明, 1, 2);
    grid->addWidget(Label11, 2, 0);
    grid->addWidget(Frame匹配字段数, 2, 1, 1, 2);
    auto* matchRow = new QHBoxLayout;
    // The combo with its label and the text box are shown in turn by Option抽取结果匹配的项目数_Click. Their
    // stretch factors of 1 and 2 only matter while both are visible.
    matchRow->addWidget(Combo抽取结果匹配数据库字段, 1);
    matchRow->addWidget(Label6);
    matchRow->addWidget(Text项目对应表, 2);
    grid->addLayout(matchRow, 3, 1);
    grid->addWidget(Command对链接的说明, 3, 2);

    // The stretches above and below centre the two buttons vertically beside the lists.
    auto* moveButtons = new QVBoxLayout;
    moveButtons->addStretch();
    moveButtons->addWidget(Command候选变已选);
    moveButtons->addWidget(Command已选变候选);
    moveButtons->addStretch();
    auto* orderButtons = new QVBoxLayout;
    orderButtons->addStretch();
    orderButtons->addWidget(Command顺序向上);
    orderButtons->addWidget(Command顺序向下);
    orderButtons->addStretch();
    auto* candidates = new QVBoxLayout;
    candidates->addWidget(Label7);
    candidates->addWidget(List候选项目);
    auto* chosen = new QVBoxLayout;
    chosen->addWidget(Label8);
    chosen->addWidget(List已选项目);
    // Both lists take stretch 1 and share the width equally; the button columns keep their natural
    // width.
    auto* lists = new QHBoxLayout;
    lists->addLayout(candidates, 1);
    lists->addLayout(moveButtons);
    lists->addLayout(chosen, 1);
    lists->addLayout(orderButtons);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(Label10);
    layout->addLayout(grid);
    layout->addWidget(Label工作表要求说明);
    layout->addWidget(Label12);
    // The field lists take any extra height the panel gets.
    layout->addLayout(lists, 1);
    layout->addWidget(Frame保留系统项目);
    layout->addWidget(Check表格第一行加灰色底);

    // The radio buttons were connected in their creation loop; these are the seven push buttons.
    connect(Command浏览数据库文件, &QPushButton::clicked, this, &LinkedSheetPanel::Command浏览数据库文件_Click);
    connect(Command候选变已选, &QPushButton::clicked, this, &LinkedSheetPanel::Command候选变已选_Click);
    connect(Command已选变候选, &QPushButton::clicked, this, &LinkedSheetPanel::Command已选变候选_Click);
    connect(Command顺序向上, &QPushButton::clicked, this, &LinkedSheetPanel::Command顺序向上_Click);
    connect(Command顺序向下, &QPushButton::clicked, this, &LinkedSheetPanel::Command顺序向下_Click);
    connect(Command对工作表的说明, &QPushButton::clicked, this, &LinkedSheetPanel::Command对工作表的说明_Click);
    connect(Command对链接的说明, &QPushButton::clicked, this, &LinkedSheetPanel::Command对链接的说明_Click);
}

// The file dialog opens in the folder of the current path. Cancelling returns an empty path and
// leaves the box as it was.
void LinkedSheetPanel::Command浏览数据库文件_Click()
{
    const QString path =
        FileDialog::getOpenFileName(QStringLiteral("Excel文件"), QFileInfo(Text数据库文件路径->text()).path(),
                                    QStringLiteral("Excel工作簿 (*.xls *.xlsx)"));
    if (path.isEmpty())
        return;
    Text数据库文件路径->setText(path);
}

// Index 0 shows the match field combo and its "(表格第一行)" label, and index 1 shows the field list
// box. Any other index hides all three. The radio buttons themselves are not changed here.
void LinkedSheetPanel::Option抽取结果匹配的项目数_Click(int index)
{
    Combo抽取结果匹配数据库字段->setVisible(index == 0);
    Label6->setVisible(index == 0);
    Text项目对应表->setVisible(index == 1);
}

// Selected entries are added to the end of the target list unless the target already has them, or
// they were already picked in this pass, ignoring case. Then every selected entry leaves the
// source, skipped duplicates too. Example: the target holds "姓名" and "姓名" and "性别" are selected.
// Only "性别" is added, and both leave the source.
void LinkedSheetPanel::moveSelected(QListWidget* from, QListWidget* to)
{
    const QStringList present = texts(to);
    QStringList added;
    for (int i = 0; i < from->count(); ++i) {
        const QString text = from->item(i)->text();
        if (from->item(i)->isSelected() && !containsIgnoringCase(present, text) && !containsIgnoringCase(added, text))
            added.append(text);
    }
    to->addItems(added);
    // Removing from the last row down keeps the rows not yet visited at their indexes.
    for (int i = from->count() - 1; i >= 0; --i) {
        if (from->item(i)->isSelected())
            delete from->takeItem(i);
    }
}

void LinkedSheetPanel::Command候选变已选_Click()
{
    moveSelected(List候选项目, List已选项目);
}

void LinkedSheetPanel::Command已选变候选_Click()
{
    moveSelected(List已选项目, List候选项目);
}

// Moves by swapping the text and selection state of the current row with its neighbour, not by
// moving the item. Example: on row 2 of 3, step +1 gives 3, which equals count(), so nothing
// happens; on row 0, step -1 gives -1 and nothing happens either. No current row (-1) also does
// nothing.
void LinkedSheetPanel::moveCurrent(int step)
{
    const int row = List已选项目->currentRow();
    const int other = row + step;
    if (row < 0 || other < 0 || other >= List已选项目->count())
        return;
    QListWidgetItem* a = List已选项目->item(row);
    QListWidgetItem* b = List已选项目->item(other);
    const QString text = a->text();
    const bool selected = a->isSelected();
    a->setText(b->text());
    a->setSelected(b->isSelected());
    b->setText(text);
    b->setSelected(selected);
    // NoUpdate moves the current row along with the text without disturbing the selection that was
    // just swapped.
    List已选项目->setCurrentRow(other, QItemSelectionModel::NoUpdate);
}

void LinkedSheetPanel::Command顺序向上_Click()
{
    moveCurrent(-1);
}

void LinkedSheetPanel::Command顺序向下_Click()
{
    moveCurrent(1);
}

void LinkedSheetPanel::Command对工作表的说明_Click()
{
    // The three rules are joined by CR LF breaks in one information box.
    MessageBox::show(
        QStringLiteral("1.工作表必须是一个标准的数据表；\r\n2.无标题、无空行、数据中无空格、无合并单元格；\r\n"
                       "3.第1行必须是字段名（学号、姓名、性别等名称）。"),
        MsgIcon::Information);
}

void LinkedSheetPanel::Command对链接的说明_Click()
{
    MessageBox::show(QStringLiteral("例如： 抽出了姓名(或编号)，就可以此作为关键字，从一个Excel表中查找到TA的“性别”、"
                                    "“工作单位”、“职称”等项目信息，并作为抽取结果输出。"),
                     MsgIcon::Information);
}
