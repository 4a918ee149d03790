#pragma once

#include <QString>

#include <functional>

class LinkedSheetPanel;

// The template print document: the records looked up in the panel's worksheet, the results table put
// into the template with the project information (XiangMu.dat), saved at output. The template is a
// .docx, or a .doc that LibreOffice converts first without blocking. Every failure is shown in a
// message box naming the file; done(true) comes only once the document is saved, possibly after this
// call has returned. Nothing goes through the clipboard.
void BuildTemplateDocument(LinkedSheetPanel& panel, const QString& records, const QString& templatePath,
                           const QString& output, const std::function<void(bool built)>& done);
