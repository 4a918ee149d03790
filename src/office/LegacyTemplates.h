#pragma once

#include <QString>

// The legacy template files (TiMu.doc, TiMu.xls, PrintMB.doc) are converted by LibreOffice from
// their .docx/.xlsx siblings: at build time when LibreOffice is there, otherwise on first use.

// True when path exists or could be made from its modern sibling (a.doc from a.docx, a.xls from
// a.xlsx); false with *error when neither works.
bool EnsureLegacyTemplate(const QString& path, QString* error = nullptr);
