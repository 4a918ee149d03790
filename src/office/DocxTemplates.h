#pragma once

#include <QString>

// Writes the document templates shipped in the program's template folder:
// TiMu.docx, an empty question bank with its table layout and two sample questions, and
// PrintMB.docx, the print template holding every placeholder the template print fills in.
// Returns false (and the reason in *error) when a file cannot be written.
bool MakeDocxTemplates(const QString& folder, QString* error = nullptr);

// Writes the print template alone: a heading, the project information and the draw time, and the results
// table's place, with all five placeholders ([DWL项目名称], [DWL评审时间], [DWL评审地点], [DWL抽取时间],
// [DWL抽取结果]).
bool MakePrintTemplate(const QString& path, QString* error = nullptr);
