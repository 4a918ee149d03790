/*
 * Ties the workbook path edit, the sheet combo and the field lists to an opened workbook. A path
 * change, gathered by a zero-interval single-shot timer, clears the lists and opens the file,
 * converting a legacy workbook to .xlsx through LibreOffice in a temporary folder first.
 * workbookOpened then fills the sheet combo, and Combo选择工作表_Click reads row 1 of the chosen sheet
 * as field names for the candidate, chosen and match lists. The sheet and match field remembered
 * from settings are chosen again when present. buildFromSheet turns a request into a table in a
 * Word template; both the link and PrintResultsDialog use it, each with its own status callback.
 */
#include "output/ui/LinkedSheetLink.h"

#include "core/Dialogs.h"
#include "core/ProjectInfo.h"
#include "output/PrintDocument.h"
#include "output/TemplateDocument.h"
#include "output/office/LibreOffice.h"
#include "output/office/WorkbookFiles.h"
#include "output/ui/PrintResultsDialog.h"

#include <QCheckBox>
#include <QComboBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QListWidget>
#include <QRadioButton>
#include <QTemporaryDir>
#include <QTextEdit>
#include <QTimer>

#include <functional>
#include <memory>
#include <utility>

QString SheetRulesText()
{
    return QStringLiteral("说明：工作表必须是一个标准的数据表；无标题、无空行、数据中无空格、无合并单元格；"
                          "第一行必须是字段名（学号、姓名、性别等名称）。");
}

LinkedSheetLink::LinkedSheetLink(const LinkedSheetControls& controls, QObject* parent) : QObject(parent), c(controls)
{
    setObjectName(QStringLiteral("LinkedSheetLink"));
    // textChanged restarts the zero-interval timer, so several edits before control returns to the
    // event loop cause a single reload.
    m_pathChanged = new QTimer(this);
    m_pathChanged->setSingleShot(true);
    m_pathChanged->setInterval(0);
    connect(m_pathChanged, &QTimer::timeout, this, &LinkedSheetLink::Text数据库文件路径_Change);
    connect(c.Text数据库文件路径, &QLineEdit::textChanged, m_pathChanged, qOverload<>(&QTimer::start));
    // activated fires only on a user's choice, so a programmatic index change (as in
    // workbookOpened) has to call the handler itself.
    connect(c.Combo选择工作表, &QComboBox::activated, this, &LinkedSheetLink::Combo选择工作表_Click);
}

LinkedSheetLink::~LinkedSheetLink() = default;

void LinkedSheetLink::setRemembered(const QString& sheet, const QString& matchField)
{
    m_rememberedSheet = sheet;
    m_rememberedField = matchField;
}

void LinkedSheetLink::Text数据库文件路径_Change()
{
    // Stops a pending timeout when this runs directly, so the same path is not loaded twice.
    m_pathChanged->stop();
    // What the boxes show (the settings put them there) is chosen again when nothing else is remembered.
    if (m_rememberedSheet.isEmpty())
        m_rememberedSheet = c.Combo选择工作表->currentText();
    if (m_rememberedField.isEmpty())
        m_rememberedField = c.Combo抽取结果匹配数据库字段->currentText();
    // The combos are read into the remembered values above before they are cleared here.
    c.Combo选择工作表->clear();
    c.Combo抽取结果匹配数据库字段->clear();
    c.List候选项目->clear();
    // Only the workbook named last stays open; a conversion still running for an earlier one ends.
    m_workbook.reset();
    // Deleting the job also drops its finished connection, so its result never reaches this
    // object.
    delete std::exchange(m_job, nullptr);

    const QString path = c.Text数据库文件路径->text();
    if (!QFileInfo(path).isFile()) {
        emit status(QStringLiteral("错误"), QStringLiteral("数据库（EXCEL）文件不存在：") +
                                                QDir::toNativeSeparators(path) + QStringLiteral("\r\n请重新指定！"));
        emit workbookLoaded(false);
        return;
    }
    emit status(QStringLiteral("正在读取数据库资料:"), QDir::toNativeSeparators(path));
    if (!IsLegacyWorkbook(path)) {
        workbookOpened(XlsxWorkbook::open(path));
        return;
    }
    // The lambda below holds this shared_ptr, so the temporary folder with the converted file
    // stays until that handler is destroyed, after open() has run.
    auto work = std::make_shared<QTemporaryDir>();
    const QString converted = work->filePath(QStringLiteral("workbook.xlsx"));
    // When no temporary folder can be made, a failure job is used, so both outcomes end in the
    // same finished handler.
    m_job = work->isValid() ? LibreOfficeJob::convert(path, QStringLiteral("xlsx"), converted, this)
                            : LibreOfficeJob::failure(QStringLiteral("无法创建临时文件夹"), this);
    LibreOfficeJob* job = m_job;
    connect(job, &LibreOfficeJob::finished, this, [this, job, work, converted](bool ok, const QString&) {
        // Ignores a job that a later path change has already replaced.
        if (job != m_job)
            return;
        // Cleared before deleteLater so a later path change does not delete this job a second
        // time.
        m_job = nullptr;
        job->deleteLater();
        workbookOpened(ok ? XlsxWorkbook::open(converted) : std::nullopt);
    });
}

