#pragma once

#include "office/LibreOffice.h"

#include <QString>
#include <QStringList>

// The system's printers (CUPS) and printing a document on one of them through LibreOffice.

// The device names of all printers, in the system's order.
QStringList AvailablePrinters();
// The system's default printer (CUPS's default destination); "" when there is none.
QString DefaultPrinterName();

// One line per printer, each preceded by CR LF: its 0-based position among all printers, a blank
// and its name. Printers whose upper-cased name contains "WRITER" are left out (their positions
// stay counted). "" when there is no printer.
QString ListPrinters();
// The same over a given list of names (the system's list in ListPrinters).
QString ListPrinters(const QStringList& printerNames);

// Prints a document (.docx, .doc, .pdf, ...) on the named printer; false with *error when the
// printer is unknown or LibreOffice fails. Blocks until the job is with CUPS.
bool PrintDocument(const QString& document, const QString& printer, QString* error = nullptr);

// The same without blocking, for windows: the job reports with finished() (an unknown printer too).
LibreOfficeJob* StartPrintingDocument(const QString& document, const QString& printer, QObject* parent = nullptr);
