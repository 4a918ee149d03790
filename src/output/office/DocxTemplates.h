#pragma once

#include <QString>

// Writes the document templates shipped in the program's template folder:
// TiMu.docx, an empty question bank with its table layout and two sample questions, and
// PrintMB.docx, the print template holding every placeholder the template print fills in.
// Returns false (and the reason in *error) when a file cannot be written.
bool MakeDocxTemplates(const QString& folder, QString* error = nullptr);
