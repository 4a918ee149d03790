/*
 * Holds the lock password either in the clear or as a libsodium Argon2id hash text, and checks
 * entered passwords against it. Plain text from an old file or from the user stays in the clear
 * until seal() hashes it; from then on only the hash is kept, and fileText() offers nothing before
 * that. A hash read from a file is kept with a refusal reason when its cost parameters fall
 * outside what this program writes, and a refused hash never matches. matchLater runs the same
 * check on the global thread pool and reports back through the context object.
 */
#include "core/LockPassword.h"

#include <sodium.h>

#include <QByteArray>
#include <QCoreApplication>
#include <QFutureWatcher>
#include <QPromise>
#include <QRegularExpression>
#include <QThreadPool>

#include <memory>

namespace {

bool sodiumReady()
{
    // sodium_init runs once; the function-local static makes that first call safe from several
    // threads, and a failure is remembered.
    static const bool ready = sodium_init() >= 0;
    return ready;
}

std::optional<QString> hashOf(const QString& password)
{
    if (!sodiumReady())
        return std::nullopt;
    const QByteArray utf8 = password.toUtf8();
    char hash[crypto_pwhash_STRBYTES];
    // crypto_pwhash_str writes a NUL-terminated text holding its own salt and parameters, so the
    // same password hashes differently each time.
    if (crypto_pwhash_str(hash, utf8.constData(), quint64(utf8.size()), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != 0)
        return std::nullopt;
    return QString::fromLatin1(hash);
}

// The cost of the hashes taken: what this program writes at most, a floor below.
constexpr quint64 MaxMemoryKiB = crypto_pwhash_argon2id_MEMLIMIT_INTERACTIVE / 1024;
constexpr quint64 MaxPasses = crypto_pwhash_argon2id_OPSLIMIT_INTERACTIVE;
// Example: a hash with m=8192 lies below the 16 MiB floor and is refused; so is one with p=2,
// whatever its cost.
constexpr quint64 MinMemoryKiB = 16 * 1024;
constexpr quint64 MinPasses = 1;

// Why the parameters of an "$argon2…" text are not taken; "" when they are.
QString parameterProblem(const QString& text)
{
    // At most 20 digits per number; toULongLong fails on a value beyond 64 bits, and the hash is
    // then refused.
    static const QRegularExpression form(
        QStringLiteral("^\\$argon2id\\$v=19\\$m=([0-9]{1,20}),t=([0-9]{1,20}),p=([0-9]{1,20})\\$[A-Za-z0-9+/]+\\$[A-Za-z0-9+/]+$"));
    const QRegularExpressionMatch m = form.match(text);
    if (!m.hasMatch())
        return QStringLiteral("密码哈希不是本程序写入的格式（Argon2id 第19版）");
    bool ok[3] = {};
    const quint64 memory = m.captured(1).toULongLong(&ok[0]);
    const quint64 passes = m.captured(2).toULongLong(&ok[1]);
    const quint64 lanes = m.captured(3).toULongLong(&ok[2]);
    if (!ok[0] || !ok[1] || !ok[2] || lanes != 1 || memory > MaxMemoryKiB || passes > MaxPasses ||
        memory < MinMemoryKiB || passes < MinPasses)
        return QStringLiteral("密码哈希的参数（内存 %1 KiB，%2 遍，%3 路）不在本程序接受的范围内（内存 %4 到 %5 KiB，"
                              "%6 到 %7 遍，1 路）")
            .arg(m.captured(1), m.captured(2), m.captured(3))
            .arg(MinMemoryKiB)
            .arg(MaxMemoryKiB)
            .arg(MinPasses)
            .arg(MaxPasses);
    return {};
}

// True for a text that libsodium takes as one of its password hashes.
bool isHashText(const QString& text)
{
    // The length test leaves room for the NUL that counts within crypto_pwhash_STRBYTES.
    if (!text.startsWith(QLatin1String("$argon2")) || text.size() >= crypto_pwhash_STRBYTES || !sodiumReady())
        return false;
    const QByteArray latin = text.toLatin1();
    // needs_rehash returns -1 only when it cannot read the text; 0 and 1 both mean a readable
    // hash.
    return crypto_pwhash_str_needs_rehash(latin.constData(), crypto_pwhash_OPSLIMIT_INTERACTIVE,
                                          crypto_pwhash_MEMLIMIT_INTERACTIVE) != -1;
}

} // namespace

LockPassword::LockPassword() = default;

LockPassword LockPassword::fromPlainText(const QString& password)
{
    LockPassword p;
    // Hashing is tried at once; if it fails, the password stays in the clear and unsaved.
    p.m_plain = password;
    p.m_unsaved = true;
    p.seal();
    return p;
}

LockPassword LockPassword::fromFileText(const QString& text)
{
    LockPassword p;
    if (isHashText(text)) {
        // Its cost comes from the text itself: one beyond what this program writes is refused unread.
        p.m_hash = text;
        p.m_inClear = false;
        p.m_refusal = parameterProblem(text);
    } else {
        // Any other text is taken as a plain password and marked unsaved, so the next write hashes
        // it.
        p.m_plain = text;
        p.m_unsaved = true;
    }
    return p;
}

bool LockPassword::matches(const QString& entered) const
{
    if (m_inClear)
        return entered == m_plain;
    // A missing or refused hash matches no entered password.
    if (m_hash.isEmpty() || !m_refusal.isEmpty() || !sodiumReady())
        return false;
    const QByteArray hash = m_hash.toLatin1();
    const QByteArray utf8 = entered.toUtf8();
    return crypto_pwhash_str_verify(hash.constData(), utf8.constData(), quint64(utf8.size())) == 0;
}

void LockPassword::matchLater(const QString& entered, QObject* context, std::function<void(bool)> done) const
{
    // These cases are cheap or have no event loop to report through, so done runs before
    // matchLater returns.
    if (m_inClear || !m_refusal.isEmpty() || !QCoreApplication::instance()) {
        done(matches(entered));
        return;
    }
    // The worker checks a copy: the password may change or go while the hash is computed.
    auto promise = std::make_shared<QPromise<bool>>();
    auto* watcher = new QFutureWatcher<bool>(context);
    // Connected through context: when context is destroyed first, the watcher goes with it and
    // done is never called.
    QObject::connect(watcher, &QFutureWatcherBase::finished, context, [watcher, done = std::move(done)] {
        // resultCount guards against a promise that finished without a result, which counts as no
        // match.
        const bool matched = watcher->future().resultCount() > 0 && watcher->result();
        watcher->deleteLater();
        done(matched);
    });
    watcher->setFuture(promise->future());
    QThreadPool::globalInstance()->start([promise, password = *this, entered] {
        promise->start();
        promise->addResult(password.matches(entered));
        promise->finish();
    });
}

bool LockPassword::seal()
{
    if (!m_inClear)
        return true;
    // On failure nothing changes and the password stays in the clear, so writePassword refuses to
    // write it.
    const std::optional<QString> hash = hashOf(m_plain);
    if (!hash)
        return false;
    m_hash = *hash;
    // Once the hash is held, the plain text is dropped and never kept beside it.
    m_plain.clear();
    m_inClear = false;
    return true;
}

std::optional<QString> LockPassword::fileText() const
{
    if (m_hash.isEmpty())
        return std::nullopt;
    return m_hash;
}
