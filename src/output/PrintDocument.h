#pragma once

#include <QDateTime>
#include <QString>

class DocxDocument;

// The documents of the print dialog: where they live and the simple document of record lines.

// The temporary print document, rebuilt by every print or export: ProgramFolder + "dwlprint_temp.docx".
QString TemporaryPrintDocumentPath();
// The user's print template: ProgramFolder + "PrintMB.docx", and the legacy one that is converted into it
// when only that exists.
QString PrintTemplatePath();
QString LegacyPrintTemplatePath();
// The template the user provided last, by the later of the times each file was written or put into the
// folder: PrintMB.doc when it came after PrintMB.docx (or alone), else PrintMB.docx; "" when neither exists.
QString ChosenPrintTemplatePath();
// Where PrintMB.docx is kept before a newer PrintMB.doc is converted over it.
QString PrintTemplateBackupPath();

// What the simple document shows.
struct SimplePrintContent
{
    QString title;      // the program's title: heading, signature and page header
    QString sourceLine; // "数据来源：…"
    QString records;    // the record lines, joined by CR LF
    QDateTime printedAt;
};

// "数据来源：" and the source's caption; for a history file followed by a blank and its name, for an
// external file by "-" and its path.
QString PrintSourceLine(const QString& sourceCaption, int source, const QString& fileNameOrPath);

// The simple document: the title and "抽取结果" as the heading, the source line, the record lines, the
// closing note, the title again with the print time on the right; the title in the page header and
// "第 X 页 共 Y 页" in the page footer.
DocxDocument BuildSimplePrintDocument(const SimplePrintContent& content);
