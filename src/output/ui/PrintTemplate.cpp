/*
 * Makes sure a .docx print template exists before it is edited or filled, and builds a print
 * document from it. WithPrintTemplate compares ChosenPrintTemplatePath with the .docx and legacy
 * paths and takes one of three routes: use the .docx as is, convert the legacy file into it in the
 * background, or write a fresh template, each route reporting through done. EditPrintTemplate
 * builds on it to open the resulting file. BuildTemplatePrintDocument, given a template path,
 * prepares the linked table from a sheet and writes the filled document, reporting steps through
 * status and failures in message boxes.
 */
#include "output/ui/PrintTemplate.h"

#include "core/ui/Dialogs.h"
#include "core/ProjectInfo.h"
#include "core/ui/PromptBox.h"
#include "output/LinkedTable.h"
#include "output/PrintDocument.h"
#include "output/TemplateDocument.h"
#include "office/DocxTemplates.h"
#include "output/ui/PrintJobs.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QSaveFile>

namespace {

// A whole copy of source at target, or target as it was.
bool keepCopy(const QString& source, const QString& target)
{
    // Nothing at target is touched when the source cannot be opened.
    QFile in(source);
    if (!in.open(QIODevice::ReadOnly))
        return false;
    QSaveFile out(target);
    // The written size is compared with the source's size, and commit runs only when they match;
    // an uncommitted QSaveFile discards its temporary file, so a short write leaves target as it
    // was.
    return out.open(QIODevice::WriteOnly) && out.write(in.readAll()) == in.size() && out.commit();
}

} // namespace

LibreOfficeJob* WithPrintTemplate(QObject* owner, std::function<void(const QString& path, const QString& error)> done)
{
    const QString path = PrintTemplatePath();
    const QString legacy = LegacyPrintTemplatePath();
    const QString chosen = ChosenPrintTemplatePath();
    // The .docx path is checked first, so when it is the chosen one nothing is converted and done
    // runs before this function returns.
    if (chosen == path) {
        done(path, QString());
        return nullptr;
    }
    if (chosen == legacy) {
        // A PrintMB.doc given after PrintMB.docx replaces it; what the .docx held is kept aside.
        if (QFileInfo(path).isFile() && !keepCopy(path, PrintTemplateBackupPath())) {
            done(QString(),
                 QStringLiteral("无法保留原来的模板：") + QDir::toNativeSeparators(PrintTemplateBackupPath()));
            return nullptr;
        }
        // path and done are captured by value because the job finishes after this function has
        // returned; a failed conversion hands done an empty path along with the job's error.
        return ConvertDocumentInBackground(
            legacy, QStringLiteral("docx"), path, owner,
            [path, done](bool ok, const QString& error) { done(ok ? path : QString(), error); },
            QStringLiteral("正在转换打印模板："));
    }
    // No template at all: a fresh one with every placeholder.
    QString error;
    // Any chosen path other than the two compared above also ends here.
    if (MakePrintTemplate(path, &error))
        done(path, QString());
    else
        done(QString(), error);
    return nullptr;
}

void EditPrintTemplate(QObject* owner, const std::function<bool(const QString&)>& openFile)
{
    // done may run inside this call or later, when a conversion ends; an empty path marks failure.
    WithPrintTemplate(owner, [openFile](const QString& path, const QString& error) {
        if (path.isEmpty()) {
            MessageBox::show(QStringLiteral("无法准备打印模板：") + PrintTemplatePath() + QStringLiteral("\r\n") +
                                 error,
                             MsgIcon::Error);
            return;
        }
        // A missing opener and an opener that returns false are both reported with the same
        // information box, which names where the template is.
        if (!openFile || !openFile(path))
            MessageBox::show(QStringLiteral("无法打开打印模板，它在：\n") + QDir::toNativeSeparators(path),
                             MsgIcon::Information);
    });
}

bool BuildTemplatePrintDocument(const XlsxSheet* sheet, const QString& workbookPath, const LinkedTableRequest& request,
                                bool greyHeaderRow, const QString& templateDocx, const QString& output,
                                const std::function<void(const QString& phase, const QString& detail)>& status)
{
    // A null sheet stops before any status is reported.
    if (!sheet) {
        MessageBox::show(QStringLiteral("所指定的数据库(EXCEL)文件无效：") + QDir::toNativeSeparators(workbookPath),
                         MsgIcon::Error);
        return false;
    }
    status(QStringLiteral("正在读取数据资料:"), QStringLiteral("准备项目名称"));
    QString reason;
    // The question about a key that is not found is put to the user, and the callback returns true
    // only for a Yes answer.
    const auto table = PrepareLinkedTable(*sheet, request, &reason, [](const QString& question) {
        return ShowPrompt(KeyNotFoundBox(question)) == MsgAnswer::Yes;
    });
    // The finishing status is reported before the result is checked, so it also appears when
    // preparation failed.
    status(QStringLiteral("数据准备完毕！"), QString());
    if (!table) {
        MessageBox::show(reason, MsgIcon::Error);
        return false;
    }
    // The fill combines the prepared table with the draw time of the requested records, the stored
    // project information and the page header.
    TemplateFill fill;
    fill.table = *table;
    fill.greyHeaderRow = greyHeaderRow;
    fill.drawTime = DrawTimeOfRecords(request.records);
    fill.project = LoadProjectInfo();
    fill.pageHeader = PrintPageHeader();
    status(QStringLiteral("正在生成打印文档:"), QStringLiteral("读取模板：") + QDir::toNativeSeparators(templateDocx));
    // reason is reused here, so the box shown on failure carries the writer's explanation.
    const bool ok = WriteTemplateDocument(templateDocx, fill, output, &reason);
    status(QStringLiteral("处理完毕！"), QString());
    if (!ok)
        MessageBox::show(reason, MsgIcon::Error);
    return ok;
}
