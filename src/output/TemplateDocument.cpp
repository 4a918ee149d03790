#include "output/TemplateDocument.h"

#include "core/ApplicationTitle.h"
#include "core/TextFiles.h"
#include "office/DocxDocument.h"

#include <QDateTime>
#include <QDir>
#include <QLocale>

namespace {

// Marks the place of the table while the placeholders are filled: private-use characters, which no
// value typed by the user holds.
const QString TableMark = QStringLiteral("\uE000sortilo-table\uE001");

QString withoutMark(QString value)
{
    return value.remove(TableMark);
}

} // namespace

QString DrawTimeOfRecords(const QString& records)
{
    for (const QString& line : SplitCrLf(records)) {
        if (!line.isEmpty())
            return line.section(u'☆', 1, 1);
    }
    return {};
}

QString PrintPageHeader()
{
    return ApplicationTitle() + QStringLiteral(" 打印时间：") +
           QLocale::system().toString(QDateTime::currentDateTime(), QLocale::ShortFormat);
}

void FillTemplateDocument(DocxDocument& document, const TemplateFill& fill)
{
    using namespace TemplatePlaceholder;
    // One pass for all five placeholders; the table's place is marked first and the table goes in
    // after the values, so that neither a value nor a cell of the table is ever searched again.
    document.replaceAll(QList<QPair<QString, QString>>{
        {QString::fromUtf16(Table), TableMark},
        {QString::fromUtf16(DrawTime), withoutMark(fill.drawTime)},
        {QString::fromUtf16(ProjectTitle), withoutMark(fill.project.ProjectTitle)},
        {QString::fromUtf16(ReviewTime), withoutMark(fill.project.ReviewTime)},
        {QString::fromUtf16(ReviewPlace), withoutMark(fill.project.ReviewPlace)},
    });
    // Without a placeholder the selection is the start of the document, where the table then goes.
    document.findText(TableMark);
    QList<QStringList> table = fill.table;
    for (QStringList& row : table) {
        for (QString& cell : row)
            cell = withoutMark(cell);
    }
    DocxTableOptions options;
    options.greyHeaderRow = fill.greyHeaderRow;
    document.insertTable(table, options);
    // The table fills the first placeholder only; any later one stays as it was typed.
    document.replaceAll(TableMark, QString::fromUtf16(Table));
    document.formatTables(fill.greyHeaderRow);
    document.setHeaderText(fill.pageHeader, DocxAlignment::Justify);
    document.setFooterAlignment(DocxAlignment::Center);
}

bool WriteTemplateDocument(const QString& templatePath, const TemplateFill& fill, const QString& output, QString* error)
{
    QString reason;
    std::optional<DocxDocument> document = DocxDocument::open(templatePath, &reason);
    if (!document) {
        if (error)
            *error = QStringLiteral("打印模板无法打开：") + QDir::toNativeSeparators(templatePath) +
                     QStringLiteral("\r\n") + reason;
        return false;
    }
    FillTemplateDocument(*document, fill);
    if (!document->save(output, &reason)) {
        if (error)
            *error = FileNotSavedText(QDir::toNativeSeparators(output), reason);
        return false;
    }
    return true;
}
