/*
 * A two-step dialog, built on SheetImportDialog, that turns chosen worksheet columns into combined
 * data: update, then import. The base class reads a worksheet and calls fieldsRead, which refills
 * the condition and action boxes and clears any earlier preview. The update button collects the
 * selected columns, separator, eight condition rows and the action choice into a CombinedRequest.
 * It has SheetImport::BuildCombinedPreview build the rows, and keeps the result in m_preview with
 * the matching field names in m_previewFields. The import button hands those to
 * ComboDataWriter::Write, runs the callback and closes; m_preview and m_previewFields are always
 * cleared and set together.
 */
#include "sources/ui/CombinedImportDialog.h"
#include "core/ControlNames.h"

#include "core/ui/Dialogs.h"
#include "core/ProgramFolder.h"
#include "core/TextFiles.h"
#include "sources/ComboDataWriter.h"
#include "sources/Conditions.h"

#include <QCheckBox>
#include <QComboBox>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include <algorithm>

namespace {

} // namespace

// The base constructor has already made the shared widgets (sheet box, field list, separator
// frame, preview, buttons); this constructor only sets their texts and places them among its own
// condition and action boxes.
CombinedImportDialog::CombinedImportDialog(const QString& workbookPath, Imported imported, QWidget* parent)
    : SheetImportDialog(workbookPath, parent), m_imported(std::move(imported))
{
    setObjectName(QStringLiteral("Form从Excel导入姓名或文本_组合数据"));
    Label字段间连接符->setText(QStringLiteral("连接符："));
    Command更新结果->setText(QStringLiteral("5.更新->"));
    Command确定导入->setText(QStringLiteral("6.确定导入"));

    auto* conditions = new QGroupBox(QStringLiteral("3.过滤条件(被勾选的条件要全部满足)："), this);
    auto* grid = new QGridLayout(conditions);
    // Five headings for the five widgets each condition row gets below, in the same column order.
    const char16_t* heads[] = {u"有效性", u"项目名称", u"比较方法", u"值", u"数据类型"};
    for (int c = 0; c < 5; ++c)
        grid->addWidget(new QLabel(QString::fromUtf16(heads[c]), conditions), 0, c);
    // Row 0 of the grid holds the headings, so condition i sits on grid row i + 1; IndexedName
    // gives each widget a distinct object name per row.
    for (int i = 0; i < ConditionCount; ++i) {
        Check用筛选条件[i] = new QCheckBox(conditions);
        Check用筛选条件[i]->setObjectName(IndexedName(u"Check用筛选条件", i));
        Combo筛选条件中的项目名称[i] = new QComboBox(conditions);
        Combo筛选条件中的项目名称[i]->setObjectName(IndexedName(u"Combo筛选条件中的项目名称", i));
        Combo比较方法[i] = new QComboBox(conditions);
        Combo比较方法[i]->setObjectName(IndexedName(u"Combo比较方法", i));
        Combo比较方法[i]->addItems(SheetImport::Methods());
        Combo比较方法[i]->setCurrentIndex(0);
        Text被比较的值[i] = new QLineEdit(conditions);
        Text被比较的值[i]->setObjectName(IndexedName(u"Text被比较的值", i));
        Combo数据类型[i] = new QComboBox(conditions);
        Combo数据类型[i]->setObjectName(IndexedName(u"Combo数据类型", i));
        Combo数据类型[i]->addItems(SheetImport::DataTypes());
        Combo数据类型[i]->setCurrentIndex(0);
        grid->addWidget(Check用筛选条件[i], i + 1, 0, Qt::AlignCenter);
        grid->addWidget(Combo筛选条件中的项目名称[i], i + 1, 1);
        grid->addWidget(Combo比较方法[i], i + 1, 2);
        grid->addWidget(Text被比较的值[i], i + 1, 3);
        grid->addWidget(Combo数据类型[i], i + 1, 4);
    }

    auto* actionBox = new QGroupBox(QStringLiteral("4.抽中后的动作:"), this);
    // Index 0 of the action type is the one choice that needs no column: the import button asks
    // for a column only when this index is above 0.
    Combo抽中后的动作类型 = new QComboBox(actionBox);
    Combo抽中后的动作类型->setObjectName(QStringLiteral("Combo抽中后的动作类型"));
    Combo抽中后的动作类型->addItems(SheetImport::ActionTypes());
    Combo抽中后的动作类型->setCurrentIndex(0);
    // Filled with the worksheet's field names in fieldsRead, starting with nothing chosen.
    Combo抽中后的动作信息位于列 = new QComboBox(actionBox);
    Combo抽中后的动作信息位于列->setObjectName(QStringLiteral("Combo抽中后的动作信息位于列"));
    auto* actionRow = new QHBoxLayout(actionBox);
    actionRow->addWidget(Combo抽中后的动作类型);
    actionRow->addWidget(new QLabel(QStringLiteral("位于列"), actionBox));
    actionRow->addWidget(Combo抽中后的动作信息位于列, 1);

    auto* note = new QLabel(NoteText(), this);
    note->setWordWrap(true);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(new QLabel(QStringLiteral("源文件路径："), this));
    pathRow->addWidget(Label文件路径, 1);
    auto* sheetBox = new QGroupBox(QStringLiteral("1.选择工作表"), this);
    (new QVBoxLayout(sheetBox))->addWidget(Combo选择工作表);
    auto* fieldBox = new QGroupBox(QStringLiteral("2.选择字段(需要的打勾)："), this);
    auto* fieldLayout = new QVBoxLayout(fieldBox);
    fieldLayout->addWidget(List选择字段, 1);
    fieldLayout->addWidget(Frame字段间连接符);

    auto* left = new QVBoxLayout;
    left->addWidget(sheetBox);
    left->addWidget(fieldBox, 1);
    auto* middle = new QVBoxLayout;
    middle->addWidget(conditions);
    middle->addWidget(actionBox);
    middle->addWidget(Command更新结果);
    middle->addStretch(1);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("预览结果："), this));
    right->addWidget(Text导入结果预览, 1);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(middle, 2);
    top->addLayout(right, 2);
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Label状态, 1);
    buttons->addWidget(Command确定导入);
    buttons->addWidget(Command取消);
    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(pathRow);
    layout->addLayout(top, 1);
    layout->addLayout(buttons);
    resize(1000, 560);
}

