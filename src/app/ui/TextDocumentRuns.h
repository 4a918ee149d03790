#pragma once

#include "core/Rtf.h"

class QTextDocument;

// Moves coloured text between a QTextDocument (the blocked list box) and rich-text runs.
RtfRuns RunsFromDocument(const QTextDocument* document);
void SetDocumentRuns(QTextDocument* document, const RtfRuns& runs);
// Appends a line (a line break first unless the document is empty) in the given colour.
void AppendDocumentLine(QTextDocument* document, const QString& line, std::optional<quint32> color);
