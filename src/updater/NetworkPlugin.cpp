/*
 * Returns the network plugin, looked up by its file name and entry symbol.
 */
#include "updater/NetworkPlugin.h"

#include "core/PluginLibrary.h"

NetworkPlugin* NetworkPlugins::load(QString* error)
{
    return PluginLibrary::instance<NetworkPlugin>(FileName, SORTILO_NETWORK_PLUGIN_ENTRY, error);
}
