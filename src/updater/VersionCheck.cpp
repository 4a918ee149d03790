/*
 * Runs one version check. The manifest and its signature are fetched in parallel through the
 * network plugin, a pending count joins the two answers, and evaluate() turns them into one
 * Result. Every outcome reaches finished() from the event loop, including those decided at once in
 * start(). Because finishWith clears m_running and cancel() clears it too, each start reports at
 * most once.
 */
#include "updater/VersionCheck.h"

#include "updater/NetworkPlugin.h"
#include "updater/VersionNumber.h"

#include <QTimer>

VersionCheck::VersionCheck(QObject* parent) : QObject(parent) {}

VersionCheck::~VersionCheck()
{
    cancel();
}

void VersionCheck::cancel()
{
    // With m_running false, any finishWith that is still queued or arrives late does nothing.
    delete m_manifestFetch;
    delete m_signatureFetch;
    m_manifestFetch = m_signatureFetch = nullptr;
    m_running = false;
}

void VersionCheck::start(const QString& baseAddress, const QString& manifestName, const QByteArray& publicKey,
                         const QString& ownVersion, int timeoutMs)
{
    cancel();
    m_running = true;
    m_publicKey = publicKey;
    m_ownVersion = ownVersion;
    m_manifest.clear();
    m_signature.clear();
    m_failed = false;
    m_failure.clear();
    // The key must be exactly 32 bytes, so a build without a key ends up here as NotConfigured.
    if (baseAddress.isEmpty() || publicKey.size() != ManifestSignature::PublicKeyBytes) {
        // Reported from the event loop like every other outcome.
        QTimer::singleShot(0, this, [this] { finishWith({Outcome::NotConfigured, {}, {}}); });
        return;
    }
    const QUrl base(baseAddress);
    // A base path "/upd/" and the name give "/upd/<name>". The signature comes from
    // "/upd/<name>.sig".
    const QUrl manifestUrl = base.resolved(QUrl(manifestName));
    const QUrl signatureUrl = base.resolved(QUrl(manifestName + QStringLiteral(".sig")));
    QString missing;
    NetworkPlugin* plugin = NetworkPlugins::load(&missing);
    if (!plugin) {
        // The text that load() wrote into missing becomes the detail of the Failed result.
        QTimer::singleShot(0, this, [this, missing] { finishWith({Outcome::Failed, {}, missing}); });
        return;
    }
    // Two answers are awaited. Each callback counts down, and whichever answer comes second runs
    // evaluate().
    m_pending = 2;
    if (!m_network) // made at the first check: a start that checks nothing sets up no network
        m_network = plugin->createNetwork(this);
    auto arrived = [this](QByteArray* target, const SmallFetch::Result& r) {
        if (r.ok)
            *target = r.body;
        else if (!m_failed) {
            m_failed = true;
            m_failure = r.error;
        }
        if (--m_pending == 0)
            evaluate();
    };
    // Each fetch is capped at the same byte limit that verify() enforces, and each callback fills
    // its own buffer.
    m_manifestFetch = plugin->fetchSmall(m_network, manifestUrl, ManifestLimits::MaxManifestBytes, timeoutMs,
                                         [arrived, this](const SmallFetch::Result& r) { arrived(&m_manifest, r); }, this);
    m_signatureFetch = plugin->fetchSmall(m_network, signatureUrl, ManifestLimits::MaxSignatureBytes, timeoutMs,
                                          [arrived, this](const SmallFetch::Result& r) { arrived(&m_signature, r); }, this);
}

void VersionCheck::evaluate()
{
    // The fetches are deleted later: this runs inside their signal.
    if (m_manifestFetch)
        m_manifestFetch->deleteLater();
    if (m_signatureFetch)
        m_signatureFetch->deleteLater();
    m_manifestFetch = m_signatureFetch = nullptr;
    // A failure of either fetch decides the outcome, whatever the other one brought.
    if (m_failed) {
        finishWith({Outcome::Failed, {}, m_failure});
        return;
    }
    // A bad signature and a signed text that does not parse both come back as BadSignature.
    const std::optional<UpdateManifest> manifest = VerifiedManifest(m_manifest, m_signature, m_publicKey);
    if (!manifest) {
        finishWith({Outcome::BadSignature, {}, QStringLiteral("升级清单的签名不符")});
        return;
    }
    const bool newer = VersionNumber::isNewer(manifest->version, m_ownVersion);
    // The parsed manifest is returned with both UpToDate and Newer.
    finishWith({newer ? Outcome::Newer : Outcome::UpToDate, *manifest, {}});
}

void VersionCheck::finishWith(Result result)
{
    // This guard drops a report after cancel() and any second report for the same start.
    if (!m_running)
        return;
    m_running = false;
    emit finished(result);
}
