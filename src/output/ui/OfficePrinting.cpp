/*
 * Answers printer questions through the PrinterPlugin that PrinterPlugins::load returns on each
 * call. Without a plugin, the printer list is empty and the default name is "". Printing first
 * checks the name against a fresh list of printers. Only then does it hand the document to
 * LibreOffice, either blocking or as a job whose failure for an unknown printer is reported like
 * any other.
 */
#include "output/ui/OfficePrinting.h"

#include "office/LibreOffice.h"

#include "output/ui/PrinterPlugin.h"

// Without the plugin no printer is known: printing says there is none to print on.
QStringList AvailablePrinters()
{
    const PrinterPlugin* plugin = PrinterPlugins::load();
    return plugin ? plugin->printerNames() : QStringList();
}

QString DefaultPrinterName()
{
    const PrinterPlugin* plugin = PrinterPlugins::load();
    return plugin ? plugin->defaultPrinterName() : QString();
}

QString ListPrinters(const QStringList& printerNames)
{
    QString text;
    for (int i = 0; i < printerNames.size(); ++i) {
        // Skipped names still use up their index. Example: the names "A", "PDF Writer", "B" give
        // "\r\n0 A\r\n2 B".
        if (printerNames.at(i).toUpper().contains(QLatin1String("WRITER")))
            continue;
        text += QStringLiteral("\r\n") + QString::number(i) + u' ' + printerNames.at(i);
    }
    return text;
}

QString ListPrinters()
{
    return ListPrinters(AvailablePrinters());
}

namespace {

QString unknownPrinter(const QString& printer)
{
    return QStringLiteral("找不到打印机：") + printer;
}

} // namespace

bool PrintDocument(const QString& document, const QString& printer, QString* error)
{
    // The name must match an entry of the current list exactly, case included.
    if (!AvailablePrinters().contains(printer)) {
        if (error)
            *error = unknownPrinter(printer);
        return false;
    }
    return LibreOffice::print(document, printer, error);
}

LibreOfficeJob* StartPrintingDocument(const QString& document, const QString& printer, QObject* parent)
{
    // An unknown printer still yields a job, one that fails, so callers handle it on the same
    // finished() path as a failed print.
    if (!AvailablePrinters().contains(printer))
        return LibreOfficeJob::failure(unknownPrinter(printer), parent);
    return LibreOfficeJob::print(document, printer, parent);
}