void LinkedSheetLink::workbookOpened(std::optional<XlsxWorkbook> workbook)
{
    // A workbook that cannot be read leaves the lists empty; the print checks then refuse it.
    m_workbook = std::move(workbook);
    if (m_workbook) {
        const QStringList names = m_workbook->sheetNames();
        c.Combo选择工作表->addItems(names);
        // The remembered sheet is chosen if the workbook still has one of that name; otherwise the
        // first sheet.
        const int remembered = m_rememberedSheet.isEmpty() ? -1 : int(names.indexOf(m_rememberedSheet));
        c.Combo选择工作表->setCurrentIndex(remembered >= 0 ? remembered : 0);
        Combo选择工作表_Click();
    }
    emit status(QStringLiteral("处理完毕！"), QString());
    emit workbookLoaded(bool(m_workbook));
}

const XlsxSheet* LinkedSheetLink::dataSheet()
{
    // nullptr when no workbook is open or the sheet combo is empty.
    if (!m_workbook || c.Combo选择工作表->currentIndex() < 0)
        return nullptr;
    return m_workbook->sheet(c.Combo选择工作表->currentIndex());
}

void LinkedSheetLink::Combo选择工作表_Click()
{
    if (c.Combo选择工作表->currentIndex() < 0 || !m_workbook)
        return;
    c.List候选项目->clear();
    c.Combo抽取结果匹配数据库字段->clear();
    QString error;
    const XlsxSheet* sheet = m_workbook->sheet(c.Combo选择工作表->currentIndex(), &error);
    if (!sheet) {
        MessageBox::show(error, MsgIcon::Error);
        return;
    }
    QStringList headers;
    // Field names are row 1, read from column A up to the first empty cell: "学号", "姓名", then an
    // empty C1 gives two fields.
    for (int column = 1; column <= XlsxSheet::MaxColumn; ++column) {
        const QString header = sheet->text(1, column);
        if (header.isEmpty())
            break;
        headers.append(header);
    }
    c.List候选项目->addItems(headers);
    c.Combo抽取结果匹配数据库字段->addItems(headers);
    c.Combo抽取结果匹配数据库字段->setCurrentIndex(
        m_rememberedField.isEmpty() ? -1 : int(headers.indexOf(m_rememberedField)));
    // Fewer than two fields is reported, but the lists stay filled with what was found.
    if (headers.size() < 2) {
        MessageBox::show(QStringLiteral("检测到这个工作表") + c.Combo选择工作表->currentText() +
                             QStringLiteral("的项目存在问题！工作表至少要有两个项目。\r\n") + SheetRulesText(),
                         MsgIcon::Error);
    }
    // Without a remembered field the column 姓名 is chosen, else 序号, else none (index -1).
    if (c.Combo抽取结果匹配数据库字段->currentIndex() < 0) {
        int at = int(headers.indexOf(QStringLiteral("姓名")));
        if (at < 0)
            at = int(headers.indexOf(QStringLiteral("序号")));
        c.Combo抽取结果匹配数据库字段->setCurrentIndex(at);
    }
    // The chosen fields the sheet has stay chosen, and are no candidates.
    for (int i = c.List已选项目->count() - 1; i >= 0; --i) {
        if (!headers.contains(c.List已选项目->item(i)->text(), Qt::CaseInsensitive))
            delete c.List已选项目->takeItem(i);
    }
    QStringList chosen;
    for (int i = 0; i < c.List已选项目->count(); ++i)
        chosen.append(c.List已选项目->item(i)->text());
    for (int i = c.List候选项目->count() - 1; i >= 0; --i) {
        if (chosen.contains(c.List候选项目->item(i)->text(), Qt::CaseInsensitive))
            delete c.List候选项目->takeItem(i);
    }
}

QString LinkedSheetLink::matchFields() const
{
    // Either the single field chosen in the combo or the text of Text项目对应表, depending on
    // Option单个匹配项目.
    return c.Option单个匹配项目->isChecked() ? c.Combo抽取结果匹配数据库字段->currentText() : c.Text项目对应表->text();
}

