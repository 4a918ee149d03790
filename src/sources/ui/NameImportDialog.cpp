/*
 * A dialog, built on SheetImportDialog, that makes a name list from one or more worksheet columns
 * and saves it as a text file in the library's names folder. When a worksheet is read, fieldsRead
 * fills the column box and, if SheetImport::NameFieldIndex finds a column, picks it and builds the
 * preview at once. The update button joins the selected columns with the separator through
 * SheetImport::NamePreview and keeps that text in m_preview. The import button checks the typed
 * file name, asks before overwriting, saves m_preview and hands the file name to the callback
 * before closing.
 */
#include "sources/ui/NameImportDialog.h"

#include "core/ui/Dialogs.h"
#include "core/TextFiles.h"
#include "sources/FileLibrary.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGridLayout>
#include <QGroupBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QVBoxLayout>

NameImportDialog::NameImportDialog(const QString& workbookPath, Imported imported, QWidget* parent)
    : SheetImportDialog(workbookPath, parent), m_imported(std::move(imported))
{
    setObjectName(QStringLiteral("Form从Excel导入姓名或文本"));
    Combo选择字段 = new QComboBox(this);
    Combo选择字段->setObjectName(QStringLiteral("Combo选择字段"));
    // The file name box starts with a name derived from the workbook path by
    // SheetImport::DefaultListName.
    Text导入后的文件名 = new QLineEdit(SheetImport::DefaultListName(workbookPath), this);
    Text导入后的文件名->setObjectName(QStringLiteral("Text导入后的文件名"));
    Label字段间连接符->setText(QStringLiteral("字段间连接符："));
    Command更新结果->setText(QStringLiteral("3.更新->"));
    Command确定导入->setText(QStringLiteral("5.确定导入"));

    auto* note = new QLabel(NoteText(), this);
    note->setWordWrap(true);
    auto* pathRow = new QHBoxLayout;
    pathRow->addWidget(new QLabel(QStringLiteral("源文件路径："), this));
    pathRow->addWidget(Label文件路径, 1);

    auto* sheetBox = new QGroupBox(QStringLiteral("1.选择工作表"), this);
    (new QVBoxLayout(sheetBox))->addWidget(Combo选择工作表);
    auto* fieldBox = new QGroupBox(QStringLiteral("2.选择哪一列作为姓名(文本)导入？"), this);
    auto* fieldLayout = new QVBoxLayout(fieldBox);
    fieldLayout->addWidget(Combo选择字段);
    fieldLayout->addWidget(List选择字段, 1);
    fieldLayout->addWidget(Frame字段间连接符);

    auto* left = new QVBoxLayout;
    left->addWidget(sheetBox);
    left->addWidget(fieldBox, 1);
    left->addWidget(Command更新结果);
    auto* right = new QVBoxLayout;
    right->addWidget(new QLabel(QStringLiteral("预览结果："), this));
    right->addWidget(Text导入结果预览, 1);
    auto* top = new QHBoxLayout;
    top->addLayout(left, 1);
    top->addLayout(right, 2);

    auto* nameRow = new QHBoxLayout;
    nameRow->addWidget(new QLabel(QStringLiteral("4.修改导入后的文件名:"), this));
    nameRow->addWidget(Text导入后的文件名, 1);
    nameRow->addWidget(new QLabel(QStringLiteral(".txt ( 修改文件主名 )"), this));
    auto* buttons = new QHBoxLayout;
    buttons->addWidget(Label状态, 1);
    buttons->addWidget(Command确定导入);
    buttons->addWidget(Command取消);

    auto* layout = new QVBoxLayout(this);
    layout->addWidget(note);
    layout->addLayout(pathRow);
    layout->addLayout(top, 1);
    layout->addLayout(nameRow);
    layout->addLayout(buttons);
    resize(720, 520);

    // activated fires only on a user's choice, not on setCurrentIndex, so fieldsRead calls
    // Combo选择字段_Click itself after picking a column.
    connect(Combo选择字段, &QComboBox::activated, this, [this] { Combo选择字段_Click(); });
}

void NameImportDialog::fieldsRead()
{
    // A preview of another worksheet is never imported.
    m_preview.clear();
    Text导入结果预览->clear();
    Combo选择字段->clear();
    Combo选择字段->addItems(table().fields);
    Combo选择字段->setCurrentIndex(-1);
    // When no column is recognised, the column box stays empty and no preview is built until the
    // user chooses.
    const int name = SheetImport::NameFieldIndex(table().fields);
    if (name < 0)
        return;
    Combo选择字段->setCurrentIndex(name);
    // Selects that one field in the list, then builds the preview as if the update button had been
    // pressed, with the same checks.
    Combo选择字段_Click();
    Command更新结果_Click();
}

void NameImportDialog::Combo选择字段_Click()
{
    // An index of -1 (nothing chosen) deselects every field.
    selectOnlyField(Combo选择字段->currentIndex());
}

void NameImportDialog::Command更新结果_Click()
{
    if (Combo选择工作表->currentIndex() < 0)
        return;
    m_preview.clear();
    Text导入结果预览->clear();
    // Several fields may be ticked in the list; they are joined in column order with the separator
    // as typed.
    const QList<int> columns = selectedColumns();
    if (columns.isEmpty()) {
        MessageBox::show(QStringLiteral("至少要选择一个字段！"), MsgIcon::Error);
        return;
    }
    m_preview = SheetImport::NamePreview(table(), columns, Text字段间连接符->text());
    Text导入结果预览->setPlainText(m_preview);
}

void NameImportDialog::Command确定导入_Click()
{
    if (m_preview.isEmpty()) {
        MessageBox::show(QStringLiteral("没东西可导入！"), MsgIcon::Error);
        return;
    }
    // The typed name is a file name of the library, never a path.
    const QString typed = Text导入后的文件名->text();
    if (typed.isEmpty() || !FileLibrary::IsPlainFileName(typed)) {
        MessageBox::show(FileLibrary::BadNameText(typed), MsgIcon::Error);
        return;
    }
    // The typed name passed the checks above; SheetImport::ListFileName gives the file name it is
    // stored under, and the callback gets that name.
    const QString fileName = SheetImport::ListFileName(typed);
    const QString folder = FileLibrary::Folder(FileLibrary::NamesMode);
    const QString path = folder + fileName;
    const QFileInfo target(path);
    // A dangling symbolic link counts as taken too: QFileInfo::exists follows the link and reports
    // false, but isSymLink is true. Cancelling the question leaves the dialog open with its
    // preview.
    if ((target.exists() || target.isSymLink()) &&
        MessageBox::show(QStringLiteral("文件") + QDir::toNativeSeparators(path) + QStringLiteral(" 已经存在，覆盖？"),
                         MsgIcon::Warning, MsgButtons::OkCancel) != MsgAnswer::Ok)
        return;
    // Creates the names folder when it is missing; a folder that still cannot be made shows up as
    // SaveTextFile's error.
    QDir().mkpath(folder);
    QString error;
    if (!SaveTextFile(m_preview, path, &error)) {
        // Nothing is lost: the dialog stays open with its preview.
        MessageBox::show(error, MsgIcon::Error);
        return;
    }
    if (m_imported)
        m_imported(fileName);
    accept();
}
