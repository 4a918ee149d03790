#pragma once

#include <QString>

#include <functional>

class LibreOfficeJob;
class QObject;

// Printing a saved document from a window without blocking it: LibreOffice renders the document and
// CUPS's lp queues it, while the status window and the busy pointer show what is going on.

// Prints the document on the printer (its CUPS name; "" the system's default printer). Returns at once;
// done runs exactly once from the event loop: ok is true only when the job reached the printer's queue,
// otherwise error says why in Chinese, naming the file or the printer. The job belongs to owner and is
// cancelled when owner goes first (done then does not run). The status window shows statusText
// followed by the document's path while the job runs.
LibreOfficeJob* PrintSavedDocument(const QString& document, const QString& printer, QObject* owner,
                                   std::function<void(bool ok, const QString& error)> done,
                                   const QString& statusText = QStringLiteral("正在打印文档："));

// Converts a document (a legacy .doc into .docx, and the like) in the same way: done runs once with the
// outcome; the destination is written only when the conversion succeeded.
LibreOfficeJob* ConvertDocumentInBackground(const QString& source, const QString& format, const QString& destination,
                                            QObject* owner, std::function<void(bool ok, const QString& error)> done,
                                            const QString& statusText = QStringLiteral("正在转换文档："));
