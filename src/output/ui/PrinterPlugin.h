#pragma once

#include <QString>
#include <QStringList>

// The list of printers comes from Qt Print Support, which the program needs for nothing else: it lives in
// a plugin beside the program, libsortilo_print.so, loaded when printers are first listed.
class PrinterPlugin
{
public:
    virtual ~PrinterPlugin() = default;

    // The names of the printers the system knows (CUPS), and the default one ("" for none).
    virtual QStringList printerNames() const = 0;
    virtual QString defaultPrinterName() const = 0;
};

// The plugin's entry point: extern "C" const PrinterPlugin* sortilo_print_plugin_1().
#define SORTILO_PRINT_PLUGIN_ENTRY "sortilo_print_plugin_1"

namespace PrinterPlugins {

constexpr char FileName[] = "libsortilo_print.so";

// The plugin (see PluginLibrary), loaded at the first call; null when it cannot be loaded, with the
// reason in *error.
const PrinterPlugin* load(QString* error = nullptr);

} // namespace PrinterPlugins
