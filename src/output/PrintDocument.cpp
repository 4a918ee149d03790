/*
 * Names the print dialog's files in the program folder, chooses which print template to use, and
 * lays out the simple print document. The template is chosen by comparing when PrintMB.doc and
 * PrintMB.docx were each provided. The simple document is typed top to bottom, with bold, size and
 * alignment changed before the text each part needs, and gets its page header and footer last.
 */
#include "output/PrintDocument.h"

#include "core/DrawRecords.h"
#include "core/ProgramFolder.h"
#include "office/DocxDocument.h"

#include <QFileInfo>

QString TemporaryPrintDocumentPath()
{
    return ProgramPath(u"dwlprint_temp.docx");
}

QString PrintTemplatePath()
{
    return ProgramPath(u"PrintMB.docx");
}

QString LegacyPrintTemplatePath()
{
    return ProgramPath(u"PrintMB.doc");
}

QString PrintTemplateBackupPath()
{
    return ProgramPath(u"PrintMB_备份.docx");
}

namespace {

// When the file came to be as it is: a copy that kept an old modification time still counts from the
// moment it was put into the folder.
QDateTime providedAt(const QFileInfo& file)
{
    const QDateTime written = file.lastModified();
    const QDateTime placed = file.metadataChangeTime();
    // A copied file may keep its old modification time while its metadata change time records the
    // copy, so the later valid one of the two is taken.
    return placed.isValid() && placed > written ? placed : written;
}

} // namespace

QString ChosenPrintTemplatePath()
{
    const QFileInfo docx(PrintTemplatePath());
    const QFileInfo doc(LegacyPrintTemplatePath());
    // The .doc wins only when it is strictly later or the .docx is absent; equal times keep the
    // .docx.
    if (doc.isFile() && (!docx.isFile() || providedAt(doc) > providedAt(docx)))
        return doc.filePath();
    return docx.isFile() ? docx.filePath() : QString();
}

QString PrintSourceLine(const QString& sourceCaption, int source, const QString& fileNameOrPath)
{
    QString line = QStringLiteral("数据来源：") + sourceCaption;
    // Only source values 1 and 2 append the name or path; any other value gives the caption alone,
    // e.g. "数据来源：" plus the caption.
    if (source == 1)
        line += u' ' + fileNameOrPath;
    else if (source == 2)
        line += u'-' + fileNameOrPath;
    return line;
}

DocxDocument BuildSimplePrintDocument(const SimplePrintContent& c)
{
    DocxDocument doc = DocxDocument::create();
    doc.setBold(true);
    doc.setFontSize(14);
    doc.setAlignment(DocxAlignment::Center);
    doc.typeText(c.title);
    doc.typeParagraph();
    doc.typeText(QStringLiteral("抽取结果"));
    doc.typeParagraph();
    doc.typeParagraph();

    // Size 12 stays in force from here to the end; only bold changes for the records and closing
    // note, and alignment changes for the signature.
    doc.setBold(true);
    doc.setFontSize(12);
    doc.setAlignment(DocxAlignment::Left);
    doc.typeText(c.sourceLine);
    doc.typeParagraph();
    doc.typeParagraph();

    doc.setBold(false);
    doc.typeText(c.records);
    doc.typeParagraph();
    doc.typeParagraph();
    doc.typeText(QStringLiteral("注意： 抽取结果以现场公开实际抽取情况为准！"));
    doc.typeParagraph();
    doc.typeParagraph();

    doc.setBold(true);
    doc.setAlignment(DocxAlignment::Right);
    doc.typeText(c.title);
    doc.typeParagraph();
    doc.typeText(QStringLiteral("打印时间：") + DrawRecords::dateTimeText(c.printedAt));

    // Header and footer are set after the body text, so their content does not depend on where the
    // typing cursor ended.
    doc.setHeaderText(c.title, DocxAlignment::Justify);
    doc.addPageNumberFooter();
    return doc;
}
