#pragma once

#include "updater/UpdateManifest.h"

#include <QObject>
#include <QString>


// Asks the update site for the signed manifest and compares its version with the running one. Returns
// at once; finished() follows when both files arrived, one failed, or the time limit passed. The fetching
// is done by the network plugin (NetworkPlugin.h), loaded at the first check.
class VersionCheck : public QObject
{
    Q_OBJECT
public:
    enum class Outcome {
        NotConfigured, // no update address or no public key
        Failed,        // offline, an error answer, a reply too long or too late
        BadSignature,  // the manifest arrived but is not signed by our key, or does not read as a manifest
        UpToDate,      // the manifest's version is not newer
        Newer          // the manifest names a newer version
    };
    struct Result
    {
        Outcome outcome = Outcome::Failed;
        UpdateManifest manifest; // for UpToDate and Newer
        QString detail;          // why it failed, for a log
    };

    static constexpr int TimeoutMs = 15000;

    explicit VersionCheck(QObject* parent = nullptr);
    ~VersionCheck() override;

    // Starts a check of base + manifestName (and its ".sig"). A running check is dropped first.
    void start(const QString& baseAddress, const QString& manifestName, const QByteArray& publicKey,
               const QString& ownVersion, int timeoutMs = TimeoutMs);
    bool isRunning() const { return m_running; }
    // Drops a running check; finished() is not emitted for it.
    void cancel();

signals:
    void finished(const VersionCheck::Result& result);

private:
    void evaluate();
    void finishWith(Result result);
    QObject* m_network = nullptr;
    QObject* m_manifestFetch = nullptr;
    QObject* m_signatureFetch = nullptr;
    QByteArray m_manifest, m_signature;
    int m_pending = 0;
    bool m_failed = false;
    QString m_failure;
    QByteArray m_publicKey;
    QString m_ownVersion;
    bool m_running = false;
};
