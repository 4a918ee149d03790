/*
 * The workbook side shared by both spreadsheet import dialogs. start() shows the dialog and opens
 * the workbook: an .xlsx directly, any other format after LibreOffice converts it into a temporary
 * folder in the background. workbookOpened then fills the worksheet box and selects the first
 * sheet. Each worksheet choice reads the sheet into m_table, fills the field list and calls the
 * subclass's fieldsRead, then updates the separator row. The import button follows the preview
 * text: enabled exactly when it is not empty.
 */
#include "sources/ui/SheetImportDialog.h"

#include "core/ui/Dialogs.h"
#include "office/LibreOffice.h"
#include "office/WorkbookFiles.h"

#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QFrame>
#include <QGuiApplication>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPlainTextEdit>
#include <QPushButton>
#include <QScreen>
#include <QTemporaryDir>

SheetImportDialog::SheetImportDialog(const QString& workbookPath, QWidget* parent)
    : QDialog(parent), m_path(workbookPath)
{
    setAttribute(Qt::WA_DeleteOnClose);
    setWindowTitle(ApplicationTitle());
    setWindowFlag(Qt::WindowStaysOnTopHint, true);

    // Sets the object name and hands back the widget with its own type, so each member gets its
    // exact pointer type.
    auto named = [](auto* widget, const char16_t* name) {
        widget->setObjectName(QString::fromUtf16(name));
        return widget;
    };
    Label文件路径 = named(new QLabel(QDir::toNativeSeparators(workbookPath), this), u"Label文件路径");
    Label文件路径->setTextInteractionFlags(Qt::TextSelectableByMouse);
    Label文件路径->setWordWrap(true);
    Combo选择工作表 = named(new QComboBox(this), u"Combo选择工作表");
    List选择字段 = named(new QListWidget(this), u"List选择字段");
    // In MultiSelection mode each click toggles one field, without needing Ctrl.
    List选择字段->setSelectionMode(QAbstractItemView::MultiSelection);
    Frame字段间连接符 = named(new QFrame(this), u"Frame字段间连接符");
    auto* separatorRow = new QHBoxLayout(Frame字段间连接符);
    separatorRow->setContentsMargins(0, 0, 0, 0);
    Label字段间连接符 = new QLabel(Frame字段间连接符);
    Text字段间连接符 = named(new QLineEdit(QStringLiteral("|"), Frame字段间连接符), u"Text字段间连接符");
    separatorRow->addWidget(Label字段间连接符);
    separatorRow->addWidget(Text字段间连接符, 1);
    // Hidden until at least two fields are selected; List选择字段_Click keeps it so.
    Frame字段间连接符->hide();
    Text导入结果预览 = named(new QPlainTextEdit(this), u"Text导入结果预览");
    Text导入结果预览->setReadOnly(true);
    Text导入结果预览->setLineWrapMode(QPlainTextEdit::NoWrap);
    Command更新结果 = named(new QPushButton(this), u"Command更新结果");
    Command确定导入 = named(new QPushButton(this), u"Command确定导入");
    // Starts disabled; the textChanged connection below enables it once the preview has text.
    Command确定导入->setEnabled(false);
    Command取消 = named(new QPushButton(QStringLiteral("取消"), this), u"Command取消");
    Label状态 = named(new QLabel(this), u"Label状态");

    // currentIndexChanged also fires on changes made in code, which workbookOpened relies on to
    // read the first worksheet.
    connect(Combo选择工作表, &QComboBox::currentIndexChanged, this, [this] { Combo选择工作表_Click(); });
    connect(List选择字段, &QListWidget::itemSelectionChanged, this, [this] { List选择字段_Click(); });
    connect(Text导入结果预览, &QPlainTextEdit::textChanged, this,
            [this] { Command确定导入->setEnabled(!Text导入结果预览->document()->isEmpty()); });
    connect(Command更新结果, &QPushButton::clicked, this, [this] { Command更新结果_Click(); });
    connect(Command确定导入, &QPushButton::clicked, this, [this] { Command确定导入_Click(); });
    connect(Command取消, &QPushButton::clicked, this, &QDialog::reject);
}

SheetImportDialog::~SheetImportDialog() = default;

const QString& SheetImportDialog::NoteText()
{
    static const QString text = QStringLiteral(
        "说明：工作表必须是一个标准的数据表；无标题无空行无合并单元格；第一行是字段名（学号、姓名、性别等名称）。");
    return text;
}

void SheetImportDialog::showCentred()
{
    adjustSize();
    // Falls back to the primary screen; with no screen at all the dialog is shown without moving.
    if (const QScreen* screen = this->screen() ? this->screen() : QGuiApplication::primaryScreen()) {
        QRect frame = frameGeometry();
        frame.moveCenter(screen->availableGeometry().center());
        move(frame.topLeft());
    }
    show();
}

