#pragma once

#include <QString>

#include <mutex>

// The program's plugins: libraries beside the program (in its own folder, where the build and the
// package put them), loaded when first wanted and kept to the end. SORTILO_PLUGIN_DIR names another
// folder (the tests' build).
namespace PluginLibrary {

// The entry point of the named plugin, loading it at the first call (from any thread); null when the
// library or its entry cannot be found, with the reason in *error.
void* entryPoint(const char* fileName, const char* entry, QString* error = nullptr);

// The object the entry point of the plugin returns (extern "C" Plugin* entry()), asked for at the first
// call and kept; null when the plugin cannot be loaded, with the reason in *error. One plugin per type.
template <typename Plugin>
Plugin* instance(const char* fileName, const char* entry, QString* error = nullptr)
{
    static std::once_flag once;
    static Plugin* plugin = nullptr;
    static QString failure;
    std::call_once(once, [&] {
        using Entry = Plugin* (*)();
        if (const auto found = reinterpret_cast<Entry>(entryPoint(fileName, entry, &failure)))
            plugin = found();
    });
    if (!plugin && error)
        *error = failure;
    return plugin;
}

} // namespace PluginLibrary
