#pragma once

#include <QString>

// The program's plugins: libraries beside the program (in its own folder, where the build and the
// package put them), loaded when first wanted and kept to the end. SORTILO_PLUGIN_DIR names another
// folder (the tests' build).
namespace PluginLibrary {

// The entry point of the named plugin, loading it at the first call (from any thread); null when the
// library or its entry cannot be found, with the reason in *error.
void* entryPoint(const char* fileName, const char* entry, QString* error = nullptr);

} // namespace PluginLibrary