LinkedTableRequest LinkedSheetLink::request(const QString& records) const
{
    LinkedTableRequest r;
    r.records = records;
    r.matchFields = matchFields();
    // The first Check保留项目 box sets withNumber and the second withTime.
    r.withNumber = c.Check保留项目[0]->isChecked();
    r.withTime = c.Check保留项目[1]->isChecked();
    for (int i = 0; i < c.List已选项目->count(); ++i)
        r.fields.append(c.List已选项目->item(i)->text());
    return r;
}

namespace {

// The table looked up in the sheet, put into the template and saved; every failure shown.
bool buildFromSheet(const XlsxSheet* sheet, const QString& workbookPath, const LinkedTableRequest& request,
                    bool greyHeaderRow, const QString& templateDocx, const QString& output,
                    const std::function<void(const QString&, const QString&)>& status)
{
    // A missing sheet (no workbook, or none chosen) is reported with the workbook path and stops
    // before any table work.
    if (!sheet) {
        MessageBox::show(QStringLiteral("所指定的数据库(EXCEL)文件无效：") + QDir::toNativeSeparators(workbookPath),
                         MsgIcon::Error);
        return false;
    }
    status(QStringLiteral("正在读取数据资料:"), QStringLiteral("准备项目名称"));
    QString reason;
    // On failure the table is empty and reason says why; the status line is reset to done either
    // way.
    const auto table = PrepareLinkedTable(*sheet, request, &reason);
    status(QStringLiteral("数据准备完毕！"), QString());
    if (!table) {
        MessageBox::show(reason, MsgIcon::Error);
        return false;
    }
    TemplateFill fill;
    fill.table = *table;
    fill.greyHeaderRow = greyHeaderRow;
    // The template gets the draw time taken from the records text, the project info and the page
    // header besides the table.
    fill.drawTime = DrawTimeOfRecords(request.records);
    fill.project = LoadProjectInfo();
    fill.pageHeader = PrintPageHeader();
    status(QStringLiteral("正在生成打印文档:"), QStringLiteral("读取模板：") + QDir::toNativeSeparators(templateDocx));
    const bool ok = WriteTemplateDocument(templateDocx, fill, output, &reason);
    status(QStringLiteral("处理完毕！"), QString());
    if (!ok)
        MessageBox::show(reason, MsgIcon::Error);
    return ok;
}

} // namespace

bool LinkedSheetLink::BuildTemplateDocument(const QString& records, const QString& templateDocx, const QString& output,
                                            QString* error)
{
    if (error)
        error->clear();
    // The sheet is the one at the combo's current index; status messages are re-emitted as this
    // object's signal.
    return buildFromSheet(dataSheet(), c.Text数据库文件路径->text(), request(records),
                          c.Check表格第一行加灰色底->isChecked(), templateDocx, output,
                          [this](const QString& phase, const QString& detail) { emit status(phase, detail); });
}

bool BuildPrintTemplateDocument(PrintResultsDialog& dialog, QString* error)
{
    if (error)
        error->clear();
    const QString templatePath = PrintTemplatePath();
    // The print template must exist before any lookup; otherwise the message points to the
    // template editing step.
    if (!QFileInfo(templatePath).isFile()) {
        MessageBox::show(QStringLiteral("打印模板不存在：") + QDir::toNativeSeparators(templatePath) +
                             QStringLiteral("\r\n请先按“编辑打印模板”。"),
                         MsgIcon::Error);
        return false;
    }
    LinkedTableRequest request;
    // toPlainText gives LF line breaks; they are turned back into CR LF for the records.
    request.records = dialog.RichTextBox打印内容显示->toPlainText().replace(u'\n', QStringLiteral("\r\n"));
    request.matchFields = dialog.Option抽取结果匹配的项目数[0]->isChecked()
                              ? dialog.Combo抽取结果匹配数据库字段->currentText()
                              : dialog.Text项目对应表->text();
    request.withNumber = dialog.Check保留项目[0]->isChecked();
    request.withTime = dialog.Check保留项目[1]->isChecked();
    for (int i = 0; i < dialog.List已选项目->count(); ++i)
        request.fields.append(dialog.List已选项目->item(i)->text());
    XlsxWorkbook* workbook = dialog.workbook();
    // Here the sheet is found by the name shown in the dialog's combo, and the document goes to
    // the temporary print path.
    const XlsxSheet* sheet = workbook ? workbook->sheet(dialog.Combo选择工作表->currentText()) : nullptr;
    return buildFromSheet(sheet, dialog.Text数据库文件路径->text(), request,
                          dialog.Check表格第一行加灰色底->isChecked(), templatePath, TemporaryPrintDocumentPath(),
                          [&dialog](const QString& phase, const QString& detail) { dialog.setStatus(phase, detail); });
}
