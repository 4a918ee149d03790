/*
 * Loads the printer plugin through PluginLibrary by its file name and entry symbol.
 */
#include "output/ui/PrinterPlugin.h"

#include "core/PluginLibrary.h"

const PrinterPlugin* PrinterPlugins::load(QString* error)
{
    return PluginLibrary::instance<const PrinterPlugin>(FileName, SORTILO_PRINT_PLUGIN_ENTRY, error);
}