// Run by the base class after each worksheet read, including a failed read, which leaves table()
// empty so every box here ends up empty.
void CombinedImportDialog::fieldsRead()
{
    // A preview of another worksheet is never imported.
    m_preview = {};
    m_previewFields.clear();
    Text导入结果预览->clear();
    const QStringList& fields = table().fields;
    for (int i = 0; i < ConditionCount; ++i) {
        Combo筛选条件中的项目名称[i]->clear();
        Combo筛选条件中的项目名称[i]->addItems(fields);
        // Condition i starts on field i.
        Combo筛选条件中的项目名称[i]->setCurrentIndex(i < fields.size() ? i : -1);
    }
    Combo抽中后的动作信息位于列->clear();
    Combo抽中后的动作信息位于列->addItems(fields);
    Combo抽中后的动作信息位于列->setCurrentIndex(-1);

    // The fields of the last import are chosen again.
    const QString last = ReadTextFile(ProgramFolder() + QString::fromUtf16(ComboDataWriter::FieldsFile));
    if (last.isEmpty())
        return;
    const QStringList names = last.split(u'|');
    // The blocker keeps each setSelected from running the base's selection handler; the base calls
    // that handler once after fieldsRead returns, which updates the separator row for the restored
    // selection.
    const QSignalBlocker block(List选择字段);
    for (int i = 0; i < List选择字段->count(); ++i) {
        // Matching is by field name, not position, so a field that moved to another column is
        // still chosen; two fields with the same name are both chosen.
        if (names.contains(List选择字段->item(i)->text()))
            List选择字段->item(i)->setSelected(true);
    }
}

