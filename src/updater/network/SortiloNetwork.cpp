// libsortilo_network.so: fetching over HTTP, loaded by the program at its first version check (see
// updater/NetworkPlugin.h).
#include "updater/NetworkPlugin.h"
#include "updater/SmallFetch.h"

#include <QNetworkAccessManager>

namespace {

class SortiloNetwork final : public NetworkPlugin
{
public:
    QObject* createNetwork(QObject* parent) override { return new QNetworkAccessManager(parent); }
    QObject* fetchSmall(QObject* network, const QUrl& url, qsizetype maxBytes, int timeoutMs,
                        std::function<void(const SmallFetch::Result&)> done, QObject* parent) override
    {
        auto* fetch = new SmallFetch(qobject_cast<QNetworkAccessManager*>(network), url, maxBytes, timeoutMs, parent);
        // The callback is connected with fetch as its context, so it runs only while fetch exists;
        // parent owns fetch.
        QObject::connect(fetch, &SmallFetch::done, fetch, std::move(done));
        return fetch;
    }
};

} // namespace

extern "C" Q_DECL_EXPORT NetworkPlugin* sortilo_network_plugin_1()
{
    // A function-local static is built on the first call, and every call returns that same
    // instance.
    static SortiloNetwork network;
    return &network;
}