void SheetImportDialog::start()
{
    showCentred();
    if (!IsLegacyWorkbook(m_path)) {
        QString error;
        std::optional<XlsxWorkbook> workbook = XlsxWorkbook::open(m_path, &error);
        workbookOpened(std::move(workbook), error);
        return;
    }
    // A legacy-format path that is not a file is reported without starting LibreOffice.
    if (!QFileInfo(m_path).isFile()) {
        workbookOpened(std::nullopt, QStringLiteral("文件不存在：") + QDir::toNativeSeparators(m_path));
        return;
    }
    m_work = std::make_unique<QTemporaryDir>();
    if (!m_work->isValid()) {
        workbookOpened(std::nullopt, QStringLiteral("无法创建临时文件夹：") + m_work->errorString());
        return;
    }
    // Converted once; the dialog then works on the converted copy until it closes.
    const QString converted = m_work->filePath(QStringLiteral("workbook.xlsx"));
    Label状态->setText(QStringLiteral("正在转换工作簿，请稍候……"));
    // Both stay disabled during the conversion so nothing can read or preview a workbook that is
    // not open yet.
    Combo选择工作表->setEnabled(false);
    Command更新结果->setEnabled(false);
    m_job = LibreOfficeJob::convert(m_path, QStringLiteral("xlsx"), converted, this);
    // converted is captured by value because start() returns long before the job finishes.
    connect(m_job, &LibreOfficeJob::finished, this, [this, converted](bool ok, const QString& error) {
        // deleteLater, not delete, since this runs inside the job's own finished signal.
        m_job->deleteLater();
        m_job = nullptr;
        Label状态->clear();
        Combo选择工作表->setEnabled(true);
        Command更新结果->setEnabled(true);
        if (!ok) {
            workbookOpened(std::nullopt, error);
            return;
        }
        QString openError;
        std::optional<XlsxWorkbook> workbook = XlsxWorkbook::open(converted, &openError);
        // Dropping the QTemporaryDir removes the temporary folder and the converted copy, by
        // QTemporaryDir's default auto-removal.
        m_work.reset();
        workbookOpened(std::move(workbook), openError);
    });
}

void SheetImportDialog::workbookOpened(std::optional<XlsxWorkbook> workbook, const QString& error)
{
    // On failure m_workbook stays empty, so isReady() is false; an empty error is replaced by a
    // message naming the path.
    if (!workbook) {
        MessageBox::show(error.isEmpty() ? QStringLiteral("无法打开工作簿：") + QDir::toNativeSeparators(m_path)
                                         : error,
                         MsgIcon::Error);
        emit workbookReady(false);
        return;
    }
    m_workbook = std::move(workbook);
    {
        // While blocked, clearing and refilling run no worksheet read; the index is parked at -1
        // so the change to 0 below is a real change and fires one read. With three sheets: -1 then
        // 0, sheet 0 is read once; with no sheets, nothing is read.
        const QSignalBlocker block(Combo选择工作表);
        Combo选择工作表->clear();
        Combo选择工作表->addItems(m_workbook->sheetNames());
        Combo选择工作表->setCurrentIndex(-1);
    }
    if (Combo选择工作表->count() > 0)
        Combo选择工作表->setCurrentIndex(0);
    emit workbookReady(true);
}

void SheetImportDialog::Combo选择工作表_Click()
{
    const int index = Combo选择工作表->currentIndex();
    if (index < 0 || !m_workbook)
        return;
    // The table is emptied first so a sheet that fails to read leaves an empty table, not the
    // previous sheet's.
    m_table = {};
    {
        const QSignalBlocker block(List选择字段);
        List选择字段->clear();
    }
    QString error;
    const XlsxSheet* sheet = m_workbook->sheet(index, &error);
    // The subclass still gets fieldsRead, with an empty table, so its field boxes and preview are
    // cleared too.
    if (!sheet) {
        MessageBox::show(error, MsgIcon::Error);
        fieldsRead();
        List选择字段_Click();
        return;
    }
    m_table = SheetImport::ReadTable(*sheet);
    {
        const QSignalBlocker block(List选择字段);
        List选择字段->addItems(m_table.fields);
    }
    fieldsRead();
    List选择字段_Click();
}

void SheetImportDialog::List选择字段_Click()
{
    // Example: one selected field hides the separator row, two or more show it.
    Frame字段间连接符->setVisible(List选择字段->selectedItems().size() >= 2);
}

QList<int> SheetImportDialog::selectedColumns() const
{
    QList<int> columns;
    // The list was filled from m_table.fields in order, so a row index is also the field's column
    // index in table().
    for (int i = 0; i < List选择字段->count(); ++i) {
        if (List选择字段->item(i)->isSelected())
            columns.append(i);
    }
    return columns;
}

// Selections are changed under a blocker so the separator row is updated once afterwards, not once
// per item.
void SheetImportDialog::selectOnlyField(int index)
{
    {
        const QSignalBlocker block(List选择字段);
        for (int i = 0; i < List选择字段->count(); ++i)
            List选择字段->item(i)->setSelected(i == index);
    }
    List选择字段_Click();
}