// The old preview is cleared before any check, so a request that fails a check leaves nothing to
// import and the cleared preview text disables the import button.
void CombinedImportDialog::Command更新结果_Click()
{
    if (Combo选择工作表->currentIndex() < 0)
        return;
    m_preview = {};
    m_previewFields.clear();
    Text导入结果预览->clear();
    SheetImport::CombinedRequest request;
    request.columns = selectedColumns();
    if (request.columns.isEmpty()) {
        MessageBox::show(QStringLiteral("至少要选择一个字段！"), MsgIcon::Error);
        return;
    }
    request.separator = Text字段间连接符->text();
    if (!SheetImport::IsUsableSeparator(request.separator)) {
        MessageBox::show(QStringLiteral("连接符不能是空白或空格！"), MsgIcon::Error);
        return;
    }
    // All eight rows go into the request, ticked or not, with used telling which count; an
    // unticked row may carry column -1.
    for (int i = 0; i < ConditionCount; ++i) {
        SheetImport::Condition c;
        c.used = Check用筛选条件[i]->isChecked();
        c.column = Combo筛选条件中的项目名称[i]->currentIndex();
        c.method = Combo比较方法[i]->currentText();
        c.value = Text被比较的值[i]->text();
        c.type = Combo数据类型[i]->currentText();
        request.conditions.push_back(c);
    }
    // A combo with nothing chosen reports -1; max turns that into 0, the action that needs no
    // column.
    request.actionType = std::max(0, Combo抽中后的动作类型->currentIndex());
    request.actionColumn = Combo抽中后的动作信息位于列->currentIndex();

    SheetImport::CombinedPreview preview = SheetImport::BuildCombinedPreview(table(), request);
    // One message for each condition that cannot be used; then nothing is shown.
    for (const QString& message : preview.errors)
        MessageBox::show(message, MsgIcon::Error);
    // When any condition could not be used, the preview stays empty after all the messages.
    if (!preview.errors.isEmpty())
        return;
    // Rows left out because a date condition could not read their cell are named, not dropped silently.
    if (!preview.noDates.isEmpty())
        MessageBox::show(Conditions::notDatesText(preview.noDates), MsgIcon::Warning);
    // Names are taken in the order of request.columns, so m_previewFields lines up with the
    // columns the rows were joined from.
    for (int c : request.columns)
        m_previewFields.append(table().fields.at(c));
    m_preview = std::move(preview);
    // Setting non-empty text enables the import button through the base's textChanged connection.
    Text导入结果预览->setPlainText(m_preview.rows);
}

void CombinedImportDialog::Command确定导入_Click()
{
    if (m_preview.rows.isEmpty()) {
        MessageBox::show(QStringLiteral("没东西可导入！"), MsgIcon::Error);
        return;
    }
    // The check reads the action boxes as they are now, not as they were when the preview was
    // built. Example: action index 2 with no column chosen shows the message naming that action's
    // text and writes nothing.
    if (Combo抽中后的动作类型->currentIndex() > 0 && Combo抽中后的动作信息位于列->currentIndex() < 0) {
        MessageBox::show(QStringLiteral("请先指定抽中后“") + Combo抽中后的动作类型->currentText() +
                             QStringLiteral("”的动作对象信息位于哪一列？"),
                         MsgIcon::Error);
        return;
    }
    ComboDataWriter::ComboDataSet set;
    set.rows = m_preview.rows;
    set.actions = m_preview.actionLines;
    set.fields = m_previewFields.join(u'|');
    // The source is the shown workbook path and the worksheet name, separated by CR LF.
    set.source = Label文件路径->text() + QStringLiteral("\r\n") + Combo选择工作表->currentText();
    QString error;
    if (!ComboDataWriter::Write(ProgramFolder(), set, &error)) {
        // The old combined data stays, and so does the dialog with its preview.
        MessageBox::show(error, MsgIcon::Error);
        return;
    }
    // The callback runs before accept; accept closes the dialog, which then deletes itself
    // (WA_DeleteOnClose).
    if (m_imported)
        m_imported();
    accept();
}
