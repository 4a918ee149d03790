// libsortilo_print.so: the printers of the system through Qt Print Support, loaded by the program when it
// first lists them (see output/ui/PrinterPlugin.h).
#include "output/ui/PrinterPlugin.h"

#include <QPrinterInfo>

namespace {

class SortiloPrint final : public PrinterPlugin
{
public:
    QStringList printerNames() const override { return QPrinterInfo::availablePrinterNames(); }
    QString defaultPrinterName() const override { return QPrinterInfo::defaultPrinterName(); }
};

} // namespace

extern "C" Q_DECL_EXPORT const PrinterPlugin* sortilo_print_plugin_1()
{
    static const SortiloPrint print;
    return &print;
}
