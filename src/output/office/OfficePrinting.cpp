/*
 * Lists the printers Qt reports, as names or numbered text, and prints through LibreOffice only on
 * a printer found among them.
 */
#include "output/office/OfficePrinting.h"

#include "output/office/LibreOffice.h"

#include <QPrinterInfo>

QStringList AvailablePrinters()
{
    return QPrinterInfo::availablePrinterNames();
}

QString ListPrinters(const QStringList& printerNames)
{
    QString text;
    for (int i = 0; i < printerNames.size(); ++i) {
        if (printerNames.at(i).toUpper().contains(QLatin1String("WRITER")))
            continue;
        // Each kept line starts with CR LF and carries its index in the full list, so skipped
        // names leave gaps in the numbers.
        text += QStringLiteral("\r\n") + QString::number(i) + u' ' + printerNames.at(i);
    }
    return text;
}

QString ListPrinters()
{
    return ListPrinters(AvailablePrinters());
}

bool PrintDocument(const QString& document, const QString& printer, QString* error)
{
    if (!AvailablePrinters().contains(printer)) {
        if (error)
            *error = QStringLiteral("找不到打印机：") + printer;
        return false;
    }
    return LibreOffice::print(document, printer, error);
}
