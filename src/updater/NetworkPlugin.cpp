#include "updater/NetworkPlugin.h"

#include "core/PluginLibrary.h"

#include <mutex>

NetworkPlugin* NetworkPlugins::load(QString* error)
{
    static std::once_flag once;
    static NetworkPlugin* plugin = nullptr;
    static QString failure;
    std::call_once(once, [] {
        using Entry = NetworkPlugin* (*)();
        if (const auto entry = reinterpret_cast<Entry>(
                PluginLibrary::entryPoint(FileName, SORTILO_NETWORK_PLUGIN_ENTRY, &failure)))
            plugin = entry();
    });
    if (!plugin && error)
        *error = failure;
    return plugin;
}
