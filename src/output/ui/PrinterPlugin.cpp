#include "output/ui/PrinterPlugin.h"

#include "core/PluginLibrary.h"

#include <mutex>

const PrinterPlugin* PrinterPlugins::load(QString* error)
{
    static std::once_flag once;
    static const PrinterPlugin* plugin = nullptr;
    static QString failure;
    std::call_once(once, [] {
        using Entry = const PrinterPlugin* (*)();
        if (const auto entry = reinterpret_cast<Entry>(
                PluginLibrary::entryPoint(FileName, SORTILO_PRINT_PLUGIN_ENTRY, &failure)))
            plugin = entry();
    });
    if (!plugin && error)
        *error = failure;
    return plugin;
}
