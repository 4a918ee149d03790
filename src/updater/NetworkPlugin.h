#pragma once

#include "updater/SmallFetch.h"

#include <QUrl>

#include <functional>

class QObject;

// Fetching over HTTP (Qt Network, which brings Kerberos, the proxy library and more: about ten
// libraries) lives in a plugin beside the program, libsortilo_network.so, loaded at the first version
// check: a start that checks nothing does without it.
class NetworkPlugin
{
public:
    virtual ~NetworkPlugin() = default;

    // The object the fetches of one owner share (connections, the proxy settings), a child of parent.
    virtual QObject* createNetwork(QObject* parent) = 0;
    // Starts fetching one small file (see SmallFetch) through network; done follows once, on this
    // thread, unless the returned object (a child of parent) is deleted first.
    virtual QObject* fetchSmall(QObject* network, const QUrl& url, qsizetype maxBytes, int timeoutMs,
                                std::function<void(const SmallFetch::Result&)> done, QObject* parent) = 0;
};

// The plugin's entry point: extern "C" NetworkPlugin* sortilo_network_plugin_1().
#define SORTILO_NETWORK_PLUGIN_ENTRY "sortilo_network_plugin_1"

namespace NetworkPlugins {

constexpr char FileName[] = "libsortilo_network.so";

// The plugin (see PluginLibrary), loaded at the first call; null when it cannot be loaded, with the
// reason in *error.
NetworkPlugin* load(QString* error = nullptr);

} // namespace NetworkPlugins
