/*
 * Builds the template print document from the records: it checks the panel's data worksheet,
 * prepares the linked table, gathers everything the template needs into one TemplateFill, then
 * writes the output from the template. A .docx template is written at once. Any other template is
 * first converted to .docx in a temporary folder by a LibreOffice job, and the writing happens in
 * the job's finished handler, after this call has returned. Progress goes out through the panel's
 * status signal. Each outcome, including every early failure, ends in one call of done.
 */
#include "output/ui/TemplatePrint.h"

#include "core/Dialogs.h"
#include "core/ProjectInfo.h"
#include "output/TemplateDocument.h"
#include "output/office/LibreOffice.h"
#include "output/ui/LinkedSheetPanel.h"

#include <QCheckBox>
#include <QDir>
#include <QFileInfo>
#include <QLineEdit>
#include <QPointer>
#include <QTemporaryDir>

#include <memory>

void BuildTemplateDocument(LinkedSheetPanel& panel, const QString& records, const QString& templatePath,
                           const QString& output, const std::function<void(bool built)>& done)
{
    // Without a usable data sheet nothing can be looked up, so the error names the database path
    // the user typed and done(false) comes before any status is emitted.
    const XlsxSheet* sheet = panel.dataSheet();
    if (!sheet) {
        MessageBox::show(QStringLiteral("所指定的数据库(EXCEL)文件无效：") +
                             QDir::toNativeSeparators(panel.Text数据库文件路径->text()),
                         MsgIcon::Error);
        done(false);
        return;
    }
    emit panel.status(QStringLiteral("正在读取数据资料:"), QStringLiteral("准备项目名称"));
    QString error;
    // On failure the table is empty and error holds the message that is shown below.
    const auto table = PrepareLinkedTable(*sheet, panel.request(records), &error);
    emit panel.status(QStringLiteral("数据准备完毕！"), QString());
    if (!table) {
        MessageBox::show(error, MsgIcon::Error);
        done(false);
        return;
    }
    TemplateFill fill;
    fill.table = *table;
    fill.greyHeaderRow = panel.Check表格第一行加灰色底->isChecked();
    fill.drawTime = DrawTimeOfRecords(records);
    fill.project = LoadProjectInfo();
    fill.pageHeader = PrintPageHeader();

    // The panel is held through a QPointer because this lambda may run from the conversion
    // handler; the status lines are emitted only while the panel still exists. The fill data,
    // output path and done are captured by value for the same reason.
    auto write = [panel = QPointer<LinkedSheetPanel>(&panel), fill, output, done](const QString& docx) {
        if (panel) {
            emit panel->status(QStringLiteral("正在生成打印文档:"),
                               QStringLiteral("读取模板：") + QDir::toNativeSeparators(docx));
        }
        QString writeError;
        const bool ok = WriteTemplateDocument(docx, fill, output, &writeError);
        if (panel)
            emit panel->status(QStringLiteral("处理完毕！"), QString());
        if (!ok)
            MessageBox::show(writeError, MsgIcon::Error);
        done(ok);
    };
    // The suffix is compared without regard to case, so "Print.DOCX" is written directly, while
    // "Print.doc" goes through the conversion.
    if (QFileInfo(templatePath).suffix().compare(QStringLiteral("docx"), Qt::CaseInsensitive) == 0) {
        write(templatePath);
        return;
    }
    // A template in the old format is read through a converted copy.
    auto work = std::make_shared<QTemporaryDir>();
    const QString converted = work->filePath(QStringLiteral("PrintMB.docx"));
    // When the folder cannot be created, a failure job is made instead, so the error still arrives
    // through the same finished handler.
    LibreOfficeJob* job = work->isValid()
                              ? LibreOfficeJob::convert(templatePath, QStringLiteral("docx"), converted, &panel)
                              : LibreOfficeJob::failure(QStringLiteral("无法创建临时文件夹"), &panel);
    emit panel.status(QStringLiteral("正在生成打印文档:"),
                      QStringLiteral("读取模板：") + QDir::toNativeSeparators(templatePath));
    // The panel is the connection's context: the handler runs only while the panel exists.
    QObject::connect(job, &LibreOfficeJob::finished, &panel,
                     [job, work, converted, templatePath, write, done](bool ok, const QString& jobError) {
                         // The job is the sender of the signal being handled, so it is deleted
                         // later rather than at once.
                         job->deleteLater();
                         if (!ok) {
                             MessageBox::show(QStringLiteral("打印模板无法打开：") +
                                                  QDir::toNativeSeparators(templatePath) + QStringLiteral("\r\n") +
                                                  jobError,
                                              MsgIcon::Error);
                             done(false);
                             return;
                         }
                         // The template is read from the converted copy, never from the original
                         // file.
                         write(converted);
                     });
}
