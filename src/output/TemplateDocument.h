#pragma once

#include "core/ProjectInfo.h"

#include <QList>
#include <QString>
#include <QStringList>

class DocxDocument;

// The template print: a copy of the user's template PrintMB.docx with the results table at its
// placeholder "[DWL抽取结果]" (at the start of the document when there is none) and the other
// placeholders filled in.

namespace TemplatePlaceholder {
inline constexpr char16_t Table[] = u"[DWL抽取结果]";
inline constexpr char16_t DrawTime[] = u"[DWL抽取时间]";
inline constexpr char16_t ProjectTitle[] = u"[DWL项目名称]";
inline constexpr char16_t ReviewTime[] = u"[DWL评审时间]";
inline constexpr char16_t ReviewPlace[] = u"[DWL评审地点]";
} // namespace TemplatePlaceholder

struct TemplateFill
{
    QList<QStringList> table;   // header row first
    bool greyHeaderRow = false; // 项目行设灰色底
    QString drawTime;           // the second field of the first record line
    ProjectInfo project;
    QString pageHeader; // the text of the page header
};

// The second "☆" field of the first non-empty record line; "" when there is none.
QString DrawTimeOfRecords(const QString& records);

// "<title> 打印时间：<now>": the page header of a printed document.
QString PrintPageHeader();

// Fills an opened template: every placeholder of the body, page headers and footers in one pass
// (a value put in is never searched again, so a value that holds a placeholder stays as typed),
// the table at the first "[DWL抽取结果]", every table centred and fitted, the page header.
void FillTemplateDocument(DocxDocument& document, const TemplateFill& fill);

// Opens the template (.docx), fills it and saves it at output. False with a Chinese reason naming
// the file when the template cannot be read or the document cannot be saved; nothing is written then.
bool WriteTemplateDocument(const QString& templatePath, const TemplateFill& fill, const QString& output,
                           QString* error = nullptr);
