#pragma once

#include <QString>

#include <functional>

class LibreOfficeJob;
class QObject;
class XlsxSheet;
struct LinkedTableRequest;

// "编辑打印模板": opens ProgramFolder + "PrintMB.docx" with the desktop's program for it and returns at once;
// the program keeps running, and the next template print reads what the user saved. When only the legacy
// "PrintMB.doc" exists it is converted into PrintMB.docx first (in the background); when neither exists a
// fresh template is written. Failures are shown in a message box naming the file.
void EditPrintTemplate(QObject* owner, const std::function<bool(const QString&)>& openFile);

// The print template as a .docx, ready for a template build: done runs once with its path, or with "" and
// the reason. A legacy PrintMB.doc is converted in the background when it is the only one: the conversion
// job is returned then (done runs when it ends); otherwise done has already run and nullptr is returned.
LibreOfficeJob* WithPrintTemplate(QObject* owner, std::function<void(const QString& path, const QString& error)> done);

// The records of request looked up in sheet (read from workbookPath), the table put into the template
// templateDocx together with the project information, saved as output. Nothing goes through the clipboard.
// Every failure is shown in a message box naming the file; status follows the steps (phase, detail).
bool BuildTemplatePrintDocument(const XlsxSheet* sheet, const QString& workbookPath, const LinkedTableRequest& request,
                                bool greyHeaderRow, const QString& templateDocx, const QString& output,
                                const std::function<void(const QString& phase, const QString& detail)>& status);
